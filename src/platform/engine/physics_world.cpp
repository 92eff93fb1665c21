#include "platform/engine/physics_world.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/engine/terrain.h"

namespace fw::platform {

namespace {

// Ids carry a slot index in their low bits and the slot's generation above it, so an id of a
// removed collider or body never names whatever later reuses its slot.
constexpr std::uint32_t kSlotBits = 20;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr std::uint32_t kMaxGeneration = (1u << (32 - kSlotBits)) - 1;
constexpr int kPushIterations = 2;
// Contacts between moving colliders that one collider takes part in per step. Many bodies piled on
// one spot would otherwise cost the square of their number in every step; past this, a collider's
// further overlaps with other moving colliders are neither resolved nor reported that step.
constexpr int kMaxBodyContactsPerCollider = 32;

std::uint32_t makeId(std::uint32_t slot, std::uint32_t generation) {
    return (generation << kSlotBits) | slot;
}
std::uint32_t slotOf(std::uint32_t id) { return id & kSlotMask; }
std::uint32_t generationOf(std::uint32_t id) { return id >> kSlotBits; }
std::uint32_t nextGeneration(std::uint32_t g) { return g >= kMaxGeneration ? 1 : g + 1; }

struct Aabb {
    Vec3 min;
    Vec3 max;
};

bool overlaps(const Aabb& a, const Aabb& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

Aabb grown(Aabb a, float by) {
    a.min -= Vec3{by, by, by};
    a.max += Vec3{by, by, by};
    return a;
}

// A collider as it stands in the world this step.
struct WorldShape {
    ColliderShape shape = ColliderShape::Box;
    Vec3 center;
    Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};  // box only, unit length
    Vec3 half;                                                     // box only
    float radius = 0;                                              // sphere only
};

Vec3 absVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

WorldShape makeShape(const ColliderDesc& d) {
    WorldShape s;
    s.shape = d.shape;
    // The rotation's matrix columns are the turned right, up and forward axes.
    const Quat& q = d.pose.rotation;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    s.axes[0] = {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)};
    s.axes[1] = {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)};
    s.axes[2] = {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
    Vec3 c = scale(d.center, d.pose.scale);
    s.center = d.pose.position + s.axes[0] * c.x + s.axes[1] * c.y + s.axes[2] * c.z;
    if (d.shape == ColliderShape::Sphere) {
        Vec3 sc = absVec(d.pose.scale);
        s.radius = std::fabs(d.radius) * std::max({sc.x, sc.y, sc.z});
    } else {
        s.half = absVec(scale(d.size, d.pose.scale)) * 0.5f;
    }
    return s;
}

Aabb boundsOf(const WorldShape& s) {
    Vec3 e;
    if (s.shape == ColliderShape::Sphere) {
        e = {s.radius, s.radius, s.radius};
    } else {
        for (int i = 0; i < 3; ++i) e += absVec(s.axes[i]) * (&s.half.x)[i];
    }
    return {s.center - e, s.center + e};
}

float component(Vec3 v, int i) { return (&v.x)[i]; }

// ---- Exact shape tests. Each returns the depth by which a overlaps b and sets normal to the unit
// direction (from b towards a) that a must move by that depth to separate. A negative depth means
// the shapes are apart (for boxes: by at least that much on some axis). Tests may stop early and
// return any depth below giveUpBelow once they know the shapes are that far apart.

float sphereSphere(const WorldShape& a, const WorldShape& b, Vec3& normal) {
    Vec3 d = a.center - b.center;
    float len = d.length();
    normal = len > kEpsilon ? d / len : Vec3::up();
    return a.radius + b.radius - len;
}

float sphereBox(const WorldShape& s, const WorldShape& box, Vec3& normal) {
    Vec3 rel = s.center - box.center;
    float p[3], q[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = dot(rel, box.axes[i]);
        float h = component(box.half, i);
        q[i] = clamp(p[i], -h, h);
    }
    Vec3 d{p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    float dist2 = d.sqrLength();
    if (dist2 > 1e-12f) {
        float dist = std::sqrt(dist2);
        normal = (box.axes[0] * d.x + box.axes[1] * d.y + box.axes[2] * d.z) / dist;
        return s.radius - dist;
    }
    // The centre is inside the box: leave through the nearest face.
    int best = 0;
    float bestGap = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        float gap = component(box.half, i) - std::fabs(p[i]);
        if (gap < bestGap) {
            bestGap = gap;
            best = i;
        }
    }
    normal = box.axes[best] * sign(p[best]);
    return s.radius + bestGap;
}

float boxBox(const WorldShape& a, const WorldShape& b, Vec3& normal, float giveUpBelow) {
    // Separating axes, all expressed in a's frame: a's three faces, b's three faces and the nine
    // edge-edge crossings. The axis of least overlap is the way out.
    float r[3][3], ar[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = dot(a.axes[i], b.axes[j]);
            ar[i][j] = std::fabs(r[i][j]) + 1e-6f;  // keeps near-parallel edges from misleading
        }
    Vec3 d = b.center - a.center;
    float t[3] = {dot(d, a.axes[0]), dot(d, a.axes[1]), dot(d, a.axes[2])};
    float ha[3] = {a.half.x, a.half.y, a.half.z};
    float hb[3] = {b.half.x, b.half.y, b.half.z};

    float best = std::numeric_limits<float>::max();
    int bestKind = 0, bestI = 0, bestJ = 0;  // kind 0: a's face, 1: b's face, 2: edge pair
    float bestSign = 1.0f;
    auto consider = [&](float overlap, float s, int kind, int i, int j, float preference) {
        if (overlap < giveUpBelow) {
            best = overlap;
            return false;
        }
        // Face axes win near-ties with edge axes so resting boxes get flat normals.
        if (overlap + preference < best) {
            best = overlap;
            bestKind = kind;
            bestI = i;
            bestJ = j;
            bestSign = s > 0.0f ? -1.0f : 1.0f;  // a moves away from b
        }
        return true;
    };
    for (int i = 0; i < 3; ++i) {
        float rb = hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2];
        if (!consider(ha[i] + rb - std::fabs(t[i]), t[i], 0, i, 0, 0.0f)) return best;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j];
        float s = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (!consider(ra + hb[j] - std::fabs(s), s, 1, 0, j, 0.0f)) return best;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            float len2 = 1.0f - r[i][j] * r[i][j];
            if (len2 < 1e-8f) continue;  // parallel edges: the face axes already cover them
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
            float rb = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
            float s = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            float inv = 1.0f / std::sqrt(len2);
            if (!consider((ra + rb - std::fabs(s)) * inv, s, 2, i, j, 1e-4f)) return best;
        }
    }
    if (bestKind == 0) {
        normal = a.axes[bestI] * bestSign;
    } else if (bestKind == 1) {
        normal = b.axes[bestJ] * bestSign;
    } else {
        normal = cross(a.axes[bestI], b.axes[bestJ]).normalized() * bestSign;
    }
    return best;
}

