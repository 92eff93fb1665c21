/*
 * Turns touches by the avatar, and the arrival of walking agents, into reports to the mission
 * controller. Mission objects look up the controller and a sound by tag when they awake, and
 * subscribe a handler that takes them out of play when the controller clears the mission. A touch
 * is first filtered to the avatar, then gives its sound or effect, and is reported by message name
 * if it counts. Objects that leave for good drop their subscription before reporting. Barriers,
 * food areas and caged animals work without the controller.
 */
#include "missions/objective_scripts.h"

#include "missions/social_quests.h"

#include "platform/engine/device.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "world/avatar_parts.h"
#include "world/movement_modes.h"

namespace fw::game {

namespace {

using platform::Object;
using platform::Ref;

constexpr std::string_view kItemPickupTag = "AudioGameItemPickup";
constexpr std::string_view kChaserPickupTag = "AudioItemPickup";
constexpr std::string_view kCheckpointSoundTags[] = {"AudioItemPickup", "AudioItemPickup2", "AudioItemPickup3"};
constexpr std::string_view kCoinSoundTag = "AudioCoin1";
constexpr std::string_view kTreasureSoundTag = "AudioCoin2";

// A missing tagged object or audio source gives an empty reference, which play() skips, so a scene
// without the sound still works silently.
Ref<platform::AudioSource> taggedSound(const Object& self, std::string_view tag) {
    Object* holder = findTagged(self, tag);
    return Ref<platform::AudioSource>(holder ? holder->get<platform::AudioSource>() : nullptr);
}

void play(const Ref<platform::AudioSource>& sound) {
    if (sound) sound->play();
}

// One of the three pickup effects, uniformly.
std::int32_t drawEffect(platform::Device& device) {
    // The upper bound is excluded, so with three effects the draw gives 0, 1 or 2, each a valid
    // index into a full template list.
    return device.random().range(0, static_cast<std::int32_t>(kPickupEffects));
}

// The chosen pickup effect, created where the object stands, unrotated.
void showEffect(const Object& self, const std::vector<Ref<Object>>& effects, std::int32_t index) {
    // Covers an empty or short template list as well as an unset slot: the touch then simply shows
    // no effect.
    if (index < 0 || static_cast<std::size_t>(index) >= effects.size() || !effects[static_cast<std::size_t>(index)])
        return;
    if (platform::Scene* scene = self.scene())
        scene->instantiate(*effects[static_cast<std::size_t>(index)], self.position(), platform::Quat::identity());
}

// Finds the mission controller and listens to its remove-all notification while the object exists.
Ref<QuestController> joinMission(platform::Component& self, platform::ConnectionList& removal, std::function<void()> handler) {
    // Without a controller the object stays in the world but has no removal subscription, and the
    // empty reference makes later reports do nothing.
    QuestController* controller = missionControllerFor(self.object());
    if (!controller) {
        self.device().log().warning(self.object().name() + ": no mission controller in the scene.");
        return {};
    }
    // The handlers capture the component itself, so the connection is kept in the component's own
    // list and must not outlive it.
    removal.add(controller->RemoveAllObjects.connect(std::move(handler)));
    return Ref<QuestController>(controller);
}

// The report goes to whichever component of the controller's object counts it.
void report(const Ref<QuestController>& controller, std::string_view progress) {
    // Silent on purpose of the flow: joinMission() has already warned about a missing controller,
    // so only a message that nobody received is logged here.
    if (!controller) return;
    if (controller->object().sendMessage(progress) == 0)
        controller->device().log().warning(std::string("Nothing on the mission controller counts ") +
                                           std::string(progress) + ".");
}

// The avatar's movement mode, or 0 when it has no movement component.
std::int32_t movementMode(const Object& avatar) {
    // The fallback 0 differs from kJumpMode (4), so an avatar without the component is treated as
    // not jumping.
    const auto* modes = avatar.getInChildren<MovementModes>(true);
    return modes ? modes->mode : 0;
}

// The agent has no path left to walk: none pending, as close as it stops, and standing still or
// without a path.
bool arrived(const platform::NavigationAgent& a) {
    // With a stopping distance of 0.5, an agent 2.0 away has not arrived. At 0.3 it still has not
    // while it has a path and is moving; it arrives once its speed is exactly 0 or its path is
    // gone. A pending path rules out arrival, so an agent whose route is still being worked out is
    // not taken as finished.
    if (a.pathPending() || a.remainingDistance() > a.stoppingDistance) return false;
    return !a.hasPath() || a.velocity().length() == 0;
}

constexpr std::string_view kIntroCagesShownKey = "IntroCagesShown";

}  // namespace

// The tag is looked for on the collider's own object, so a collider on an untagged child of the
// avatar is not recognised.
bool isLocalAvatarCollider(const platform::Collider& other) {
    const Object& entering = other.object();
    return entering.compareTag(kPlayerTag) && isLocalAvatar(entering);
}

QuestController* missionControllerFor(const Object& self) {
    Object* holder = findTagged(self, kMissionControllerTag);
    return holder ? holder->get<QuestController>() : nullptr;
}

void removeNow(Object& object) {
    object.setActive(false);
    object.destroy();
}

// --- collectable item ----------------------------------------------------------------------------------

void FindObjectCollision::describe(platform::Operations<FindObjectCollision>& ops) {
    ops.field("missionController", &FindObjectCollision::missionController);
    ops.field("effectTemplates", &FindObjectCollision::effectTemplates);
    ops.field("effectIndex", &FindObjectCollision::effectIndex);
    ops.field("pickupSound", &FindObjectCollision::pickupSound);
    ops.field("objectIndex", &FindObjectCollision::objectIndex);
}

void FindObjectCollision::awake() {
    missionController = joinMission(*this, removal_, [this] { removeNow(object()); });
    effectIndex = drawEffect(device());
    pickupSound = taggedSound(object(), kItemPickupTag);
}

// The effect and sound come before the mission checks, so each touch by the avatar gets a response
// even when it does not count. A hidden object of a mission with a friend then reports there and
// returns, leaving its removal to the remove-all handler.
void FindObjectCollision::onTriggerEnter(platform::Collider& other) {
    if (!isLocalAvatarCollider(other)) return;
    showEffect(object(), effectTemplates, effectIndex);
    play(pickupSound);
    if (socialQuests) {
        // Both devices remove it when the report comes back to them.
        socialQuests->FoundObject(object().name(), objectIndex);
        return;
    }
    // While no mission runs the item only shows off, and stays.
    if (!missionController || !missionController->missionActive) return;
    // Unsubscribed before the report, so that if counting this item leads to a remove-all, the
    // handler does not also run on an object that is already leaving.
    removal_.clear();
    report(missionController, "Type1_Found");
    destroyObject();
}

// Has to run after awake(), which adds the single-player subscription that is cleared here. In the
// other order the object would end up listening to both missions.
void FindObjectCollision::joinSocialMission(SocialQuests& quests) {
    socialQuests = Ref<SocialQuests>(&quests);
    removal_.clear();
    removal_.add(quests.RemoveAllObjects.connect([this] { removeNow(object()); }));
}

// --- chaser --------------------------------------------------------------------------------------------

void ChaseObjectCollision::describe(platform::Operations<ChaseObjectCollision>& ops) {
    ops.field("missionController", &ChaseObjectCollision::missionController);
    ops.field("agent", &ChaseObjectCollision::agent);
    ops.field("animation", &ChaseObjectCollision::animation);
    ops.field("effectIndex", &ChaseObjectCollision::effectIndex);
    ops.field("effectTemplates", &ChaseObjectCollision::effectTemplates);
    ops.field("pickupSound", &ChaseObjectCollision::pickupSound);
}

void ChaseObjectCollision::awake() {
    agent = Ref<platform::NavMeshAgent>(object().get<platform::NavMeshAgent>());
    animation = Ref<platform::Animation>(object().get<platform::Animation>());
    effectIndex = drawEffect(device());
    pickupSound = taggedSound(object(), kChaserPickupTag);
    missionController = joinMission(*this, removal_, [this] {
        // Marked as gone because a destroyed object can still be updated or touched until the
        // frame ends, and that must not count as a chase or an escape.
        gone_ = true;
        object().destroy();
    });
    // Either the animation component or the running clip may be missing; the chaser then just runs
    // without the faster clip.
    if (animation)
        if (platform::AnimationState* run = animation->state(kChaserRunClip)) run->speed = kChaserRunSpeed;
}

// The flag is set before anything else happens, so a second touch, or an arrival in update(),
// cannot count the same chaser again.
void ChaseObjectCollision::onTriggerEnter(platform::Collider& other) {
    if (gone_ || !isLocalAvatarCollider(other)) return;
    gone_ = true;
    play(pickupSound);
    showEffect(object(), effectTemplates, effectIndex);
    removal_.clear();
    report(missionController, "Type2_Chased");
    // Touched once, counted once.
    if (auto* box = object().get<platform::BoxCollider>()) box->setEnabled(false);
    destroyObject();
}

void ChaseObjectCollision::update() {
    // A chaser without an agent can never arrive, so it can be chased but not escape.
    if (gone_ || !agent) return;
    if (!arrived(agent->agent)) return;
    // It got away.
    gone_ = true;
    removal_.clear();
    device().log().info("calling quest failed");
    if (missionController) {
        // Raised before the message goes out, so the failure check already sees this escape in the
        // count.
        ++missionController->escapedCount;
        report(missionController, "CheckQuestFailed");
    }
    destroyObject();
}

// --- coin or treasure ----------------------------------------------------------------------------------

void BlitzCollision::describe(platform::Operations<BlitzCollision>& ops) {
    ops.field("missionController", &BlitzCollision::missionController);
    ops.field("effectTemplates", &BlitzCollision::effectTemplates);
    ops.field("effectIndex", &BlitzCollision::effectIndex);
    ops.field("pickupSound", &BlitzCollision::pickupSound);
}

void BlitzCollision::awake() {
    missionController = joinMission(*this, removal_, [this] { object().destroy(); });
    effectIndex = drawEffect(device());
    // The name decides the sound here and the report in onTriggerEnter(), so a coin must carry its
    // final name before it awakes. Anything not named exactly "BlitzCoin(Clone)" sounds and counts
    // as a treasure.
    pickupSound = taggedSound(object(), object().name() == kBlitzCoinName ? kCoinSoundTag : kTreasureSoundTag);
}

void BlitzCollision::onTriggerEnter(platform::Collider& other) {
    if (!isLocalAvatarCollider(other)) return;
    showEffect(object(), effectTemplates, effectIndex);
    play(pickupSound);
    // Outside a running mission the coin or treasure has given its effect and sound by now, and
    // stays in place to be touched again.
    if (!missionController || !missionController->missionActive) return;
    removal_.clear();
    report(missionController, object().name() == kBlitzCoinName ? "Type6_BlitzCoinHit" : "Type6_BlitzTreasureHit");
    destroyObject();
}

// --- checkpoint ----------------------------------------------------------------------------------------

void ObstaclePathCollision::describe(platform::Operations<ObstaclePathCollision>& ops) {
    ops.field("missionController", &ObstaclePathCollision::missionController);
    ops.field("pickupSound", &ObstaclePathCollision::pickupSound);
}

void ObstaclePathCollision::awake() {
    // Hidden rather than destroyed, and the subscription is kept, because a checkpoint is used
    // again when its course is next shown.
    missionController = joinMission(*this, removal_, [this] { object().setActive(false); });
    // Half the checkpoints chime with the first sound, a quarter each with the other two.
    std::size_t sound = 0;
    if (device().random().range(0, 2) != 0) sound = device().random().range(0, 2) == 0 ? 1 : 2;
    pickupSound = taggedSound(object(), kCheckpointSoundTags[sound]);
}

void ObstaclePathCollision::onTriggerEnter(platform::Collider& other) {
    if (!isLocalAvatarCollider(other)) return;
    play(pickupSound);
    // The sound has already played, so a checkpoint already passed still chimes. One without a
    // ring or marker chimes too but never reports.
    Object* ring = object().child(0);
    Object* marker = ring ? ring->child(0) : nullptr;
    if (!marker) return;
    // The marker goes out once passed: the checkpoint counts again only when its course is shown again.
    if (marker->activeSelf()) report(missionController, "Type3_Obstacle");
    marker->setActive(false);
}

// --- jump obstacle -------------------------------------------------------------------------------------

void JumpObstacleCollision::describe(platform::Operations<JumpObstacleCollision>& ops) {
    ops.field("missionController", &JumpObstacleCollision::missionController);
    ops.field("box", &JumpObstacleCollision::box);
    ops.field("jumpedRecently", &JumpObstacleCollision::jumpedRecently);
    ops.field("counted", &JumpObstacleCollision::counted);
    ops.field("stayVisible", &JumpObstacleCollision::stayVisible);
    // The name must match the one given to invoke() in onTriggerEnter(), which clears the flag
    // after the delay.
    ops.bind("ResetJumped", &JumpObstacleCollision::ResetJumped);
}

void JumpObstacleCollision::awake() {
    jumpedRecently = false;
    counted = false;
    missionController = joinMission(*this, removal_, [this] {
        // With stayVisible set, the obstacle remains standing when the mission's objects are
        // removed.
        if (!stayVisible) object().setActive(false);
    });
    box = Ref<platform::BoxCollider>(object().get<platform::BoxCollider>());
}

// Runs each time the obstacle is activated, which is what lets it count again when its course is
// shown anew.
void JumpObstacleCollision::onEnable() {
    jumpedRecently = false;
    counted = false;
}

// Take a jump at 0 s: it passes, is reported during an active obstacle course, and sets both
// flags. A touch at 1 s makes the box solid even in jump mode, as jumpedRecently is still set. A
// jump at 2.5 s passes again, because the flag was cleared at 2 s, but is not reported, because
// counted stays set until the next activation.
void JumpObstacleCollision::onTriggerEnter(platform::Collider& other) {
    if (!isLocalAvatarCollider(other)) return;
    if (movementMode(other.object()) != kJumpMode || jumpedRecently) {
        startSequence(StaySolid());
        return;
    }
    jumpedRecently = true;
    invoke("ResetJumped", kJumpResetSeconds);
    const QuestController* c = missionController.get();
    if (c && c->missionKind == static_cast<std::int32_t>(QuestKind::ObstacleCourse) && c->missionActive && !counted) {
        report(missionController, "Type3_Jump");
        counted = true;
    }
}

void JumpObstacleCollision::ResetJumped() { jumpedRecently = false; }

// Turning the trigger off makes the box block the avatar for one second. The reference is tested
// again after the wait, since the collider may have gone in the meantime.
platform::Sequence JumpObstacleCollision::StaySolid() {
    if (box) box->isTrigger = false;
    co_await platform::seconds(kSolidSeconds);
    if (box) box->isTrigger = true;
}

// --- jump-only barrier ---------------------------------------------------------------------------------

void JumpTarget::describe(platform::Operations<JumpTarget>& ops) { ops.field("box", &JumpTarget::box); }

void JumpTarget::awake() {
    // A box that was already assigned is kept; the object's own collider is only the fallback.
    if (!box) box = Ref<platform::BoxCollider>(object().get<platform::BoxCollider>());
}

void JumpTarget::onTriggerEnter(platform::Collider& other) {
    // An avatar in jump mode leaves the box a trigger and goes through. Any other mode, including
    // the 0 of an avatar without a movement component, starts the solid second.
    if (!other.object().compareTag(kPlayerTag) || movementMode(other.object()) == kJumpMode) return;
    startSequence(StaySolid());
}

platform::Sequence JumpTarget::StaySolid() {
    if (box) box->isTrigger = false;
    co_await platform::seconds(kSolidSeconds);
    if (box) box->isTrigger = true;
}

// --- food area -----------------------------------------------------------------------------------------

void FoodCollision::describe(platform::Operations<FoodCollision>&) {}

void FoodCollision::onTriggerEnter(platform::Collider& other) {
    if (!isLocalAvatarCollider(other)) return;
    // The state lives on the avatar's movement component, not on the area, and onTriggerExit()
    // clears the same flag there.
    if (auto* modes = other.object().getInChildren<MovementModes>(true)) modes->foodHere = true;
}

void FoodCollision::onTriggerExit(platform::Collider& other) {
    if (!isLocalAvatarCollider(other)) return;
    if (auto* modes = other.object().getInChildren<MovementModes>(true)) modes->foodHere = false;
}

// --- escaping caged animal -----------------------------------------------------------------------------

void CagedAnimalCollision::describe(platform::Operations<CagedAnimalCollision>& ops) {
    ops.field("agent", &CagedAnimalCollision::agent);
    ops.field("animation", &CagedAnimalCollision::animation);
}

void CagedAnimalCollision::awake() {
    agent = Ref<platform::NavMeshAgent>(object().get<platform::NavMeshAgent>());
    animation = Ref<platform::Animation>(object().get<platform::Animation>());
}

void CagedAnimalCollision::update() {
    // Before the cages' introduction has been shown the animals only stand in them.
    if (!agent || !device().plainPrefs().hasKey(kIntroCagesShownKey)) return;
    // Arrival only removes the animal; nothing is reported, as no mission counts it.
    if (arrived(agent->agent)) destroyObject();
}

}  // namespace fw::game
