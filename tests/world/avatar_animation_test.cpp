/*
 * Drives avatars frame by frame and checks which clips play, how they blend and what happens to
 * the model. The local avatar is steered through a held stick, button clicks or a mode written
 * straight into its modes. Another player's copy gets its mode and still flag from a streamed
 * state instead. The last part puts the random clip players on a bare object without an avatar. In
 * every group the input comes first and frames have to pass before the clips are read, because the
 * components act on it as the device advances.
 */
#include "world/avatar_animation.h"

#include <gtest/gtest.h>

#include "world/avatar_test_support.h"
#include "world/random_clip_players.h"

namespace fw::game {
namespace {

using platform::Object;
using platform::Quat;
using platform::Vec3;
using testing::AvatarWorld;

// Takes the list by value, so a test can write its clips as literals and get back ones whose speed
// and angle have been worked out from their velocity. The choice compares those derived values, so
// unprepared clips would not do.
std::vector<MoveAnimation> prepared(std::vector<MoveAnimation> clips) {
    for (auto& c : clips) c.prepare();
    return clips;
}

// The vertical part is left out: {3, 5, 3} gives sqrt(9 + 9), about 4.24, and not sqrt(43). Equal
// x and z make the angle 45 degrees, measured from straight ahead.
TEST(MoveAnimation, PreparedFromTheGroundVelocity) {
    MoveAnimation m{"strafe", {3, 5, 3}};
    m.prepare();
    EXPECT_NEAR(m.speed, std::sqrt(18.0f), 1e-5f);
    EXPECT_NEAR(m.angle, 45, 1e-4f);
}

// Clips are chosen by how far their angle and speed lie from those asked for. The result is an
// index into the list, and a current clip of -1 means that none is playing.
TEST(MoveAnimation, ClipChoiceByCost) {
    const auto clips = prepared({{"run", {0, 0, 4}}, {"walk", {0, 0, 2}}, {"back", {0, 0, -2}}});
    struct Case {
        float angle, speed;
        int current;
        int chosen;
    };
    // Speed 3 is 1 away from both run (4) and walk (2). At 3.05 run is nearer, 0.95 against 1.05,
    // yet a playing walk is kept; at 3.3 the gap of 0.7 against 1.3 outweighs its discount. This
    // keeps a speed near the middle from flipping the clip back and forth. Angles wrap: -170 is 10
    // degrees from the backward clip's 180, not 350.
    for (const Case& c : {Case{0, 7, -1, 0}, Case{0, 2, -1, 1}, Case{0, 3, -1, 0},  // equal costs: the first wins
                          Case{0, 3, 1, 1},                                      // the clip playing gets a discount
                          Case{0, 3.05f, 1, 1}, Case{0, 3.3f, 1, 0}, Case{180, 2, 0, 2}, Case{-170, 2, -1, 2}}) {
        EXPECT_EQ(chooseMoveAnimation(clips, c.angle, c.speed, c.current), c.chosen)
            << "angle " << c.angle << " speed " << c.speed << " current " << c.current;
    }
    // An empty list gives -1 rather than an index that would be out of range.
    EXPECT_EQ(chooseMoveAnimation({}, 0, 1, -1), -1);
}

// The move clips share layer 1, while idle and die sit above them on layer 2. The land clip stays
// on layer 0 because this model does not fly.
TEST(AvatarAnimation, LocalAvatarSetsUpItsLayersAndBlendsWhileMoving) {
    AvatarWorld w;
    auto& clips = w.clips();
    EXPECT_EQ(clips.state("run")->layer, 1);
    EXPECT_EQ(clips.state("walk")->layer, 1);
    EXPECT_EQ(clips.state("idle")->layer, 2);
    EXPECT_EQ(clips.state("die")->layer, 2);
    EXPECT_FALSE(clips.state("die")->enabled);
    EXPECT_EQ(clips.state("land")->layer, 0) << "only flying models land";

    // Thirty frames give the speed time to settle and the weights time to blend, hence the
    // tolerances instead of exact values.
    w.hold(0, 1);
    w.frames(30);
    auto& anim = *w.model().get<AvatarAnimation>();
    EXPECT_NEAR(anim.speed, 2, 0.05f);
    EXPECT_EQ(anim.best, 1) << "walking speed picks the walk clip";
    EXPECT_GT(clips.state("walk")->weight, 0.9f);
    EXPECT_LT(anim.idleWeight, 0.05f);
    // The stick is still held, so only the mode changes: the same push now moves the avatar faster
    // and the best clip goes from index 1 (walk) to index 0 (run).
    w.click("SpeedUpButton");
    w.frames(30);
    EXPECT_EQ(anim.best, 0);
    EXPECT_GT(clips.state("run")->weight, 0.9f);
}

// The walk has to be under way before the stick is let go, otherwise idle would be playing from
// the start and no fade would be tested. With no move clip wanted, best goes back to -1.
TEST(AvatarAnimation, StoppingInSlowModeFadesToIdle) {
    AvatarWorld w;
    w.hold(0, 1);
    w.frames(30);
    w.hold(0, 0);
    w.frames(30);
    EXPECT_TRUE(w.clips().isPlaying("idle"));
    EXPECT_GT(w.clips().state("idle")->weight, 0.9f);
    EXPECT_EQ(w.model().get<AvatarAnimation>()->best, -1);
}

// Each case gets a world of its own, so a clip left over from the mode before cannot satisfy the
// check.
TEST(AvatarAnimation, ActionModesPlayTheirClips) {
    struct Case {
        std::int32_t mode;
        const char* clip;
    };
    for (const Case& c : {Case{5, "eat"}, Case{6, "kick"}, Case{7, "rear"}, Case{16, "roar"}}) {
        AvatarWorld w;
        w.modes().mode = c.mode;
        w.frames(20);
        EXPECT_TRUE(w.clips().isPlaying(c.clip)) << c.clip;
    }
}

// One frame and 1.5 s fall short of the change at 1.55 s, so the model is still visible in mode
// 14. Another 0.1 s passes it and brings mode 15, and one more frame lets the animation act on
// that mode before visibility is read.
TEST(AvatarAnimation, DieClipPlaysOnceThenTheModelIsHidden) {
    AvatarWorld w;
    w.modes().Die();
    w.frames(1);
    EXPECT_TRUE(w.clips().isPlaying("die"));
    // The die clip is 1.6 s long; the dead mode follows 0.05 s before its end.
    w.seconds(1.5);
    EXPECT_EQ(w.modes().mode, 14);
    EXPECT_TRUE(w.model().get<platform::Renderer>()->visible);
    w.seconds(0.1);
    EXPECT_EQ(w.modes().mode, 15);
    w.frames(1);
    EXPECT_FALSE(w.model().get<platform::Renderer>()->visible);
}

// The rise is in the model's local position, up to 4 units above the avatar object. Letting go of
// the stick leads to mode 10, in which the land clip plays while the model comes back down to 0.
TEST(AvatarAnimation, FlyingModelRisesWhileFlying) {
    AvatarWorld w("PteroPrefab", true, "Ptero");
    EXPECT_EQ(w.clips().state("land")->layer, 2);
    w.hold(0, 1);
    w.seconds(0.5);
    w.click("SpeedUpButton");
    w.seconds(3);
    EXPECT_EQ(w.modes().mode, 3);
    EXPECT_NEAR(w.model().localPosition().y, 4, 0.01f);
    w.hold(0, 0);
    w.seconds(0.5);
    EXPECT_EQ(w.modes().mode, 10);
    EXPECT_TRUE(w.clips().isPlaying("land"));
    w.seconds(2.5);
    EXPECT_NEAR(w.model().localPosition().y, 0, 0.01f);
}

// The avatar is moved by hand and its rotation reset each frame, so it keeps facing ahead while it
// travels at 45 degrees. Terrain alignment is off because it writes the rotation too. The model's
// child 1 takes the 45 degree twist and that child's own child turns back by the same amount (315
// is -45), so what hangs below it still faces forward.
TEST(AvatarAnimation, LegsTwistTowardsTheWayOfTravel) {
    AvatarWorld w;
    auto& anim = *w.model().get<AvatarAnimation>();
    w.avatar->get<TerrainAlignment>()->setEnabled(false);
    // Sideways, to the right of where the avatar faces, at walking speed.
    for (int i = 0; i < 30; ++i) {
        w.avatar->setRotation(Quat::identity());
        w.avatar->translate({0.03f, 0, 0.03f});
        w.frames(1);
    }
    EXPECT_NEAR(anim.lowerBodyDelta, 45, 1.0f);
    EXPECT_NEAR(w.model().child(1)->localRotation().eulerAngles().y, 45, 1.0f);
    EXPECT_NEAR(w.model().child(1)->child(0)->localRotation().eulerAngles().y, 315, 1.0f);
}

// --- other players' copies ----------------------------------------------------------------------------

struct RemoteCopy {
    // The world is built without an avatar of its own, and the copy is then made with a view owned
    // by actor 2. The view is assigned before the first frame, so the components already find a
    // remote owner when they start. Storing the copy in the world's avatar makes model() and
    // clips() refer to it.
    explicit RemoteCopy(const char* templateName = "TrexPrefab", bool flies = false, const char* model = "Model")
        : w(templateName, flies, model, false, false) {
        copy = w.device->instantiate(templateName, {}, Quat::identity());
        copy->get<platform::NetworkView>()->assign(2001, 2, false);
        w.avatar = copy;
        w.frames(1);
    }
    // Hands the state directly to the stream component, with no network in between. The position
    // is the same in every call, so the clip follows from the mode and the still flag and not from
    // distance covered.
    void stream(std::int32_t mode, bool still) {
        AvatarState s;
        s.position = {0.001f, 0, 0};
        s.mode = mode;
        s.isStill = still;
        copy->get<AvatarStream>()->receive(s);
    }
    AvatarWorld w;
    Object* copy = nullptr;
};

// The still flag turns modes 1 and 3 into idle, but the actions 5, 7 and 16 play even when the
// copy stands still.
TEST(RemoteAnimation, PlaysOneClipPerMode) {
    struct Case {
        std::int32_t mode;
        bool still;
        const char* clip;
    };
    for (const Case& c : {Case{1, false, "walk"}, Case{3, false, "run"}, Case{6, false, "kick"}, Case{7, true, "rear"},
                          Case{5, true, "eat"}, Case{16, true, "roar"}, Case{1, true, "idle"}, Case{3, true, "idle"}}) {
        RemoteCopy r;
        r.stream(c.mode, c.still);
        r.w.frames(20);
        EXPECT_TRUE(r.w.clips().isPlaying(c.clip)) << "mode " << c.mode << (c.still ? " still" : " moving");
        EXPECT_EQ(r.w.clips().state("walk")->layer, 0) << "the copy keeps the clips as they are";
    }
}

// Mode 14 remains the last state received for the whole 2 s, longer than the 1.6 s clip, so a copy
// that restarted the clip whenever the mode said so would still be playing it.
TEST(RemoteAnimation, CopyDiesOnceAndHidesWhenDead) {
    RemoteCopy r;
    r.stream(14, true);
    r.w.frames(2);
    EXPECT_TRUE(r.w.clips().isPlaying("die"));
    r.w.seconds(2);
    EXPECT_FALSE(r.w.clips().isPlaying("die")) << "the die clip does not start again";
    r.stream(15, true);
    r.w.frames(2);
    EXPECT_FALSE(r.w.model().get<platform::Renderer>()->visible);
}

// A copy in mode 3 rises 2 units, half of the local avatar's 4, and mode 10 brings it down again.
TEST(RemoteAnimation, FlyingCopyRisesTwoUnits) {
    RemoteCopy r("PteroPrefab", true, "Ptero");
    r.stream(3, false);
    r.w.seconds(3);
    EXPECT_NEAR(r.w.model().localPosition().y, 2, 0.01f);
    r.stream(10, true);
    r.w.frames(2);
    EXPECT_TRUE(r.w.clips().isPlaying("land"));
    r.w.seconds(3);
    EXPECT_NEAR(r.w.model().localPosition().y, 0, 0.01f);
}

// --- random clip players ----------------------------------------------------------------------------

struct ClipPlayerRig {
    // The setup runs while the scene is being built, so the scripts have their clips before their
    // first frame. The name is captured as a pointer and must outlive the scene load, which string
    // literals do.
    template <typename Setup>
    explicit ClipPlayerRig(Setup setup, const char* name = "animal") {
        device = std::make_unique<platform::Device>();
        device->catalog().add("Test", [setup, name](platform::Scene& s) {
            Object& o = s.create(name);
            o.add<platform::Animation>();
            setup(o);
        });
        device->loadScene("Test");
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) device->advance(platform::kFixedStepMicros);
    }
    platform::Animation& anim() { return *device->activeScene()->findComponent<platform::Animation>(); }
    std::unique_ptr<platform::Device> device;
};

// Checking in ten rounds spread over 130 frames catches a player that falls silent after its first
// pass.
TEST(RandomIdleScript, OneClipReplaysForever) {
    ClipPlayerRig rig([](Object& o) { o.add<RandomIdleScript>().clips = {{"Idle01", 0.5f}}; });
    for (int i = 0; i < 10; ++i) {
        rig.frames(13);
        EXPECT_TRUE(rig.anim().isPlaying("Idle01")) << "round " << i;
    }
}

// Only the first clip is fixed; the order of the others is random, so the names are collected in a
// set. Comparing the whole set also shows that eat is not mixed in before Eat is called.
TEST(RandomIdleScript, PlaysEveryClipInARandomOrderAndStops) {
    ClipPlayerRig rig([](Object& o) {
        auto& p = o.add<RandomIdleScript>();
        p.clips = {{"a", 0.1f}, {"b", 0.1f}, {"c", 0.1f}};
        p.eatClip = {"eat", 1.0f};
    });
    EXPECT_TRUE(rig.anim().isPlaying("a")) << "the first clip comes first";
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        rig.frames(1);
        for (const auto& s : rig.anim().states())
            if (s.enabled) seen.insert(s.name);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
    auto& player = *rig.device->activeScene()->findComponent<RandomIdleScript>();
    player.Eat();
    rig.frames(20);
    EXPECT_TRUE(rig.anim().isPlaying("eat"));
    // Stopping needs some frames before nothing plays, whereas PlaySequence starts the first clip
    // within the call, so no frame follows it.
    player.StopSequence();
    rig.frames(20);
    EXPECT_FALSE(rig.anim().isPlaying());
    player.PlaySequence();
    EXPECT_TRUE(rig.anim().isPlaying("a"));
}

// Both rigs share one setup and differ only in the object's name, which alone decides whether the
// attack or the normal clips come first. PlayAttack then makes the other animal switch, and its
// idle clip must have ended 20 frames later.
TEST(MenuAnimalScript, TheAttackingAnimalStartsWithItsAttacks) {
    auto setup = [](Object& o) {
        auto& p = o.add<MenuAnimalScript>();
        p.normalClips = {{"idle", 0.5f}};
        p.attackClips = {{"bite", 0.5f}};
    };
    ClipPlayerRig attacker(setup, "dinoLT2");
    EXPECT_TRUE(attacker.anim().isPlaying("bite"));
    ClipPlayerRig other(setup, "dinoLT1");
    EXPECT_TRUE(other.anim().isPlaying("idle"));
    other.device->activeScene()->findComponent<MenuAnimalScript>()->PlayAttack();
    other.frames(20);
    EXPECT_TRUE(other.anim().isPlaying("bite"));
    EXPECT_FALSE(other.anim().isPlaying("idle"));
}

}  // namespace
}  // namespace fw::game
