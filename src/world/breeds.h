#pragma once
// The breed catalogue: every animal the player can be, by breed number, with the names peers use to
// recognise it, its chooser caption, abilities, clip speeds, price, how missions unlock it and its
// factors in a hunt.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fw::game {

// The breed number stored under "HorseBreed": 1..25 are animals, 26..32 reserved slots.
using BreedId = std::int32_t;

inline constexpr BreedId kFirstBreed = 1;
inline constexpr BreedId kLastDefinedBreed = 25;
inline constexpr BreedId kLastBreed = 32;

// The engine appends this to a template's name when it spawns a copy.
inline constexpr std::string_view kCloneSuffix = "(Clone)";

enum class Currency { Coins, Gems };

// A movement clip that plays faster or slower than recorded while the avatar moves.
struct ClipSpeed {
    std::string_view clip;
    float factor;
};

struct Breed {
    BreedId id;
    // The spawned object's name, e.g. "TrexPrefab(Clone)". Peers compare these names, so they are
    // part of the wire contract. Empty for reserved slots.
    std::string_view objectName;
    std::string_view caption;
    bool flies;
    bool attacksWhileMoving;
    std::int32_t price;
    Currency currency;
    // The breed unlocks once "CurrentQuest" reaches this value; 0 when missions never unlock it.
    std::int32_t unlockedFromQuest;
    bool alwaysUnlocked;
    // Following the game's social-media link from the menu also unlocks it.
    bool unlockedBySocialLink;
    std::span<const ClipSpeed> clipSpeeds;
    // In a hunt: how hard it hits and how much health it has (see combat's hunt rules).
    float attackFactor;
    float healthFactor;

    bool defined() const { return !objectName.empty(); }
    // The template the world spawns: the object name without the clone suffix ("TrexPrefab").
    std::string_view templateName() const {
        return objectName.substr(0, objectName.size() - (defined() ? kCloneSuffix.size() : 0));
    }
};

// Every breed 1..32 in number order; reserved slots have no names, abilities or clip speeds.
std::span<const Breed> allBreeds();

// The breed of a number in 1..32, or nothing for any other number.
const Breed* findBreed(BreedId id);

// The breed whose spawned object has exactly this name (case and suffix included).
std::optional<BreedId> breedOfObjectName(std::string_view objectName);

// "Breed7Select" -> 7; the number must be 1..32 written without sign or leading zeros.
std::optional<BreedId> breedOfChooserId(std::string_view chooserId);

// "Breed7Select": the breed's identifier in the animal chooser and the hunting power tables.
std::string chooserId(BreedId id);
// "breed7": the breed's identifier in the rescue menu and the purchase analytics.
std::string rescueId(BreedId id);

// Unknown names get the default behaviour: no flying, attacks only while standing, factor 1.
bool isFlyingBreed(std::string_view objectName);
bool mayAttackWhileMoving(std::string_view objectName);
float clipSpeedFactor(std::string_view objectName, std::string_view clip);

bool isFlyingBreed(BreedId id);
bool mayAttackWhileMoving(BreedId id);
std::span<const ClipSpeed> clipSpeeds(BreedId id);

// Whether missions alone have unlocked the breed at this mission number.
bool unlockedByMissions(BreedId id, std::int32_t currentQuest);

}  // namespace fw::game
