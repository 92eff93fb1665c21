/*
 * Moves a screen's numbered panel groups in and out. A movement becomes a sequence that waits a
 * moment, then plays the panels of one group. A transition moves one group out and schedules the
 * other's in operation by name, so the names built here serve both for binding in `describe` and
 * for the later lookup.
 */
#include "gamekit/gui_transition.h"

#include <utility>

#include "platform/engine/object.h"

namespace fw::game {

namespace {

using Group = GUITransition::Group;

// The position gives the group its number: entry n - 1 is group n, so reordering entries would
// renumber the groups.
constexpr std::array<Group GUITransition::*, GUITransition::kGroupCount> kGroupMembers{
    &GUITransition::group1,  &GUITransition::group2,  &GUITransition::group3,  &GUITransition::group4,
    &GUITransition::group5,  &GUITransition::group6,  &GUITransition::group7,  &GUITransition::group8,
    &GUITransition::group9,  &GUITransition::group10, &GUITransition::group11, &GUITransition::group12,
    &GUITransition::group13, &GUITransition::group14, &GUITransition::group15,
};

// In1..In15 and Out1..Out15, one pair per group number.
template <std::size_t... I>
void bindGroupOperations(platform::Operations<GUITransition>& ops, std::index_sequence<I...>) {
    (ops.bind(GUITransition::inOperationName(static_cast<int>(I) + 1),
              &GUITransition::In<static_cast<int>(I) + 1>),
     ...);
    (ops.bind(GUITransition::outOperationName(static_cast<int>(I) + 1),
              &GUITransition::Out<static_cast<int>(I) + 1>),
     ...);
}

// One TransAtoB per route of the table.
template <std::size_t... I>
void bindTransitions(platform::Operations<GUITransition>& ops, std::index_sequence<I...>) {
    (ops.bind(GUITransition::transitionName(kTransitionRoutes[I].from, kTransitionRoutes[I].to),
              &GUITransition::Trans<kTransitionRoutes[I].from, kTransitionRoutes[I].to>),
     ...);
}

}  // namespace

void GUITransition::describe(platform::Operations<GUITransition>& ops) {
    for (int n = 1; n <= kGroupCount; ++n)
        ops.field("group" + std::to_string(n), kGroupMembers[static_cast<std::size_t>(n - 1)]);
    // `Trans` invokes "In" operations by name, so these bindings are what its second half runs
    // through.
    bindGroupOperations(ops, std::make_index_sequence<kGroupCount>{});
    bindTransitions(ops, std::make_index_sequence<kTransitionRoutes.size()>{});
}

// `at` throws `std::out_of_range` for a number outside 1 to 15; 0 becomes a huge index and throws
// too.
Group& GUITransition::group(int n) { return this->*kGroupMembers.at(static_cast<std::size_t>(n - 1)); }

const Group& GUITransition::group(int n) const {
    return this->*kGroupMembers.at(static_cast<std::size_t>(n - 1));
}

std::string GUITransition::inOperationName(int group) { return "In" + std::to_string(group); }
std::string GUITransition::outOperationName(int group) { return "Out" + std::to_string(group); }
// Group 2 to group 13 gives "Trans2to13".
std::string GUITransition::transitionName(int from, int to) {
    return "Trans" + std::to_string(from) + "to" + std::to_string(to);
}

void GUITransition::moveGroupLater(int n, Movement movement) {
    startSequence(moveGroupAfter(n, movement, kMovementDelay));
}

// Asked for at 0 s, `Trans<2, 1>` moves group 2 at 0.01 s and group 1 at 0.26 s, since both halves
// pass through this delay.
platform::Sequence GUITransition::moveGroupAfter(int n, Movement movement, float delay) {
    co_await platform::seconds(delay);
    // The group is read when the panels move: a panel destroyed meanwhile is skipped. A copy, since
    // a panel that moves in wakes its components, and they may change the groups.
    const Group panels = group(n);
    for (const auto& panel : panels) {
        if (!panel) continue;
        if (movement == Movement::In) panel->playIn();
        else panel->playOut();
    }
}

}  // namespace fw::game