float penetration(const WorldShape& a, const WorldShape& b, Vec3& normal, float giveUpBelow) {
    if (a.shape == ColliderShape::Sphere && b.shape == ColliderShape::Sphere)
        return sphereSphere(a, b, normal);
    if (a.shape == ColliderShape::Sphere) return sphereBox(a, b, normal);
    if (b.shape == ColliderShape::Sphere) {
        float depth = sphereBox(b, a, normal);
        normal = -normal;
        return depth;
    }
    return boxBox(a, b, normal, giveUpBelow);
}

// Ray entry into a shape: the distance along the unit direction, or nothing when the ray misses,
// starts inside or the shape lies behind.
std::optional<float> rayShape(Vec3 origin, Vec3 dir, const WorldShape& s, Vec3& normal) {
    if (s.shape == ColliderShape::Sphere) {
        Vec3 m = origin - s.center;
        float b = dot(m, dir);
        float c = m.sqrLength() - s.radius * s.radius;
        if (c <= 0.0f || b > 0.0f) return std::nullopt;
        float disc = b * b - c;
        if (disc < 0.0f) return std::nullopt;
        float t = -b - std::sqrt(disc);
        normal = (origin + dir * t - s.center).normalized();
        return t;
    }
    float tEnter = -std::numeric_limits<float>::max();
    float tExit = std::numeric_limits<float>::max();
    Vec3 enterNormal;
    Vec3 rel = origin - s.center;
    for (int i = 0; i < 3; ++i) {
        float o = dot(rel, s.axes[i]);
        float d = dot(dir, s.axes[i]);
        float h = component(s.half, i);
        if (std::fabs(d) < 1e-9f) {
            if (o < -h || o > h) return std::nullopt;
            continue;
        }
        float t0 = (-h - o) / d;
        float t1 = (h - o) / d;
        Vec3 n = s.axes[i] * (d > 0 ? -1.0f : 1.0f);
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tEnter) {
            tEnter = t0;
            enterNormal = n;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return std::nullopt;
    }
    if (tEnter <= 0.0f) return std::nullopt;
    normal = enterNormal;
    return tEnter;
}

// Clips the ray to [lo, hi] on one axis; false when the ray misses the slab.
bool clipSlab(float o, float d, float lo, float hi, float& t0, float& t1) {
    if (std::fabs(d) < 1e-9f) return o >= lo && o <= hi;
    float a = (lo - o) / d;
    float b = (hi - o) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
}

}  // namespace

// ---- The broad phase: a uniform grid on the ground plane (x, z) over a set of colliders, stored
// as one flat list per build (cell starts plus entries) so rebuilding reuses its memory.
//
// Spanning placement lists an item in every cell its box touches: right for the scenery, where a
// few huge volumes sit among many small ones and the grid is rebuilt rarely. Centre placement lists
// each item once, in the cell of its centre, and widens every query by the largest half size: far
// cheaper to rebuild every step for the moving colliders, which are all of a similar, small size.
enum class GridPlacement : std::uint8_t { Spanning, Centre };

