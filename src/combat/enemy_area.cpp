/*
 * Keeps a list of the player avatars inside a trigger and switches the area's objects to match it.
 * Entering adds an avatar and switches on; leaving removes it and switches off once the list is
 * empty. A player who leaves the room triggers a delayed sweep of dead references instead.
 */
#include "combat/enemy_area.h"

#include <algorithm>

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "world/avatar_parts.h"

namespace fw::game {

namespace {

// An avatar is destroyed at the end of the frame its owner left in: look again a moment later.
constexpr float kDepartureCheckSeconds = 0.1f;

}  // namespace

void EnemyArea::describe(platform::Operations<EnemyArea>& ops) {
    ops.field("affected", &EnemyArea::affected);
    ops.field("inside", &EnemyArea::inside);
    ops.bind("DropDepartedPlayers", &EnemyArea::DropDepartedPlayers);
}

void EnemyArea::start() {
    switchTo(false);
    // The handler holds a Ref and tests it, so a call after this component is gone does nothing.
    const platform::Ref<EnemyArea> self(this);
    connections_.add(device().room().playerLeftRoom().connect([self](const platform::RoomPlayer&) {
        if (self) self->invoke("DropDepartedPlayers", kDepartureCheckSeconds);
    }));
}

void EnemyArea::onDestroy() { connections_.clear(); }

void EnemyArea::onTriggerEnter(platform::Collider& other) {
    platform::Object& o = other.object();
    if (o.tag() != kPlayerTag) return;
    inside.emplace_back(&o);
    switchTo(true);
}

void EnemyArea::onTriggerExit(platform::Collider& other) {
    platform::Object& o = other.object();
    if (o.tag() != kPlayerTag) return;
    // Removes one entry per exit, so an avatar listed twice needs two exits.
    auto it = std::find_if(inside.begin(), inside.end(), [&](const auto& r) { return r.get() == &o; });
    if (it != inside.end()) inside.erase(it);
    if (inside.empty()) switchTo(false);
}

void EnemyArea::DropDepartedPlayers() {
    std::erase_if(inside, [](const auto& r) { return !r; });
    if (inside.empty()) switchTo(false);
}

void EnemyArea::switchTo(bool on) {
    // An unfinished walk must stop first, or its remaining steps would undo the new one.
    stopAllSequences();
    startSequence(Switch(on));
}

platform::Sequence EnemyArea::Switch(bool on) {
    // Targets are copied up front because the child list may change while the walk waits between
    // frames.
    std::vector<platform::Ref<platform::Object>> targets;
    for (const auto& a : affected)
        if (a) targets.push_back(a);
    for (std::size_t i = 0; i < object().childCount(); ++i) targets.emplace_back(object().child(i));
    for (auto& t : targets) {
        if (t) t->setActive(on);
        co_await platform::nextFrame();
    }
}

}  // namespace fw::game
