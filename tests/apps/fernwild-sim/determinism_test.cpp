// Two phones playing in one room, scripted, on the real game: the same script with the same seed must
// leave every device in exactly the same state, and any change to the seed or to a step must show.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "runner.h"
#include "scenes/game.h"
#include "state_digest.h"

namespace fw::sim {
namespace {

// Both players meet in a room, walk, speed up and act.
// Both are returning players, who saw the island's introduction on an earlier visit.
constexpr const char* kRoom = R"(device A name="Rex" over13=1
device B name="Ann" over13=1
A profile set IntroCagesShown 1
B profile set IntroCagesShown 1
A play online "Test DINO"
B play online "Test DINO"
wait 1
A stick 0 1
B stick 1 0
wait 1.5
A click SpeedUpButton
B key k
wait 1
A stick -1 0
B stick 0 0
wait 2
)";

struct Snapshot {
    std::map<std::string, std::uint64_t> hashes;
    std::map<std::string, std::string> texts;
};

Snapshot play(const std::string& script, std::uint64_t seed) {
    RunOptions options;
    options.install = scenes::installGame;
    options.seed = seed;
    Snapshot s;
    options.inspect = [&](World& world) {
        for (const auto& d : world.devices()) {
            s.hashes[d->name()] = deviceStateHash(d->device());
            s.texts[d->name()] = deviceStateText(d->device());
        }
    };
    std::ostringstream trace;
    FileReport report = runScenarioText("room.scn", script, options, trace);
    EXPECT_TRUE(report.passed) << (report.lines.empty() ? "" : report.lines.front());
    return s;
}

// The first line where two state texts part, for the failure message.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string l, r;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(x, l)), moreToo = static_cast<bool>(std::getline(y, r));
        if (!more && !moreToo) return "none";
        if (!more || !moreToo || l != r) return "line " + std::to_string(line) + ": '" + l + "' / '" + r + "'";
    }
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(Determinism, TheSameScriptAndSeedGiveEveryDeviceTheSameState) {
    const Snapshot first = play(kRoom, 7), second = play(kRoom, 7);
    ASSERT_EQ(first.hashes.size(), 2u);
    for (const auto& [name, hash] : first.hashes) {
        EXPECT_EQ(hash, second.hashes.at(name))
            << name << " differs at " << firstDifference(first.texts.at(name), second.texts.at(name));
        // The state covers what the game holds: the avatars and their copies, and the profile.
        const std::string& text = first.texts.at(name);
        EXPECT_NE(text.find("scene Main1"), std::string::npos);
        EXPECT_NE(text.find("/DiloPrefab(Clone)#"), std::string::npos);
        EXPECT_NE(text.find("plain LatestRoom=\"Test DINO\""), std::string::npos);
    }
}

TEST(Determinism, AnotherSeedOrAChangedStepShows) {
    const Snapshot base = play(kRoom, 7);
    struct Change {
        const char* what;
        std::string script;
        std::uint64_t seed;
        const char* device;  // the device whose state must differ
    };
    const Change changes[] = {
        {"another seed", kRoom, 8, "A"},
        {"A walks another way", replaced(kRoom, "A stick -1 0", "A stick 1 0"), 7, "A"},
        {"B acts otherwise", replaced(kRoom, "B key k", "B key h"), 7, "B"},
        {"the last wait is longer", replaced(kRoom, "wait 2\n", "wait 2.1\n"), 7, "A"},
    };
    for (const Change& c : changes) {
        const Snapshot changed = play(c.script, c.seed);
        EXPECT_NE(base.hashes.at(c.device), changed.hashes.at(c.device)) << c.what;
    }
}

}  // namespace
}  // namespace fw::sim
