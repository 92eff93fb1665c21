#pragma once
// Opening the device's profile file with the key table's knowledge, and the tamper check over it.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/result.h"
#include "platform/profile/profile_database.h"

namespace fw::game {

// Opens the profile; every encrypted key of the key table is known by name, so a damaged value is
// reported as "hShoes" rather than by its hidden id.
platform::Result<std::unique_ptr<platform::ProfileDatabase>> openProfileDatabase(platform::ProfileSettings settings);

// The keys that fail the tamper check, sorted: every encrypted value that fails its seal, and every
// encrypted key found in the plain half (a sealed value replaced by a plain one; the game never reads
// it there, so it reads as absent).
platform::Result<std::vector<std::string>> checkProfile(platform::ProfileDatabase& database);

}  // namespace fw::game
