#pragma once
// The island of Zevi Zureza as data: its ground (a height field with areas) and every place the world
// scene puts something: the spawn point, the mission givers and landmarks, the barriers of the locked
// areas, the search areas, the chase, the trail and touch courses, the coin-blitz places, the cages,
// the food and enemy areas, the ferry and the hiding areas of missions with a friend.
//
// The data lives in data/island.json (written by scripts/generate_island.py). Places are stored as
// ground points (x, z); the loader stands each of them on the terrain, so a place's y is the ground's
// height there.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/result.h"
#include "platform/engine/terrain.h"

namespace fw::game {

// A box-shaped thing on the ground: a trigger volume, a building, a sign, a food area.
struct IslandBox {
    std::string name;
    platform::Vec3 position;  // on the ground; the box stands on it
    platform::Vec3 size;
    bool trigger = false;
};

struct IslandWall {
    platform::Vec3 from;
    platform::Vec3 to;
};

// A barrier in front of a locked area: the gate the guidance label points at, and the walls that
// close the area. A second barrier names its first one as parent: removing the first removes both.
struct IslandBarrier {
    std::string name;
    std::string parent;  // "" for a first barrier
    platform::Vec3 position;
    std::vector<IslandWall> walls;
    float thickness = 2;
    float height = 5;
};

// A group of places around a centre: a search area or a hiding area.
struct PlaceGroup {
    platform::Vec3 centre;
    std::vector<platform::Vec3> places;
};

enum class CourseStepKind { Checkpoint, Jump };

struct CourseStep {
    CourseStepKind kind = CourseStepKind::Checkpoint;
    platform::Vec3 position;
    float heading = 0;  // degrees: the way a jump is taken
};

struct TrailCourse {
    std::vector<CourseStep> steps;
};

// Cage groups of the story: A, B and C; the intro-only cages belong to none.
enum class CageGroup : char { None = 0, A = 'A', B = 'B', C = 'C' };

struct IslandCage {
    std::int32_t slot = 0;  // 1 to 13
    CageGroup group = CageGroup::None;
    platform::Vec3 position;
    platform::Vec3 size;
};

struct IslandEnemyArea {
    std::string name;
    platform::Vec3 position;
    platform::Vec3 size;
    std::vector<platform::Vec3> spots;  // where the area's wild animals stand
};

struct IslandFerry {
    platform::Vec3 from;  // the two docks it crosses between
    platform::Vec3 to;
    platform::Vec3 size;
};

// How many of each the game's design needs.
inline constexpr std::size_t kSearchAreaCount = 15;   // areas 0 to 14
inline constexpr std::size_t kGoalSetCount = 10;      // sets 1 to 10
inline constexpr std::size_t kMaxTrailCourses = 10;   // courses 1 to 10
inline constexpr std::size_t kMaxTouchCourses = 3;
inline constexpr std::size_t kMaxTouchSteps = 6;
inline constexpr std::size_t kCageCount = 13;
inline constexpr std::size_t kRunPointCount = 3;      // groups A, B, C
inline constexpr std::size_t kHidingAreaCount = 10;   // areas 1 to 10

// The names of the places the scene and the guidance labels look for; the scene names its objects
// after them.
namespace island_names {
inline constexpr std::string_view kMainGiverTrigger = "QuestCollider";
inline constexpr std::string_view kVetTrigger = "QuestColliderStacey";
inline constexpr std::string_view kMissionGiver = "missionGiver";
inline constexpr std::string_view kVet = "vet";
inline constexpr std::string_view kJungle = "jungle";
inline constexpr std::string_view kFirstShelter = "firstShelter";
inline constexpr std::string_view kSecondShelter = "secondShelter";
inline constexpr std::string_view kOldBeach = "oldBeach";
inline constexpr std::string_view kArcticBarrier = "arcticBarrier";
inline constexpr std::string_view kRockyBarrier = "rockyBarrier";
inline constexpr std::string_view kRockyBarrier2 = "rockyBarrier2";
inline constexpr std::string_view kVolcanoBarrier = "volcanoBarrier";
inline constexpr std::string_view kVolcanoBarrier2 = "volcanoBarrier2";
}  // namespace island_names

struct Island {
    std::shared_ptr<const platform::Terrain> terrain;
    float seaLevel = 0;
    platform::Vec3 spawnPoint;
    std::vector<IslandBox> landmarks;
    std::vector<IslandBarrier> barriers;
    std::vector<PlaceGroup> searchAreas;                 // area n at index n
    std::vector<platform::Vec3> chaseStarts;             // start of chaser i at index i
    std::vector<std::vector<platform::Vec3>> goalSets;   // set n at index n - 1
    std::vector<TrailCourse> trailCourses;               // course n at index n - 1
    std::vector<std::vector<platform::Vec3>> touchCourses;
    std::vector<platform::Vec3> blitzPoints;
    std::vector<IslandCage> cages;                       // slot n at index n - 1
    std::vector<platform::Vec3> runPoints;               // groups A, B, C
    std::vector<IslandBox> foodAreas;
    std::vector<IslandEnemyArea> enemyAreas;
    IslandFerry ferry;
    std::vector<PlaceGroup> hidingAreas;                 // area n at index n - 1

    // Null when there is none of that name.
    const IslandBox* landmark(std::string_view name) const;
    const IslandBarrier* barrier(std::string_view name) const;
};

// Reads the island from its JSON text. Every error names the part of the file it is about
// ("searchAreas[3].places[2]: lies in the sea").
platform::Result<Island> parseIsland(std::string_view json);
// Reads data/island.json (or any such file).
platform::Result<Island> loadIsland(const std::filesystem::path& file);

}  // namespace fw::game
