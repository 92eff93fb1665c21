// The whole story as a player plays it, on one phone in the shipped world: a new player arrives,
// skips the island's introduction, and does missions 1 to 60 in order at the mission centre, each
// by doing what it asks (picking up the items, running the trail's checkpoints, tapping the touch
// course's places, catching the chasers, collecting the coins, feeding and rescuing the caged
// animals). After every mission the story has moved on by one, the mission has paid, and every
// animal and land the story has reached is open.
//
// The script is written out from the mission table and the unlock schedule (what a player reads on
// screen and what the game promises), then played by the scenario runner.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "missions/quest_details.h"
#include "progression/cage_controller.h"
#include "progression/level_controller.h"
#include "runner.h"
#include "scenes/game.h"
#include "world.h"

namespace fw::sim {
namespace {

using game::QuestKind;
using game::QuestSlot;

std::int32_t number(const std::string& text) { return text.empty() ? 0 : std::stoi(text); }

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// The barrier that closes a land until the story opens it.
std::string_view barrierOf(game::ClosedLand land) {
    switch (land) {
    case game::ClosedLand::Arctic: return "arcticBarrier";
    case game::ClosedLand::Rocky: return "rockyBarrier";
    case game::ClosedLand::Volcano: return "volcanoBarrier";
    }
    return "";
}

// What a player does for mission n once it has started.
void playObjective(std::ostringstream& s, std::int32_t n, const game::QuestDetails& details) {
    const auto kind = static_cast<QuestKind>(number(details[QuestSlot::kind]));
    const std::int32_t a = number(details[QuestSlot::paramA]);
    const std::string next = std::to_string(n + 1);
    switch (kind) {
    case QuestKind::FindObjects:
        s << "A visit component:FindObjectCollision\n";
        s << "wait-until A profile CurrentQuest == " << next << " within 2\n";
        break;
    case QuestKind::ChaseObjects:
        s << "A visit component:ChaseObjectCollision\n";
        s << "wait-until A profile CurrentQuest == " << next << " within 2\n";
        break;
    case QuestKind::ObstacleCourse:
        // Each checkpoint's marker goes out once passed: visiting the markers runs the trail in order.
        s << "A visit Marker\n";
        s << "wait-until A profile CurrentQuest == " << next << " within 2\n";
        break;
    case QuestKind::TouchObjectiveCourse:
        for (int step = 1; step <= 4; ++step) {
            s << "A go Step" << step << "\nwait 0.1\n";
            s << "expect A active touchMarker == true\n";
            s << "A click touchMarker\nwait 0.1\n";
        }
        s << "wait-until A profile CurrentQuest == " << next << " within 2\n";
        break;
    case QuestKind::CoinBlitz:
        // Every coin and treasure, then the countdown runs out: the blitz always ends well.
        s << "A visit component:BlitzCollision\n";
        s << "wait-until A profile CurrentQuest == " << next << " within " << a + 5 << "\n";
        break;
    case QuestKind::CageQuest:
    case QuestKind::FeedAnimal: {
        const std::size_t slot = game::cageSlot(game::cageGroupOf(n), a);
        s << "A go Cage" << slot << "\nwait 0.1\n";
        if (kind == QuestKind::CageQuest) {
            s << "expect A active rescueButton == true\n";
            s << "A click rescueButton\n";
            s << "wait-until A profile CurrentQuest == " << next << " within 7\n";
            s << "expect A profile AnimalResuced_" << game::cageGroupOf(n) << a << " == 1\n";
        } else {
            s << "expect A active feedButton == true\n";
            s << "A click feedButton\n";
            s << "wait-until A profile CurrentQuest == " << next << " within 8\n";
        }
        break;
    }
    case QuestKind::None: ADD_FAILURE() << "mission " << n << " has no objective"; break;
    }
}

std::string storyScript() {
    std::ostringstream s;
    s << "device A name=\"Rex\" over13=1\n";
    s << "A play offline\n";
    // The newcomer skips the island's introduction as soon as it lets them.
    s << "wait 5.5\nA click skipButton\nwait 1\n";
    s << "expect A profile IntroCagesShown == 1\n";
    std::int32_t earnedAtLeast = 0;
    for (std::int32_t n = 1; n <= 60; ++n) {
        const game::QuestDetails details = game::missionDetails(n);
        const auto kind = static_cast<QuestKind>(number(details[QuestSlot::kind]));
        s << "# Mission " << n << ": " << details[QuestSlot::title] << "\n";
        s << "A away\nwait 0.1\nA go QuestCollider\nwait 0.1\n";
        s << "expect A dialog.title == \"Mission " << n << "\"\n";
        s << "expect A dialog.subtitle == " << quoted(details[QuestSlot::title]) << "\n";
        s << "A click Button0\nwait 0.1\n";
        s << "expect A profile CurrentQuest == " << n << "\n";
        playObjective(s, n, details);
        // A story mission pays 20 coins; a coin blitz pays what was collected instead.
        earnedAtLeast += kind == QuestKind::CoinBlitz ? 1 : 20;
        s << "expect A profile hShoes >= " << earnedAtLeast << "\n";
        if (kind != QuestKind::CoinBlitz) s << "expect A description == \"Completed Mission! Earned 20 Coins!\"\n";
        // Walking back to the mission centre takes a while: the unlock check has rebuilt the cages.
        s << "wait 6\n";
        for (const game::UnlockStep& step : game::unlockSchedule()) {
            if (step.from > n + 1) continue;
            if (step.breed != 0) s << "expect A profile Breed" << step.breed << "Unlock == 1\n";
            else s << "expect A active " << barrierOf(step.land) << " == false\n";
        }
    }
    s << "expect A profile CurrentQuest == 61\n";
    s << "A away\nwait 0.1\nA go QuestCollider\nwait 0.1\n";
    s << "expect A dialog.title == \"Missions\"\n";
    return s.str();
}

TEST(Story, ANewPlayerPlaysEveryMissionInOrderInTheShippedWorld) {
    RunOptions options;
    options.install = scenes::installGame;
    std::ostringstream trace;
    const std::string script = storyScript();
    const FileReport report = runScenarioText("story.scn", script, options, trace);
    EXPECT_TRUE(report.passed) << (report.lines.empty() ? "" : report.lines.front());
}

}  // namespace
}  // namespace fw::sim
