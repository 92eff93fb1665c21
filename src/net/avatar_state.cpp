/*
 * Packs an AvatarState into bytes and back. encodeAvatarState asks fitsCompact whether the state
 * fits the bit-packed record and, if not, writes the longer one byte by byte; decodeAvatarState
 * tells the two apart by length and by the lowest bit of byte 0. BitWriter and BitReader mark no
 * boundaries between values, so both sides must use the same widths in the same order, and a
 * change to one needs the matching change to the other.
 */
#include "net/avatar_state.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace fw::game {

namespace {

using platform::Quat;
using platform::Vec3;

// Compact record, bits from the lowest of byte 0 upwards:
//   1 form (0) | 3 x 21 position in mm, offset by 2^20 | 2 index of the largest rotation component |
//   3 x 12 the other three components | 1 standing still | 1 hunting | 5 mode | 9 health + 256 |
//   9 maximum health + 256                                                      = 127 bits
// Full record: byte 0 = 1, then position (3 floats), mode, still (1 byte), rotation (4 floats),
// health, hunting, maximum health, all little-endian.
constexpr int kPositionBits = 21;
// Makes signed millimetres non-negative for the bit field: -1048576 becomes 0 and 1048575 becomes
// 2097151, the largest 21-bit value.
constexpr std::int64_t kPositionOffset = std::int64_t{1} << (kPositionBits - 1);
constexpr int kComponentBits = 12;
constexpr std::uint32_t kComponentMax = (1u << kComponentBits) - 1;
constexpr float kComponentRange = 0.70710678f;  // the three smaller components lie within ±1/√2
constexpr int kModeBits = 5;
constexpr int kHealthBits = 9;
constexpr std::int32_t kHealthOffset = 1 << (kHealthBits - 1);

// Appends the low `bits` bits of each value, lowest first, with no check against the end of the
// array: the 127 bits of the compact record leave one of its 128 unused. The array starts zeroed
// and only ones are set, so that last bit stays 0, as the decoder demands.
class BitWriter {
public:
    void put(std::uint64_t value, int bits) {
        for (int i = 0; i < bits; ++i) {
            if ((value >> i) & 1) bytes_[static_cast<std::size_t>(pos_ / 8)] |= static_cast<std::uint8_t>(1u << (pos_ % 8));
            ++pos_;
        }
    }
    std::vector<std::uint8_t> bytes() const { return {bytes_.begin(), bytes_.end()}; }

private:
    std::array<std::uint8_t, kCompactAvatarStateBytes> bytes_{};
    int pos_ = 0;
};

// Mirror of BitWriter. The caller must have checked the length first, since get does not.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t get(int bits) {
        std::uint64_t v = 0;
        for (int i = 0; i < bits; ++i) {
            if ((bytes_[static_cast<std::size_t>(pos_ / 8)] >> (pos_ % 8)) & 1) v |= std::uint64_t{1} << i;
            ++pos_;
        }
        return v;
    }

private:
    std::span<const std::uint8_t> bytes_;
    int pos_ = 0;
};

float component(const Quat& q, int i) {
    switch (i) {
        case 0: return q.x;
        case 1: return q.y;
        case 2: return q.z;
        default: return q.w;
    }
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Sets `unit` to the normalised rotation only when it returns true. The finite test comes first
// because NaN would pass the range comparisons: both are false for it.
bool fitsCompact(const AvatarState& s, Quat& unit) {
    if (!finite(s.position) || !finite(s.rotation)) return false;
    for (float c : {s.position.x, s.position.y, s.position.z}) {
        // Rounded before the comparison, to the same whole number the encoder will send: 1048.575
        // m still fits, 1048.576 m does not.
        double mm = std::round(static_cast<double>(c) * 1000.0);
        if (mm < -static_cast<double>(kPositionOffset) || mm > static_cast<double>(kPositionOffset - 1)) return false;
    }
    if (s.mode < 0 || s.mode >= (1 << kModeBits)) return false;
    if (s.huntMode != 0 && s.huntMode != 1) return false;
    for (std::int32_t h : {s.health, s.maxHealth})
        if (h < -kHealthOffset || h >= kHealthOffset) return false;
    float length = std::sqrt(s.rotation.x * s.rotation.x + s.rotation.y * s.rotation.y + s.rotation.z * s.rotation.z +
                             s.rotation.w * s.rotation.w);
    // A rotation this close to zero has no usable direction to normalise, so it goes unchanged in
    // the full record.
    if (length < 1e-3f) return false;
    unit = {s.rotation.x / length, s.rotation.y / length, s.rotation.z / length, s.rotation.w / length};
    return true;
}

void putLE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
std::uint32_t getLE32(std::span<const std::uint8_t> in, std::size_t& pos) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[pos++]) << (8 * i);
    return v;
}

}  // namespace

