#pragma once
// The world manager of "Main1" (tag "ObservedGameController"): spawns the local avatar for the stored
// breed (through the room service online, as a plain object offline), shares the avatar's trail with
// players who join later, switches the world music, shows the floating place names and guidance
// markers near the avatar, and draws the debug overlay.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/media.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"
#include "platform/engine/signal.h"
#include "world/breeds.h"
#include "world/cage_link.h"
#include "world/mission_link.h"

namespace fw::game {

// The world manager's tag: the avatar's and the fight's components find it by this.
inline constexpr std::string_view kWorldManagerTag = "ObservedGameController";

// The view id of the world manager's object, the same on every peer: the room's first scene view.
inline constexpr std::int32_t kWorldManagerView = 1;
// Where the world's sea is copied when the scene starts.
inline constexpr platform::Vec3 kStartupCopyPosition{-121.1f, -5.1f, -66.0f};
// Landmarks and cages closer than this to the avatar get their labels and buttons.
inline constexpr float kGuidanceRange = 20.0f;

class GameManager : public platform::Behaviour<GameManager> {
public:
    FW_COMPONENT(GameManager)
    static void describe(platform::Operations<GameManager>& ops);

    GameManager() = default;
    GameManager(const GameManager& other) = default;

    // Avatar templates by breed number: slot k - 1 holds breed k's template name ("" for none).
    std::array<std::string, static_cast<std::size_t>(kLastBreed)> avatarTemplates{};

    // Spawning.
    float spawnRadius = 0;
    float spawnAngle = 0;
    platform::Vec3 spawnOffset;
    platform::Ref<platform::Object> spawnPoint;
    std::int32_t trail = 0;
    platform::Ref<platform::Object> localAvatar;
    std::int32_t localViewId = 0;

    // Music.
    platform::Ref<platform::AudioSource> musicLoop;
    platform::Ref<platform::AudioSource> huntingMusic;

    // Set by the cages when a rescue begins; cleared by the mission controller when a cage mission
    // starts.
    bool rescueStarted = false;

    // Guidance: the floating widgets and what they point at.
    platform::Ref<platform::Object> areaLabel;    // the locked area's sign; its child 0 names the area
    platform::Ref<platform::Object> rescueButton;
    platform::Ref<platform::Object> feedButton;
    platform::Ref<platform::Object> placeLabel;   // "Missions", "The Jungle", ...
    platform::Ref<platform::Object> vetLabel;     // "Dav Oda"
    platform::Ref<platform::Object> arcticBarrier;
    platform::Ref<platform::Object> rockyBarrier;
    platform::Ref<platform::Object> rockyBarrier2;
    platform::Ref<platform::Object> volcanoBarrier;
    platform::Ref<platform::Object> volcanoBarrier2;
    platform::Ref<platform::Object> missionGiver;
    platform::Ref<platform::Object> vet;
    platform::Ref<platform::Object> jungle;
    platform::Ref<platform::Object> firstShelter;
    platform::Ref<platform::Object> oldBeach;
    platform::Ref<platform::Object> questController;
    platform::Ref<platform::Object> cageController;

    // Scene content the manager switches when the world starts.
    platform::Ref<platform::Object> seaSurface;                     // copied to kStartupCopyPosition
    std::vector<platform::Ref<platform::Object>> onlineOnlyObjects;  // hidden in offline play
    platform::Ref<platform::Object> stegosaurusStatue;              // hidden for breed 5 offline

    // The debug overlay.
    bool debugShown = false;
    platform::Ref<platform::Object> debugLabel;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onDestroy() override;

    void PlayMusicLoop();
    void PlayBlitz();
    void SetTrail(std::int32_t viewId, std::int32_t trailNumber);

    // The debug overlay's text: master client, players and ping.
    std::string debugText() const;

private:
    void spawnLocalAvatar();
    void shareTrail();
    void connectionLost(const std::string& reason);
    platform::Sequence leaveForReconnection();
    void updateGuidance();
    void hideGuidance();

    platform::ConnectionList connections_;
    // A player joined before the avatar was there to share the trail of.
    bool shareWhenSpawned_ = false;
    bool spawned_ = false;
    // The connection was lost and the reconnection screen is on its way.
    bool reconnecting_ = false;
    bool warnedNoCages_ = false;
};

// The trail children of an avatar (5 to 9) show trail t: 0 hides all, 1 to 5 shows child 4 + t,
// anything else changes nothing.
void showTrail(platform::Object& avatar, std::int32_t trailNumber);
// Which trail an avatar shows: 1 to 5, or 0 for none.
std::int32_t shownTrail(const platform::Object& avatar);

}  // namespace fw::game
