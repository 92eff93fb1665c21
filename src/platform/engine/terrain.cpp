/*
 * Answers questions about ground height, slope and area from a grid of points with cells between
 * them. The flat and fromHeights factories check shape and values before the private constructor
 * runs, and the later code relies on it: at least two points per axis, a positive cell size and
 * finite heights. World queries subtract the origin, divide by the cell size and clamp to the
 * grid, then blend the four surrounding points or pick one cell. Height edits only mark the cached
 * range stale; the next range query rescans the grid.
 */
#include "platform/engine/terrain.h"

#include <algorithm>
#include <string>
#include <utility>

namespace fw::platform {

namespace {

Result<void> checkShape(int columns, int rows, float cellSize) {
    if (columns < 2 || rows < 2)
        return fail("terrain needs at least 2 x 2 height points, got " + std::to_string(columns) +
                    " x " + std::to_string(rows));
    // Written as a negated comparison so that NaN is rejected too; infinity is caught by the
    // second test.
    if (!(cellSize > 0.0f) || !std::isfinite(cellSize))
        return fail("terrain cell size must be positive, got " + std::to_string(cellSize));
    return {};
}

}  // namespace

// Checks nothing itself, so callers must have run checkShape and matched the height count first.
// Areas belong to cells, one fewer than points on each axis: 3 x 3 points make 4 cells.
Terrain::Terrain(int columns, int rows, float cellSize, Vec3 origin, std::vector<float> heights)
    : columns_(columns),
      rows_(rows),
      cellSize_(cellSize),
      origin_(origin),
      heights_(std::move(heights)),
      areas_(static_cast<std::size_t>(columns - 1) * static_cast<std::size_t>(rows - 1),
             TerrainArea::Sea) {}

Result<Terrain> Terrain::flat(int columns, int rows, float cellSize, Vec3 origin, float height) {
    if (auto ok = checkShape(columns, rows, cellSize); !ok) return fail(ok.error());
    if (!std::isfinite(height)) return fail("terrain height must be finite");
    std::vector<float> heights(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows),
                               height);
    return Terrain(columns, rows, cellSize, origin, std::move(heights));
}

Result<Terrain> Terrain::fromHeights(int columns, int rows, float cellSize, Vec3 origin,
                                     std::vector<float> heights) {
    if (auto ok = checkShape(columns, rows, cellSize); !ok) return fail(ok.error());
    // Widened before multiplying, so a large grid does not overflow int.
    std::size_t expected = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    if (heights.size() != expected)
        return fail("terrain expects " + std::to_string(expected) + " heights, got " +
                    std::to_string(heights.size()));
    for (float h : heights)
        if (!std::isfinite(h)) return fail("terrain heights must be finite");
    return Terrain(columns, rows, cellSize, origin, std::move(heights));
}

Vec3 Terrain::size() const {
    return {static_cast<float>(columns_ - 1) * cellSize_, maxHeight() - minHeight(),
            static_cast<float>(rows_ - 1) * cellSize_};
}

// Both edges count as inside: 3 columns with a cell size of 2 cover local x from 0 to 4 inclusive.
bool Terrain::contains(float x, float z) const {
    Vec3 s = size();
    float lx = x - origin_.x;
    float lz = z - origin_.z;
    return lx >= 0.0f && lz >= 0.0f && lx <= s.x && lz <= s.z;
}

float Terrain::sample(int column, int row) const {
    column = std::clamp(column, 0, columns_ - 1);
    row = std::clamp(row, 0, rows_ - 1);
    return heights_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                    static_cast<std::size_t>(column)];
}

void Terrain::setSample(int column, int row, float h) {
    // Dropping non-finite heights here keeps the guarantee the factories set up.
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_ || !std::isfinite(h)) return;
    heights_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
             static_cast<std::size_t>(column)] = h;
    rangeStale_ = true;
}

// Runs from const getters, so a read after an edit may write the cached fields. The grid is never
// empty, so both iterators can be dereferenced.
void Terrain::updateRange() const {
    if (!rangeStale_) return;
    auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    minHeight_ = *lo;
    maxHeight_ = *hi;
    rangeStale_ = false;
}

float Terrain::minHeight() const {
    updateRange();
    return minHeight_;
}

float Terrain::maxHeight() const {
    updateRange();
    return maxHeight_;
}

float Terrain::height(float x, float z) const {
    float gx = clamp((x - origin_.x) / cellSize_, 0.0f, static_cast<float>(columns_ - 1));
    float gz = clamp((z - origin_.z) / cellSize_, 0.0f, static_cast<float>(rows_ - 1));
    // Stops at the last cell so that c + 1 is still a point. With 3 columns and a cell size of 2,
    // local x = 3 gives gx 1.5, c 1 and fx 0.5; at the far edge, x = 4 gives gx 2, c 1 and fx 1,
    // which reads the last column exactly.
    int c = std::min(static_cast<int>(gx), columns_ - 2);
    int r = std::min(static_cast<int>(gz), rows_ - 2);
    float fx = gx - static_cast<float>(c);
    float fz = gz - static_cast<float>(r);
    float h0 = lerpUnclamped(sample(c, r), sample(c + 1, r), fx);
    float h1 = lerpUnclamped(sample(c, r + 1), sample(c + 1, r + 1), fx);
    return origin_.y + lerpUnclamped(h0, h1, fz);
}

