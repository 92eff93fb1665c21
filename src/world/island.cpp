/*
 * Turns the island's JSON text into an Island, or into an error that names the offending part of
 * the data. Loading runs from the file to its text, then to a JSON tree, which a one-use reader
 * walks section by section, copying values out as it goes. The terrain and the sea level must be
 * read before any place, because each place takes its height from the ground and most are tested
 * against the sea. Small checking helpers throw on the first problem, and the parsing function
 * turns that exception into a failed result, so a half-filled island never reaches a caller.
 */
#include "world/island.h"

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace fw::game {

namespace {

using nlohmann::json;
using platform::Vec3;

// Compared for equality, so a file with a higher or a lower number is refused alike. Raise it
// together with the data whenever the layout changes.
constexpr int kFormat = 1;

// A problem in the file, with the path of the part it is about. Thrown inside the reader only and
// turned into the loader's error at its boundary.
struct IslandError {
    // Already holds the path and the reason, joined by bad(); the catch in parseIsland only puts
    // "island: " in front.
    std::string message;
};

// Being noreturn, it lets callers carry on after a failed check as if the value were good, without
// an else or a dummy return.
[[noreturn]] void bad(const std::string& path, const std::string& why) { throw IslandError{path + ": " + why}; }

// The root has the empty path, so its members get no leading dot: "" and "format" give "format",
// while "ferry" and "from" give "ferry.from".
std::string at(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}
// Indexes are written from 0 as in the JSON list: "chase.goalSets" and 2 give "chase.goalSets[2]",
// which is goal set 3.
std::string at(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

// The path is the object's own, without the key; the key is added only when it is the part that is
// missing. The result refers into the JSON tree and lives no longer than it.
const json& member(const json& object, const std::string& path, std::string_view key) {
    if (!object.is_object()) bad(path, "should be an object");
    auto it = object.find(key);
    if (it == object.end()) bad(at(path, key), "is missing");
    return *it;
}

// Whole numbers pass too, so 5 and 5.0 are equally good here. The value is narrowed to float, the
// precision the world's positions use.
float number(const json& value, const std::string& path) {
    if (!value.is_number()) bad(path, "should be a number");
    const double d = value.get<double>();
    if (!std::isfinite(d)) bad(path, "should be a finite number");
    return static_cast<float>(d);
}

// Goes by how the number is written: 3 passes, but 3.0 is stored as a floating-point value and is
// refused.
int integer(const json& value, const std::string& path) {
    if (!value.is_number_integer()) bad(path, "should be a whole number");
    return value.get<int>();
}

// Hands back the list it was given, so a check can be wrapped around a member() call in one
// expression.
const json& array(const json& value, const std::string& path) {
    if (!value.is_array()) bad(path, "should be a list");
    return value;
}

// The list test has to come first: size() also answers for objects and single values, so an object
// with three keys would otherwise pass for a list of three.
const json& arrayOfSize(const json& value, const std::string& path, std::size_t size) {
    array(value, path);
    if (value.size() != size)
        bad(path, "should hold " + std::to_string(size) + " entries, holds " + std::to_string(value.size()));
    return value;
}

std::string text(const json& value, const std::string& path) {
    if (!value.is_string()) bad(path, "should be a text");
    return value.get<std::string>();
}

// Made for a single read(). It keeps the terrain and the sea level as members because the place
// readers need both, and read() has to fill them before calling any of those.
class Reader {
public:
    explicit Reader(const json& root) : root_(root) {}

    // Fills the island in dependency order and throws IslandError at the first problem, so one run
    // reports one error at most.
    Island read() {
        Island island;
        // Checked before everything else, so that a file of another layout is reported as such and
        // not as one with some member missing.
        if (integer(member(root_, "", "format"), "format") != kFormat)
            bad("format", "is not " + std::to_string(kFormat) + ", the format this game reads");
        island.seaLevel = number(member(root_, "", "seaLevel"), "seaLevel");
        // Sets terrain_, which is null until then; groundPoint() dereferences it, so no place may
        // be read above this line.
        readTerrain(member(root_, "", "terrain"), "terrain");
        island.terrain = terrain_;
        // Has to precede the first landPoint() call, which would otherwise compare heights with
        // the initial 0 instead of the file's level.
        seaLevel_ = island.seaLevel;

        island.spawnPoint = landPoint(member(root_, "", "spawnPoint"), "spawnPoint");
        island.landmarks = boxes(member(root_, "", "landmarks"), "landmarks");
        // These names must be present, so code that looks them up in a loaded island finds them.
        // Further landmarks are allowed, and secondShelter is not demanded here.
        for (std::string_view name : {island_names::kMainGiverTrigger, island_names::kVetTrigger,
                                      island_names::kMissionGiver, island_names::kVet, island_names::kJungle,
                                      island_names::kFirstShelter, island_names::kOldBeach})
            if (!island.landmark(name)) bad("landmarks", "has no \"" + std::string(name) + "\"");

        island.barriers = barriers(member(root_, "", "barriers"), "barriers");
        for (std::string_view name : {island_names::kArcticBarrier, island_names::kRockyBarrier,
                                      island_names::kRockyBarrier2, island_names::kVolcanoBarrier,
                                      island_names::kVolcanoBarrier2})
            if (!island.barrier(name)) bad("barriers", "has no \"" + std::string(name) + "\"");
        // Runs after the whole list is read, so a barrier may name a parent listed later. The
        // parent must exist and have no parent itself, which keeps the chain one level deep and
        // also refuses a barrier that names itself.
        for (std::size_t i = 0; i < island.barriers.size(); ++i) {
            const auto& parent = island.barriers[i].parent;
            if (!parent.empty() && (!island.barrier(parent) || !island.barrier(parent)->parent.empty()))
                bad(at(at("barriers", i), "parent"), "\"" + parent + "\" is not a first barrier");
        }

        island.searchAreas = groups(member(root_, "", "searchAreas"), "searchAreas", kSearchAreaCount);

        const json& chase = member(root_, "", "chase");
        island.chaseStarts = landPoints(member(chase, "chase", "starts"), "chase.starts");
        // The number of sets is fixed because set n is found at index n - 1. The length of each
        // set is left open, and an empty one is accepted.
        const json& sets = arrayOfSize(member(chase, "chase", "goalSets"), "chase.goalSets", kGoalSetCount);
        for (std::size_t i = 0; i < sets.size(); ++i)
            island.goalSets.push_back(landPoints(sets[i], at("chase.goalSets", i)));

        // Unlike the goal sets, the number of courses may vary, from 1 to kMaxTrailCourses, so
        // users must go by the size of the list.
        const json& courses = array(member(root_, "", "trailCourses"), "trailCourses");
        if (courses.empty() || courses.size() > kMaxTrailCourses)
            bad("trailCourses", "should hold 1 to " + std::to_string(kMaxTrailCourses) + " courses");
        for (std::size_t i = 0; i < courses.size(); ++i) island.trailCourses.push_back(course(courses[i], at("trailCourses", i)));

        const json& touch = array(member(root_, "", "touchCourses"), "touchCourses");
        if (touch.empty() || touch.size() > kMaxTouchCourses)
            bad("touchCourses", "should hold 1 to " + std::to_string(kMaxTouchCourses) + " courses");
        for (std::size_t i = 0; i < touch.size(); ++i) {
            const std::string path = at(at("touchCourses", i), "steps");
            // A touch course is an object whose "steps" are plain ground points, without the kind
            // and heading that trail steps carry. The limit is tested after reading, so a bad
            // point is reported before a bad count.
            auto steps = landPoints(member(touch[i], at("touchCourses", i), "steps"), path);
            if (steps.empty() || steps.size() > kMaxTouchSteps)
                bad(path, "should hold 1 to " + std::to_string(kMaxTouchSteps) + " steps");
            island.touchCourses.push_back(std::move(steps));
        }

        island.blitzPoints = landPoints(member(root_, "", "blitzPoints"), "blitzPoints");
        island.cages = cages(member(root_, "", "cages"), "cages");
        // Exactly three points, since the position in the list alone says which group one belongs
        // to: index 0 is A, 1 is B and 2 is C.
        island.runPoints = landPoints(arrayOfSize(member(root_, "", "runPoints"), "runPoints", kRunPointCount), "runPoints");
        island.foodAreas = boxes(member(root_, "", "foodAreas"), "foodAreas");
        island.enemyAreas = enemyAreas(member(root_, "", "enemyAreas"), "enemyAreas");

        const json& ferry = member(root_, "", "ferry");
        // Both docks are held to the dry-land rule, even though the ferry crosses between them.
        island.ferry.from = landPoint(member(ferry, "ferry", "from"), "ferry.from");
        island.ferry.to = landPoint(member(ferry, "ferry", "to"), "ferry.to");
        island.ferry.size = size(member(ferry, "ferry", "size"), "ferry.size");

        island.hidingAreas = groups(member(root_, "", "hidingAreas"), "hidingAreas", kHidingAreaCount);
        return island;
    }

private:
    // Builds the ground in two passes: the heights create the terrain, then the letter rows mark
    // its cells. The result goes to terrain_ only when both have succeeded.
    void readTerrain(const json& t, const std::string& path) {
        const json& originJson = arrayOfSize(member(t, path, "origin"), at(path, "origin"), 3);
        Vec3 origin{number(originJson[0], at(path, "origin")), number(originJson[1], at(path, "origin")),
                    number(originJson[2], at(path, "origin"))};
        const float cellSize = number(member(t, path, "cellSize"), at(path, "cellSize"));
        const int columns = integer(member(t, path, "columns"), at(path, "columns"));
        const int rows = integer(member(t, path, "rows"), at(path, "rows"));
        const float step = number(member(t, path, "heightStep"), at(path, "heightStep"));
        if (!(step > 0)) bad(at(path, "heightStep"), "should be above 0");
        // One cell needs a point at each corner, hence two each way. This also rules out negative
        // counts before they are cast to an unsigned size below.
        if (columns < 2 || rows < 2) bad(path, "needs at least 2 x 2 height points");

        const std::string heightsPath = at(path, "heights");
        // A flat list of points, not of cells: 4 columns and 3 rows need 12 heights here, but only
        // 2 area texts of 3 letters each further down.
        const json& heightsJson = arrayOfSize(member(t, path, "heights"), heightsPath,
                                              static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
        std::vector<float> heights;
        heights.reserve(heightsJson.size());
        // The file stores heights as multiples of heightStep: with a step of 0.25, an entry of 12
        // becomes a height of 3.
        for (std::size_t i = 0; i < heightsJson.size(); ++i)
            heights.push_back(number(heightsJson[i], heightsPath) * step);
        // The cell size is not tested in this function; whatever fromHeights() refuses is reported
        // under the terrain's path.
        auto terrain = platform::Terrain::fromHeights(columns, rows, cellSize, origin, std::move(heights));
        if (!terrain) bad(path, terrain.error());

        // Areas: one letter per cell, a row of cells per text, with the letters' meanings given.
        static constexpr std::array<std::pair<std::string_view, platform::TerrainArea>, 6> kAreaNames{{
            {"sea", platform::TerrainArea::Sea},
            {"beach", platform::TerrainArea::Beach},
            {"jungle", platform::TerrainArea::Jungle},
            {"arctic", platform::TerrainArea::Arctic},
            {"rock", platform::TerrainArea::Rock},
            {"volcano", platform::TerrainArea::Volcano},
        }};
        // Letter to area, as the file itself defines it. Several letters may stand for the same
        // area.
        std::map<char, platform::TerrainArea> codes;
        const std::string codesPath = at(path, "areaCodes");
        const json& codesJson = member(t, path, "areaCodes");
        if (!codesJson.is_object()) bad(codesPath, "should be an object");
        for (auto it = codesJson.begin(); it != codesJson.end(); ++it) {
            // The size counts bytes, so a letter outside ASCII, which takes two or more in UTF-8,
            // is refused. The rows are read byte by byte and could not match it.
            if (it.key().size() != 1) bad(at(codesPath, it.key()), "should be one letter");
            const std::string name = text(it.value(), at(codesPath, it.key()));
            bool known = false;
            for (const auto& [areaName, area] : kAreaNames)
                if (areaName == name) {
                    codes[it.key()[0]] = area;
                    known = true;
                }
            if (!known) bad(at(codesPath, it.key()), "\"" + name + "\" is not an area of the island");
        }
        const std::string areasPath = at(path, "areas");
        // Cells lie between the height points, so there is one row fewer than rows, and each text
        // has one letter fewer than columns.
        const json& areas = arrayOfSize(member(t, path, "areas"), areasPath, static_cast<std::size_t>(rows - 1));
        for (std::size_t row = 0; row < areas.size(); ++row) {
            const std::string line = text(areas[row], at(areasPath, row));
            if (line.size() != static_cast<std::size_t>(columns - 1))
                bad(at(areasPath, row), "should have " + std::to_string(columns - 1) + " cells, has " +
                                            std::to_string(line.size()));
            for (std::size_t column = 0; column < line.size(); ++column) {
                auto code = codes.find(line[column]);
                // Every letter must be declared in areaCodes, so there is no default area: a stray
                // space in a row is an error.
                if (code == codes.end())
                    bad(at(areasPath, row), "cell " + std::to_string(column) + " has the unknown area '" +
                                                std::string(1, line[column]) + "'");
                // The position of the letter is the cell's column and the position of the text its
                // row. This has to happen before the terrain becomes const below.
                terrain->setCellArea(static_cast<int>(column), static_cast<int>(row), code->second);
            }
        }
        // Moved into a shared pointer to const: the reader and the island share this one terrain,
        // and copies of the island share it as well instead of duplicating the heights.
        terrain_ = std::make_shared<const platform::Terrain>(std::move(terrain.value()));
    }

    // A ground point [x, z] inside the terrain, stood on the ground.
    Vec3 groundPoint(const json& value, const std::string& path) const {
        // Points are written [x, z] with no height, so an entry with three numbers is refused
        // rather than misread. Being inside the terrain is tested before the height there is asked
        // for.
        arrayOfSize(value, path, 2);
        const float x = number(value[0], path), z = number(value[1], path);
        if (!terrain_->contains(x, z)) {
            std::ostringstream where;
            where << "(" << x << ", " << z << ") lies outside the island's terrain";
            bad(path, where.str());
        }
        return {x, terrain_->height(x, z), z};
    }

    // A ground point that is dry land.
    Vec3 landPoint(const json& value, const std::string& path) const {
        Vec3 p = groundPoint(value, path);
        // Ground exactly at sea level counts as land: with a sea level of 0, a height of 0 passes
        // and -0.1 is refused.
        if (p.y < seaLevel_) {
            std::ostringstream where;
            where << "(" << p.x << ", " << p.z << ") lies in the sea";
            bad(path, where.str());
        }
        return p;
    }

    // An empty list is valid here and gives an empty result; callers that need at least one point
    // test for that themselves. Errors carry the index of the point.
    std::vector<Vec3> landPoints(const json& value, const std::string& path) const {
        array(value, path);
        std::vector<Vec3> out;
        for (std::size_t i = 0; i < value.size(); ++i) out.push_back(landPoint(value[i], at(path, i)));
        return out;
    }

    Vec3 size(const json& value, const std::string& path) const {
        arrayOfSize(value, path, 3);
        Vec3 s{number(value[0], path), number(value[1], path), number(value[2], path)};
        // Zero is refused along with negative values, so a box always has a volume.
        if (!(s.x > 0 && s.y > 0 && s.z > 0)) bad(path, "should be positive in every direction");
        return s;
    }

    std::vector<IslandBox> boxes(const json& value, const std::string& path) const {
        array(value, path);
        std::vector<IslandBox> out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string p = at(path, i);
            IslandBox b;
            b.name = text(member(value[i], p, "name"), at(p, "name"));
            b.position = landPoint(member(value[i], p, "at"), at(p, "at"));
            b.size = size(member(value[i], p, "size"), at(p, "size"));
            // Optional, and false when left out. If present it must be a real JSON boolean; 1 or
            // "true" is an error, not a yes.
            if (auto it = value[i].find("trigger"); it != value[i].end()) {
                if (!it->is_boolean()) bad(at(p, "trigger"), "should be true or false");
                b.trigger = it->get<bool>();
            }
            out.push_back(std::move(b));
        }
        return out;
    }

    std::vector<IslandBarrier> barriers(const json& value, const std::string& path) const {
        array(value, path);
        std::vector<IslandBarrier> out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string p = at(path, i);
            IslandBarrier b;
            b.name = text(member(value[i], p, "name"), at(p, "name"));
            // Left out for a first barrier, which keeps the empty parent. Whether the name fits is
            // checked in read(), once all barriers are known.
            if (auto it = value[i].find("parent"); it != value[i].end()) b.parent = text(*it, at(p, "parent"));
            b.position = landPoint(member(value[i], p, "at"), at(p, "at"));
            b.thickness = number(member(value[i], p, "thickness"), at(p, "thickness"));
            b.height = number(member(value[i], p, "height"), at(p, "height"));
            if (!(b.thickness > 0 && b.height > 0)) bad(p, "walls need a positive thickness and height");
            const std::string wallsPath = at(p, "walls");
            const json& walls = array(member(value[i], p, "walls"), wallsPath);
            if (walls.empty()) bad(wallsPath, "should hold at least one wall");
            for (std::size_t w = 0; w < walls.size(); ++w) {
                const std::string wp = at(wallsPath, w);
                arrayOfSize(walls[w], wp, 2);
                // The ends use groundPoint(), not landPoint(), so a wall may run out into the sea.
                // The barrier's own position must still be on land.
                IslandWall wall{groundPoint(walls[w][0], wp), groundPoint(walls[w][1], wp)};
                // Catches an end entered twice or nearly so: a wall from (10, 4) to (10.3, 4) is
                // 0.3 long and is refused.
                if (horizontalDistance(wall.from, wall.to) < 0.5f) bad(wp, "is too short to be a wall");
                b.walls.push_back(wall);
            }
            out.push_back(std::move(b));
        }
        return out;
    }

    std::vector<PlaceGroup> groups(const json& value, const std::string& path, std::size_t count) const {
        // The count must match exactly because a group has no number of its own: its index
        // identifies it, directly for search areas and as n - 1 for hiding areas.
        arrayOfSize(value, path, count);
        std::vector<PlaceGroup> out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string p = at(path, i);
            PlaceGroup g;
            g.centre = landPoint(member(value[i], p, "at"), at(p, "at"));
            g.places = landPoints(member(value[i], p, "places"), at(p, "places"));
            if (g.places.empty()) bad(at(p, "places"), "should hold at least one place");
            out.push_back(std::move(g));
        }
        return out;
    }

    TrailCourse course(const json& value, const std::string& path) const {
        const std::string stepsPath = at(path, "steps");
        const json& steps = array(member(value, path, "steps"), stepsPath);
        if (steps.empty()) bad(stepsPath, "should hold at least one step");
        TrailCourse c;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::string p = at(stepsPath, i);
            CourseStep step;
            const std::string kind = text(member(steps[i], p, "kind"), at(p, "kind"));
            // Only these two spellings are accepted, and case matters; anything else ends the load
            // instead of falling back to a checkpoint.
            if (kind == "checkpoint") step.kind = CourseStepKind::Checkpoint;
            else if (kind == "jump") step.kind = CourseStepKind::Jump;
            else bad(at(p, "kind"), "\"" + kind + "\" is neither \"checkpoint\" nor \"jump\"");
            step.position = landPoint(member(steps[i], p, "at"), at(p, "at"));
            // Optional for both kinds of step, and 0 when left out, so a jump without one is taken
            // at heading 0.
            if (auto it = steps[i].find("heading"); it != steps[i].end()) step.heading = number(*it, at(p, "heading"));
            c.steps.push_back(step);
        }
        return c;
    }

    std::vector<IslandCage> cages(const json& value, const std::string& path) const {
        arrayOfSize(value, path, kCageCount);
        std::vector<IslandCage> out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string p = at(path, i);
            IslandCage c;
            c.slot = integer(member(value[i], p, "slot"), at(p, "slot"));
            // The slot repeats what the order already says, to catch a cage inserted or moved by
            // mistake: the entry at index 2 must say slot 3. It keeps slot n at index n - 1.
            if (c.slot != static_cast<std::int32_t>(i + 1))
                bad(at(p, "slot"), "should be " + std::to_string(i + 1) + ": cages are listed by slot");
            if (auto it = value[i].find("group"); it != value[i].end()) {
                const std::string g = text(*it, at(p, "group"));
                if (g != "A" && g != "B" && g != "C") bad(at(p, "group"), "\"" + g + "\" is not A, B or C");
                // The enumerators have the letters as their values, so the checked character
                // converts directly: "B" becomes CageGroup::B. Without the test above, any first
                // letter would turn into a value that names no group.
                c.group = static_cast<CageGroup>(g[0]);
            }
            c.position = landPoint(member(value[i], p, "at"), at(p, "at"));
            c.size = size(member(value[i], p, "size"), at(p, "size"));
            out.push_back(c);
        }
        return out;
    }

    std::vector<IslandEnemyArea> enemyAreas(const json& value, const std::string& path) const {
        array(value, path);
        std::vector<IslandEnemyArea> out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const std::string p = at(path, i);
            IslandEnemyArea a;
            a.name = text(member(value[i], p, "name"), at(p, "name"));
            a.position = landPoint(member(value[i], p, "at"), at(p, "at"));
            a.size = size(member(value[i], p, "size"), at(p, "size"));
            // May be empty: an enemy area without spots loads, unlike a search or hiding area
            // without places.
            a.spots = landPoints(member(value[i], p, "spots"), at(p, "spots"));
            out.push_back(std::move(a));
        }
        return out;
    }

    // Only a reference, so the JSON tree must outlive the reader. The finished island holds copies
    // and does not depend on it.
    const json& root_;
    std::shared_ptr<const platform::Terrain> terrain_;
    float seaLevel_ = 0;
};

}  // namespace

