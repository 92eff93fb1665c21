/*
 * Checks the terrain height grid: interpolated heights and normals, editing of samples, areas per
 * cell, and refusal of bad input. Most tests build a grid from a simple formula or a few numbers,
 * so the right answer can be worked out by hand and compared within a tolerance. Grid points are
 * given in local metres, while queries use world x and z, so the origin has to be subtracted for
 * the look-up and its y added to the height.
 */
#include "platform/engine/terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fw::platform {
namespace {

::testing::AssertionResult near(Vec3 a, Vec3 b, float tol = 1e-4f) {
    // A NaN in either vector makes this comparison false, so it counts as a failure.
    if ((a - b).length() <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near (" << b.x << ", " << b.y
           << ", " << b.z << ")";
}

// A terrain whose height is given by f(x, z) at every grid point, in local metres.
template <typename F>
Terrain terrainOf(int columns, int rows, float cell, Vec3 origin, F f) {
    // Row by row with x running fastest, so point (c, r) is at index r * columns + c, the order
    // fromHeights expects.
    std::vector<float> h;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            h.push_back(f(static_cast<float>(c) * cell, static_cast<float>(r) * cell));
    auto t = Terrain::fromHeights(columns, rows, cell, origin, std::move(h));
    // An EXPECT, because gtest's ASSERT macros can be used just in functions that return void.
    EXPECT_TRUE(t.ok()) << t.error();
    return std::move(t).value();
}

TEST(Terrain, NormalOnAUniformSlopeIsThePlanesNormalEverywhere) {
    // Rising 1 m for every 2 m east: the ground's normal leans west.
    Terrain t = terrainOf(9, 7, 2.0f, {-5, 3, 10}, [](float x, float) { return 0.5f * x; });
    Vec3 expected = Vec3{-0.5f, 1, 0}.normalized();
    // The grid spans x from -5 to 11 and z from 10 to 22, so the first and fourth points are
    // opposite corners, where a point lacks neighbours on two sides; the slope must come out the
    // same there.
    for (Vec3 p : {Vec3{-5, 0, 10}, Vec3{0.3f, 0, 13.7f}, Vec3{6, 0, 16}, Vec3{11, 0, 22},
                   Vec3{-1, 0, 17.9f}})
        EXPECT_TRUE(near(t.normal(p.x, p.z), expected)) << p.x << ", " << p.z;
    // Local x is 1 - (-5) = 6, so the slope gives 3 and the origin's y adds another 3.
    EXPECT_NEAR(t.height(1.0f, 12.0f), 3 + 0.5f * 6.0f, 1e-4f);

    Terrain north = terrainOf(5, 5, 1.0f, {}, [](float, float z) { return 2.0f * z; });
    EXPECT_TRUE(near(north.normal(1.5f, 2.25f), Vec3{0, 1, -2}.normalized()));
}

TEST(Terrain, HeightIsBilinearBetweenPointsAndClampedOutside) {
    auto made = Terrain::fromHeights(2, 2, 4.0f, {10, 1, 20}, {0, 1, 2, 3});
    ASSERT_TRUE(made.ok());
    const Terrain& t = *made;
    // Each expected value is the origin's y, 1, plus the blend of the samples. At (12, 22), the
    // middle of the cell, that is (0 + 1 + 2 + 3) / 4 = 1.5. For (12, -50) z is clamped to the
    // edge at 20 while x stays halfway, giving 0.5.
    struct Case {
        float x, z, expected;
    } cases[] = {
        {10, 20, 1 + 0},   {14, 20, 1 + 1},  {10, 24, 1 + 2},  {14, 24, 1 + 3},
        {12, 22, 1 + 1.5f}, {11, 20, 1 + 0.25f},
        {0, 0, 1 + 0},      {100, 100, 1 + 3}, {12, -50, 1 + 0.5f},  // beyond the edges
    };
    for (const auto& c : cases)
        EXPECT_NEAR(t.height(c.x, c.z), c.expected, 1e-5f) << c.x << ", " << c.z;
    EXPECT_TRUE(t.contains(12, 22));
    // contains does not clamp: x = 9.9 is outside although height would answer there.
    EXPECT_FALSE(t.contains(9.9f, 22));
}

TEST(Terrain, NormalBlendsSmoothlyAcrossAHill) {
    // A ridge along z at x = 4: the top point's normal is straight up, the flanks lean away, and
    // the normal changes continuously across the cell edges.
    Terrain t =
        terrainOf(9, 3, 1.0f, {}, [](float x, float) { return 4.0f - std::fabs(x - 4.0f); });
    EXPECT_TRUE(near(t.normal(4, 1), Vec3::up()));
    EXPECT_TRUE(near(t.normal(2, 1), Vec3{-1, 1, 0}.normalized()));
    EXPECT_TRUE(near(t.normal(6, 1), Vec3{1, 1, 0}.normalized()));
    // Between the flank normal at x = 3 and the upright one at x = 4. A plain average of the two
    // has a length of about 0.92, so the blend must be normalised again to pass the length check.
    Vec3 halfway = t.normal(3.5f, 1);
    EXPECT_LT(halfway.x, 0.0f);
    EXPECT_GT(halfway.x, -std::sqrt(0.5f));
    EXPECT_NEAR(halfway.length(), 1.0f, 1e-5f);
    EXPECT_TRUE(near(t.normal(2.999f, 1), t.normal(3.001f, 1), 1e-2f));
}

TEST(Terrain, InterpolatedNormalTakesCoordinatesAcrossTheTerrain) {
    Terrain t = terrainOf(11, 11, 3.0f, {-15, 0, -15},
                          [](float x, float z) { return 0.1f * x * x + 0.05f * z; });
    // Eleven points make ten cells of 3 m, hence 30 and not 33.
    EXPECT_EQ(t.size().x, 30.0f);
    EXPECT_EQ(t.size().z, 30.0f);
    for (float u : {0.0f, 0.3f, 0.5f, 1.0f})
        for (float v : {0.0f, 0.7f, 1.0f})
            EXPECT_TRUE(near(t.interpolatedNormal(u, v), t.normal(-15 + 30 * u, -15 + 30 * v)));
}

TEST(Terrain, SamplesCanBeEditedAndTheRangeFollows) {
    auto made = Terrain::flat(4, 4, 1.0f, {}, 2.0f);
    ASSERT_TRUE(made.ok());
    Terrain& t = *made;
    EXPECT_EQ(t.minHeight(), 2.0f);
    t.setSample(1, 2, 7.0f);
    t.setSample(9, 9, 100.0f);  // off the grid: ignored
    EXPECT_EQ(t.sample(1, 2), 7.0f);
    EXPECT_EQ(t.maxHeight(), 7.0f);
    EXPECT_NEAR(t.height(1, 2), 7.0f, 1e-6f);
    // Overwriting the highest sample must lower the maximum again, from 7 back to 2, so the range
    // cannot simply widen with each edit.
    t.setSample(1, 2, -1.0f);
    EXPECT_EQ(t.maxHeight(), 2.0f);
    EXPECT_EQ(t.minHeight(), -1.0f);
}

TEST(Terrain, AreasArePerCell) {
    auto made = Terrain::flat(5, 5, 10.0f, {100, 0, 0});
    ASSERT_TRUE(made.ok());
    Terrain& t = *made;
    EXPECT_EQ(t.area(115, 15), TerrainArea::Sea);
    // Cells are 10 m wide from x = 100. Centres at x 115 and 125 and z 5 and 15 fall inside, so
    // columns 1 and 2 of rows 0 and 1 change, while the cell centred on (105, 5) stays Sea.
    t.fillArea(110, 0, 130, 20, TerrainArea::Jungle);  // cells whose centres are inside
    t.setCellArea(3, 3, TerrainArea::Volcano);
    EXPECT_EQ(t.area(115, 15), TerrainArea::Jungle);
    EXPECT_EQ(t.area(125, 5), TerrainArea::Jungle);
    EXPECT_EQ(t.area(105, 5), TerrainArea::Sea);
    EXPECT_EQ(t.area(135, 35), TerrainArea::Volcano);
    EXPECT_EQ(t.area(140, 40), TerrainArea::Volcano);  // the far edge belongs to the last cell
    EXPECT_EQ(t.area(999, 999), TerrainArea::Volcano);
    EXPECT_EQ(t.cellArea(1, 1), TerrainArea::Jungle);
}

TEST(Terrain, RejectsShapesItCannotHold) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN cell size has its own case because a test such as cell <= 0 is false for NaN. The
    // wrong count is 8 heights for 9 points.
    struct Case {
        const char* what;
        Result<Terrain> made;
    } cases[] = {
        {"too few points", Terrain::flat(1, 5, 1.0f)},
        {"zero cell", Terrain::flat(3, 3, 0.0f)},
        {"nan cell", Terrain::flat(3, 3, nan)},
        {"wrong count", Terrain::fromHeights(3, 3, 1.0f, {}, std::vector<float>(8, 0.0f))},
        {"nan height", Terrain::fromHeights(2, 2, 1.0f, {}, {0, 0, nan, 0})},
        {"infinite height",
         Terrain::fromHeights(2, 2, 1.0f, {}, {0, 0, 0, std::numeric_limits<float>::infinity()})},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.made.ok()) << c.what;
        EXPECT_FALSE(c.made.error().empty()) << c.what;
    }
}

}  // namespace
}  // namespace fw::platform