class UniformGrid {
public:
    // At most cellsPerItem cells per item (and never fewer than 64): wide, sparse worlds get
    // bigger cells rather than many empty ones.
    template <typename BoundsOf>
    void build(const std::vector<std::uint32_t>& items, BoundsOf&& bounds, float preferredCell,
               float cellsPerItem, GridPlacement placement) {
        nx_ = nz_ = 0;
        reachX_ = reachZ_ = 0;
        entries_.clear();
        if (items.empty()) return;
        float minX = std::numeric_limits<float>::max(), minZ = minX;
        float maxX = -minX, maxZ = -minX;
        for (std::uint32_t item : items) {
            const Aabb& b = bounds(item);
            minX = std::min(minX, b.min.x);
            minZ = std::min(minZ, b.min.z);
            maxX = std::max(maxX, b.max.x);
            maxZ = std::max(maxZ, b.max.z);
            reachX_ = std::max(reachX_, 0.5f * (b.max.x - b.min.x));
            reachZ_ = std::max(reachZ_, 0.5f * (b.max.z - b.min.z));
        }
        if (placement == GridPlacement::Spanning) reachX_ = reachZ_ = 0;
        float width = std::max(maxX - minX, 1e-3f);
        float depth = std::max(maxZ - minZ, 1e-3f);
        float maxCells = std::max(64.0f, cellsPerItem * static_cast<float>(items.size()));
        float cell = std::max(preferredCell, std::sqrt(width * depth / maxCells));
        nx_ = std::max(1, static_cast<int>(width / cell) + 1);
        nz_ = std::max(1, static_cast<int>(depth / cell) + 1);
        while (static_cast<float>(nx_) * static_cast<float>(nz_) > 4.0f * maxCells) {
            cell *= 2.0f;
            nx_ = std::max(1, static_cast<int>(width / cell) + 1);
            nz_ = std::max(1, static_cast<int>(depth / cell) + 1);
        }
        minX_ = minX;
        minZ_ = minZ;
        maxX_ = maxX;
        maxZ_ = maxZ;
        inv_ = 1.0f / cell;
        std::size_t cells = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(nz_);
        start_.assign(cells + 1, 0);
        if (placement == GridPlacement::Centre) {
            cellOf_.resize(items.size());
            for (std::size_t i = 0; i < items.size(); ++i) {
                const Aabb& b = bounds(items[i]);
                std::size_t c = cellIndex(cellX(0.5f * (b.min.x + b.max.x)),
                                          cellZ(0.5f * (b.min.z + b.max.z)));
                cellOf_[i] = static_cast<std::uint32_t>(c);
                ++start_[c];
            }
        } else {
            for (std::uint32_t item : items)
                forCells(rangeOf(bounds(item)), [&](std::size_t c) { ++start_[c]; });
        }
        std::uint32_t total = 0;
        for (std::size_t c = 0; c < cells; ++c) {
            total += start_[c];
            start_[c] = total;
        }
        start_[cells] = total;
        entries_.resize(total);
        // Filled backwards so each cell lists its items in ascending order.
        for (std::size_t i = items.size(); i-- > 0;) {
            const Aabb& b = bounds(items[i]);
            if (placement == GridPlacement::Centre) {
                entries_[--start_[cellOf_[i]]] = {b, items[i]};
            } else {
                forCells(rangeOf(b), [&](std::size_t c) { entries_[--start_[c]] = {b, items[i]}; });
            }
        }
    }

    // Visits every item whose box, as it was at the build, overlaps `box` (with spanning
    // placement an item may be visited once per cell it touches).
    template <typename F>
    void query(const Aabb& box, F&& visit) const {
        if (nx_ == 0 || box.max.x < minX_ || box.min.x > maxX_ || box.max.z < minZ_ ||
            box.min.z > maxZ_)
            return;
        Aabb cellsOf = box;
        cellsOf.min.x -= reachX_;
        cellsOf.max.x += reachX_;
        cellsOf.min.z -= reachZ_;
        cellsOf.max.z += reachZ_;
        forCells(rangeOf(cellsOf), [&](std::size_t c) {
            for (std::uint32_t e = start_[c]; e < start_[c + 1]; ++e)
                if (overlaps(box, entries_[e].box)) visit(entries_[e].item);
        });
    }

private:
    struct CellRange {
        int x0, x1, z0, z1;
    };
    CellRange rangeOf(const Aabb& box) const {
        return {cellX(box.min.x), cellX(box.max.x), cellZ(box.min.z), cellZ(box.max.z)};
    }
    std::size_t cellIndex(int x, int z) const {
        return static_cast<std::size_t>(z) * static_cast<std::size_t>(nx_) +
               static_cast<std::size_t>(x);
    }
    template <typename F>
    void forCells(const CellRange& r, F&& f) const {
        for (int z = r.z0; z <= r.z1; ++z)
            for (int x = r.x0; x <= r.x1; ++x) f(cellIndex(x, z));
    }
    // Clamped while still a float, so a stray NaN or huge coordinate lands in an edge cell
    // instead of overflowing the conversion.
    static int toCell(float f, int n) {
        float last = static_cast<float>(n - 1);
        return f > 0.0f ? static_cast<int>(f < last ? f : last) : 0;  // NaN fails `f > 0`
    }
    int cellX(float x) const { return toCell((x - minX_) * inv_, nx_); }
    int cellZ(float z) const { return toCell((z - minZ_) * inv_, nz_); }

