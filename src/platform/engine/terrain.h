#pragma once
// The island's ground: a height field with a smooth normal and an area kind (sea, beach, jungle,
// ...) per cell. One unit is one metre. Heights are sampled on a grid of columns x rows points,
// cellSize apart, starting at origin (x, z); a height is metres above origin.y. Everything outside
// the grid reads as its nearest edge, so the ground never ends under a walking animal.

#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/result.h"

namespace fw::platform {

enum class TerrainArea : std::uint8_t { Sea, Beach, Jungle, Arctic, Rock, Volcano };

class Terrain {
public:
    // A flat terrain at the given height above origin.y. Needs at least 2 x 2 points and a
    // positive, finite cell size.
    static Result<Terrain> flat(int columns, int rows, float cellSize, Vec3 origin = {},
                                float height = 0.0f);
    // heights holds columns x rows values, row by row (index = row * columns + column; rows run
    // along z, columns along x). Every height must be finite.
    static Result<Terrain> fromHeights(int columns, int rows, float cellSize, Vec3 origin,
                                       std::vector<float> heights);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float cellSize() const { return cellSize_; }
    Vec3 origin() const { return origin_; }
    // Width (x), height between the lowest and the highest point (y) and depth (z).
    Vec3 size() const;
    // Lowest and highest point, in metres above origin.y.
    float minHeight() const;
    float maxHeight() const;
    bool contains(float x, float z) const;

    // Heights at grid points, in metres above origin.y. Out-of-range points are ignored / clamped.
    float sample(int column, int row) const;
    void setSample(int column, int row, float height);

    // World height of the ground at world (x, z), bilinear between the four surrounding points.
    float height(float x, float z) const;
    // Unit ground normal at world (x, z), blended from the normals at the surrounding points.
    Vec3 normal(float x, float z) const;
    // The same normal addressed by (x, z) relative to origin divided by the terrain's size, each
    // 0..1 across the terrain.
    Vec3 interpolatedNormal(float u, float v) const;

    // Areas are stored per cell: (columns - 1) x (rows - 1) cells; all start as Sea.
    TerrainArea area(float x, float z) const;
    TerrainArea cellArea(int cellColumn, int cellRow) const;
    void setCellArea(int cellColumn, int cellRow, TerrainArea area);
    // Sets every cell whose centre lies in the world rectangle [minX, maxX] x [minZ, maxZ].
    void fillArea(float minX, float minZ, float maxX, float maxZ, TerrainArea area);

private:
    Terrain(int columns, int rows, float cellSize, Vec3 origin, std::vector<float> heights);
    Vec3 pointNormal(int column, int row) const;
    void updateRange() const;

    int columns_;
    int rows_;
    float cellSize_;
    Vec3 origin_;
    std::vector<float> heights_;
    std::vector<TerrainArea> areas_;
    // The height range is recomputed on demand after edits, so filling a grid point by point
    // stays linear.
    mutable float minHeight_ = 0;
    mutable float maxHeight_ = 0;
    mutable bool rangeStale_ = true;
};

}  // namespace fw::platform