std::vector<std::uint8_t> encodeAvatarState(const AvatarState& s) {
    Quat q;
    if (!fitsCompact(s, q)) {
        // The pieces add up to 1 + 12 + 4 + 1 + 16 + 12 = 46 bytes, the length by which the
        // decoder knows this form.
        std::vector<std::uint8_t> out{1};
        for (float f : {s.position.x, s.position.y, s.position.z}) putLE32(out, std::bit_cast<std::uint32_t>(f));
        putLE32(out, static_cast<std::uint32_t>(s.mode));
        out.push_back(s.isStill ? 1 : 0);
        for (float f : {s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w}) putLE32(out, std::bit_cast<std::uint32_t>(f));
        for (std::int32_t v : {s.health, s.huntMode, s.maxHealth}) putLE32(out, static_cast<std::uint32_t>(v));
        return out;
    }
    BitWriter w;
    w.put(0, 1);
    for (float c : {s.position.x, s.position.y, s.position.z}) {
        auto mm = static_cast<std::int64_t>(std::llround(static_cast<double>(c) * 1000.0));
        w.put(static_cast<std::uint64_t>(mm + kPositionOffset), kPositionBits);
    }
    int largest = 0;
    for (int i = 1; i < 4; ++i)
        if (std::fabs(component(q, i)) > std::fabs(component(q, largest))) largest = i;
    // q and -q are the same rotation: the largest component is sent as positive, so it can be rebuilt.
    float sign = component(q, largest) < 0 ? -1.0f : 1.0f;
    w.put(static_cast<std::uint64_t>(largest), 2);
    for (int i = 0; i < 4; ++i) {
        if (i == largest) continue;
        // The clamp keeps `unit` within 0 to 1 and so the number sent within 0 to 4095, which is
        // all 12 bits hold. A component of 0 gives 0.5, then 2047.5, rounded to 2048; it comes
        // back as about 0.00017.
        float c = std::clamp(component(q, i) * sign, -kComponentRange, kComponentRange);
        float unit = (c + kComponentRange) / (2 * kComponentRange);
        w.put(static_cast<std::uint64_t>(std::lround(unit * static_cast<float>(kComponentMax))), kComponentBits);
    }
    w.put(s.isStill ? 1 : 0, 1);
    w.put(static_cast<std::uint64_t>(s.huntMode), 1);
    w.put(static_cast<std::uint64_t>(s.mode), kModeBits);
    w.put(static_cast<std::uint64_t>(s.health + kHealthOffset), kHealthBits);
    w.put(static_cast<std::uint64_t>(s.maxHealth + kHealthOffset), kHealthBits);
    return w.bytes();
}

platform::Result<AvatarState> decodeAvatarState(std::span<const std::uint8_t> bytes) {
    AvatarState s;
    // The length is tested before byte 0 is read, so an empty span is never indexed.
    if (bytes.size() == kFullAvatarStateBytes && bytes[0] == 1) {
        std::size_t pos = 1;
        // Each call moves pos on by four bytes, so the order of the statements below is the
        // record's layout.
        auto f = [&] { return std::bit_cast<float>(getLE32(bytes, pos)); };
        auto i = [&] { return static_cast<std::int32_t>(getLE32(bytes, pos)); };
        s.position.x = f();
        s.position.y = f();
        s.position.z = f();
        s.mode = i();
        std::uint8_t still = bytes[pos++];
        if (still > 1) return platform::fail("avatar state: bad still flag");
        s.isStill = still == 1;
        s.rotation.x = f();
        s.rotation.y = f();
        s.rotation.z = f();
        s.rotation.w = f();
        s.health = i();
        s.huntMode = i();
        s.maxHealth = i();
        if (!finite(s.position) || !finite(s.rotation)) return platform::fail("avatar state: non-finite value");
        return s;
    }
    if (bytes.size() != kCompactAvatarStateBytes || (bytes[0] & 1) != 0)
        return platform::fail("avatar state: " + std::to_string(bytes.size()) + " bytes is no avatar record");
    if ((bytes[kCompactAvatarStateBytes - 1] & 0x80) != 0) return platform::fail("avatar state: unused bit set");
    BitReader r(bytes);
    r.get(1);
    float* axes[] = {&s.position.x, &s.position.y, &s.position.z};
    // Cast to signed before the offset is taken away, or positions below zero would wrap round.
    for (float* a : axes)
        *a = static_cast<float>(static_cast<double>(static_cast<std::int64_t>(r.get(kPositionBits)) - kPositionOffset) / 1000.0);
    int largest = static_cast<int>(r.get(2));
    float c[4] = {};
    float sum = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == largest) continue;
        float unit = static_cast<float>(r.get(kComponentBits)) / static_cast<float>(kComponentMax);
        c[i] = unit * 2 * kComponentRange - kComponentRange;
        sum += c[i] * c[i];
    }
    // The squares of a unit rotation add up to 1, which gives back the component left out. Three
    // stored components at full range add up to 1.5, and without the max the root of a negative
    // number would be NaN.
    c[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
    s.rotation = {c[0], c[1], c[2], c[3]};
    s.isStill = r.get(1) == 1;
    s.huntMode = static_cast<std::int32_t>(r.get(1));
    s.mode = static_cast<std::int32_t>(r.get(kModeBits));
    s.health = static_cast<std::int32_t>(r.get(kHealthBits)) - kHealthOffset;
    s.maxHealth = static_cast<std::int32_t>(r.get(kHealthBits)) - kHealthOffset;
    return s;
}

}  // namespace fw::game