    // Boxes are copied next to their items so a query reads one contiguous run per cell.
    struct Entry {
        Aabb box;
        std::uint32_t item;
    };
    int nx_ = 0, nz_ = 0;
    float minX_ = 0, minZ_ = 0, maxX_ = 0, maxZ_ = 0, inv_ = 1;
    float reachX_ = 0, reachZ_ = 0;  // how far an item may stick out of its cell (centre placement)
    std::vector<std::uint32_t> start_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> cellOf_;  // per item, during a centre build
};

struct PhysicsWorld::Impl {
    struct ColliderSlot {
        ColliderDesc desc;
        WorldShape shape;
        Aabb aabb;
        std::uint32_t generation = 0;
        bool alive = false;
        mutable bool inStaticGrid = false;  // as of the last grid build
        int body = -1;                      // body slot, -1 when static
        int bodyContacts = 0;               // pairs with moving colliders in this pass
    };
    struct BodySlot {
        BodyState state;
        std::uint32_t generation = 0;
        bool alive = false;
        Vec3 pendingAcceleration;
        std::uint32_t firstCollider = 0;  // its range in `dynamic` this step
        std::uint32_t colliderCount = 0;
    };
    struct Pair {
        ColliderId a;
        ColliderId b;
        ContactKind kind;
        std::uint64_t ownerA;
        std::uint64_t ownerB;
        friend bool operator<(const Pair& l, const Pair& r) {
            if (l.a != r.a) return l.a < r.a;
            if (l.b != r.b) return l.b < r.b;
            return l.kind < r.kind;
        }
    };

    std::vector<ColliderSlot> colliders;
    std::vector<std::uint32_t> freeColliders;
    std::vector<BodySlot> bodies;
    std::vector<std::uint32_t> freeBodies;
    float cellSize = 8.0f;

    // Colliders without a body sit in a grid rebuilt only when one of them changes.
    mutable UniformGrid staticGrid;
    mutable std::vector<std::uint32_t> staticItems;
    mutable bool staticDirty = true;
    // Enabled colliders on bodies, sorted by body, rebuilt when one is added, removed, enabled,
    // disabled or moved to another body; their grid is rebuilt every step.
    std::vector<std::uint32_t> dynamic;
    bool dynamicDirty = true;
    UniformGrid dynamicGrid;

    std::vector<Pair> previous;
    std::vector<Pair> current;
    // Marks which colliders a query has already seen (queries may meet one in several cells).
    mutable std::vector<std::uint32_t> seen;
    mutable std::uint32_t seenMark = 0;

    ColliderSlot* liveCollider(ColliderId id) {
        std::uint32_t s = slotOf(id);
        if (s >= colliders.size()) return nullptr;
        ColliderSlot& c = colliders[s];
        return (c.alive && c.generation == generationOf(id)) ? &c : nullptr;
    }
    BodySlot* liveBody(BodyId id) {
        std::uint32_t s = slotOf(id);
        if (s >= bodies.size()) return nullptr;
        BodySlot& b = bodies[s];
        return (b.alive && b.generation == generationOf(id)) ? &b : nullptr;
    }
    int bodySlotOf(BodyId id) {
        BodySlot* b = liveBody(id);
        return b ? static_cast<int>(slotOf(id)) : -1;
    }
    ColliderId idOf(std::uint32_t slot) const { return makeId(slot, colliders[slot].generation); }

    void refreshShape(ColliderSlot& c) {
        c.shape = makeShape(c.desc);
        c.aabb = boundsOf(c.shape);
    }
    // A change to a collider that is, or is about to be, static means the static grid is stale;
    // one on a body means the list of moving colliders is.
    void touched(const ColliderSlot& c) {
        if (c.inStaticGrid || (c.alive && c.desc.enabled && c.body < 0)) staticDirty = true;
    }
    void regrouped(const ColliderSlot& c) {
        if (c.body >= 0) dynamicDirty = true;
    }
    void rebuildDynamicList();

    std::uint32_t nextMark() const {
        if (++seenMark == 0) {
            std::fill(seen.begin(), seen.end(), 0u);
            seenMark = 1;
        }
        return seenMark;
    }
    bool firstVisit(std::uint32_t slot, std::uint32_t mark) const {
        if (seen[slot] == mark) return false;
        seen[slot] = mark;
        return true;
    }

    void rebuildStaticGrid() const {
        if (!staticDirty) return;
        staticItems.clear();
        for (std::uint32_t s = 0; s < colliders.size(); ++s) {
            const ColliderSlot& c = colliders[s];
            c.inStaticGrid = c.alive && c.desc.enabled && c.body < 0;
            if (c.inStaticGrid) staticItems.push_back(s);
        }
        // Built rarely and queried every step: fine cells pay off.
        auto boundsOfSlot = [&](std::uint32_t s) -> const Aabb& { return colliders[s].aabb; };
        staticGrid.build(staticItems, boundsOfSlot, cellSize, 16.0f, GridPlacement::Spanning);
        staticDirty = false;
    }

    void buildDynamicGrid() {
        // Built every step or more: kept coarse so building stays cheap.
        auto boundsOfSlot = [&](std::uint32_t s) -> const Aabb& { return colliders[s].aabb; };
        dynamicGrid.build(dynamic, boundsOfSlot, cellSize, 4.0f, GridPlacement::Centre);
    }

