#pragma once
// The panel groups of a screen: a scene's panels gathered into fifteen numbered groups that move out
// and in as a whole, so every screen changes the same way. It waits on its own object, so it sits on
// one that stays active (not on a panel it moves out).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/ui.h"

namespace fw::game {

// One transition: group `from` moves out, then group `to` moves in.
struct TransitionRoute {
    int from;
    int to;
};

// Every transition a screen can run, by group number. Group 6 has none out of it: in the connection
// scene it is the "joining" panel, left only by a change of scene.
inline constexpr std::array<TransitionRoute, 55> kTransitionRoutes{{
    {1, 2}, {1, 3}, {1, 4}, {1, 8}, {1, 9}, {1, 13},
    {2, 1}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {2, 9}, {2, 12}, {2, 13}, {2, 14}, {2, 15},
    {3, 1}, {3, 2}, {3, 6}, {3, 8}, {3, 9}, {3, 11},
    {4, 1}, {4, 2}, {4, 6},
    {5, 1}, {5, 2}, {5, 4}, {5, 11},
    {7, 2},
    {8, 2}, {8, 10}, {8, 12},
    {9, 1}, {9, 2}, {9, 10},
    {10, 8}, {10, 9},
    {11, 1}, {11, 2}, {11, 4}, {11, 6},
    {12, 2}, {12, 8},
    {13, 1}, {13, 2}, {13, 3}, {13, 5}, {13, 6}, {13, 8}, {13, 11},
    {14, 2},
    {15, 2},
}};

constexpr bool isTransitionRoute(int from, int to) {
    for (const auto& r : kTransitionRoutes)
        if (r.from == from && r.to == to) return true;
    return false;
}

class GUITransition : public platform::Behaviour<GUITransition> {
public:
    FW_COMPONENT(GUITransition)
    static void describe(platform::Operations<GUITransition>& ops);

    static constexpr int kGroupCount = 15;
    // Every movement starts this long after it is asked for.
    static constexpr float kMovementDelay = 0.01f;
    // In a transition the second group starts moving in this long after the first moved out.
    static constexpr float kTransitionInDelay = 0.25f;

    using Group = std::vector<platform::Ref<platform::PanelAnimation>>;

    // The groups, set in the scene; an empty or destroyed entry is skipped.
    Group group1, group2, group3, group4, group5, group6, group7, group8, group9, group10, group11,
        group12, group13, group14, group15;

    // Group n, 1 to 15.
    Group& group(int n);
    const Group& group(int n) const;

    // In1..In15 and Out1..Out15: every panel of the group plays its in- or out-movement 0.01 s later.
    template <int N>
    void In() {
        static_assert(N >= 1 && N <= kGroupCount, "no such panel group");
        moveGroupLater(N, Movement::In);
    }
    template <int N>
    void Out() {
        static_assert(N >= 1 && N <= kGroupCount, "no such panel group");
        moveGroupLater(N, Movement::Out);
    }
    // TransAtoB: group A's out operation now, group B's in operation 0.25 s later. Transitions
    // overlap freely: each schedules its own in operation.
    template <int From, int To>
    void Trans() {
        static_assert(isTransitionRoute(From, To), "no such transition");
        Out<From>();
        invoke(inOperationName(To), kTransitionInDelay);
    }

    static std::string inOperationName(int group);
    static std::string outOperationName(int group);
    static std::string transitionName(int from, int to);

private:
    enum class Movement { In, Out };
    void moveGroupLater(int n, Movement movement);
    platform::Sequence moveGroupAfter(int n, Movement movement, float delay);
};

}  // namespace fw::game
