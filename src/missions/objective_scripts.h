#pragma once
// The mission objects in the world: collectable items, running chasers, coins and treasures of the
// coin blitz, the checkpoints and jump obstacles of the trails, barriers only a jump gets past, and
// food areas. Each reacts to this device's own avatar touching it (offline, any avatar) and reports
// to the mission controller on the object tagged "QuestController". Other players' avatars pass
// through without effect.
//
// Every object that belongs to a mission listens to the controller's remove-all notification while
// it exists, and removes or hides itself when it fires.

#include <cstdint>
#include <string_view>
#include <vector>

#include "missions/quest_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/media.h"
#include "platform/engine/physics_system.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"
#include "platform/engine/signal.h"

namespace fw::game {

class SocialQuests;

// The name a coin of the coin blitz carries once placed; every other blitz object is a treasure.
inline constexpr std::string_view kBlitzCoinName = "BlitzCoin(Clone)";
// The chaser's running clip, played at double speed.
inline constexpr std::string_view kChaserRunClip = "Comp|Run";
inline constexpr float kChaserRunSpeed = 2.0f;
// The avatar's movement mode while jumping.
inline constexpr std::int32_t kJumpMode = 4;
// How long a blocking obstacle stays solid, and how long a jump over it keeps counting as one.
inline constexpr float kSolidSeconds = 1.0f;
inline constexpr float kJumpResetSeconds = 2.0f;
inline constexpr std::size_t kPickupEffects = 3;

// Whether the collider belongs to this device's own avatar: tagged "Player" and driven here.
bool isLocalAvatarCollider(const platform::Collider& other);

// The mission controller of the object's scene, or null.
QuestController* missionControllerFor(const platform::Object& self);

// Takes a mission object out of play now: inactive at once, destroyed at the end of the frame. A
// destroyed object stays active until then, where counts and touches still see it: a mission with a
// friend placed in the frame that removed the old objects would count them as its own.
void removeNow(platform::Object& object);

// A collectable item: found once a mission runs, otherwise it only sparkles and chimes.
class FindObjectCollision : public platform::Behaviour<FindObjectCollision> {
public:
    FW_COMPONENT(FindObjectCollision)
    static void describe(platform::Operations<FindObjectCollision>& ops);

    platform::Ref<QuestController> missionController;
    std::vector<platform::Ref<platform::Object>> effectTemplates;  // 3 pickup effects
    std::int32_t effectIndex = 0;
    platform::Ref<platform::AudioSource> pickupSound;
    std::int32_t objectIndex = 0;  // which hidden object of a mission with a friend this is
    // Set on the hidden objects of a mission with a friend: a touch reports to it.
    platform::Ref<SocialQuests> socialQuests;

    void awake() override;
    void onTriggerEnter(platform::Collider& other) override;
    // Makes this object one of a mission with a friend: it reports there and leaves with that
    // mission's objects, not with the single-player mission's.
    void joinSocialMission(SocialQuests& quests);

private:
    platform::ConnectionList removal_;
};

// A small dinosaur running to its goal; touching it chases it off, letting it arrive is an escape.
class ChaseObjectCollision : public platform::Behaviour<ChaseObjectCollision> {
public:
    FW_COMPONENT(ChaseObjectCollision)
    static void describe(platform::Operations<ChaseObjectCollision>& ops);

    platform::Ref<QuestController> missionController;
    platform::Ref<platform::NavMeshAgent> agent;
    platform::Ref<platform::Animation> animation;
    std::int32_t effectIndex = 0;
    std::vector<platform::Ref<platform::Object>> effectTemplates;  // 3 pickup effects
    platform::Ref<platform::AudioSource> pickupSound;

    void awake() override;
    void update() override;
    void onTriggerEnter(platform::Collider& other) override;

private:
    platform::ConnectionList removal_;
    bool gone_ = false;  // chased or escaped: it counts no more
};

// A coin (1 point) or a treasure (10 points) of the coin blitz.
class BlitzCollision : public platform::Behaviour<BlitzCollision> {
public:
    FW_COMPONENT(BlitzCollision)
    static void describe(platform::Operations<BlitzCollision>& ops);

    platform::Ref<QuestController> missionController;
    std::vector<platform::Ref<platform::Object>> effectTemplates;  // 3 pickup effects
    std::int32_t effectIndex = 0;
    platform::Ref<platform::AudioSource> pickupSound;

    void awake() override;
    void onTriggerEnter(platform::Collider& other) override;

private:
    platform::ConnectionList removal_;
};

// A checkpoint of a trail: counts once, while its marker (child 0 of its child 0) still shows.
class ObstaclePathCollision : public platform::Behaviour<ObstaclePathCollision> {
public:
    FW_COMPONENT(ObstaclePathCollision)
    static void describe(platform::Operations<ObstaclePathCollision>& ops);

    platform::Ref<QuestController> missionController;
    platform::Ref<platform::AudioSource> pickupSound;

    void awake() override;
    void onTriggerEnter(platform::Collider& other) override;

private:
    platform::ConnectionList removal_;
};

// A jump obstacle of a trail: solid for an avatar that is not jumping; a jump over it counts once
// per activation of its course.
class JumpObstacleCollision : public platform::Behaviour<JumpObstacleCollision> {
public:
    FW_COMPONENT(JumpObstacleCollision)
    static void describe(platform::Operations<JumpObstacleCollision>& ops);

    platform::Ref<QuestController> missionController;
    platform::Ref<platform::BoxCollider> box;
    bool jumpedRecently = false;
    bool counted = false;
    bool stayVisible = false;

    void awake() override;
    void onEnable() override;
    void onTriggerEnter(platform::Collider& other) override;

    void ResetJumped();

private:
    platform::Sequence StaySolid();
    platform::ConnectionList removal_;
};

// A barrier only a jumping avatar gets past. It reports nothing.
class JumpTarget : public platform::Behaviour<JumpTarget> {
public:
    FW_COMPONENT(JumpTarget)
    static void describe(platform::Operations<JumpTarget>& ops);

    platform::Ref<platform::BoxCollider> box;

    void awake() override;
    void onTriggerEnter(platform::Collider& other) override;

private:
    platform::Sequence StaySolid();
};

// A food area: while the avatar stands in it, it may eat.
class FoodCollision : public platform::Behaviour<FoodCollision> {
public:
    FW_COMPONENT(FoodCollision)
    static void describe(platform::Operations<FoodCollision>& ops);

    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;
};

// A caged animal set free: it runs to its group's run point and is gone once there. It belongs to
// the cages, not to a mission, so the remove-all notification leaves it alone.
class CagedAnimalCollision : public platform::Behaviour<CagedAnimalCollision> {
public:
    FW_COMPONENT(CagedAnimalCollision)
    static void describe(platform::Operations<CagedAnimalCollision>& ops);

    platform::Ref<platform::NavMeshAgent> agent;
    platform::Ref<platform::Animation> animation;

    void awake() override;
    void update() override;
};

}  // namespace fw::game