    void shiftColliders(BodySlot& b, Vec3 delta) {
        for (std::uint32_t i = 0; i < b.colliderCount; ++i) {
            ColliderSlot& c = colliders[dynamic[b.firstCollider + i]];
            c.desc.pose.position += delta;
            c.shape.center += delta;
            c.aabb.min += delta;
            c.aabb.max += delta;
        }
    }

    // Moves a body and the colliders on it.
    void translateBody(BodySlot& b, Vec3 delta) {
        b.state.position += delta;
        shiftColliders(b, delta);
    }

    // Carries a body's colliders along when the body moved from (fromPosition, fromRotation) to
    // where it is now, keeping each where it sat on the body.
    void followBody(BodySlot& b, Vec3 fromPosition, Quat fromRotation) {
        if (b.state.rotation == fromRotation) {
            shiftColliders(b, b.state.position - fromPosition);
            return;
        }
        // Unit times unit stays unit up to rounding, and the glue sets fresh poses each step.
        Quat turn = b.state.rotation * fromRotation.inverse();
        for (std::uint32_t i = 0; i < b.colliderCount; ++i) {
            ColliderSlot& c = colliders[dynamic[b.firstCollider + i]];
            c.desc.pose.position = b.state.position + turn * (c.desc.pose.position - fromPosition);
            c.desc.pose.rotation = turn * c.desc.pose.rotation;
            refreshShape(c);
        }
    }

    static void stopInto(Vec3& velocity, Vec3 outward) {
        float into = dot(velocity, outward);
        if (into < 0.0f) velocity -= outward * into;
    }

    void standOnTerrain(const Terrain* terrain, BodySlot& b) {
        if (!terrain || !b.state.useTerrain || b.state.isKinematic) return;
        float ground = terrain->height(b.state.position.x, b.state.position.z);
        if (b.state.position.y < ground) {
            translateBody(b, {0.0f, ground - b.state.position.y, 0.0f});
            if (b.state.velocity.y < 0.0f) b.state.velocity.y = 0.0f;
        }
    }

    void integrate(float dt, Vec3 gravity, const Terrain* terrain);
    bool pushOut();
    void findContacts();
};

// ---- PhysicsWorld -------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setCellSize(float metres) {
    if (!(metres > 0.0f) || !std::isfinite(metres)) return;
    impl_->cellSize = metres;
    impl_->staticDirty = true;
}

BodyId PhysicsWorld::addBody(const BodyState& state) {
    auto& m = *impl_;
    std::uint32_t slot;
    if (!m.freeBodies.empty()) {
        slot = m.freeBodies.back();
        m.freeBodies.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(m.bodies.size());
        m.bodies.emplace_back();
    }
    Impl::BodySlot& b = m.bodies[slot];
    b.generation = nextGeneration(b.generation);
    b.alive = true;
    b.state = state;
    b.pendingAcceleration = {};
    b.colliderCount = 0;
    return makeId(slot, b.generation);
}

void PhysicsWorld::removeBody(BodyId id) {
    auto& m = *impl_;
    Impl::BodySlot* b = m.liveBody(id);
    if (!b) return;
    b->alive = false;
    m.freeBodies.push_back(slotOf(id));
    for (auto& c : m.colliders) {
        if (c.alive && c.desc.body == id) {
            m.regrouped(c);
            c.desc.body = kNoBody;
            c.body = -1;
            m.touched(c);
        }
    }
}

bool PhysicsWorld::hasBody(BodyId id) const { return impl_->liveBody(id) != nullptr; }

BodyState* PhysicsWorld::body(BodyId id) {
    Impl::BodySlot* b = impl_->liveBody(id);
    return b ? &b->state : nullptr;
}

const BodyState* PhysicsWorld::body(BodyId id) const {
    Impl::BodySlot* b = impl_->liveBody(id);
    return b ? &b->state : nullptr;
}

void PhysicsWorld::addForce(BodyId id, Vec3 force, ForceMode mode) {
    Impl::BodySlot* b = impl_->liveBody(id);
    if (!b || b->state.isKinematic) return;
    float invMass = b->state.mass > 0.0f ? 1.0f / b->state.mass : 0.0f;
    switch (mode) {
        case ForceMode::Force: b->pendingAcceleration += force * invMass; break;
        case ForceMode::Acceleration: b->pendingAcceleration += force; break;
        case ForceMode::Impulse: b->state.velocity += force * invMass; break;
        case ForceMode::VelocityChange: b->state.velocity += force; break;
    }
}

ColliderId PhysicsWorld::addCollider(const ColliderDesc& desc) {
    auto& m = *impl_;
    std::uint32_t slot;
    if (!m.freeColliders.empty()) {
        slot = m.freeColliders.back();
        m.freeColliders.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(m.colliders.size());
        m.colliders.emplace_back();
        m.seen.push_back(0);
    }
    Impl::ColliderSlot& c = m.colliders[slot];
    c.generation = nextGeneration(c.generation);
    c.alive = true;
    c.inStaticGrid = false;
    c.desc = desc;
    c.body = m.bodySlotOf(desc.body);
    if (c.body < 0) c.desc.body = kNoBody;
    m.refreshShape(c);
    m.touched(c);
    m.regrouped(c);
    return makeId(slot, c.generation);
}