Vec3 Terrain::pointNormal(int column, int row) const {
    // Central differences inside the grid, one-sided on its edges.
    int c0 = std::max(column - 1, 0), c1 = std::min(column + 1, columns_ - 1);
    // With at least two points per axis, each span covers one or two cells and is never zero.
    int r0 = std::max(row - 1, 0), r1 = std::min(row + 1, rows_ - 1);
    float spanX = static_cast<float>(c1 - c0) * cellSize_;
    float spanZ = static_cast<float>(r1 - r0) * cellSize_;
    float dhdx = (sample(c1, row) - sample(c0, row)) / spanX;
    float dhdz = (sample(column, r1) - sample(column, r0)) / spanZ;
    // The upward normal of a height field is (-dh/dx, 1, -dh/dz). A rise of 4 over a span of 4
    // along x gives (-1, 1, 0), or about (-0.71, 0.71, 0) once normalised.
    return Vec3{-dhdx, 1.0f, -dhdz}.normalized();
}

Vec3 Terrain::normal(float x, float z) const {
    float gx = clamp((x - origin_.x) / cellSize_, 0.0f, static_cast<float>(columns_ - 1));
    float gz = clamp((z - origin_.z) / cellSize_, 0.0f, static_cast<float>(rows_ - 1));
    int c = std::min(static_cast<int>(gx), columns_ - 2);
    int r = std::min(static_cast<int>(gz), rows_ - 2);
    float fx = gx - static_cast<float>(c);
    float fz = gz - static_cast<float>(r);
    Vec3 n0 = lerpUnclamped(pointNormal(c, r), pointNormal(c + 1, r), fx);
    Vec3 n1 = lerpUnclamped(pointNormal(c, r + 1), pointNormal(c + 1, r + 1), fx);
    // Blending unit vectors that differ shortens them, so the result is normalised again.
    Vec3 n = lerpUnclamped(n0, n1, fz).normalized();
    return n.sqrLength() > 0.0f ? n : Vec3::up();
}

// Values outside 0..1 land outside the grid and are clamped to its edge by normal().
Vec3 Terrain::interpolatedNormal(float u, float v) const {
    Vec3 s = size();
    return normal(origin_.x + u * s.x, origin_.z + v * s.z);
}

TerrainArea Terrain::cellArea(int cellColumn, int cellRow) const {
    // Also serves area(), whose far edge yields an index one past the last cell: with 3 columns,
    // gx 2 becomes cell 1.
    cellColumn = std::clamp(cellColumn, 0, columns_ - 2);
    cellRow = std::clamp(cellRow, 0, rows_ - 2);
    return areas_[static_cast<std::size_t>(cellRow) * static_cast<std::size_t>(columns_ - 1) +
                  static_cast<std::size_t>(cellColumn)];
}

void Terrain::setCellArea(int cellColumn, int cellRow, TerrainArea a) {
    // Ignored rather than clamped, so a stray write cannot repaint an edge cell.
    if (cellColumn < 0 || cellRow < 0 || cellColumn >= columns_ - 1 || cellRow >= rows_ - 1) return;
    areas_[static_cast<std::size_t>(cellRow) * static_cast<std::size_t>(columns_ - 1) +
           static_cast<std::size_t>(cellColumn)] = a;
}

TerrainArea Terrain::area(float x, float z) const {
    float gx = clamp((x - origin_.x) / cellSize_, 0.0f, static_cast<float>(columns_ - 1));
    float gz = clamp((z - origin_.z) / cellSize_, 0.0f, static_cast<float>(rows_ - 1));
    return cellArea(static_cast<int>(gx), static_cast<int>(gz));
}

void Terrain::fillArea(float minX, float minZ, float maxX, float maxZ, TerrainArea a) {
    for (int r = 0; r < rows_ - 1; ++r) {
        // Tests the cell's centre, not its overlap. With origin 0 and a cell size of 2 the centres
        // are 1, 3 and so on, so a range of 0 to 2.5 sets only the first cell.
        float cz = origin_.z + (static_cast<float>(r) + 0.5f) * cellSize_;
        if (cz < minZ || cz > maxZ) continue;
        for (int c = 0; c < columns_ - 1; ++c) {
            float cx = origin_.x + (static_cast<float>(c) + 0.5f) * cellSize_;
            if (cx >= minX && cx <= maxX) setCellArea(c, r, a);
        }
    }
}

}  // namespace fw::platform
