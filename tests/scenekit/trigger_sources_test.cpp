/*
 * Checks components that react to bodies entering and leaving a trigger volume at the origin.
 * Visitors are moved by setting their position, inside or 100 units away, and the physics has to
 * notice the change while frames run. The doorway tests then read the zone's list of occupants and
 * the lamps its signals reach; the sound tests read how often the source was played.
 */
#include <gtest/gtest.h>

#include "platform/engine/media.h"
#include "platform/engine/physics_system.h"
#include "scenekit/play_sound.h"
#include "scenekit/trigger_on_presence.h"
#include "scenekit_test_support.h"

namespace fw::game {
namespace {

using platform::AudioSource;
using platform::BoxCollider;
using platform::Object;
using platform::RigidBody;
using platform::Scene;
using platform::Vec3;
using testing::deviceWithScene;
using testing::frames;
using testing::Probe;
using testing::to;

constexpr Vec3 kInside{0, 0, 0};
constexpr Vec3 kFarAway{100, 0, 0};

// A body with a solid (or trigger) box, standing far from everything.
Object& walker(Scene& s, std::string name, bool trigger = false) {
    Object& o = s.create(std::move(name));
    o.setPosition(kFarAway);
    auto& body = o.add<RigidBody>();
    // Without gravity or terrain the body stays where a test puts it, so only setPosition brings
    // it in or out of the volume.
    body.useGravity = false;
    body.useTerrain = false;
    o.add<BoxCollider>().isTrigger = trigger;
    return o;
}

struct Doorway {
    std::unique_ptr<platform::Device> device;
    TriggerOnPresence* zone = nullptr;
    Probe* entered = nullptr;
    Probe* left = nullptr;
    Object* a = nullptr;
    Object* b = nullptr;
    Object* sensor = nullptr;
};

// An automatic door: a presence volume at the origin telling a lamp who came and who went.
Doorway doorway() {
    Doorway w;
    w.device = deviceWithScene([&](Scene& s) {
        w.entered = &s.create("EnterLamp").add<Probe>();
        w.left = &s.create("ExitLamp").add<Probe>();
        Object& zone = s.create("Doorway");
        zone.add<BoxCollider>().isTrigger = true;
        w.zone = &zone.add<TriggerOnPresence>();
        w.zone->enterSignals.receivers = {to(w.entered->object())};
        w.zone->exitSignals.receivers = {to(w.left->object())};
        w.a = &walker(s, "Rex");
        w.b = &walker(s, "Tika");
        w.sensor = &walker(s, "Sensor", true);
    });
    return w;
}

TEST(TriggerOnPresence, TwoVisitorsEnterOnceAndExitWhenTheSecondLeaves) {
    Doorway w = doorway();
    EXPECT_FALSE(w.zone->enabled());
    w.a->setPosition(kInside);
    // Two frames follow each move because a signal with no delay still arrives a frame after it is
    // sent.
    frames(*w.device, 2);
    EXPECT_EQ(w.entered->signals(), 1);
    EXPECT_TRUE(w.zone->enabled());
    w.b->setPosition(kInside);
    frames(*w.device, 2);
    EXPECT_EQ(w.entered->signals(), 1);
    // The second visitor is recorded although no signal was sent for it. Signals mark the change
    // between empty and occupied: occupants go 1, 2, 1, 0, with one enter signal at the first step
    // and one exit signal at the last.
    EXPECT_EQ(w.zone->objects.size(), 2u);

    w.a->setPosition(kFarAway);
    frames(*w.device, 2);
    EXPECT_EQ(w.left->signals(), 0);
    w.b->setPosition(kFarAway);
    frames(*w.device, 2);
    EXPECT_EQ(w.left->signals(), 1);
    EXPECT_TRUE(w.zone->objects.empty());
    // The component is enabled only while someone is inside, as the check before the first visit
    // also shows.
    EXPECT_FALSE(w.zone->enabled());

    w.b->setPosition(kInside);  // the door opens again for the next visitor
    frames(*w.device, 2);
    EXPECT_EQ(w.entered->signals(), 2);
}

TEST(TriggerOnPresence, OtherTriggerVolumesDoNotCount) {
    Doorway w = doorway();
    w.sensor->setPosition(kInside);
    frames(*w.device, 2);
    EXPECT_EQ(w.entered->signals(), 0);
    EXPECT_TRUE(w.zone->objects.empty());
}

TEST(TriggerOnPresence, AVisitorDestroyedInsideCountsAsLeaving) {
    Doorway w = doorway();
    w.a->setPosition(kInside);
    frames(*w.device, 2);
    // The body vanishes without ever moving out, so the zone has to notice the loss itself;
    // otherwise the door would stay occupied for good.
    w.a->destroy();
    frames(*w.device, 2);
    EXPECT_EQ(w.left->signals(), 1);
    EXPECT_TRUE(w.zone->objects.empty());
}

// The pair holds the onlyPlayOnce setting and the plays expected from three visits.
class PlaySoundOnTriggerCases : public ::testing::TestWithParam<std::pair<bool, int>> {};

TEST_P(PlaySoundOnTriggerCases, PlaysOnEnteringOnceOrEveryTime) {
    auto [onlyOnce, expectedPlays] = GetParam();
    AudioSource* source = nullptr;
    Object* visitor = nullptr;
    // The lambda captures onlyOnce, a structured binding, which standard C++ allows from C++20 on.
    auto d = deviceWithScene([&](Scene& s) {
        Object& o = s.create("Geyser");
        o.add<BoxCollider>().isTrigger = true;
        source = &o.add<AudioSource>();
        source->clip = platform::makeClip("whoosh", 0.1f);
        o.add<PlaySoundOnTrigger>().onlyPlayOnce = onlyOnce;
        visitor = &walker(s, "Rex");
    });
    // A visit takes four frames, 0.08 s, which is less than the 0.1 s clip. Three entries must
    // therefore count as three plays even if an earlier one has not run out.
    for (int visit = 0; visit < 3; ++visit) {
        visitor->setPosition(kInside);
        frames(*d, 2);
        visitor->setPosition(kFarAway);
        frames(*d, 2);
    }
    EXPECT_EQ(source->playCount(), expectedPlays);
}

// The case name depends on the flag alone, and names must be unique within a suite, so a further
// pair with the same flag needs a different naming rule.
INSTANTIATE_TEST_SUITE_P(Visits, PlaySoundOnTriggerCases,
                         ::testing::Values(std::pair{true, 1}, std::pair{false, 3}),
                         [](const auto& test) { return test.param.first ? "OnlyOnce" : "EveryTime"; });

}  // namespace
}  // namespace fw::game
