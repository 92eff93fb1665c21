/*
 * Turns contact between avatars into hits sent over the network, and drives a health bar for the
 * last hunting opponent struck. Stay events record the contact, InflictDamage sends a hit to that
 * avatar's view, and fixedUpdate copies the opponent's health into the bar. Contact and tracked
 * opponent are held apart, so the bar outlasts the touch. No health changes here: the victim's own
 * copy works out the damage.
 */
#include "combat/fight.h"

#include "gamekit/game_state.h"
#include "net/remote_calls.h"
#include "platform/engine/device.h"
#include "platform/engine/network_view.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "world/avatar_parts.h"
#include "world/game_controller.h"

namespace fw::game {

namespace {

constexpr std::size_t kOpponentSliderChild = 0;

// The opponent bar starts hidden, so it is looked for among inactive objects too.
platform::Object* findTaggedAnywhere(const platform::Scene& scene, std::string_view tag) {
    if (platform::Object* o = scene.findWithTag(tag)) return o;
    // This walk goes through components, so it can only find an object that has at least one.
    for (platform::Component* c : scene.components())
        if (c->object().tag() == tag) return &c->object();
    return nullptr;
}

}  // namespace

void Fight::describe(platform::Operations<Fight>& ops) {
    ops.field("targetName", &Fight::targetName);
    ops.field("targetAvatar", &Fight::targetAvatar);
    ops.field("trackedOpponent", &Fight::trackedOpponent);
    ops.field("trackedViewId", &Fight::trackedViewId);
    ops.field("opponentBar", &Fight::opponentBar);
    ops.field("health", &Fight::health);
    ops.field("movement", &Fight::movement);
    ops.field("worldScreen", &Fight::worldScreen);
    ops.bind("InflictDamage", &Fight::InflictDamage);
}

void Fight::start() {
    platform::Object& avatar = avatarOf(object());
    health = avatar.get<Fight2>();
    movement = avatar.get<MovementModes>();
    worldScreen = platform::findTagged(object(), kWorldScreenTag);
    if (platform::Scene* scene = object().scene(); scene && !opponentBar)
        opponentBar = findTaggedAnywhere(*scene, kOpponentBarTag);
    // The bar is the local player's: another player's copy arriving must not hide it mid-hunt.
    if (opponentBar && isLocalAvatar(avatar)) opponentBar->setActive(false);
}

platform::Object* Fight::opponentOf(platform::Collider& other) const {
    platform::Object& o = other.object();
    // Stay and exit events share this test, so contact with scenery or with the local avatar
    // neither sets nor clears the target.
    if (o.name() != kFightObjectName) return nullptr;
    platform::Object* parent = o.parent();
    if (!parent || parent->tag() != kPlayerTag || isLocalAvatar(*parent)) return nullptr;
    return parent;
}

void Fight::onTriggerStay(platform::Collider& other) {
    platform::Object* opponent = opponentOf(other);
    if (!opponent) return;
    const auto* view = opponent->get<platform::NetworkView>();
    const platform::RoomPlayer* owner = view ? device().room().findPlayer(view->ownerActor()) : nullptr;
    // An owner not found in the room leaves the name empty, and InflictDamage then sends nothing.
    targetName = owner ? owner->networkName : std::string();
    targetAvatar = opponent;
}

void Fight::onTriggerExit(platform::Collider& other) {
    if (!opponentOf(other)) return;
    // Clears the target whichever opponent left; if another still touches, its next stay event
    // sets the target again.
    targetName.clear();
    targetAvatar = nullptr;
}

void Fight::fixedUpdate() {
    // View id 0 means no opponent is tracked. The view is looked up afresh on each step, so an
    // opponent who has left is noticed and the bar released.
    if (trackedViewId == 0) return;
    platform::NetworkView* view = device().findView(trackedViewId);
    if (!view) {
        releaseBar();
        return;
    }
    platform::Object& opponent = view->object();
    const auto* modes = opponent.get<MovementModes>();
    const auto* opponentHealth = opponent.get<Fight2>();
    // While the opponent is out of hunt mode the bar keeps its last value and the tracking goes
    // on.
    if (!modes || modes->huntMode != 1 || !opponentHealth) return;
    // Before the opponent's first state record there is no maximum to measure against.
    if (opponentHealth->maxHealth <= 0) return;
    const float ratio = healthRatio(opponentHealth->health, opponentHealth->maxHealth);
    if (opponentBar)
        if (platform::Object* slider = opponentBar->child(kOpponentSliderChild))
            if (auto* s = slider->get<platform::Slider>()) s->setValue(ratio);
    // At zero health the tracking ends too, so the bar returns only with a new hit.
    if (ratio <= 0) releaseBar();
}

void Fight::releaseBar() {
    if (opponentBar) {
        if (auto* follow = opponentBar->get<platform::FollowTarget>()) follow->target = nullptr;
        opponentBar->setActive(false);
    }
    trackedOpponent = nullptr;
    trackedViewId = 0;
}

void Fight::InflictDamage() {
    platform::Device& d = device();
    // Offline there is nobody to hunt: an attack does nothing, and does not switch hunting on either.
    if (d.state<GameState>().OfflinePlay) return;
    // The first attack outside hunt mode is used up by JumpSelected and sends no hit.
    if (movement && movement->huntMode == 0) {
        movement->JumpSelected();
        return;
    }
    if (targetName.empty()) return;
    const std::int32_t level = health ? health->currentLevel() : 0;
    if (!targetAvatar) return;
    const auto* targetView = targetAvatar->get<platform::NetworkView>();
    const auto* ownView = avatarOf(object()).get<platform::NetworkView>();
    if (!targetView || !ownView) return;
    // The argument order must match Fight2::TakeDamageRPC. The avatar name and level let the
    // victim compute the damage, and the sender's view id is where the warning or the experience
    // share goes back.
    sendRemoteCall(d.room(), "TakeDamageRPC",
                   {platform::Value(targetName), platform::Value(d.room().localPlayer().networkName),
                    platform::Value(avatarOf(object()).name()), platform::Value(ownView->viewId()), platform::Value(level)},
                   targetView->viewId(), d.log());
    // Noted for each hit sent, before the victim has accepted it; acceptExperienceFrom later looks
    // for this entry.
    if (health) health->noteHitOn(targetView->ownerActor());
    const auto* targetModes = targetAvatar->get<MovementModes>();
    // Reads this device's copy of the opponent's mode, so a hit on an avatar that isn't hunting
    // leaves the bar as it was.
    if (targetModes && targetModes->huntMode == 1) {
        if (opponentBar) {
            if (auto* follow = opponentBar->get<platform::FollowTarget>()) follow->target = targetAvatar;
            opponentBar->setActive(true);
        }
        trackedOpponent = targetAvatar;
        trackedViewId = targetView->viewId();
    }
}

}  // namespace fw::game
