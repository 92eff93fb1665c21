// Screenshots of the terminal: the cell grid drawn with the built-in font.

#include <gtest/gtest.h>

#include "fernwild/bitmap_font.h"

namespace fw::client {
namespace {

Rgb pixel(const platform::Frame& f, int x, int y) {
    auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width) + static_cast<std::size_t>(x)) * 3;
    return {f.rgb[i], f.rgb[i + 1], f.rgb[i + 2]};
}

// Where the glyph's pixel (column gx, row gy) of the cell (col, row) lands.
std::pair<int, int> glyphPixel(int col, int row, int gx, int gy) {
    return {col * kCellPixelWidth + gx * kPixelScale, row * kCellPixelHeight + kPixelScale + gy * kPixelScale};
}

TEST(BitmapFont, EveryPrintableCharacterButTheSpaceHasInk) {
    for (char32_t c = U'!'; c <= U'~'; ++c) {
        auto g = glyphColumns(c);
        EXPECT_TRUE(g[0] | g[1] | g[2] | g[3] | g[4]) << static_cast<char>(c);
    }
    EXPECT_EQ(glyphColumns(U' '), (std::array<std::uint8_t, 5>{}));
    EXPECT_EQ(glyphColumns(U'é'), glyphColumns(U'?'));
}

TEST(BitmapFont, RasterisesCellsWithTheirColoursAndReverseVideo) {
    CellGrid grid(2, 1);
    grid.put(0, 0, U'I', {Hue::Red, Hue::Default, kPlain});
    grid.put(1, 0, U' ', {Hue::Default, Hue::Default, kReverse});
    platform::Frame f = rasterize(grid);
    ASSERT_EQ(f.width, 2 * kCellPixelWidth);
    ASSERT_EQ(f.height, kCellPixelHeight);
    ASSERT_EQ(f.rgb.size(), static_cast<std::size_t>(f.width * f.height * 3));

    // 'I' is a bar in its middle column from the top row to the bottom one.
    auto [x, y] = glyphPixel(0, 0, 2, 3);
    EXPECT_EQ(pixel(f, x, y), foregroundRgb(Hue::Red, kPlain));
    auto [bx, by] = glyphPixel(0, 0, 0, 3);
    EXPECT_EQ(pixel(f, bx, by), backgroundRgb(Hue::Default));
    // A reversed blank is a block of the foreground colour.
    EXPECT_EQ(pixel(f, kCellPixelWidth + 1, 1), foregroundRgb(Hue::Default, kPlain));
}

}  // namespace
}  // namespace fw::client
