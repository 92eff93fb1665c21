/*
 * Holds the breed catalogue as a compile-time table and answers lookups on it. Lookups by number
 * index the table directly; lookups by object name scan it for the number and then go through the
 * number-based functions. Chooser identifiers are parsed into and built from the same numbers. A
 * lookup that finds no breed gives a neutral answer, such as false, an empty span or a factor of
 * 1, so callers need no error path.
 */
#include "world/breeds.h"

#include <array>
#include <charconv>

namespace fw::game {

namespace {

// Table rows hold only spans onto these arrays, so the arrays must outlive the table. Clip names
// are compared exactly, case included, and the spelling differs between models ("Dilo|Run", "run",
// "Run"). A clip that is not listed gets factor 1.
constexpr std::array<ClipSpeed, 2> kDiloClips{{{"Dilo|Run", 1.8f}, {"Dilo|Walk", 1.2f}}};
constexpr std::array<ClipSpeed, 2> kAnkyClips{{{"Anky|Run", 2.8f}, {"Anky|Walk", 2.0f}}};
constexpr std::array<ClipSpeed, 1> kIguaClips{{{"Igua|Walk", 1.5f}}};
constexpr std::array<ClipSpeed, 2> kTricerClips{{{"walkN", 1.5f}, {"run", 1.8f}}};
constexpr std::array<ClipSpeed, 2> kParasaurClips{{{"walk", 0.8f}, {"run", 0.9f}}};
constexpr std::array<ClipSpeed, 1> kPteroClips{{{"walk", 2.0f}}};
constexpr std::array<ClipSpeed, 1> kDimoClips{{{"Dimo|Walk", 2.0f}}};
constexpr std::array<ClipSpeed, 2> kAlioramusClips{{{"walk", 0.7f}, {"run", 0.7f}}};
constexpr std::array<ClipSpeed, 1> kDiplodocusClips{{{"run", 1.05f}}};
constexpr std::array<ClipSpeed, 1> kRaptorClips{{{"walkN", 1.3f}}};
constexpr std::array<ClipSpeed, 1> kTrexClips{{{"Run", 0.75f}}};

// Several bools sit side by side in a table row, where a swapped pair of bare true and false would
// still compile. The names make such a slip visible.
constexpr bool kFlies = true;
constexpr bool kGround = false;
// May kick and rear while moving, or only while standing still.
constexpr bool kMoving = true;
constexpr bool kStanding = false;
constexpr Currency kCoins = Currency::Coins;
constexpr Currency kGems = Currency::Gems;
// Zero cannot double as a real threshold, because unlockedByMissions tests for it before comparing
// quest numbers.
constexpr std::int32_t kNoMissionUnlock = 0;

// The empty object name makes defined() false and keeps the slot out of name lookups. Both hunt
// factors are 1, so multiplying by them changes nothing.
constexpr Breed reserved(BreedId id, std::int32_t price) {
    return Breed{id, {}, {}, kGround, kStanding, price, kGems, kNoMissionUnlock, false, false, {}, 1.0f, 1.0f};
}

// Columns: number, object name, caption, flies, attacks while moving, price, currency, first
// "CurrentQuest" that unlocks it (0: missions never do; "after mission 5" is 6), always unlocked,
// unlocked by the social-media link, clip speeds, attack factor, health factor. Peers compute each
// other's damage and maximum health from the two factors: every value matters.
// Breed 24's caption follows its avatar (the second Dilo) and the unlock message, "Grey Dilo".
constexpr std::array<Breed, kLastBreed> kBreeds{{
    {1, "DiloPrefab(Clone)", "Dilophosaurus", kGround, kMoving, 100, kCoins, 0, true, false, kDiloClips, 1.0f, 1.0f},
    {2, "RaptorPrefab(Clone)", "Velociraptor", kGround, kMoving, 800, kGems, 0, false, false, kRaptorClips, 1.5f, 1.2f},
    {3, "AnkyPrefab(Clone)", "Ankylosaurus", kGround, kStanding, 500, kCoins, 54, false, false, kAnkyClips, 2.0f, 1.25f},
    {4, "StegosaurusPrefab(Clone)", "Stegosaurus Brown", kGround, kStanding, 700, kCoins, 0, false, false, {}, 2.0f, 2.9f},
    {5, "StegosaurusPrefab2(Clone)", "Stegosaurus Blue", kGround, kStanding, 550, kCoins, 0, false, false, {}, 2.0f, 2.0f},
    {6, "IguaPrefab(Clone)", "Red Iguanodon", kGround, kStanding, 600, kCoins, 30, false, false, kIguaClips, 1.4f, 1.7f},
    {7, "IguaPrefab2(Clone)", "Green Iguanodon", kGround, kStanding, 650, kCoins, 38, false, false, kIguaClips, 1.4f, 1.7f},
    {8, "ParasaurPrefab(Clone)", "Parsaur", kGround, kMoving, 850, kCoins, 6, false, false, kParasaurClips, 1.05f, 1.5f},
    {9, "SaberPrefab(Clone)", "Saber Tooth Tiger", kGround, kStanding, 900, kGems, 0, false, false, {}, 2.0f, 1.5f},
    {10, "AllosaurusPrefab(Clone)", "Red Allosaurus", kGround, kStanding, 600, kGems, 59, false, false, {}, 2.0f, 1.45f},
    {11, "AllosaurusPrefab2(Clone)", "Green Allosaurus", kGround, kStanding, 600, kGems, 0, false, false, {}, 2.0f, 1.45f},
    {12, "TricerPrefab(Clone)", "Red Triceratops", kGround, kMoving, 1000, kCoins, 18, false, false, kTricerClips, 1.3f, 2.0f},
    {13, "TricerPrefab2(Clone)", "Green Triceratops", kGround, kMoving, 1100, kCoins, 51, false, false, kTricerClips, 1.3f, 2.0f},
    {14, "TrexPrefab(Clone)", "T-Rex", kGround, kMoving, 950, kGems, 0, false, false, kTrexClips, 2.0f, 1.8f},
    {15, "TrexPrefab2(Clone)", "Green T-Rex", kGround, kMoving, 800, kGems, 0, false, false, kTrexClips, 2.0f, 1.8f},
    {16, "SpinoPrefab(Clone)", "Spinosaur", kGround, kStanding, 1000, kGems, 0, false, false, {}, 3.0f, 2.2f},
    {17, "SpinoPrefab2(Clone)", "Red Spinosaur", kGround, kStanding, 1100, kGems, 0, false, false, {}, 3.0f, 2.5f},
    {18, "PteroPrefab(Clone)", "Pterosaur", kFlies, kMoving, 1400, kGems, 0, false, false, kPteroClips, 1.3f, 1.3f},
    {19, "PteroPrefab2(Clone)", "Green Pterosaur", kFlies, kMoving, 1400, kGems, 0, false, false, kPteroClips, 1.3f, 1.3f},
    {20, "DiplodocusPrefab(Clone)", "Diplodocus", kGround, kStanding, 600, kGems, 0, false, false, kDiplodocusClips, 2.0f, 3.0f},
    {21, "AlloBigPrefab(Clone)", "Alioramus", kGround, kStanding, 600, kGems, 0, false, false, kAlioramusClips, 2.0f, 2.0f},
    {22, "AlloBigPrefab2(Clone)", "Dark Alioramus", kGround, kStanding, 650, kGems, 0, false, false, kAlioramusClips, 2.0f, 1.0f},
    {23, "MammothPrefab(Clone)", "Mammoth", kGround, kStanding, 1200, kGems, 0, false, false, {}, 2.0f, 1.6f},
    {24, "DiloPrefab2(Clone)", "Grey Dilo", kGround, kMoving, 350, kGems, 12, false, true, kDiloClips, 1.0f, 1.0f},
    {25, "DimoPrefab(Clone)", "Dimorphodon", kFlies, kMoving, 1800, kGems, 0, false, false, kDimoClips, 1.5f, 1.5f},
    reserved(26, 450),
    reserved(27, 550),
    reserved(28, 400),
    reserved(29, 1200),
    reserved(30, 1200),
    reserved(31, 600),
    reserved(32, 750),
}};

// Row i must hold breed i + 1, so index 17 holds breed 18.
constexpr bool numberedInOrder() {
    for (std::size_t i = 0; i < kBreeds.size(); ++i)
        if (kBreeds[i].id != static_cast<BreedId>(i + 1)) return false;
    return true;
}
// Stops the build when rows are swapped or numbered wrongly, since findBreed would then return
// another animal. A missing row fails too, because the array is filled up with entries numbered 0.
static_assert(numberedInOrder(), "the breed table is indexed by breed number");

std::string numbered(std::string_view prefix, BreedId id, std::string_view suffix) {
    std::string text(prefix);
    text += std::to_string(id);
    text += suffix;
    return text;
}

}  // namespace

std::span<const Breed> allBreeds() { return kBreeds; }

const Breed* findBreed(BreedId id) {
    // The range test must come before the subtraction: 0 would become -1 and then a huge index.
    // Numbers 26 to 32 pass, so a non-null result can still be a reserved slot whose defined() is
    // false.
    if (id < kFirstBreed || id > kLastBreed) return nullptr;
    return &kBreeds[static_cast<std::size_t>(id - 1)];
}

std::optional<BreedId> breedOfObjectName(std::string_view objectName) {
    // Reserved slots have empty names, so without this test an empty name would match breed 26.
    if (objectName.empty()) return std::nullopt;
    for (const Breed& breed : kBreeds)
        if (breed.objectName == objectName) return breed.id;
    return std::nullopt;
}

std::optional<BreedId> breedOfChooserId(std::string_view chooserId) {
    constexpr std::string_view prefix = "Breed";
    constexpr std::string_view suffix = "Select";
    if (!chooserId.starts_with(prefix) || !chooserId.ends_with(suffix)) return std::nullopt;
    // Leaves at least one character between prefix and suffix, which digits.front() and the length
    // passed to substr rely on. "BreedSelect" has 11 characters, exactly 5 + 6, and is refused.
    if (chooserId.size() <= prefix.size() + suffix.size()) return std::nullopt;
    std::string_view digits =
        chooserId.substr(prefix.size(), chooserId.size() - prefix.size() - suffix.size());
    // Refuses "Breed07Select" as well as "Breed0Select", so each breed has a single spelling, the
    // one chooserId writes.
    if (digits.front() == '0') return std::nullopt;
    BreedId id = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // Parsing stops at the first character that is not a digit without reporting an error, so "7x"
    // would pass as 7 if the end were not compared. A number too large for BreedId sets the error.
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    // Drops numbers outside 1 to 32. This also catches negative ones, since from_chars reads a
    // leading minus for a signed type. "Breed26Select" passes although its slot is reserved.
    if (!findBreed(id)) return std::nullopt;
    return id;
}

// The number is not checked here; for one outside 1 to 32 the result is a text that
// breedOfChooserId refuses.
std::string chooserId(BreedId id) { return numbered("Breed", id, "Select"); }
std::string rescueId(BreedId id) { return numbered("breed", id, ""); }

bool isFlyingBreed(BreedId id) {
    const Breed* breed = findBreed(id);
    return breed && breed->flies;
}

bool mayAttackWhileMoving(BreedId id) {
    const Breed* breed = findBreed(id);
    return breed && breed->attacksWhileMoving;
}

std::span<const ClipSpeed> clipSpeeds(BreedId id) {
    const Breed* breed = findBreed(id);
    return breed ? breed->clipSpeeds : std::span<const ClipSpeed>{};
}

// The name must include the clone suffix: "PteroPrefab(Clone)" gives true, while "PteroPrefab"
// matches no row and gives false.
bool isFlyingBreed(std::string_view objectName) {
    auto id = breedOfObjectName(objectName);
    return id && isFlyingBreed(*id);
}

bool mayAttackWhileMoving(std::string_view objectName) {
    auto id = breedOfObjectName(objectName);
    return id && mayAttackWhileMoving(*id);
}

// For "DiloPrefab(Clone)" and "Dilo|Run" the name gives breed 1, whose clip list holds 1.8. A clip
// outside that list, or an unknown name, gives 1.
float clipSpeedFactor(std::string_view objectName, std::string_view clip) {
    auto id = breedOfObjectName(objectName);
    if (!id) return 1.0f;
    for (const ClipSpeed& speed : clipSpeeds(*id))
        if (speed.clip == clip) return speed.factor;
    return 1.0f;
}

// Breed 8 has threshold 6, so quest 5 gives false and 6 or more gives true. Breed 1 has threshold
// 0 and gives false although it is always unlocked, so a caller has to look at the other ways of
// unlocking separately.
bool unlockedByMissions(BreedId id, std::int32_t currentQuest) {
    const Breed* breed = findBreed(id);
    return breed && breed->unlockedFromQuest != kNoMissionUnlock &&
           currentQuest >= breed->unlockedFromQuest;
}

}  // namespace fw::game
