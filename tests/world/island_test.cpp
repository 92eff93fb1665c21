/*
 * Checks the island data file against what the missions ask of it, and checks the reasons the
 * parser gives for refusing bad data. The data tests share one loaded island and only read it:
 * they take a mission's details, turn text slots into numbers, and use those as indexes into the
 * island's lists or as counts to compare with list sizes. The last test works on the same file as
 * JSON text, damages one thing at a time and looks for the matching reason in the error.
 */
#include "world/island.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "missions/quest_details.h"

namespace fw::game {
namespace {

using platform::TerrainArea;
using platform::Vec3;

const std::filesystem::path kIslandFile = std::filesystem::path(FW_SOURCE_DIR) / "data" / "island.json";

// The first caller triggers the load, so a load error is reported in that test alone. Later
// callers in the same run get the stored empty Island and see only their own checks fail.
const Island& island() {
    // Read once for the whole program: the file is large and every test only reads it.
    static const Island loaded = [] {
        auto result = loadIsland(kIslandFile);
        if (!result) ADD_FAILURE() << result.error();
        return result ? std::move(result.value()) : Island{};
    }();
    return loaded;
}

// Gives the file as plain text so that a test can edit it before parsing. If the file can't be
// opened the result is an empty string, which the JSON parser rejects with an exception.
std::string islandText() {
    std::ifstream in(kIslandFile);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Details are kept as text. std::stoi throws when the text does not begin with a number, so read
// only numeric slots this way, not captions.
std::int32_t number(const QuestDetails& details, std::size_t slot) { return std::stoi(details[slot]); }

// The cages of a story group: A for missions up to 17, B up to 37, C after.
CageGroup groupAt(std::int32_t mission) {
    // Both limits are inclusive: mission 17 is still A, 18 and 37 are B, and 38 is C.
    return mission <= 17 ? CageGroup::A : mission <= 37 ? CageGroup::B : CageGroup::C;
}

std::size_t cagesIn(const Island& i, CageGroup group) {
    std::size_t n = 0;
    for (const auto& c : i.cages) n += c.group == group ? 1 : 0;
    return n;
}

// Every place a mission may use, for the area checks.
std::vector<Vec3> placesOf(const Island& i, std::int32_t mission) {
    // Mirrors the slot meanings used in EveryStoryMissionFindsItsPlaces. The two have to change
    // together, or the area check looks at places the mission does not use.
    const QuestDetails d = missionDetails(mission);
    std::vector<Vec3> out;
    auto add = [&](const std::vector<Vec3>& v) { out.insert(out.end(), v.begin(), v.end()); };
    switch (static_cast<QuestKind>(number(d, QuestSlot::kind))) {
        // Search areas are numbered from 0, so paramC is the index as it stands.
        case QuestKind::FindObjects: add(i.searchAreas.at(static_cast<std::size_t>(number(d, QuestSlot::paramC))).places); break;
        case QuestKind::ChaseObjects:
            add(i.chaseStarts);
            // Goal sets are numbered from 1, so paramD 2 means goalSets[1]. A paramD of 0 becomes
            // -1, turns into a huge index in the cast, and at() throws instead of reading outside
            // the list.
            add(i.goalSets.at(static_cast<std::size_t>(number(d, QuestSlot::paramD) - 1)));
            break;
        case QuestKind::ObstacleCourse:
            for (const auto& step : i.trailCourses.at(static_cast<std::size_t>(number(d, QuestSlot::paramB) - 1)).steps)
                out.push_back(step.position);
            break;
        case QuestKind::TouchObjectiveCourse:
            add(i.touchCourses.at(static_cast<std::size_t>(number(d, QuestSlot::touchCourse) - 1)));
            break;
        case QuestKind::CageQuest:
        case QuestKind::FeedAnimal:
            // Takes the whole group, even if the mission needs fewer cages, so the area check
            // covers whichever of them is used.
            for (const auto& c : i.cages)
                if (c.group == groupAt(mission)) out.push_back(c.position);
            break;
        case QuestKind::CoinBlitz: add(i.blitzPoints); break;
        // A mission without an objective gives an empty list. The area check then has nothing to
        // test, and the missing objective is reported by EveryStoryMissionFindsItsPlaces.
        case QuestKind::None: break;
    }
    return out;
}

TEST(Island, TheGameDataLoadsWithEverythingTheWorldNeeds) {
    const Island& i = island();
    // An assertion that ends the test, because the ground checks further down go through this
    // pointer.
    ASSERT_TRUE(i.terrain);
    // The sizes must equal the constants exactly, since mission numbers are turned straight into
    // positions in these lists.
    EXPECT_EQ(i.searchAreas.size(), kSearchAreaCount);
    EXPECT_EQ(i.goalSets.size(), kGoalSetCount);
    EXPECT_EQ(i.trailCourses.size(), kMaxTrailCourses);
    EXPECT_EQ(i.touchCourses.size(), kMaxTouchCourses);
    EXPECT_EQ(i.cages.size(), kCageCount);
    EXPECT_EQ(i.runPoints.size(), kRunPointCount);
    EXPECT_EQ(i.hidingAreas.size(), kHidingAreaCount);
    EXPECT_FALSE(i.foodAreas.empty());
    EXPECT_FALSE(i.enemyAreas.empty());
    EXPECT_EQ(i.landmark(island_names::kMainGiverTrigger)->trigger, true);
    EXPECT_EQ(i.landmark(island_names::kVetTrigger)->trigger, true);
    // A second barrier refers to its first one by name, so renaming a first barrier in the data
    // means changing the parent entry too.
    EXPECT_EQ(i.barrier(island_names::kRockyBarrier2)->parent, island_names::kRockyBarrier);
    EXPECT_EQ(i.barrier(island_names::kVolcanoBarrier2)->parent, island_names::kVolcanoBarrier);

    // Places stand on the ground, and the ground has every kind of area.
    EXPECT_FLOAT_EQ(i.spawnPoint.y, i.terrain->height(i.spawnPoint.x, i.spawnPoint.z));
    EXPECT_GT(i.spawnPoint.y, i.seaLevel);
    // The set drops repeats, so its size is the number of different areas met on the map.
    std::set<TerrainArea> seen;
    // Cells lie between grid points, so there is one fewer of them each way. The 22801 heights are
    // 151 x 151 points, which makes 150 x 150 cells.
    for (int r = 0; r < i.terrain->rows() - 1; ++r)
        for (int c = 0; c < i.terrain->columns() - 1; ++c) seen.insert(i.terrain->cellArea(c, r));
    EXPECT_EQ(seen.size(), 6u);
    // A modest grid: a point every 4 m.
    EXPECT_FLOAT_EQ(i.terrain->cellSize(), 4.0f);
}

TEST(Island, EveryStoryMissionFindsItsPlaces) {
    const Island& i = island();
    for (std::int32_t n = 1; n <= kStoryMissionCount; ++n) {
        // Adds the mission number to each failure in the loop body, since the checks themselves
        // don't mention it.
        SCOPED_TRACE("mission " + std::to_string(n));
        const QuestDetails d = missionDetails(n);
        const auto kind = static_cast<QuestKind>(number(d, QuestSlot::kind));
        // What these four mean depends on the kind: b is a number of items for searches and chases
        // but a course number for obstacle courses, and a is a time there but a number of animals
        // for cages.
        const std::int32_t a = number(d, QuestSlot::paramA), b = number(d, QuestSlot::paramB);
        const std::int32_t c = number(d, QuestSlot::paramC), dd = number(d, QuestSlot::paramD);
        switch (kind) {
            case QuestKind::FindObjects:
                // The range is asserted before the unchecked [] below. A failed assertion leaves
                // the test, so the missions after it are not looked at in that run.
                ASSERT_GE(c, 0);
                ASSERT_LT(c, static_cast<std::int32_t>(kSearchAreaCount));
                EXPECT_GE(i.searchAreas[static_cast<std::size_t>(c)].places.size(), static_cast<std::size_t>(b));
                break;
            case QuestKind::ChaseObjects:
                // Each of the b objects needs its own starting place and its own goal, so both
                // lists must hold at least b.
                EXPECT_GE(i.chaseStarts.size(), static_cast<std::size_t>(b));
                ASSERT_GE(dd, 1);
                ASSERT_LE(dd, static_cast<std::int32_t>(kGoalSetCount));
                EXPECT_GE(i.goalSets[static_cast<std::size_t>(dd - 1)].size(), static_cast<std::size_t>(b));
                break;
            case QuestKind::ObstacleCourse:
                ASSERT_GE(b, 1);
                ASSERT_LE(static_cast<std::size_t>(b), i.trailCourses.size());
                // The story's courses can be run without jumping, in the time they give.
                for (const auto& step : i.trailCourses[static_cast<std::size_t>(b - 1)].steps)
                    EXPECT_EQ(step.kind, CourseStepKind::Checkpoint);
                {
                    const auto& steps = i.trailCourses[static_cast<std::size_t>(b - 1)].steps;
                    float length = 0;
                    // Adds up the legs between neighbouring steps, starting at 1 so that there is
                    // always a step before.
                    for (std::size_t s = 1; s < steps.size(); ++s)
                        length += platform::horizontalDistance(steps[s - 1].position, steps[s].position);
                    // Running must use less than 60% of the time given, which leaves room for
                    // turns and mistakes. With a = 100 the course has to be shorter than 0.6 x 100
                    // x 7 = 420 m.
                    EXPECT_LT(length / 7.0f, 0.6f * static_cast<float>(a)) << "running at 7 m/s";
                }
                break;
            case QuestKind::TouchObjectiveCourse: {
                const std::int32_t course = number(d, QuestSlot::touchCourse);
                ASSERT_GE(course, 1);
                ASSERT_LE(static_cast<std::size_t>(course), i.touchCourses.size());
                // One place per step that has a caption.
                std::size_t captioned = 0;
                // A caption slot holding "0" counts as unused. Three captions with the rest "0"
                // call for a touch course of exactly three places.
                for (std::size_t k = 0; k < kQuestCaptionCount; ++k)
                    captioned += d[QuestSlot::captions + k] != "0" ? 1 : 0;
                EXPECT_EQ(i.touchCourses[static_cast<std::size_t>(course - 1)].size(), captioned);
                break;
            }
            case QuestKind::CageQuest:
            case QuestKind::FeedAnimal:
                EXPECT_GE(a, 1);
                // Mission 20, for example, is measured against the cages of group B only, not
                // against all cages on the island.
                EXPECT_LE(static_cast<std::size_t>(a), cagesIn(i, groupAt(n)));
                break;
            case QuestKind::CoinBlitz:
                // At most the cap plus one coins are placed, one per place.
                EXPECT_GE(i.blitzPoints.size(), static_cast<std::size_t>(b) + 1);
                break;
            case QuestKind::None: ADD_FAILURE() << "no objective"; break;
        }
    }
}

TEST(Island, RandomAndFriendMissionsFindTheirPlaces) {
    const Island& i = island();
    // The random searches hide up to 5 items in area 2 or 4; friends hide up to 5 in any hiding area.
    for (std::size_t area : {2u, 4u}) EXPECT_GE(i.searchAreas[area].places.size(), 5u) << area;
    // The message counts hiding areas from 1, while the list index starts at 0.
    for (std::size_t k = 0; k < i.hidingAreas.size(); ++k) EXPECT_GE(i.hidingAreas[k].places.size(), 5u) << k + 1;
    for (const auto& area : i.searchAreas) EXPECT_FALSE(area.places.empty());
}

TEST(Island, NoMissionSendsThePlayerIntoAnAreaStillLocked) {
    const Island& i = island();
    // The Arctic opens at mission 21, the Rocky Land at 40; the volcano only after the story.
    auto lockedAt = [](TerrainArea area, std::int32_t mission) {
        // An Arctic place is refused for mission 20 and accepted from 21 on. Volcano has no
        // mission limit because the loop covers story missions only.
        return (area == TerrainArea::Arctic && mission < 21) || (area == TerrainArea::Rock && mission < 40) ||
               area == TerrainArea::Volcano;
    };
    for (std::int32_t n = 1; n <= kStoryMissionCount; ++n)
        for (const Vec3& p : placesOf(i, n))
            EXPECT_FALSE(lockedAt(i.terrain->area(p.x, p.z), n))
                << "mission " << n << " uses (" << p.x << ", " << p.z << ")";
    // The random searches are tested as if for mission 1, the strictest case: there the Arctic,
    // the rock and the volcano all count as locked.
    for (std::size_t area : {2u, 4u})
        for (const Vec3& p : i.searchAreas[area].places) EXPECT_FALSE(lockedAt(i.terrain->area(p.x, p.z), 1));
}

TEST(Island, PlacesAreFarEnoughApartToTouchOneAtATime) {
    const Island& i = island();
    struct Named {
        Vec3 at;
        std::string what;
    };
    // All kinds of places go into one list, so that places of different kinds are compared with
    // each other as well as with their own kind.
    std::vector<Named> all;
    auto add = [&](const std::vector<Vec3>& points, const std::string& what) {
        for (const Vec3& p : points) all.push_back({p, what});
    };
    for (std::size_t k = 0; k < i.searchAreas.size(); ++k) add(i.searchAreas[k].places, "search area " + std::to_string(k));
    for (std::size_t k = 0; k < i.hidingAreas.size(); ++k) add(i.hidingAreas[k].places, "hiding area " + std::to_string(k + 1));
    for (std::size_t k = 0; k < i.goalSets.size(); ++k) add(i.goalSets[k], "goal set " + std::to_string(k + 1));
    for (std::size_t k = 0; k < i.touchCourses.size(); ++k) add(i.touchCourses[k], "touch course " + std::to_string(k + 1));
    for (std::size_t k = 0; k < i.trailCourses.size(); ++k)
        for (const auto& s : i.trailCourses[k].steps) all.push_back({s.position, "trail " + std::to_string(k + 1)});
    add(i.chaseStarts, "chase starts");
    add(i.blitzPoints, "coin blitz");
    for (const auto& c : i.cages) all.push_back({c.position, "cage " + std::to_string(c.slot)});
    for (const auto& b : i.landmarks) all.push_back({b.position, b.name});
    for (const auto& b : i.foodAreas) all.push_back({b.position, b.name});
    all.push_back({i.spawnPoint, "spawn point"});

    // The distance is horizontal, so a difference in height does not make up for places that are
    // too close on the map.
    constexpr float kApart = 5.0f;
    // Starting q after p compares each pair once and no place with itself. A spot entered twice,
    // even in two different lists, has distance 0 and fails.
    for (std::size_t p = 0; p < all.size(); ++p)
        for (std::size_t q = p + 1; q < all.size(); ++q)
            EXPECT_GE(platform::horizontalDistance(all[p].at, all[q].at), kApart) << all[p].what << " and " << all[q].what;
}

TEST(Island, BrokenDataIsRefusedWithTheReason) {
    const nlohmann::json good = nlohmann::json::parse(islandText());
    struct Case {
        std::string name;
        std::function<void(nlohmann::json&)> breakIt;
        // Only a part of the message, so the parser may say more around it.
        std::string expected;
    };
    // Each edit breaks a single rule. The spawn point at (-298, -298) is on the map but under
    // water, while (900, 0) is off the map, so the two give different reasons. Cage slots count
    // from 1, which is why cages[4] should hold 5.
    const std::vector<Case> cases = {
        {"one search area short", [](auto& j) { j["searchAreas"].erase(14); }, "searchAreas: should hold 15 entries, holds 14"},
        {"spawn point in the sea", [](auto& j) { j["spawnPoint"] = {-298, -298}; }, "spawnPoint: (-298, -298) lies in the sea"},
        {"place off the map", [](auto& j) { j["searchAreas"][3]["places"][2] = {900, 0}; },
         "searchAreas[3].places[2]: (900, 0) lies outside the island's terrain"},
        {"a height short", [](auto& j) { j["terrain"]["heights"].erase(0); }, "terrain.heights: should hold 22801 entries"},
        {"an unknown area", [](auto& j) { j["terrain"]["areas"][0] = std::string(150, 'X'); }, "the unknown area 'X'"},
        {"no main giver", [](auto& j) { j["landmarks"].erase(0); }, "landmarks: has no \"QuestCollider\""},
        {"cages out of order", [](auto& j) { j["cages"][4]["slot"] = 9; }, "cages[4].slot: should be 5"},
        {"a second barrier without its first", [](auto& j) { j["barriers"][2]["parent"] = "gate"; },
         "barriers[2].parent: \"gate\" is not a first barrier"},
        {"a step of no kind", [](auto& j) { j["trailCourses"][0]["steps"][0]["kind"] = "hop"; },
         "trailCourses[0].steps[0].kind: \"hop\" is neither"},
        {"a number as text", [](auto& j) { j["seaLevel"] = "low"; }, "seaLevel: should be a number"},
        {"no ferry", [](auto& j) { j.erase("ferry"); }, "ferry: is missing"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so damage from one case can't hide or cause the error of the
        // next.
        nlohmann::json broken = good;
        c.breakIt(broken);
        // Written back to text because the parser takes text, so the case runs through the whole
        // parse.
        auto result = parseIsland(broken.dump());
        // A result that tests false is a refusal. This must hold before error() is read below.
        ASSERT_FALSE(result) << c.name;
        EXPECT_NE(result.error().find(c.expected), std::string::npos) << c.name << ": " << result.error();
    }
    // The text breaks off after the comma, so it fails as JSON before any field is examined.
    auto notJson = parseIsland("{\"format\": 1,");
    ASSERT_FALSE(notJson);
    EXPECT_NE(notJson.error().find("not valid JSON"), std::string::npos);
    auto missing = loadIsland("/nonexistent/island.json");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("could not open /nonexistent/island.json"), std::string::npos);
}

}  // namespace
}  // namespace fw::game
