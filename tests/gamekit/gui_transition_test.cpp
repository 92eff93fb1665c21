/*
 * Exercises the component that moves numbered groups of panels in and out, by calling its
 * operations by name as strings. Screen gives every group a single panel whose in and out counters
 * show which group moved, and firstChange measures when. An operation only schedules its movement,
 * so the tests must advance the device between a call and its check. A transition combines both
 * directions: the old group leaves first and the new one enters a quarter of a second later.
 */
#include "gamekit/gui_transition.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "frontend/frontend_test_support.h"

namespace fw::game {
namespace {

using platform::PanelAnimation;
using platform::Ref;
using testing::deviceWithNamedScene;
using testing::runFor;

// A screen with one panel per group; panel n belongs to group n.
struct Screen {
    std::unique_ptr<platform::Device> device;
    GUITransition* transition = nullptr;
    // One slot larger than the number of groups, so that the index equals the group number; slot 0
    // stays null and must not be used.
    std::array<PanelAnimation*, GUITransition::kGroupCount + 1> panels{};

    Screen() {
        device = deviceWithNamedScene("Connect", [this](platform::Scene& s) {
            transition = &s.create("Transitions").add<GUITransition>();
            for (int n = 1; n <= GUITransition::kGroupCount; ++n) {
                auto& panel = s.create("Panel" + std::to_string(n)).add<PanelAnimation>();
                // At 0.05 s a movement is over well within the 0.1 s and 0.4 s the tests wait
                // before they look at a panel's active flag.
                panel.inSeconds = panel.outSeconds = 0.05f;
                panels[static_cast<std::size_t>(n)] = &panel;
                // group(n) hands out the component's own list by reference, so this push changes
                // the component and not a copy.
                transition->group(n).push_back(Ref<PanelAnimation>(&panel));
            }
        });
    }
    int ins(int n) const { return panels[static_cast<std::size_t>(n)]->inCount(); }
    int outs(int n) const { return panels[static_cast<std::size_t>(n)]->outCount(); }
    // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
    void run(const std::string& op) { ASSERT_EQ(transition->call(op), platform::CallStatus::Ok) << op; }

