#pragma once
// The avatar's network script, on every avatar: tells the avatar whether it is the local player's,
// and gives the copies of other players their floating name tag (display name and hunt level).
//
// The spawn guard, also on every avatar: keeps a copy of another player hidden while it still stands
// on the spawn point (before its owner's first moves have arrived).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/media.h"
#include "platform/engine/ref.h"
#include "platform/engine/signal.h"
#include "platform/engine/ui.h"
#include "platform/room/room_client.h"

namespace fw::game {

// The name tag turns to look at its own position minus this, so every tag keeps one orientation.
inline constexpr platform::Vec3 kNameTagLookOffset{180.0f, 75.0f, 0.0f};
inline constexpr int kNameTagFontSize = 12;

// "Rex\nLevel 3": the tag of a player with that network name and published level.
std::string nameTagText(const std::string& networkName, const platform::PlayerProperties& properties);

class AvatarNetwork : public platform::Behaviour<AvatarNetwork> {
public:
    FW_COMPONENT(AvatarNetwork)
    static void describe(platform::Operations<AvatarNetwork>& ops);

    // The avatar's name tag: the first label among its children.
    platform::Ref<platform::Label> nameTag;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Writes the owner's name and published level into the tag of another player's copy.
    void RefreshNameTag();

private:
    bool local_ = true;
    platform::ConnectionList connections_;
};

class SpawnGuard : public platform::Behaviour<SpawnGuard> {
public:
    FW_COMPONENT(SpawnGuard)
    static void describe(platform::Operations<SpawnGuard>& ops);

    // Further than this from the spawn point, a hidden copy is shown.
    static constexpr float kShowDistance = 1.0f;

    bool hidden = false;

    void start() override;
    void fixedUpdate() override;

private:
    void setHidden(bool hide);
    // The looks this guard switched off, to switch back on.
    std::vector<platform::Ref<platform::Renderer>> hiddenLooks_;
};

// Puts the world's scripts on an avatar template that lacks them (the network script and the spawn
// guard). Idempotent.
void equipAvatarTemplate(platform::Object& avatarTemplate);

}  // namespace fw::game
