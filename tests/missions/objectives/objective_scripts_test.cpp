// The objective scripts on a small fixture: a mission controller, a trail step or two, and avatars
// touching them, this device's own or another player's.

#include "missions/objective_scripts.h"

#include <gtest/gtest.h>

#include <memory>

#include "gamekit/game_state.h"
#include "missions/quest_objectives.h"
#include "support/device_frames.h"
#include "platform/engine/network_view.h"
#include "world/movement_modes.h"

namespace fw::game {
namespace {

using platform::Object;
using platform::Scene;
using platform::testing::frames;

// Raw pointers are used for objects the tests expect to outlive the action. The item, coin and
// treasure are held by Ref because they can be destroyed, after which a Ref reads empty where a
// raw pointer would dangle.
struct Fixture {
    std::unique_ptr<platform::Device> device;
    QuestController* controller = nullptr;
    Object* mine = nullptr;
    Object* theirs = nullptr;
    Object* checkpoint = nullptr;
    Object* marker = nullptr;
    JumpObstacleCollision* obstacle = nullptr;
    JumpTarget* barrier = nullptr;
    platform::Ref<FindObjectCollision> item;
    platform::Ref<BlitzCollision> coin;
    platform::Ref<BlitzCollision> treasure;

    platform::Collider& collider(Object* avatar) const { return *avatar->get<platform::Collider>(); }
    // Works only for objects made by avatar() below, which adds the MovementModes component; the
    // result of get is not checked.
    void setMode(Object* avatar, std::int32_t mode) const { avatar->get<MovementModes>()->mode = mode; }
};

// Builds the least an objective script needs to judge a touch: the Player tag, a collider, a
// network view telling whose avatar it is, and a movement mode.
Object& avatar(Scene& s, std::string name, std::int32_t owner, bool isMine) {
    Object& o = s.create(std::move(name));
    o.setTag("Player");
    o.add<platform::BoxCollider>();
    o.add<platform::NetworkView>().assign(owner, owner, isMine);
    o.add<MovementModes>();
    return o;
}

// The collider starts as a trigger, so it can be walked through. Scripts block the way by turning
// isTrigger off, which is what the tests watch.
platform::BoxCollider& trigger(Object& o) {
    auto& box = o.add<platform::BoxCollider>();
    box.isTrigger = true;
    return box;
}

// Online play: only `mine` is this device's avatar.
Fixture fixture() {
    // Returned by value without harm to the pointers: they lead to objects in the device, and the
    // device itself is only handed over, not copied.
    Fixture f;
    f.device = platform::testing::deviceWithScene([&f](Scene& s) {
        Object& holder = s.create("QuestController");
        holder.setTag("QuestController");
        f.controller = &holder.add<QuestController>();
        holder.add<QuestObjectives>().missionController = f.controller;

        f.mine = &avatar(s, "Mine", 1, true);
        f.theirs = &avatar(s, "Theirs", 2, false);

        f.checkpoint = &s.create("Checkpoint1");
        trigger(*f.checkpoint);
        f.checkpoint->add<ObstaclePathCollision>();
        // The marker sits two levels down, as Checkpoint1, Ring, Marker. Its active flag is what
        // tells whether the checkpoint can be counted.
        Object& ring = s.create("Ring", f.checkpoint);
        f.marker = &s.create("Marker", &ring);

        Object& jump = s.create("JumpObstacle1");
        trigger(jump);
        f.obstacle = &jump.add<JumpObstacleCollision>();

        Object& gate = s.create("JumpGate");
        trigger(gate);
        f.barrier = &gate.add<JumpTarget>();

        Object& item = s.create("Item");
        trigger(item);
        f.item = &item.add<FindObjectCollision>();

        // Coin and treasure carry the same script and are set up alike except for their names, yet
        // they score differently.
        Object& coin = s.create(std::string(kBlitzCoinName));
        trigger(coin);
        f.coin = &coin.add<BlitzCollision>();
        Object& treasure = s.create("BlitzTreasure(Clone)");
        trigger(treasure);
        f.treasure = &treasure.add<BlitzCollision>();
    });
    f.device->state<GameState>().OfflinePlay = false;
    frames(*f.device, 1);
    // A trail in progress, its countdown already running.
    f.controller->missionActive = true;
    f.controller->missionKind = static_cast<std::int32_t>(QuestKind::ObstacleCourse);
    // Longer than the two checkpoints that a test here counts at most, so a trail is not completed
    // by accident.
    f.controller->courseLength = 10;
    f.controller->timerRunning = true;
    return f;
}

TEST(ObjectiveScripts, AnotherPlayersAvatarCollectsAndChecksNothingHere) {
    Fixture f = fixture();
    // The handlers are called directly with a collider, so no avatar has to be moved and the
    // result does not depend on physics steps.
    f.checkpoint->get<ObstaclePathCollision>()->onTriggerEnter(f.collider(f.theirs));
    f.item->onTriggerEnter(f.collider(f.theirs));
    f.coin->onTriggerEnter(f.collider(f.theirs));
    f.controller->missionKind = static_cast<std::int32_t>(QuestKind::FindObjects);
    frames(*f.device, 1);
    EXPECT_EQ(f.controller->checkpointCount, 0);
    EXPECT_EQ(f.controller->foundCount, 0);
    EXPECT_EQ(f.controller->blitzScore, 0);
    EXPECT_TRUE(f.marker->activeSelf());
    // Checked after a frame has run, because a collected object disappears by the next frame; a
    // Ref that is still filled shows that nothing was collected.
    EXPECT_TRUE(f.item);
}

TEST(ObjectiveScripts, ACheckpointCountsOnceUntilItsMarkerShowsAgain) {
    Fixture f = fixture();
    auto* script = f.checkpoint->get<ObstaclePathCollision>();
    script->onTriggerEnter(f.collider(f.mine));
    // The first touch hid the marker, so this one adds nothing. Once the marker is shown again,
    // the third touch brings the count to 2.
    script->onTriggerEnter(f.collider(f.mine));
    EXPECT_EQ(f.controller->checkpointCount, 1);
    EXPECT_FALSE(f.marker->activeSelf());
    f.marker->setActive(true);
    script->onTriggerEnter(f.collider(f.mine));
    EXPECT_EQ(f.controller->checkpointCount, 2);
}

TEST(ObjectiveScripts, WalkingIntoAJumpObstacleBlocksForASecondAndCountsNothing) {
    Fixture f = fixture();
    // A mode other than kJumpMode, so the obstacle treats the touch as walking and closes.
    f.setMode(f.mine, 1);
    f.obstacle->onTriggerEnter(f.collider(f.mine));
    EXPECT_FALSE(f.obstacle->box->isTrigger);
    EXPECT_EQ(f.controller->checkpointCount, 0);
    frames(*f.device, 55);
    EXPECT_TRUE(f.obstacle->box->isTrigger);
}

// Follows two separate memories of the obstacle: jumpedRecently, which wears off with time, and
// counted, which lasts until the object is activated again.
TEST(ObjectiveScripts, AJumpCountsOncePerActivationOfTheCourse) {
    Fixture f = fixture();
    f.setMode(f.mine, kJumpMode);
    f.obstacle->onTriggerEnter(f.collider(f.mine));
    EXPECT_EQ(f.controller->checkpointCount, 1);
    EXPECT_TRUE(f.obstacle->box->isTrigger);

    // Straight back through: the last jump still holds, so it blocks.
    f.obstacle->onTriggerEnter(f.collider(f.mine));
    EXPECT_FALSE(f.obstacle->box->isTrigger);
    // Twice the wait of the walking test, enough for both the block and the memory of the jump to
    // run out.
    frames(*f.device, 110);
    EXPECT_FALSE(f.obstacle->jumpedRecently);
    EXPECT_TRUE(f.obstacle->box->isTrigger);

    // Jumped again later: it passes but counts no more.
    f.obstacle->onTriggerEnter(f.collider(f.mine));
    EXPECT_TRUE(f.obstacle->box->isTrigger);
    EXPECT_EQ(f.controller->checkpointCount, 1);

    // Shown again with its course: it counts once more.
    f.obstacle->object().setActive(false);
    f.obstacle->object().setActive(true);
    f.obstacle->onTriggerEnter(f.collider(f.mine));
    EXPECT_EQ(f.controller->checkpointCount, 2);
}

TEST(ObjectiveScripts, AJumpOutsideATrailMissionCountsNothing) {
    Fixture f = fixture();
    // Only the kind of mission differs from the test before; the mission stays active and the
    // timer keeps running.
    f.controller->missionKind = static_cast<std::int32_t>(QuestKind::FindObjects);
    f.setMode(f.mine, kJumpMode);
    f.obstacle->onTriggerEnter(f.collider(f.mine));
    EXPECT_EQ(f.controller->checkpointCount, 0);
    // The jump is not used up either, so the obstacle can still count once a trail runs.
    EXPECT_FALSE(f.obstacle->counted);
}

TEST(ObjectiveScripts, AJumpOnlyBarrierStopsAnyAvatarThatIsNotJumping) {
    Fixture f = fixture();
    // Another player's avatar is used on purpose: the barrier closes for it as well, while
    // collecting and counting ignore such avatars.
    f.setMode(f.theirs, 2);
    f.barrier->onTriggerEnter(f.collider(f.theirs));
    EXPECT_FALSE(f.barrier->box->isTrigger);
    frames(*f.device, 55);
    EXPECT_TRUE(f.barrier->box->isTrigger);
    f.setMode(f.mine, kJumpMode);
    f.barrier->onTriggerEnter(f.collider(f.mine));
    EXPECT_TRUE(f.barrier->box->isTrigger);
}

TEST(ObjectiveScripts, ACoinScoresOneAndATreasureTen) {
    Fixture f = fixture();
    f.controller->missionKind = static_cast<std::int32_t>(QuestKind::CoinBlitz);
    f.coin->onTriggerEnter(f.collider(f.mine));
    EXPECT_EQ(f.controller->blitzScore, 1);
    f.treasure->onTriggerEnter(f.collider(f.mine));
    // The scores add up: 1 for the coin and 10 for the treasure make 11.
    EXPECT_EQ(f.controller->blitzScore, 11);
    frames(*f.device, 1);
    EXPECT_FALSE(f.coin);
    EXPECT_FALSE(f.treasure);
}

TEST(ObjectiveScripts, RemovalHidesCheckpointsAndObstaclesUnlessTheyStayVisible) {
    Fixture f = fixture();
    // Added after the fixture ran its frame, so it gets a frame of its own before the removal is
    // fired.
    Object& kept = f.device->activeScene()->create("JumpObstacle2");
    trigger(kept);
    kept.add<JumpObstacleCollision>().stayVisible = true;
    frames(*f.device, 1);
    f.controller->FireRemoveAllObjects();
    frames(*f.device, 1);
    EXPECT_FALSE(f.checkpoint->activeSelf());
    EXPECT_FALSE(f.obstacle->object().activeSelf());
    EXPECT_TRUE(kept.activeSelf());
    EXPECT_FALSE(f.item);  // destroyed
}

// Two conditions have to hold before the animal goes: the stored IntroCagesShown flag is set, and
// the agent has arrived. Each step below changes one of them.
TEST(ObjectiveScripts, AFreedAnimalIsGoneOnceItReachesItsRunPoint) {
    platform::Ref<CagedAnimalCollision> animal;
    auto d = platform::testing::deviceWithScene([&](Scene& s) {
        Object& o = s.create("Parasaur");
        o.add<platform::NavMeshAgent>();
        animal = &o.add<CagedAnimalCollision>();
    });
    frames(*d, 2);
    EXPECT_TRUE(animal);  // the cages' introduction not yet shown: it stays

    d->plainPrefs().setInt("IntroCagesShown", 1);
    // Given right after the flag is set, so that the animal has somewhere to go. Ten frames do not
    // suffice to cover the 30 units.
    animal->agent->setDestination(animal->object().position() + platform::Vec3{30, 0, 0});
    frames(*d, 10);
    EXPECT_TRUE(animal);  // still running
    // Told to stop where it is: once it stands still it has arrived.
    animal->agent->setDestination(animal->agent->agent.position());
    frames(*d, 100);
    EXPECT_FALSE(animal);
}

}  // namespace
}  // namespace fw::game