    // Steps 5 ms frames until `seconds` have passed and returns when the count first changed, or -1.
    double firstChange(double seconds, const std::function<int()>& count) {
        const int before = count();
        const double start = device->time();
        while (device->time() - start < seconds - 1e-9) {
            device->advance(5'000);
            if (count() != before) return device->time() - start;
        }
        return -1;
    }
};

TEST(GUITransition, EveryRouteOfTheTableMovesItsTwoGroupsAndNoOther) {
    Screen screen;
    std::set<std::string> transitions;
    // The table also holds the In and Out operations of the groups; the prefix keeps those out of
    // the comparison.
    for (const auto& [name, op] : screen.transition->operations().operations())
        if (name.starts_with("Trans")) transitions.insert(name);
    // From each group, the groups a transition leads to; group 6 has no way out.
    const std::vector<std::pair<int, std::vector<int>>> expected{
        {1, {2, 3, 4, 8, 9, 13}}, {2, {1, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15}}, {3, {1, 2, 6, 8, 9, 11}},
        {4, {1, 2, 6}}, {5, {1, 2, 4, 11}}, {7, {2}}, {8, {2, 10, 12}}, {9, {1, 2, 10}}, {10, {8, 9}},
        {11, {1, 2, 4, 6}}, {12, {2, 8}}, {13, {1, 2, 3, 5, 6, 8, 11}}, {14, {2}}, {15, {2}}};
    std::set<std::string> names;
    for (const auto& [from, tos] : expected)
        for (int to : tos) names.insert(GUITransition::transitionName(from, to));
    // The set drops duplicates, so 55 also confirms that no route was listed twice. Comparing
    // whole sets then catches missing transitions as well as extra ones.
    EXPECT_EQ(names.size(), 55u);
    EXPECT_EQ(transitions, names);

    for (const auto& route : kTransitionRoutes) {
        const std::string name = GUITransition::transitionName(route.from, route.to);
        std::array<int, GUITransition::kGroupCount + 1> ins{}, outs{};
        // The counters keep growing over all routes on this one screen, so each route is judged by
        // the difference from this snapshot.
        for (int n = 1; n <= GUITransition::kGroupCount; ++n) ins[n] = screen.ins(n), outs[n] = screen.outs(n);
        screen.run(name);
        // Covers the whole transition: the in-movement starts at 0.26 s and takes 0.05 s, so it is
        // over by about 0.31 s.
        runFor(*screen.device, 0.4);
        for (int n = 1; n <= GUITransition::kGroupCount; ++n) {
            EXPECT_EQ(screen.outs(n) - outs[n], n == route.from ? 1 : 0) << name << " group " << n;
            EXPECT_EQ(screen.ins(n) - ins[n], n == route.to ? 1 : 0) << name << " group " << n;
        }
        EXPECT_TRUE(screen.panels[route.to]->object().activeSelf()) << name;
    }
}

TEST(GUITransition, InAndOutOfEveryGroupMoveOnlyThatGroupAfterAHundredthOfASecond) {
    Screen screen;
    for (int n = 1; n <= GUITransition::kGroupCount; ++n) {
        // Out runs before In so that both active checks see a change: the panel turns inactive
        // first, then active again.
        screen.run(GUITransition::outOperationName(n));
        EXPECT_EQ(screen.outs(n), 0) << "the movement waits";
        double at = screen.firstChange(0.1, [&] { return screen.outs(n); });
        EXPECT_NEAR(at, 0.01, 0.001) << "Out" << n;
        runFor(*screen.device, 0.1);
        EXPECT_FALSE(screen.panels[static_cast<std::size_t>(n)]->object().activeSelf()) << "moved out";

        screen.run(GUITransition::inOperationName(n));
        at = screen.firstChange(0.1, [&] { return screen.ins(n); });
        EXPECT_NEAR(at, 0.01, 0.001) << "In" << n;
        EXPECT_TRUE(screen.panels[static_cast<std::size_t>(n)]->object().activeSelf());
    }
    // The loop above watches just the group being operated. Totals of exactly one at the end prove
    // that no other group's operation moved this panel as well.
    for (int n = 1; n <= GUITransition::kGroupCount; ++n) {
        EXPECT_EQ(screen.outs(n), 1);
        EXPECT_EQ(screen.ins(n), 1);
    }
}

TEST(GUITransition, TransitionMovesOutAtOnceAndInAQuarterSecondLater) {
    Screen screen;
    screen.run("Trans2to6");
    const double out = screen.firstChange(0.5, [&] { return screen.outs(2); });
    // The second measurement starts where the first one stopped, so the 0.01 s already passed is
    // added: 0.25 + 0.01 = 0.26 s since the call.
    const double in = screen.firstChange(0.5, [&] { return screen.ins(6); }) + out;
    // The out operation now (its movement 0.01 s later); the in operation 0.25 s later (its
    // movement 0.01 s after that).
    EXPECT_NEAR(out, 0.01, 0.001);
    EXPECT_NEAR(in, 0.26, 0.001);
}

TEST(GUITransition, OverlappingTransitionsEachRunTheirOwnInMovement) {
    Screen screen;
    screen.run("Trans2to6");
    runFor(*screen.device, 0.1);
    screen.run("Trans1to3");
    // All times below are put on one clock that starts with Trans2to6. The second transition
    // begins at 0.1 s, so its panels move at 0.1 + 0.01 = 0.11 s and 0.1 + 0.26 = 0.36 s.
    const double start = 0.1;
    const double out1 = screen.firstChange(0.1, [&] { return screen.outs(1); }) + start;
    EXPECT_NEAR(out1, 0.11, 0.001) << "the second out-movement does not wait for the first transition";
    EXPECT_EQ(screen.ins(6), 0);
    const double in6 = screen.firstChange(0.3, [&] { return screen.ins(6); }) + out1;
    const double in3 = screen.firstChange(0.3, [&] { return screen.ins(3); }) + in6;
    EXPECT_NEAR(in6, 0.26, 0.001);
    EXPECT_NEAR(in3, 0.36, 0.001);

    // Two transitions into the same group within 0.25 s: both in-movements run.
    screen.run("Trans1to2");
    runFor(*screen.device, 0.05);
    screen.run("Trans3to2");
    runFor(*screen.device, 0.5);
    EXPECT_EQ(screen.ins(2), 2);
    // Two, because Trans1to3 above already moved group 1 out once.
    EXPECT_EQ(screen.outs(1), 2);
    EXPECT_EQ(screen.outs(3), 1);
}

TEST(GUITransition, MissingAndDestroyedPanelsAreSkipped) {
    Screen screen;
    auto& group = screen.transition->group(4);
    // The empty entry goes to the front and the doomed panel to the back, so the valid panel
    // between them moves only if skipping an entry does not end the loop.
    group.insert(group.begin(), Ref<PanelAnimation>());  // never set in the scene
    auto& doomed = screen.device->activeScene()->create("Doomed").add<PanelAnimation>();
    group.push_back(Ref<PanelAnimation>(&doomed));

    screen.run("Out4");
    // Destroyed inside the 0.01 s wait, so the panel was still valid when Out4 was called and is
    // gone when the movement is due.
    doomed.object().destroy();  // gone before the movement starts
    runFor(*screen.device, 0.1);
    EXPECT_EQ(screen.outs(4), 1);
    EXPECT_FALSE(group.back()) << "the destroyed panel reads empty";

    screen.transition->group6.clear();
    screen.run("Trans4to6");
    runFor(*screen.device, 0.4);
    EXPECT_EQ(screen.ins(6), 0) << "an empty group moves nothing";
    // One from Out4 and one from this transition: an empty target group does not keep the old
    // group from leaving.
    EXPECT_EQ(screen.outs(4), 2);
}

TEST(GUITransition, GroupsArePublishedSoACopiedScreenKeepsItsOwnPanels) {
    Screen screen;
    platform::Scene& scene = *screen.device->activeScene();
    platform::Object& holder = scene.create("Menu");
    auto& transition = holder.add<GUITransition>();
    auto& panel = scene.create("Panel", &holder).add<PanelAnimation>();
    transition.group7.push_back(Ref<PanelAnimation>(&panel));

    // The panel is a child of the holder and is copied along with it. The copied component must
    // refer to that new child; if it kept the original reference, operating the copy would move
    // the original's panel.
    platform::Object& copy = scene.instantiate(holder);
    auto* copied = copy.get<GUITransition>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->group(7).size(), 1u);
    EXPECT_TRUE(copied->group(7)[0]->object().isDescendantOf(copy));
}

}  // namespace
}  // namespace fw::game