void PhysicsWorld::removeCollider(ColliderId id) {
    auto& m = *impl_;
    Impl::ColliderSlot* c = m.liveCollider(id);
    if (!c) return;
    m.touched(*c);
    m.regrouped(*c);
    c->alive = false;
    m.freeColliders.push_back(slotOf(id));
}

bool PhysicsWorld::hasCollider(ColliderId id) const { return impl_->liveCollider(id) != nullptr; }

const ColliderDesc* PhysicsWorld::collider(ColliderId id) const {
    Impl::ColliderSlot* c = impl_->liveCollider(id);
    return c ? &c->desc : nullptr;
}

void PhysicsWorld::setPose(ColliderId id, const Pose& pose) {
    auto& m = *impl_;
    Impl::ColliderSlot* c = m.liveCollider(id);
    if (!c) return;
    const Pose& old = c->desc.pose;
    if (old.position == pose.position && old.rotation == pose.rotation && old.scale == pose.scale)
        return;
    c->desc.pose = pose;
    m.refreshShape(*c);
    m.touched(*c);
}

void PhysicsWorld::setEnabled(ColliderId id, bool enabled) {
    auto& m = *impl_;
    Impl::ColliderSlot* c = m.liveCollider(id);
    if (!c || c->desc.enabled == enabled) return;
    m.touched(*c);
    c->desc.enabled = enabled;
    m.touched(*c);
    m.regrouped(*c);
}

void PhysicsWorld::setTrigger(ColliderId id, bool isTrigger) {
    if (Impl::ColliderSlot* c = impl_->liveCollider(id)) c->desc.isTrigger = isTrigger;
}

void PhysicsWorld::setBox(ColliderId id, Vec3 center, Vec3 size) {
    auto& m = *impl_;
    Impl::ColliderSlot* c = m.liveCollider(id);
    if (!c) return;
    c->desc.shape = ColliderShape::Box;
    c->desc.center = center;
    c->desc.size = size;
    m.refreshShape(*c);
    m.touched(*c);
}

void PhysicsWorld::setSphere(ColliderId id, Vec3 center, float radius) {
    auto& m = *impl_;
    Impl::ColliderSlot* c = m.liveCollider(id);
    if (!c) return;
    c->desc.shape = ColliderShape::Sphere;
    c->desc.center = center;
    c->desc.radius = radius;
    m.refreshShape(*c);
    m.touched(*c);
}

void PhysicsWorld::setBody(ColliderId id, BodyId bodyId) {
    auto& m = *impl_;
    Impl::ColliderSlot* c = m.liveCollider(id);
    if (!c) return;
    m.touched(*c);
    m.regrouped(*c);
    c->body = m.bodySlotOf(bodyId);
    c->desc.body = c->body < 0 ? kNoBody : bodyId;
    m.touched(*c);
    m.regrouped(*c);
}

void PhysicsWorld::setOwner(ColliderId id, std::uint64_t owner) {
    if (Impl::ColliderSlot* c = impl_->liveCollider(id)) c->desc.owner = owner;
}

// ---- The step -----------------------------------------------------------------------------------

void PhysicsWorld::Impl::rebuildDynamicList() {
    if (!dynamicDirty) return;
    dynamic.clear();
    for (std::uint32_t s = 0; s < colliders.size(); ++s) {
        const auto& c = colliders[s];
        if (c.alive && c.desc.enabled && c.body >= 0) dynamic.push_back(s);
    }
    std::sort(dynamic.begin(), dynamic.end(), [&](std::uint32_t l, std::uint32_t r) {
        int bl = colliders[l].body, br = colliders[r].body;
        return bl != br ? bl < br : l < r;
    });
    for (auto& b : bodies) b.colliderCount = 0;
    for (std::uint32_t i = 0; i < dynamic.size(); ++i) {
        auto& b = bodies[static_cast<std::size_t>(colliders[dynamic[i]].body)];
        if (b.colliderCount++ == 0) b.firstCollider = i;
    }
    dynamicDirty = false;
}

void PhysicsWorld::Impl::integrate(float dt, Vec3 gravity, const Terrain* terrain) {
    for (BodySlot& b : bodies) {
        if (!b.alive) continue;
        BodyState& s = b.state;
        if (s.isKinematic || !(dt > 0.0f)) {
            b.pendingAcceleration = {};
            continue;
        }
        Vec3 accel = b.pendingAcceleration + (s.useGravity ? gravity : Vec3{});
        b.pendingAcceleration = {};
        s.velocity += accel * dt;
        if (s.drag > 0.0f) s.velocity *= 1.0f / (1.0f + s.drag * dt);
        if (s.freezeRotationX) s.angularVelocity.x = 0.0f;
        if (s.freezeRotationY) s.angularVelocity.y = 0.0f;
        if (s.freezeRotationZ) s.angularVelocity.z = 0.0f;
        if (s.angularDrag > 0.0f) s.angularVelocity *= 1.0f / (1.0f + s.angularDrag * dt);
        Vec3 fromPosition = s.position;
        Quat fromRotation = s.rotation;
        s.position += s.velocity * dt;
        float spin = s.angularVelocity.length();
        if (spin > kEpsilon)
            s.rotation =
                (Quat::angleAxis(spin * dt, s.angularVelocity / spin) * s.rotation).normalized();
        followBody(b, fromPosition, fromRotation);
        standOnTerrain(terrain, b);
    }
}

