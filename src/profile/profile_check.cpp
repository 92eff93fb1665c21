/*
 * Feeds the key table's encrypted names to the profile database, both when opening it and when
 * checking it for altered values.
 */
#include "profile/profile_check.h"

#include <algorithm>

#include "profile/profile_keys.h"

namespace fw::game {

platform::Result<std::unique_ptr<platform::ProfileDatabase>> openProfileDatabase(platform::ProfileSettings settings) {
    auto names = profileKeyNames(ProfileHalf::Encrypted);
    // Added to whatever names the caller already supplied.
    settings.knownSealedKeys.insert(settings.knownSealedKeys.end(), names.begin(), names.end());
    return platform::ProfileDatabase::open(std::move(settings));
}

platform::Result<std::vector<std::string>> checkProfile(platform::ProfileDatabase& database) {
    const auto encryptedKeys = profileKeyNames(ProfileHalf::Encrypted);
    auto failing = database.check(encryptedKeys);
    // A failed check is passed on as an error, distinct from an empty list.
    if (!failing) return failing;
    std::vector<std::string> names = std::move(*failing);
    for (const auto& key : encryptedKeys)
        if (database.plain().hasKey(key)) names.push_back(key);
    // A key can be reported by both checks, and unique() only drops neighbours, so sorting comes
    // first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace fw::game
