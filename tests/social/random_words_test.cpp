/*
 * Replaces the random source with scripted numbers, so that picks and generated names can be
 * compared exactly. The lists' order is pinned first, because the later tests rely on which word
 * stands at which index. The last test covers the check that a name begins like one of the name
 * words.
 */
#include "social/random_words.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace fw::game {
namespace {

// A random source that plays back the given values and records the ranges asked for.
struct ScriptedRange {
    explicit ScriptedRange(std::vector<std::int32_t> playback) : values(std::move(playback)) {}

    std::vector<std::int32_t> values;
    std::vector<std::pair<std::int32_t, std::int32_t>> asked;
    std::size_t next = 0;

    // The returned function keeps a pointer to this object, which must stay in place while it is
    // used. Asking for more values than were scripted throws.
    RandomRange source() {
        return [this](std::int32_t min, std::int32_t maxExclusive) {
            asked.emplace_back(min, maxExclusive);
            return values.at(next++);
        };
    }
};

TEST(RandomWords, ListsInTheirOrder) {
    const auto adjectives = randomAdjectives();
    ASSERT_EQ(adjectives.size(), 15u);
    EXPECT_EQ(adjectives.front(), "Primitive");
    EXPECT_EQ(adjectives[11], "Honorable");
    EXPECT_EQ(adjectives[13], "Honorable");
    EXPECT_EQ(adjectives.back(), "Valiant");

    const auto names = randomNames();
    ASSERT_EQ(names.size(), 101u);
    EXPECT_EQ(names.front(), "Razor");
    EXPECT_EQ(names[7], "Tooth");
    EXPECT_EQ(names[17], "Tooth");
    EXPECT_EQ(names[99], "Patch");
    EXPECT_EQ(names.back(), "Bracken");
}

TEST(RandomWords, PicksNeverReachTheLastEntry) {
    const RandomRange highest = [](std::int32_t, std::int32_t maxExclusive) { return maxExclusive - 1; };
    EXPECT_EQ(pickAdjective(highest), "Honorable");
    EXPECT_EQ(pickName(highest), "Patch");

    ScriptedRange random({0, 0});
    RandomRange source = random.source();
    EXPECT_EQ(pickAdjective(source), "Primitive");
    EXPECT_EQ(pickName(source), "Razor");
    // The upper bound is exclusive and one below the list sizes of 15 and 101, so indexes 14 and
    // 100 are out of reach.
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected{{0, 14}, {0, 100}};
    EXPECT_EQ(random.asked, expected);
}

TEST(RandomWords, GeneratedNames) {
    // The room name uses up 6, the first player name 0 and 10, the second 3 and 3. Both halves are
    // drawn separately and may be equal.
    ScriptedRange random({6, 0, 10, 3, 3});
    RandomRange source = random.source();
    EXPECT_EQ(generatedRoomName(source), "TheVolcanoRoom");
    EXPECT_EQ(generatedPlayerName(source), "Razor-Fang");
    EXPECT_EQ(generatedPlayerName(source), "Foot-Foot");
}

TEST(RandomWords, NameCheckComparesTheFirstThreeCharacters) {
    struct Case {
        std::string_view name;
        bool ok;
    };
    // "Raz" passes through "Razor", while "razor" fails because case counts and "Ra" because it is
    // too short.
    const Case cases[] = {
        {"Razor-Fang", true}, {"Raz", true},  {"Kit", true},   {"Hello", true}, {"Zuestar", true},
        {"razor", false},     {"Ra", false},  {"", false},     {"Zzz", false},  {"DinoPlayer1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(nameStartsLikeNameWord(c.name), c.ok) << '"' << c.name << '"';
}

}  // namespace
}  // namespace fw::game
