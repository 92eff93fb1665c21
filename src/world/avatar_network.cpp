/*
 * Sets up an avatar according to who owns it. At start AvatarNetwork tells the avatar's scripts
 * whether it is the local player's; it then switches the tag off for local or offline avatars, and
 * otherwise fills it from the room's player data and refills it when the owner's level changes.
 * SpawnGuard works independently, hiding another player's copy at start and checking its distance
 * from the spawn point on fixed updates until it is shown. equipAvatarTemplate adds both scripts
 * to a template.
 */
#include "world/avatar_network.h"

#include "gamekit/game_state.h"
#include "net/network_names.h"
#include "platform/engine/device.h"
#include "platform/engine/network_view.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "world/avatar_parts.h"

namespace fw::game {

namespace {

constexpr std::string_view kSpawnPointTag = "Spawnpoint1";
// Shown for a level the owner has not published (yet).
constexpr std::string_view kUnknownLevel = "...";

bool offline(platform::Device& device) { return device.state<GameState>().OfflinePlay; }

}  // namespace

// The level may be published as an integer or a string, so 3 and "3" both end in "Level 3". A
// missing property or another type leaves the placeholder.
std::string nameTagText(const std::string& networkName, const platform::PlayerProperties& properties) {
    std::string level(kUnknownLevel);
    if (auto it = properties.find(std::string(kPlayerLevelProperty)); it != properties.end()) {
        if (it->second.is<std::int32_t>()) level = std::to_string(it->second.as<std::int32_t>());
        else if (it->second.is<std::string>()) level = it->second.as<std::string>();
    }
    return displayName(networkName) + "\nLevel " + level;
}

// --- AvatarNetwork ----------------------------------------------------------------------------------

void AvatarNetwork::describe(platform::Operations<AvatarNetwork>& ops) {
    ops.bind("RefreshNameTag", &AvatarNetwork::RefreshNameTag);
    ops.field("nameTag", &AvatarNetwork::nameTag);
}

void AvatarNetwork::awake() {
    if (nameTag) return;
    for (std::size_t i = 0; i < object().childCount(); ++i)
        if (auto* label = object().child(i)->getInChildren<platform::Label>(true)) {
            nameTag = label;
            return;
        }
}

void AvatarNetwork::start() {
    platform::Device& d = device();
    local_ = isLocalAvatar(object());
    // Reaches MovementController::IsLocalPlayer, which switches steering on or off for this
    // avatar.
    object().sendMessage("IsLocalPlayer", {platform::Value(local_)});

    if (offline(d) || local_) {
        if (nameTag) nameTag->object().setActive(false);
        return;
    }
    RefreshNameTag();
    // The owner publishes its level when its avatar starts and after each level-up: keep up with it.
    const platform::Ref<AvatarNetwork> self(this);
    // The handler holds a Ref and tests it, so a signal that arrives after this component has gone
    // does nothing.
    connections_.add(d.room().playerPropertiesChanged().connect(
        [self](platform::ActorNumber actor, const platform::PlayerProperties& changed) {
            if (!self) return;
            auto* view = self->object().get<platform::NetworkView>();
            if (view && view->ownerActor() == actor && changed.count(std::string(kPlayerLevelProperty)))
                self->RefreshNameTag();
        }));
}

void AvatarNetwork::update() {
    if (local_ || offline(device()) || !nameTag) return;
    platform::Object& tag = nameTag->object();
    const platform::Vec3 at = tag.position();
    // The position cancels out, leaving the fixed direction (-180, -75, 0). It is set again on
    // each update because the tag would otherwise turn with its avatar.
    tag.setRotation(platform::Quat::lookRotation((at - kNameTagLookOffset) - at));
}

void AvatarNetwork::onDestroy() { connections_.clear(); }

void AvatarNetwork::RefreshNameTag() {
    if (!nameTag || local_ || offline(device())) return;
    auto* view = object().get<platform::NetworkView>();
    if (!view) return;
    // Reads the owner's full properties from the room, not just the changed ones. If the owner is
    // not found, the tag keeps its old text.
    const platform::RoomPlayer* owner = device().room().findPlayer(view->ownerActor());
    if (!owner) return;
    nameTag->text = nameTagText(owner->networkName, owner->properties);
    nameTag->fontSize = kNameTagFontSize;
}

// --- SpawnGuard -------------------------------------------------------------------------------------

void SpawnGuard::describe(platform::Operations<SpawnGuard>& ops) { ops.field("hidden", &SpawnGuard::hidden); }

void SpawnGuard::start() {
    // The network view knows its owner only once the copy has been made, so this waits for start.
    if (!isLocalAvatar(object())) setHidden(true);
}

void SpawnGuard::fixedUpdate() {
    if (!hidden) return;
    platform::Scene* scene = object().scene();
    platform::Object* spawn = scene ? scene->findWithTag(kSpawnPointTag) : nullptr;
    // A missing spawn point also shows the copy, so it cannot stay hidden for want of something to
    // measure from. Only start hides, so a copy once shown stays shown by this guard.
    if (!spawn || platform::distance(object().position(), spawn->position()) > kShowDistance) setHidden(false);
}

void SpawnGuard::setHidden(bool hide) {
    if (hide == hidden) return;
    hidden = hide;
    if (hide) {
        // Records just the renderers that were visible, so those already switched off stay off
        // when the copy is shown.
        for (auto* look : object().getAllInChildren<platform::Renderer>(true))
            if (look->visible) {
                look->visible = false;
                hiddenLooks_.emplace_back(look);
            }
        return;
    }
    for (auto& look : hiddenLooks_)
        if (look) look->visible = true;
    hiddenLooks_.clear();
}

void equipAvatarTemplate(platform::Object& avatarTemplate) {
    if (!avatarTemplate.get<AvatarNetwork>()) avatarTemplate.add<AvatarNetwork>();
    if (!avatarTemplate.get<SpawnGuard>()) avatarTemplate.add<SpawnGuard>();
}

}  // namespace fw::game