bool PhysicsWorld::Impl::pushOut() {
    bool pushed = false;
    for (std::uint32_t slot : dynamic) colliders[slot].bodyContacts = 0;
    for (std::uint32_t slotA : dynamic) {
        ColliderSlot& a = colliders[slotA];
        if (a.desc.isTrigger) continue;
        BodySlot& bodyA = bodies[static_cast<std::size_t>(a.body)];
        if (bodyA.state.isKinematic) continue;

        auto resolve = [&](ColliderSlot& other, BodySlot* bodyB) {
            Vec3 n;
            float depth = penetration(a.shape, other.shape, n, 0.0f);
            if (depth <= 0.0f) return;
            float share = 1.0f;
            if (bodyB) {
                float ma = std::max(bodyA.state.mass, 1e-6f);
                float mb = std::max(bodyB->state.mass, 1e-6f);
                share = mb / (ma + mb);
            }
            translateBody(bodyA, n * (depth * share));
            stopInto(bodyA.state.velocity, n);
            if (bodyB) {
                translateBody(*bodyB, n * (-depth * (1.0f - share)));
                stopInto(bodyB->state.velocity, -n);
            }
            pushed = true;
        };

        std::uint32_t mark = nextMark();
        staticGrid.query(a.aabb, [&](std::uint32_t s) {
            if (!firstVisit(s, mark)) return;
            ColliderSlot& other = colliders[s];
            if (other.desc.isTrigger) return;
            resolve(other, nullptr);
        });
        mark = nextMark();
        dynamicGrid.query(a.aabb, [&](std::uint32_t s) {
            if (!firstVisit(s, mark)) return;
            ColliderSlot& other = colliders[s];
            if (other.body == a.body || other.desc.isTrigger) return;
            if (a.bodyContacts >= kMaxBodyContactsPerCollider || other.bodyContacts >= kMaxBodyContactsPerCollider) return;
            ++a.bodyContacts;
            ++other.bodyContacts;
            BodySlot& bodyB = bodies[static_cast<std::size_t>(other.body)];
            if (bodyB.state.isKinematic) {
                resolve(other, nullptr);
            } else if (a.body < other.body) {
                // Two dynamic bodies: handled once, from the lower slot, shared by mass.
                resolve(other, &bodyB);
            }
        });
    }
    return pushed;
}

void PhysicsWorld::Impl::findContacts() {
    current.clear();
    for (std::uint32_t slot : dynamic) colliders[slot].bodyContacts = 0;
    auto record = [&](std::uint32_t slotA, std::uint32_t slotB) {
        const ColliderSlot& a = colliders[slotA];
        const ColliderSlot& b = colliders[slotB];
        if (!overlaps(grown(a.aabb, kContactSkin), b.aabb)) return;
        bool trigger = a.desc.isTrigger || b.desc.isTrigger;
        Vec3 n;
        float depth = penetration(a.shape, b.shape, n, -kContactSkin);
        if (trigger ? depth <= 0.0f : depth <= -kContactSkin) return;
        ColliderId ia = idOf(slotA), ib = idOf(slotB);
        std::uint64_t oa = a.desc.owner, ob = b.desc.owner;
        if (ib < ia) {
            std::swap(ia, ib);
            std::swap(oa, ob);
        }
        ContactKind kind = trigger ? ContactKind::Trigger : ContactKind::Collision;
        current.push_back({ia, ib, kind, oa, ob});
    };
    for (std::uint32_t slotA : dynamic) {
        const ColliderSlot& a = colliders[slotA];
        Aabb reach = grown(a.aabb, kContactSkin);
        std::uint32_t mark = nextMark();
        staticGrid.query(reach, [&](std::uint32_t s) {
            if (firstVisit(s, mark)) record(slotA, s);
        });
        mark = nextMark();
        dynamicGrid.query(reach, [&](std::uint32_t s) {
            // Each pair of body colliders once, from its lower slot.
            if (s <= slotA || !firstVisit(s, mark) || colliders[s].body == a.body) return;
            ColliderSlot& first = colliders[slotA];
            ColliderSlot& second = colliders[s];
            if (first.bodyContacts >= kMaxBodyContactsPerCollider || second.bodyContacts >= kMaxBodyContactsPerCollider)
                return;
            ++first.bodyContacts;
            ++second.bodyContacts;
            record(slotA, s);
        });
    }
    std::sort(current.begin(), current.end());
}

