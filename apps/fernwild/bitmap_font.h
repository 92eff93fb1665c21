#pragma once
// A small built-in 5 x 7 font, and the cell grid drawn with it into a picture: what a screenshot of
// the terminal looks like.

#include <array>
#include <cstdint>

#include "fernwild/cell_grid.h"
#include "platform/services/screenshots.h"

namespace fw::client {

inline constexpr int kGlyphColumns = 5;
inline constexpr int kGlyphRows = 7;

// The glyph of a printable ASCII character as five columns, bit 0 the top row; other characters
// get the glyph of '?'.
std::array<std::uint8_t, kGlyphColumns> glyphColumns(char32_t ch);

// Pixels per cell in a screenshot: the 5 x 7 glyph drawn twice as large, with a margin.
inline constexpr int kPixelScale = 2;
inline constexpr int kCellPixelWidth = (kGlyphColumns + 1) * kPixelScale;
inline constexpr int kCellPixelHeight = (kGlyphRows + 3) * kPixelScale;

struct Rgb {
    std::uint8_t r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// The colour a hue shows as; the default foreground is light grey, the default background black.
Rgb foregroundRgb(Hue hue, std::uint8_t attrs);
Rgb backgroundRgb(Hue hue);

platform::Frame rasterize(const CellGrid& grid);

}  // namespace fw::client
