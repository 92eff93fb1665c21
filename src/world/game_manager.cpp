/*
 * Puts the player's avatar into the world and keeps the trail, the music and the guidance widgets
 * going around it. awake works out the trail and the spawn offset, lets held room messages through
 * and subscribes to the room's news; start then spawns the avatar, locally when offline and
 * through the network otherwise. A player entering the room causes the trail to be sent, or noted
 * for start if the avatar is not there yet. A lost connection removes the other avatars and leads,
 * after a short wait, to the reconnection scene. During play, fixedUpdate compares the avatar's
 * position with cages, barriers and landmarks to decide which labels and buttons show.
 */
#include "world/game_manager.h"

#include <cmath>

#include "gamekit/game_state.h"
#include "net/remote_calls.h"
#include "platform/engine/device.h"
#include "platform/engine/network_view.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/ui.h"
#include "profile/device_profile.h"
#include "world/avatar_parts.h"
#include "world/game_controller.h"

namespace fw::game {

namespace {

using platform::Object;
using platform::Ref;
using platform::Vec3;

constexpr std::string_view kSpawnPointTag = "Spawnpoint1";
constexpr std::string_view kSetTrail = "SetTrail";

constexpr std::string_view kArcticLand = "Arctic Land";
constexpr std::string_view kRockyLand = "Rocky Land";
constexpr std::string_view kVolcano = "Erupting\nVolcano";
constexpr std::string_view kMissions = "Missions";
constexpr std::string_view kTheJungle = "The Jungle";
constexpr std::string_view kFirstShelter = "First Shelter";
constexpr std::string_view kOldBeach = "Old Beach";
constexpr std::string_view kFindingPlayer = "finding player";
constexpr std::string_view kConnectionLost = "Connection lost. Reconnecting...";
constexpr std::string_view kReconnectionScene = "Respawning";
// Long enough to read the description line before the reconnection screen.
constexpr float kReconnectionDelay = 2.0f;

// The angle conversion peers have always used for the spawn offset.
constexpr float kDegreesToRadians = 3.1415f / 180.0f;
// A radius of zero puts the avatar exactly on the spawn point, whatever angle was drawn.
constexpr float kFirstPassRadius = 0.0f;
constexpr float kSpawnRadius = 2.0f;

// The breed whose offline world hides one more object.
constexpr BreedId kBreedWithHiddenObject = 5;
// Objective kinds of the mission controller that bring a button to the selected cage.
constexpr std::int32_t kCageMission = 5;
constexpr std::int32_t kFeedMission = 7;
// The rescue button's hint (its child 3) is for the first rescue only.
constexpr std::size_t kRescueHintChild = 3;
constexpr std::int32_t kLastMissionWithRescueHint = 5;

// The effects are children 5 to 9 of the avatar: trail 1 is child 5 and trail 5 is child 9.
// Reordering an avatar's children breaks both showTrail and shownTrail.
constexpr std::size_t kFirstTrail = 5;
constexpr std::int32_t kTrails = 5;

bool offline(platform::Device& device) { return device.state<GameState>().OfflinePlay; }

// Scene references may be unset, so the helpers here accept an empty one and do nothing with it.
void setShown(const Ref<Object>& object, bool shown) {
    if (object) object->setActive(shown);
}

platform::Label* labelOf(const Ref<Object>& object) {
    return object ? object->getInChildren<platform::Label>(true) : nullptr;
}

void follow(const Ref<Object>& widget, Object& target) {
    if (!widget) return;
    if (auto* f = widget->get<platform::FollowTarget>()) f->target = target.ref();
}

}  // namespace

// Trail 0 is valid and switches all effects off, since the loop counts from 1. Trail 3 switches
// child 7 on and the other four off. A number outside 0 to 5 leaves the avatar as it is.
void showTrail(Object& avatar, std::int32_t trailNumber) {
    if (trailNumber < 0 || trailNumber > kTrails) return;
    for (std::int32_t i = 1; i <= kTrails; ++i)
        if (Object* effect = avatar.child(kFirstTrail + static_cast<std::size_t>(i - 1)))
            effect->setActive(i == trailNumber);
}

// The reverse of showTrail. It reads each effect's own switch, so the answer does not depend on
// whether the avatar itself is active; the lowest active number wins and 0 means none.
std::int32_t shownTrail(const Object& avatar) {
    for (std::int32_t i = 1; i <= kTrails; ++i)
        if (Object* effect = avatar.child(kFirstTrail + static_cast<std::size_t>(i - 1)); effect && effect->activeSelf())
            return i;
    return 0;
}

void GameManager::describe(platform::Operations<GameManager>& ops) {
    ops.bind("PlayMusicLoop", &GameManager::PlayMusicLoop);
    ops.bind("PlayBlitz", &GameManager::PlayBlitz);
    // This name must stay equal to kSetTrail, under which shareTrail sends the call to the peers.
    ops.bind("SetTrail", &GameManager::SetTrail);

    ops.field("spawnRadius", &GameManager::spawnRadius);
    ops.field("spawnAngle", &GameManager::spawnAngle);
    ops.field("spawnOffset", &GameManager::spawnOffset);
    ops.field("spawnPoint", &GameManager::spawnPoint);
    ops.field("trail", &GameManager::trail);
    ops.field("localAvatar", &GameManager::localAvatar);
    ops.field("localViewId", &GameManager::localViewId);
    ops.field("musicLoop", &GameManager::musicLoop);
    ops.field("huntingMusic", &GameManager::huntingMusic);
    ops.field("rescueStarted", &GameManager::rescueStarted);
    ops.field("areaLabel", &GameManager::areaLabel);
    ops.field("rescueButton", &GameManager::rescueButton);
    ops.field("feedButton", &GameManager::feedButton);
    ops.field("placeLabel", &GameManager::placeLabel);
    ops.field("vetLabel", &GameManager::vetLabel);
    ops.field("arcticBarrier", &GameManager::arcticBarrier);
    ops.field("rockyBarrier", &GameManager::rockyBarrier);
    ops.field("rockyBarrier2", &GameManager::rockyBarrier2);
    ops.field("volcanoBarrier", &GameManager::volcanoBarrier);
    ops.field("volcanoBarrier2", &GameManager::volcanoBarrier2);
    ops.field("missionGiver", &GameManager::missionGiver);
    ops.field("vet", &GameManager::vet);
    ops.field("jungle", &GameManager::jungle);
    ops.field("firstShelter", &GameManager::firstShelter);
    ops.field("oldBeach", &GameManager::oldBeach);
    ops.field("questController", &GameManager::questController);
    ops.field("cageController", &GameManager::cageController);
    ops.field("seaSurface", &GameManager::seaSurface);
    ops.field("onlineOnlyObjects", &GameManager::onlineOnlyObjects);
    ops.field("stegosaurusStatue", &GameManager::stegosaurusStatue);
    ops.field("debugShown", &GameManager::debugShown);
    ops.field("debugLabel", &GameManager::debugLabel);
}

void GameManager::awake() {
    platform::Device& d = device();
    if (seaSurface && object().scene()) {
        Object& copy = object().scene()->instantiate(*seaSurface, kStartupCopyPosition, platform::Quat::identity());
        // Switched on explicitly, so the copy shows whatever state its source is in.
        copy.setActive(true);
    }

    Profile profile = profileOf(d);
    trail = profile.getInt("Trail");
    spawnRadius = profile.getInt("FirstPass") == 1 ? kFirstPassRadius : kSpawnRadius;
    spawnAngle = d.random().range(0.0f, 360.0f);
    const float a = spawnAngle * kDegreesToRadians;
    // The offset lies on a circle in the ground plane: with radius 2, an angle of 0 gives (2, 0,
    // 0) and 90 degrees gives about (0, 0, 2). Spreading the arrivals keeps them from all standing
    // on one spot.
    spawnOffset = {spawnRadius * std::cos(a), 0.0f, spawnRadius * std::sin(a)};
    if (platform::Scene* scene = object().scene()) spawnPoint = scene->findWithTag(kSpawnPointTag);

    // Messages were held while the scene loaded; the world is ready for them now. Without a room the
    // player goes back to the start, once the scene has finished loading (see start()).
    if (!offline(d) && d.room().inRoom()) d.room().setDeliveryPaused(false);
    // Players who joined while the scene loaded are reported before start() has spawned the avatar.
    connections_.add(d.room().playerEnteredRoom().connect([this](const platform::RoomPlayer&) {
        // Before start there is no view id to send, so the wish is only noted. Several early
        // arrivals lead to a single share.
        if (spawned_) shareTrail();
        else shareWhenSpawned_ = true;
    }));
    // Both handlers capture this object, so their connections are kept and dropped in onDestroy.
    connections_.add(d.room().disconnected().connect([this](const std::string& reason) { connectionLost(reason); }));
}

void GameManager::start() {
    platform::Device& d = device();
    // Hidden ahead of the room check, so the sign is off on every path through start.
    setShown(areaLabel, false);

    if (!offline(d) && !d.room().inRoom()) {
        // The room's news of the loading frames comes before the first start: a loss told there
        // already goes the way of any loss on the island, to the reconnection screen. Only a world
        // entered without a room goes back to the start.
        if (reconnecting_) return;
        d.log().warning("The world was entered without a room: back to the start.");
        d.loadScene(0);
        return;
    }
    spawnLocalAvatar();
    // Set only after the spawn, because from here on a joining player makes shareTrail run at
    // once, and that needs localViewId.
    spawned_ = true;
    if (shareWhenSpawned_) shareTrail();
}

void GameManager::spawnLocalAvatar() {
    platform::Device& d = device();
    const BreedId breed = profileOf(d).getInt("HorseBreed");
    // The breed comes from the stored profile and is about to serve as an index, so it is checked
    // first.
    const bool outOfRange = breed < kFirstBreed || breed > kLastBreed;
    // Breeds count from 1 and templates from 0: breed 3 takes index 2. A breed out of range or an
    // empty name means no avatar, and updateGuidance copes with that by returning early.
    const std::string* templateName = outOfRange ? nullptr : &avatarTemplates[static_cast<std::size_t>(breed - 1)];
    // Without a spawn point in the scene the offset is taken from the origin.
    const Vec3 at = (spawnPoint ? spawnPoint->position() : Vec3{}) + spawnOffset;

    if (offline(d)) {
        // Offline, this branch also hides what makes sense only with other players, and it leaves
        // localViewId alone, which is why SetTrail does not compare ids offline.
        for (auto& o : onlineOnlyObjects) setShown(o, false);
        if (templateName && !templateName->empty())
            if (Object* avatar = d.instantiate(*templateName, at, platform::Quat::identity())) localAvatar = avatar->ref();
        if (breed == kBreedWithHiddenObject) setShown(stegosaurusStatue, false);
        return;
    }

    if (breed == kFirstBreed) d.log().info(kFindingPlayer);
    if (!templateName || templateName->empty()) return;
    if (Object* avatar = d.networkInstantiate(*templateName, at, platform::Quat::identity())) {
        localAvatar = avatar->ref();
        // Kept because shareTrail names the avatar to the peers by this id.
        if (auto* view = avatar->get<platform::NetworkView>()) localViewId = view->viewId();
    }
}

void GameManager::connectionLost(const std::string& reason) {
    platform::Device& d = device();
    d.log().info("connection lost in the world: " + reason);
    // Offline play needs no room: the island plays on.
    if (offline(d)) return;
    // Tells start, if it has not run yet, that the reconnection scene is already on its way, so
    // that it does not load the first scene instead.
    reconnecting_ = true;
    // The other players' animals would stand frozen where their last state left them.
    if (platform::Scene* scene = object().scene())
        for (Object* avatar : scene->findAllWithTag(kPlayerTag))
            if (!isLocalAvatar(*avatar)) avatar->destroy();
    describeToPlayer(object(), std::string(kConnectionLost));
    startSequence(leaveForReconnection());
}

// Runs as a sequence so that the game goes on during the wait and the player can read the line.
platform::Sequence GameManager::leaveForReconnection() {
    co_await platform::seconds(kReconnectionDelay);
    device().loadScene(kReconnectionScene);
}

void GameManager::shareTrail() {
    platform::Device& d = device();
    // Without an avatar there is no trail to share: every receiver would refuse a view that is not ours.
    if (localViewId == platform::kNoView) return;
    auto* view = object().get<platform::NetworkView>();
    if (!view) {
        d.log().error("The world manager has no network view: its trail cannot be shared.");
        return;
    }
    // Two ids are involved: the first argument says whose trail it is, while the manager's own
    // view is the one the call is addressed to.
    sendRemoteCall(d.room(), kSetTrail, {platform::Value(localViewId), platform::Value(trail)}, view->viewId(), d.log());
}

// The mode is read from the profile on each step, so a camera switch takes hold without anyone
// telling this class.
void GameManager::fixedUpdate() {
    // The guidance labels follow the normal camera only.
    if (profileOf(device()).getInt("CameraMode") == 0) updateGuidance();
}

void GameManager::update() {
    platform::Device& d = device();
    // The same key makes GameController hide its keyHidden object, so changing it here affects
    // only the debug text.
    if (d.input().getKeyDown("q")) debugShown = !debugShown;
    if (d.input().getKeyDown("escape")) d.application().quit();
    if (debugLabel) {
        debugLabel->setActive(debugShown);
        // The text is built only while it is shown, and then anew each frame, so the ping and the
        // player count stay current.
        if (debugShown)
            if (auto* label = labelOf(debugLabel)) label->text = debugText();
    }
}

// The room belongs to the device and can outlive this object; a handler left connected would then
// run on a destroyed manager.
void GameManager::onDestroy() { connections_.clear(); }

std::string GameManager::debugText() const {
    const platform::RoomClient& room = device().room();
    return std::string("isMasterClient: ") + (room.isMasterClient() ? "true" : "false") +
           "\nPlayers: " + std::to_string(room.players().size()) + "\nPing: " + std::to_string(room.ping());
}

void GameManager::PlayMusicLoop() {
    if (huntingMusic) huntingMusic->stop();
    if (musicLoop) musicLoop->play();
}

// The counterpart of PlayMusicLoop: each starts one track and stops the other, so the two do not
// play together. Either source may be unset without affecting the other.
void GameManager::PlayBlitz() {
    if (huntingMusic) huntingMusic->play();
    if (musicLoop) musicLoop->stop();
}

void GameManager::SetTrail(std::int32_t viewId, std::int32_t trailNumber) {
    platform::Scene* scene = object().scene();
    if (!scene) return;
    // Offline no view id was handed out, so every avatar carrying the player tag gets the trail.
    // Online only the avatar with the given id changes, and an unknown id changes nothing.
    const bool everyAvatar = offline(device());
    for (Object* avatar : scene->findAllWithTag(kPlayerTag)) {
        if (!everyAvatar) {
            auto* view = avatar->get<platform::NetworkView>();
            if (!view || view->viewId() != viewId) continue;
        }
        showTrail(*avatar, trailNumber);
    }
}

// Covers every widget that updateGuidance can show; one added there needs its line here too, or it
// could appear before the intro is done.
void GameManager::hideGuidance() {
    setShown(areaLabel, false);
    setShown(placeLabel, false);
    setShown(vetLabel, false);
    setShown(rescueButton, false);
    setShown(feedButton, false);
}

void GameManager::updateGuidance() {
    Profile profile = profileOf(device());
    // Until the cages have been introduced, nothing is offered, and widgets already visible are
    // taken away.
    if (!profile.has("IntroCagesShown")) {
        hideGuidance();
        return;
    }
    Object* avatar = localAvatar.get();
    // Without an avatar there is no position to measure from, so the widgets stay as they are.
    if (!avatar) return;
    const Vec3 here = avatar->position();
    // A missing object is never near, so the callers can pass an empty cage or landmark without
    // checking it first. The range itself is excluded.
    auto near = [&](const Object* o) { return o && platform::distance(o->position(), here) < kGuidanceRange; };

    // The mission controller's running objective, read from its published state.
    std::int32_t runningKind = 0;
    Object* selectedCage = nullptr;
    if (const MissionLink* missions = missionLinkOn(questController.get()); missions && missions->missionRunning())
        runningKind = missions->runningMissionKind();
    if (cageController) {
        if (const auto* cages = cageController->get<CageLink>()) {
            selectedCage = cages->activeCage();
        } else if (!warnedNoCages_) {
            // This runs on every fixed step, so the flag keeps the warning from filling the log.
            warnedNoCages_ = true;
            device().log().warning("GameManager: nothing on " + cageController->name() +
                                   " says which cage a mission uses; the rescue and feed buttons stay hidden.");
        }
    }

    // The rescue and feed buttons come to the selected cage once the avatar is near it, and stay
    // while the mission runs.
    auto missionButton = [&](const Ref<Object>& button, bool running, bool rescue) {
        if (!running) {
            setShown(button, false);
            return;
        }
        // Being out of reach only returns and does not hide the button. It also covers the case
        // where no cage is selected.
        if (!button || !near(selectedCage)) return;
        follow(button, *selectedCage);
        button->setActive(true);
        // Decided by the mission number: the hint shows up to and including mission 5 and is
        // hidden from 6 on.
        if (rescue)
            if (Object* hint = button->child(kRescueHintChild))
                hint->setActive(profile.getInt("CurrentQuest") <= kLastMissionWithRescueHint);
    };
    // With no mission running the kind is 0, which matches neither button, so both are hidden. A
    // rescue that has started counts as not running here, which takes its button away.
    missionButton(rescueButton, runningKind == kCageMission && !rescueStarted, true);
    missionButton(feedButton, runningKind == kFeedMission, false);

    // The sign of the locked area ahead.
    struct Gate {
        const Ref<Object>* barrier;
        std::string_view area;
    };
    // The order decides when several barriers are in reach, since the loop stops at the first
    // match. An area with two barriers is listed twice under the same name.
    const Gate gates[] = {{&arcticBarrier, kArcticLand}, {&rockyBarrier, kRockyLand}, {&rockyBarrier2, kRockyLand},
                          {&volcanoBarrier, kVolcano}, {&volcanoBarrier2, kVolcano}};
    bool signShown = false;
    for (const Gate& gate : gates) {
        Object* barrier = gate.barrier->get();
        // A barrier that is switched off, itself or through a parent, gets no sign.
        if (!barrier || !barrier->activeInHierarchy() || !near(barrier)) continue;
        if (areaLabel) {
            if (Object* name = areaLabel->child(0))
                if (auto* label = name->getInChildren<platform::Label>(true)) label->text = std::string(gate.area);
            follow(areaLabel, *barrier);
            areaLabel->setActive(true);
        }
        signShown = true;
        break;
    }
    // Unlike the mission buttons, the sign goes as soon as no active barrier is in reach.
    if (!signShown) setShown(areaLabel, false);

    // The place names: the first landmark in reach wins; the vet has a label of her own.
    struct Place {
        const Ref<Object>* landmark;
        std::string_view name;  // "" for the vet
    };
    // Order is priority: near both the mission giver and the vet, the player sees "Missions".
    const Place places[] = {{&missionGiver, kMissions}, {&vet, ""}, {&jungle, kTheJungle},
                            {&firstShelter, kFirstShelter}, {&oldBeach, kOldBeach}};
    for (const Place& place : places) {
        Object* landmark = place.landmark->get();
        if (!near(landmark)) continue;
        // The empty name is the mark for the vet, so a new landmark needs a name or it would bring
        // up her label.
        if (place.name.empty()) {
            setShown(placeLabel, false);
            setShown(vetLabel, true);
        } else {
            // Each branch hides the other's label, so a place name and the vet's label are not
            // shown together when the avatar walks from one to the other.
            setShown(vetLabel, false);
            if (placeLabel) {
                if (auto* label = labelOf(placeLabel)) label->text = std::string(place.name);
                follow(placeLabel, *landmark);
                placeLabel->setActive(true);
            }
        }
        // Leaves before the lines below, which hide both labels when no landmark is near.
        return;
    }
    setShown(placeLabel, false);
    setShown(vetLabel, false);
}

}  // namespace fw::game
