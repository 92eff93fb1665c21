/*
 * Exercises small scene components that play sounds and animations, spawn and destroy objects,
 * guard a signal behind locks, or move and expire effects. Each test builds its scene in a
 * callback to deviceWithScene, keeps pointers to the components it needs, then drives them by
 * direct calls or by messages to their object. Time moves when frames() is called, at 0.02 s a
 * frame, so frame counts translate directly into clip positions and delays. Probe objects count
 * the signals that components send onward.
 */
#include <gtest/gtest.h>

#include "platform/engine/media.h"
#include "scenekit/effects.h"
#include "scenekit/lock.h"
#include "scenekit/play_animation.h"
#include "scenekit/play_sound.h"
#include "scenekit/spawn_object.h"
#include "scenekit/spawner.h"
#include "scenekit_test_support.h"

namespace fw::game {
namespace {

using platform::Animation;
using platform::AnimationState;
using platform::AudioSource;
using platform::makeClip;
using platform::Object;
using platform::Quat;
using platform::Ref;
using platform::Scene;
using platform::Vec2;
using platform::Vec3;
using platform::WrapMode;
using testing::deviceWithScene;
using testing::frames;
using testing::Probe;
using testing::to;

// --- sounds ------------------------------------------------------------------------------------------

TEST(PlaySound, PlaysItsSoundOnTheObjectsOwnSource) {
    AudioSource* source = nullptr;
    PlaySound* play = nullptr;
    auto d = deviceWithScene([&](Scene& s) {
        Object& o = s.create("Bell");
        source = &o.add<AudioSource>();
        // The source starts with a different clip, so finding "ding" on it later proves that the
        // component swapped the clip rather than just starting the source.
        source->clip = makeClip("hum", 1);
        play = &o.add<PlaySound>();
        play->sound = makeClip("ding", 1);
    });
    // The field was never assigned here: the component finds the source on its own object while
    // the scene is being set up.
    EXPECT_EQ(play->audioSource.get(), source);
    EXPECT_EQ(d->activeScene()->find("Bell")->sendMessage("OnSignal"), 1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clipName(), "ding");
}

// Owns the device, whose scene holds the two components. The raw pointers stay good when the
// struct is returned, because moving the unique_ptr does not move the device.
struct Creak {
    std::unique_ptr<platform::Device> device;
    AudioSource* source = nullptr;
    PlaySoundAndBack* door = nullptr;
};

// A door whose opening sound lasts 1 s and whose closing sound 1.2 s (with a silent tail).
Creak creak() {
    Creak c;
    c.device = deviceWithScene([&](Scene& s) {
        Object& o = s.create("Door");
        c.source = &o.add<AudioSource>();
        c.door = &o.add<PlaySoundAndBack>();
        c.door->sound = makeClip("open", 1.0f);
        c.door->soundReverse = makeClip("close", 1.2f);
    });
    return c;
}

TEST(PlaySoundAndBack, TheShorterClipGivesTheAudibleLength) {
    Creak c = creak();
    // The length is the smaller of the two clips, min(1.0, 1.2) = 1.0. Positions are mirrored
    // within it, so the silent tail of the closing sound does not shift the turning point.
    EXPECT_FLOAT_EQ(c.door->lengthWithoutTrailing, 1.0f);
}

TEST(PlaySoundAndBack, SignalledTwiceQuicklyPlaysBackFromWhereTheForwardClipGot) {
    Creak c = creak();
    c.door->OnSignal();
    EXPECT_EQ(c.source->clipName(), "open");
    EXPECT_FLOAT_EQ(c.source->time(), 0.0f);
    EXPECT_TRUE(c.source->isPlaying());
    frames(*c.device, 15);  // 0.3 s into the opening
    c.door->OnSignal();
    EXPECT_EQ(c.source->clipName(), "close");
    // The start position is mirrored: 1.0 - 0.3 = 0.7 s, leaving as much audible closing sound as
    // there was opening sound played.
    EXPECT_NEAR(c.source->time(), 0.7f, 1e-4f);
    EXPECT_TRUE(c.source->isPlaying());

    // Once the closing sound has ended, the next signal opens from the start.
    frames(*c.device, 30);
    // From 0.7 s, 30 frames add 0.6 s and reach 1.3 s, past the 1.2 s clip. With the source
    // stopped there is no position to mirror, so the next signal begins at 0.
    ASSERT_FALSE(c.source->isPlaying());
    c.door->OnSignal();
    EXPECT_EQ(c.source->clipName(), "open");
    EXPECT_NEAR(c.source->time(), 0.0f, 1e-4f);
}

TEST(PlaySoundAndBack, PlayAndPlayReverseChooseTheDirection) {
    Creak c = creak();
    c.door->OnPlay();
    frames(*c.device, 10);  // 0.2 s into the opening
    c.door->OnPlayReverse();
    EXPECT_EQ(c.source->clipName(), "close");
    // Mirrored from 0.2 s: 1.0 - 0.2 = 0.8 s.
    EXPECT_NEAR(c.source->time(), 0.8f, 1e-4f);
    c.door->OnPlay();
    EXPECT_EQ(c.source->clipName(), "open");
    // No frame has passed since the reversal, so mirroring again gives 1.0 - 0.8 = 0.2 s, the
    // point where the opening was interrupted.
    EXPECT_NEAR(c.source->time(), 0.2f, 1e-4f);
    // The flag holds the direction of the next plain signal, not that of the sound now playing, so
    // an explicit OnPlay leaves it set.
    EXPECT_TRUE(c.door->back) << "the next plain signal goes back again";
}

// --- animations --------------------------------------------------------------------------------------

TEST(PlayAnimation, PlaysTheNamedClip) {
    Animation* animation = nullptr;
    auto d = deviceWithScene([&](Scene& s) {
        Object& o = s.create("Flag");
        animation = &o.add<Animation>();
        animation->addClip("Wave", 1);
        o.add<PlayAnimation>().clip = "Wave";
    });
    d->activeScene()->find("Flag")->sendMessage("OnSignal");
    EXPECT_TRUE(animation->isPlaying("Wave"));
}

// Keeps the device alive alongside pointers into its scene, so a test must hold the whole struct
// for as long as it uses the clip or the component.
struct Gate {
    std::unique_ptr<platform::Device> device;
    AnimationState* clip = nullptr;
    PlayAnimationAndBack* gate = nullptr;
};

Gate gate() {
    Gate g;
    g.device = deviceWithScene([&](Scene& s) {
        Object& o = s.create("Gate");
        // WrapMode::Once makes the clip stop and disable itself at its end, which the test of a
        // finished clip relies on.
        g.clip = &o.add<Animation>().addClip("Open", 1.0f, WrapMode::Once);
        g.gate = &o.add<PlayAnimationAndBack>();
        g.gate->clip = "Open";
    });
    return g;
}

TEST(PlayAnimationAndBack, AlternatesDirectionTurningWhereTheClipHasGot) {
    Gate g = gate();
    g.gate->OnSignal();
    EXPECT_TRUE(g.clip->enabled);
    EXPECT_FLOAT_EQ(g.clip->speed, 1.0f);
    EXPECT_FLOAT_EQ(g.clip->weight, 1.0f);
    frames(*g.device, 20);  // 0.4 s open
    g.gate->OnSignal();
    EXPECT_FLOAT_EQ(g.clip->speed, -1.0f);
    // Unlike the paired sounds, a single clip serves both directions. Turning round flips the
    // speed and keeps the time, so 10 frames later it stands at 0.4 - 0.2 = 0.2 s.
    EXPECT_NEAR(g.clip->time, 0.4f, 1e-4f);
    frames(*g.device, 10);
    EXPECT_NEAR(g.clip->time, 0.2f, 1e-4f);
}

TEST(PlayAnimationAndBack, AFinishedClipPlaysBackFromItsEnd) {
    Gate g = gate();
    g.gate->OnSignal();
    frames(*g.device, 60);  // the opening ran out and rests at time 0
    ASSERT_FALSE(g.clip->enabled);
    g.gate->OnSignal();
    EXPECT_FLOAT_EQ(g.clip->speed, -1.0f);
    // Played backwards from time 0 the clip would have nothing left to show, so a stopped clip is
    // first moved to its end.
    EXPECT_FLOAT_EQ(g.clip->normalizedTime(), 1.0f);
    EXPECT_TRUE(g.clip->enabled);
}

TEST(PlayAnimationAndBack, PlayAndPlayReverseSetTheDirection) {
    Gate g = gate();
    g.gate->OnPlayReverse();
    EXPECT_FLOAT_EQ(g.clip->speed, -1.0f);
    // Asking twice for the same direction must not toggle it, which separates this call from
    // OnSignal.
    g.gate->OnPlayReverse();
    EXPECT_FLOAT_EQ(g.clip->speed, -1.0f);
    g.gate->OnPlay();
    EXPECT_FLOAT_EQ(g.clip->speed, 1.0f);
    // The component's own speed is the one the next plain signal will use, so after a forward play
    // it is already negative while the clip runs at +1.
    EXPECT_FLOAT_EQ(g.gate->speed, -1.0f);
}

// --- spawning ----------------------------------------------------------------------------------------

TEST(SpawnObject, SpawnsAtItselfAndSignalsOnceTheCopyIsGone) {
    SpawnObject* spawner = nullptr;
    Probe* probe = nullptr;
    auto d = deviceWithScene([&](Scene& s) {
        // The template lives outside the scene, so what later appears there is a copy made by the
        // spawner.
        s.device().templates().create("Egg");
        probe = &s.create("Nest").add<Probe>();
        Object& at = s.create("EggSpot");
        at.setPosition({3, 0, 4});
        at.setRotation(Quat::euler({0, 45, 0}));
        spawner = &at.add<SpawnObject>();
        spawner->objectToSpawn = Ref<Object>(s.device().templates().find("Egg"));
        spawner->onDestroyedSignals.receivers = {to(probe->object())};
    });
    // The enabled state doubles as the watching state: off until there is a copy to wait for, on
    // while it exists, and off again once its end has been signalled.
    EXPECT_FALSE(spawner->enabled());
    spawner->object().sendMessage("OnSignal");
    ASSERT_TRUE(spawner->spawned);
    EXPECT_EQ(spawner->spawned->name(), "Egg(Clone)");
    EXPECT_EQ(spawner->spawned->position(), (Vec3{3, 0, 4}));
    EXPECT_TRUE(spawner->enabled());

    frames(*d, 3);
    EXPECT_EQ(probe->signals(), 0);
    Spawner::Destroy(*d, *spawner->spawned);
    frames(*d, 3);
    EXPECT_EQ(probe->signals(), 1);
    EXPECT_FALSE(spawner->enabled());
}

TEST(SpawnObject, WithNobodyToTellItDoesNotWatch) {
    SpawnObject* spawner = nullptr;
    auto d = deviceWithScene([&](Scene& s) {
        s.device().templates().create("Egg");
        spawner = &s.create("EggSpot").add<SpawnObject>();
        spawner->objectToSpawn = Ref<Object>(s.device().templates().find("Egg"));
    });
    spawner->OnSignal();
    EXPECT_TRUE(spawner->spawned);
    // The receiver list is empty, so there is no one to signal and the component stays disabled
    // even though a copy was spawned.
    EXPECT_FALSE(spawner->enabled());
}

TEST(SpawnMultipleObjects, SpawnsAtEachChildInTurnThenSignalsWhenAllAreGone) {
    SpawnMultipleObjects* spawner = nullptr;
    Probe* probe = nullptr;
    auto d = deviceWithScene([&](Scene& s) {
        s.device().templates().create("Coin");
        probe = &s.create("Counter").add<Probe>();
        Object& row = s.create("CoinRow");
        // Distinct x positions, 0, 1 and 2, let the test tell which child each coin was spawned at
        // and so check the order.
        for (int i = 0; i < 3; ++i) s.create("Spot" + std::to_string(i), &row).setPosition({float(i), 0, 0});
        spawner = &row.add<SpawnMultipleObjects>();
        spawner->objectToSpawn = Ref<Object>(s.device().templates().find("Coin"));
        spawner->delayInBetween = 0.1f;
        spawner->onDestroyedSignals.receivers = {to(probe->object())};
    });
    spawner->OnSignal();
    // The first copy appears within the call itself. The others follow at 0.1 s intervals, which
    // is 5 frames each.
    ASSERT_EQ(spawner->spawned.size(), 1u);
    frames(*d, 5);
    EXPECT_EQ(spawner->spawned.size(), 2u);
    frames(*d, 5);
    ASSERT_EQ(spawner->spawned.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(spawner->spawned[i]->position(), (Vec3{float(i), 0, 0}));
    EXPECT_FALSE(spawner->enabled()) << "watching before the last wait was over";
    // A wait also follows the last copy, so watching begins after 15 frames rather than 10. Until
    // then the list is still being filled and must not be taken for finished.
    frames(*d, 5);
    EXPECT_TRUE(spawner->enabled());

    // Collecting the coins: the list loses one gone entry a frame, then the counter hears of it.
    std::vector<Ref<Object>> coins = spawner->spawned;
    // Deactivating a coin counts as its being gone, as destroying it would. The test works on a
    // copy of the list because the spawner removes entries from its own.
    coins[1]->setActive(false);
    frames(*d, 3);
    EXPECT_EQ(spawner->spawned.size(), 3u) << "only the first entry is checked";
    coins[0]->setActive(false);
    coins[2]->setActive(false);
    // The first entry goes in this frame, leaving the middle and last coins. Both are already
    // inactive, so they take one more frame each.
    frames(*d);
    EXPECT_EQ(spawner->spawned.size(), 2u);
    frames(*d, 2);
    EXPECT_TRUE(spawner->spawned.empty());
    // An empty list does not signal in the frame that empties it. The receivers hear of it within
    // the next two frames, and watching then stops.
    EXPECT_EQ(probe->signals(), 0);
    frames(*d, 2);
    EXPECT_EQ(probe->signals(), 1);
    EXPECT_FALSE(spawner->enabled());
}

TEST(DestroyObject, DestroysItsObjectAndThenHasNothingLeftToDestroy) {
    DestroyObject* destroyer = nullptr;
    auto d = deviceWithScene([&](Scene& s) { destroyer = &s.create("Trapdoor").add<DestroyObject>(); });
    // The rock is created after the scene has loaded, so the reference is filled in here and not
    // in the builder.
    Object& rock = d->activeScene()->create("Rock");
    destroyer->objectToDestroy = Ref<Object>(&rock);
    destroyer->OnSignal();
    frames(*d);
    // The reference turns false once its object is destroyed, and that is what lets the second
    // signal do nothing instead of reaching a dead object.
    EXPECT_FALSE(destroyer->objectToDestroy);
    destroyer->OnSignal();  // nothing left to destroy
}

// --- locks -------------------------------------------------------------------------------------------

TEST(LockedThing, SignalsOnlyWhenASignalArrivesAfterEveryLockIsOpen) {
    Lock* left = nullptr;
    Lock* right = nullptr;
    LockedThing* chest = nullptr;
    Probe* lid = nullptr;
    Probe* clicks = nullptr;
    auto d = deviceWithScene([&](Scene& s) {
        lid = &s.create("Lid").add<Probe>();
        clicks = &s.create("Clicks").add<Probe>();
        left = &s.create("LeftLock").add<Lock>();
        // Just the left lock has a receiver, so the click count follows that lock alone.
        left->unlockedSignal.receivers = {to(clicks->object())};
        right = &s.create("RightLock").add<Lock>();
        chest = &s.create("Chest").add<LockedThing>();
        chest->locks = {Ref<Lock>(left), Ref<Lock>(right)};
        chest->conditionalSignal.receivers = {to(lid->object())};
    });
    // Tried with both locks shut and then with one open. Neither attempt may be remembered, or
    // opening the right lock later would release the lid.
    chest->OnSignal();
    left->OnSignal();
    chest->OnSignal();
    frames(*d);
    EXPECT_EQ(lid->signals(), 0);
    EXPECT_EQ(clicks->signals(), 1);

    right->OnSignal();
    frames(*d);
    EXPECT_EQ(lid->signals(), 0) << "opening the last lock is not itself a signal to the chest";
    chest->OnSignal();
    frames(*d);
    EXPECT_EQ(lid->signals(), 1);

    // A lock announces its opening once; signalling it again must leave the click count at 1.
    left->OnSignal();  // already open
    frames(*d);
    EXPECT_EQ(clicks->signals(), 1);
}

// --- effects -----------------------------------------------------------------------------------------

TEST(SceneKitEffects, EmitParticlesAndShiftUVActOnTheirObject) {
    platform::ParticleEmitter* sparks = nullptr;
    platform::Renderer* belt = nullptr;
    ShiftUV* shift = nullptr;
    auto d = deviceWithScene([&](Scene& s) {
        Object& o = s.create("Conveyor");
        sparks = &o.add<platform::ParticleEmitter>();
        belt = &o.add<platform::Renderer>();
        o.add<EmitParticles>();
        shift = &o.add<ShiftUV>();
        shift->offsetVector = {0.25f, -0.5f};
    });
    // One message reaches both components on the object. The texture offset builds up with each
    // signal, 2 x (0.25, -0.5) = (0.5, -1.0), while emission simply stays on.
    d->activeScene()->find("Conveyor")->sendMessage("OnSignal");
    d->activeScene()->find("Conveyor")->sendMessage("OnSignal");
    EXPECT_TRUE(sparks->emitting);
    EXPECT_EQ(belt->textureOffset, (Vec2{0.5f, -1.0f}));
}

TEST(SceneKitEffects, StaticFollowerKeepsItsOffsetButNotTheTargetsTurn) {
    Object* target = nullptr;
    Object* follower = nullptr;
    auto d = deviceWithScene([&](Scene& s) {
        target = &s.create("Dino");
        target->setPosition({1, 0, 1});
        follower = &s.create("Shadow");
        follower->setPosition({1, 0.1f, 3});
        follower->add<StaticFollower>().target = Ref<Object>(target);
    });
    // The offset held from the start is (1, 0.1, 3) - (1, 0, 1) = (0, 0.1, 2). Added to the new
    // position it gives (10, 2.1, -3); had it turned with the target, the follower would end up
    // beside it along x.
    target->setPosition({10, 2, -5});
    target->setRotation(Quat::euler({0, 90, 0}));
    frames(*d);
    EXPECT_EQ(follower->position(), (Vec3{10, 2.1f, -3}));
    EXPECT_EQ(follower->rotation(), Quat::identity());
}

TEST(SceneKitEffects, ParticleMoveDriftsBackwardsEveryFrame) {
    Object* puff = nullptr;
    auto d = deviceWithScene([&](Scene& s) {
        puff = &s.create("Puff");
        puff->setRotation(Quat::euler({0, 90, 0}));  // facing +x: backwards is -x
        puff->add<ParticleMove>().speed = 0.5f;
    });
    frames(*d, 4);
    // Speed is a distance per frame, not per second: 4 frames x 0.5 = 2 units, whereas scaling by
    // time would give 0.04.
    EXPECT_NEAR(puff->position().x, -2.0f, 1e-5f);
    EXPECT_NEAR(puff->position().z, 0.0f, 1e-5f);
}

TEST(SceneKitEffects, DestroyEffectRemovesItsObjectAfterFourSeconds) {
    // A Ref is used because it can be tested after the object is destroyed, where a plain pointer
    // would dangle.
    Ref<Object> smoke;
    auto d = deviceWithScene([&](Scene& s) {
        Object& o = s.create("Smoke");
        o.add<DestroyEffect>();
        smoke = Ref<Object>(&o);
    });
    frames(*d, 200);  // 4 s
    EXPECT_TRUE(smoke);
    // A few extra frames give the delayed destruction room to take effect, so the test does not
    // depend on the exact frame.
    frames(*d, 3);
    EXPECT_FALSE(smoke);
}

}  // namespace
}  // namespace fw::game
