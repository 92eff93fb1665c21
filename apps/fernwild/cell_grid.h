#pragma once
// The terminal screen as a plain grid of cells (a character, colours, attributes). The renderer draws
// into it; the terminal, the screenshot rasteriser and the tests read it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw::client {

// The eight colours every colour terminal has, plus the terminal's own default.
enum class Hue : std::uint8_t { Default, Black, Red, Green, Yellow, Blue, Magenta, Cyan, White };
inline constexpr int kHueCount = 9;

// Attributes, combined as bits.
inline constexpr std::uint8_t kPlain = 0;
inline constexpr std::uint8_t kBold = 1;
inline constexpr std::uint8_t kDim = 2;
inline constexpr std::uint8_t kReverse = 4;
inline constexpr std::uint8_t kUnderline = 8;

struct Style {
    Hue fg = Hue::Default;
    Hue bg = Hue::Default;
    std::uint8_t attrs = kPlain;
    friend bool operator==(const Style&, const Style&) = default;
};

struct Cell {
    char32_t ch = U' ';
    Style style;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// A rectangle of cells: column, row (0 at the top), width and height.
struct CellRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(int cx, int cy) const { return cx >= x && cx < x + width && cy >= y && cy < y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool overlaps(const CellRect& r) const {
        return !empty() && !r.empty() && r.x < x + width && x < r.x + r.width && r.y < y + height && y < r.y + r.height;
    }
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The smallest rectangle holding both (an empty one counts as nothing).
CellRect unite(const CellRect& a, const CellRect& b);

class CellGrid {
public:
    CellGrid(int width = 0, int height = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    void resize(int width, int height);
    void clear();

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // The cell at (x, y); a blank cell outside the grid.
    const Cell& at(int x, int y) const;
    // Writes one cell; ignored outside the grid.
    void put(int x, int y, char32_t ch, Style style);
    // Writes UTF-8 text from (x, y) to the right, clipped at the grid's edges. Returns the column
    // after the last character.
    int text(int x, int y, std::string_view utf8, Style style);
    void fill(const CellRect& area, char32_t ch, Style style);
    // A one-cell ASCII frame along the rectangle's edge.
    void frame(const CellRect& area, Style style);

    // Row y as UTF-8 text, trailing blanks kept; the form the snapshot tests compare.
    std::string row(int y) const;
    std::vector<std::string> rows() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Cell> cells_;
};

// UTF-8 to code points; malformed bytes become U+FFFD. Control characters become spaces.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(char32_t ch);
std::string encodeUtf8(std::u32string_view text);
// The first `count` bytes of a UTF-8 text, shortened so no character is cut in two.
std::string_view utf8Prefix(std::string_view text, std::size_t count);

}  // namespace fw::client
