/*
 * Keeps a screen of character cells in one row-major vector and converts text between UTF-8 and
 * code points. The drawing calls all end in put, which drops writes outside the grid and blanks
 * control characters, so text, fill and frame do no clipping of their own. Reading goes through
 * at, and row encodes the cells back into UTF-8. Resizing or clearing blanks the whole grid, so
 * whatever should stay visible has to be drawn again afterwards.
 */
#include "fernwild/cell_grid.h"

#include <algorithm>

namespace fw::client {

// Empty rectangles are dropped first, since a default one at (0, 0) would otherwise stretch the
// result to the origin. For {2, 1, 3, 2} and {4, 0, 5, 2} the edges are x 2 to 9 and y 0 to 3,
// giving {2, 0, 7, 3}.
CellRect unite(const CellRect& a, const CellRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

CellGrid::CellGrid(int width, int height) { resize(width, height); }

namespace {
// C0, DEL and C1.
bool isControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }
}  // namespace

// Negative sizes count as 0. Old cells are not carried over: an index depends on the width, so
// they would land in other columns.
void CellGrid::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Cell{});
}

void CellGrid::clear() { std::fill(cells_.begin(), cells_.end(), Cell{}); }

// The reference points into cells_ when (x, y) is inside, so it must not be kept across a resize.
const Cell& CellGrid::at(int x, int y) const {
    static const Cell kBlank{};  // immutable: what lies outside every grid
    if (!inside(x, y)) return kBlank;
    return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void CellGrid::put(int x, int y, char32_t ch, Style style) {
    if (!inside(x, y)) return;
    // Names and chat come from other players: a control character reaching the terminal could
    // move the cursor, change colours or worse, so none is ever put on screen.
    if (isControl(ch)) ch = U' ';
    cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = {ch, style};
}

// Each code point takes one cell. x advances even where put drops the character, so the returned
// column can lie past the right edge.
int CellGrid::text(int x, int y, std::string_view utf8, Style style) {
    for (char32_t ch : decodeUtf8(utf8)) put(x++, y, ch, style);
    return x;
}

void CellGrid::fill(const CellRect& area, char32_t ch, Style style) {
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) put(x, y, ch, style);
}

// With fewer than two columns or rows, opposite edges would fall on the same cells, so nothing is
// drawn.
void CellGrid::frame(const CellRect& area, Style style) {
    if (area.width < 2 || area.height < 2) return;
    const int right = area.x + area.width - 1, bottom = area.y + area.height - 1;
    for (int x = area.x + 1; x < right; ++x) {
        put(x, area.y, U'-', style);
        put(x, bottom, U'-', style);
    }
    for (int y = area.y + 1; y < bottom; ++y) {
        put(area.x, y, U'|', style);
        put(right, y, U'|', style);
    }
    // The edge loops leave the corners out, so each corner is written once, here.
    for (auto [cx, cy] : {std::pair{area.x, area.y}, {right, area.y}, {area.x, bottom}, {right, bottom}})
        put(cx, cy, U'+', style);
}

std::string CellGrid::row(int y) const {
    std::string out;
    for (int x = 0; x < width_; ++x) out += encodeUtf8(at(x, y).ch);
    return out;
}

std::vector<std::string> CellGrid::rows() const {
    std::vector<std::string> out;
    for (int y = 0; y < height_; ++y) out.push_back(row(y));
    return out;
}

// Each pass consumes one character, or one malformed stretch that yields a single U+FFFD; length
// says how many bytes that was.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        std::size_t length = 1;
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b < 0xF5) {
            // C0 and C1 could only start overlong forms, and F5 upwards would exceed U+10FFFF, so
            // those keep the preset U+FFFD and a length of 1.
            length = b < 0xE0 ? 2 : (b < 0xF0 ? 3 : 4);
            if (i + length <= text.size()) {
                // The mask keeps the payload bits of the lead byte. For E2 82 AC it is 0x0F: cp
                // goes 0x2, 0x82, 0x20AC.
                cp = b & (0xFF >> (length + 1));
                for (std::size_t k = 1; k < length; ++k) {
                    const auto c = static_cast<unsigned char>(text[i + k]);
                    if ((c & 0xC0) != 0x80) {
                        cp = 0xFFFD;
                        // Only the bytes before the offending one are consumed, so that byte is
                        // read again as a start: E2 41 42 gives U+FFFD, A, B.
                        length = k;
                        break;
                    }
                    cp = (cp << 6) | (c & 0x3F);
                }
            } else {
                length = text.size() - i;
                cp = 0xFFFD;
            }
        }
        // Checked after decoding, so a C1 control written as two bytes, such as C2 9B, is caught
        // too.
        if (isControl(cp)) cp = U' ';
        out.push_back(cp);
        i += length;
    }
    return out;
}

// The lead byte carries the length and top bits, each following byte six more: U+00E9 becomes C3
// A9.
std::string encodeUtf8(char32_t ch) {
    std::string out;
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t ch : text) out += encodeUtf8(ch);
    return out;
}

// text[count] is the first byte cut off; while it is a continuation byte the cut falls inside a
// character and moves left. For 61 C3 A9 and a count of 2 the result is just 61. The view returned
// shares the storage of text.
std::string_view utf8Prefix(std::string_view text, std::size_t count) {
    if (count >= text.size()) return text;
    while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) --count;
    return text.substr(0, count);
}

}  // namespace fw::client
