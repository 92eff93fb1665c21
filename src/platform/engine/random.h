#pragma once
// A device's seeded random source, with the engine's range rules: an integer range excludes its
// maximum, a float range includes both ends, and value() lies in 0..1.

#include <cstdint>

namespace fw::platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }

    void reseed(std::uint64_t seed);
    // An integer in [min, maxExclusive); min itself when the range is empty.
    std::int32_t range(std::int32_t min, std::int32_t maxExclusive);
    // A float in [min, max], both ends included.
    float range(float min, float max);
    // A float in [0, 1].
    float value();
    std::uint64_t next();

private:
    std::uint64_t state_[4];
};

}  // namespace fw::platform