// Searches in file order and returns the first match; the loader does not refuse duplicate names,
// so a later twin stays hidden. The pointer leads into the vector and is good only while that is
// neither changed nor destroyed.
const IslandBox* Island::landmark(std::string_view name) const {
    for (const auto& b : landmarks)
        if (b.name == name) return &b;
    return nullptr;
}

// Works like landmark(), with the same limits on the pointer. read() also uses it to resolve
// parents while the island is still being filled.
const IslandBarrier* Island::barrier(std::string_view name) const {
    for (const auto& b : barriers)
        if (b.name == name) return &b;
    return nullptr;
}

// Parsing and reading are caught separately, so that broken JSON and well-formed JSON with wrong
// content give different messages.
platform::Result<Island> parseIsland(std::string_view jsonText) {
    json root;
    try {
        root = json::parse(jsonText.begin(), jsonText.end());
    } catch (const json::parse_error& e) {
        return platform::fail(std::string("the island's data is not valid JSON: ") + e.what());
    }
    try {
        return Reader(root).read();
    } catch (const IslandError& e) {
        return platform::fail("island: " + e.message);
    }
}

// Errors from the content get the file name in front, as in "data/island.json: island: spawnPoint:
// (3, 4) lies in the sea".
platform::Result<Island> loadIsland(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return platform::fail("could not open " + file.string());
    std::ostringstream contents;
    // Takes the whole file in one go. An empty file leaves the text empty, and parseIsland then
    // reports it as invalid JSON.
    contents << in.rdbuf();
    auto island = parseIsland(contents.str());
    if (!island) return platform::fail(file.string() + ": " + island.error());
    return island;
}

}  // namespace fw::game
