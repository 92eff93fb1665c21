#pragma once
// A fingerprint of everything a device holds that a player could notice or the game could act on
// later: its active scene (every object with its name, tag, activation and local transform, every
// component with its enabled flag and published fields) and both halves of its profile. Two runs of
// the same scenario with the same seed must give every device the same fingerprint.

#include <cstdint>
#include <string>

#include "platform/engine/device.h"

namespace fw::sim {

// The state as text, one line per object, component and profile key, in a fixed order. Floats are
// written as their exact bits, so the text differs wherever the state differs.
std::string deviceStateText(platform::Device& device);

// FNV-1a (64 bits) of deviceStateText.
std::uint64_t deviceStateHash(platform::Device& device);

}  // namespace fw::sim