void PhysicsWorld::step(float dt) {
    auto& m = *impl_;
    events_.clear();
    m.rebuildStaticGrid();

    m.rebuildDynamicList();
    m.integrate(dt, gravity_, terrain_);

    m.buildDynamicGrid();
    for (int i = 0; i < kPushIterations; ++i) {
        if (!m.pushOut()) break;
        for (auto& b : m.bodies)
            if (b.alive) m.standOnTerrain(terrain_, b);
        m.buildDynamicGrid();
    }
    m.findContacts();

    // Compare with the last step: both sorted, so one merge gives every event in order.
    auto& prev = m.previous;
    auto& cur = m.current;
    std::size_t i = 0, j = 0;
    auto emit = [&](ContactPhase phase, const Impl::Pair& p) {
        events_.push_back({phase, p.kind, p.a, p.b, p.ownerA, p.ownerB});
    };
    while (i < prev.size() || j < cur.size()) {
        if (j == cur.size() || (i < prev.size() && prev[i] < cur[j])) {
            emit(ContactPhase::Exit, prev[i++]);
        } else if (i == prev.size() || cur[j] < prev[i]) {
            emit(ContactPhase::Enter, cur[j++]);
        } else {
            emit(ContactPhase::Stay, cur[j]);
            ++i;
            ++j;
        }
    }
    std::swap(prev, cur);
}

// ---- Queries ------------------------------------------------------------------------------------

std::size_t PhysicsWorld::overlapSphere(Vec3 center, float radius, std::vector<ColliderId>& out,
                                        QueryTriggers triggers) const {
    const auto& m = *impl_;
    out.clear();
    WorldShape probe;
    probe.shape = ColliderShape::Sphere;
    probe.center = center;
    probe.radius = std::fabs(radius);
    Aabb box = boundsOf(probe);
    auto consider = [&](std::uint32_t s) {
        const auto& c = m.colliders[s];
        if (!c.alive || !c.desc.enabled) return;
        if (c.desc.isTrigger && triggers == QueryTriggers::Ignore) return;
        if (!overlaps(box, c.aabb)) return;
        Vec3 n;
        if (penetration(probe, c.shape, n, 0.0f) > 0.0f) out.push_back(m.idOf(s));
    };
    m.rebuildStaticGrid();
    std::uint32_t mark = m.nextMark();
    m.staticGrid.query(box, [&](std::uint32_t s) {
        if (m.firstVisit(s, mark)) consider(s);
    });
    for (std::uint32_t s = 0; s < m.colliders.size(); ++s)
        if (m.colliders[s].body >= 0) consider(s);
    std::sort(out.begin(), out.end());
    return out.size();
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                QueryTriggers triggers) const {
    const auto& m = *impl_;
    Vec3 dir = direction.normalized();
    if (dir.sqrLength() == 0.0f || !(maxDistance > 0.0f)) return std::nullopt;
    std::optional<RaycastHit> best;
    float limit = maxDistance;

    for (std::uint32_t s = 0; s < m.colliders.size(); ++s) {
        const auto& c = m.colliders[s];
        if (!c.alive || !c.desc.enabled) continue;
        if (c.desc.isTrigger && triggers == QueryTriggers::Ignore) continue;
        // Cheap rejection on the bounding box before the exact test.
        float t0 = 0.0f, t1 = limit;
        if (!clipSlab(origin.x, dir.x, c.aabb.min.x, c.aabb.max.x, t0, t1) ||
            !clipSlab(origin.y, dir.y, c.aabb.min.y, c.aabb.max.y, t0, t1) ||
            !clipSlab(origin.z, dir.z, c.aabb.min.z, c.aabb.max.z, t0, t1))
            continue;
        Vec3 n;
        std::optional<float> t = rayShape(origin, dir, c.shape, n);
        if (!t || *t > limit) continue;
        limit = *t;
        best = RaycastHit{m.idOf(s), c.desc.owner, origin + dir * *t, n, *t};
    }

    if (terrain_) {
        // March along the ray inside the terrain's box, then bisect the first crossing.
        const Terrain& ground = *terrain_;
        Vec3 lo = ground.origin();
        Vec3 size = ground.size();
        float t0 = 0.0f, t1 = limit;
        float yLo = lo.y + ground.minHeight() - 1e-3f, yHi = lo.y + ground.maxHeight() + 1e-3f;
        auto above = [&](float t) {
            Vec3 p = origin + dir * t;
            return p.y - ground.height(p.x, p.z);
        };
        if (above(0.0f) >= 0.0f && clipSlab(origin.x, dir.x, lo.x, lo.x + size.x, t0, t1) &&
            clipSlab(origin.z, dir.z, lo.z, lo.z + size.z, t0, t1) &&
            clipSlab(origin.y, dir.y, yLo, yHi, t0, t1)) {
            float stepLength = ground.cellSize() * 0.25f;
            float prevT = t0;
            float prevGap = above(t0);
            for (float t = t0; prevGap > 0.0f && prevT < t1;) {
                t = std::min(t + stepLength, t1);
                float gap = above(t);
                if (gap <= 0.0f) {
                    float a = prevT, b = t;
                    for (int k = 0; k < 24; ++k) {
                        float mid = 0.5f * (a + b);
                        (above(mid) > 0.0f ? a : b) = mid;
                    }
                    Vec3 p = origin + dir * b;
                    best = RaycastHit{kNoCollider, 0, p, ground.normal(p.x, p.z), b};
                    break;
                }
                prevT = t;
                prevGap = gap;
            }
            if (prevGap == 0.0f && prevT == t0 && t0 <= limit) {
                // The ray starts exactly on the ground.
                best = RaycastHit{kNoCollider, 0, origin + dir * t0,
                                  ground.normal(origin.x + dir.x * t0, origin.z + dir.z * t0), t0};
            }
        }
    }
    return best;
}

}  // namespace fw::platform
