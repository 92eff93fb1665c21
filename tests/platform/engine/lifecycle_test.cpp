/*
 * Steps small scenes frame by frame and checks the order of component callbacks, when objects and
 * scenes come and go, and that two devices share nothing. Many of the tests attach a recorder that
 * writes to a log the test owns, clear the log once the setup is done, and compare what follows. A
 * destroy or scene load asked for during a frame is expected at its end. The timing test advances
 * the clock by exact microseconds.
 */
#include <gtest/gtest.h>

#include "support/device_frames.h"

namespace fw::platform {
namespace {

using testing::deviceWithScene;
using testing::frames;

// Writes every callback it gets into a shared journal, as "<object>.<hook>".
struct Journal : Behaviour<Journal> {
    FW_COMPONENT(Journal)
    std::vector<std::string>* out = nullptr;
    // The builder sets out only after add has returned, so a callback from inside add would write
    // through null. The log works because awake waits until the builder is done with the scene.
    void note(const char* hook) { out->push_back(object().name() + "." + hook); }
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
};

TEST(Lifecycle, AwakeAndEnableAtLoadStartBeforeFirstUpdateInBuilderOrder) {
    std::vector<std::string> log;
    auto d = deviceWithScene([&](Scene& s) {
        s.create("A").add<Journal>().out = &log;
        s.create("B").add<Journal>().out = &log;
    });
    EXPECT_EQ(log, (std::vector<std::string>{"A.awake", "A.onEnable", "B.awake", "B.onEnable"}));
    log.clear();
    frames(*d);
    EXPECT_EQ(log, (std::vector<std::string>{"A.start", "B.start", "A.fixedUpdate", "B.fixedUpdate",
                                             "A.update", "B.update", "A.lateUpdate", "B.lateUpdate"}));
}

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
    std::vector<std::string> log;
    struct SpawnsInStart : Behaviour<SpawnsInStart> {
        FW_COMPONENT(SpawnsInStart)
        std::vector<std::string>* out = nullptr;
        bool done = false;
        void update() override {
            if (done) return;
            done = true;
            device().instantiate("Late", {}, Quat::identity());
        }
    };
    auto d = deviceWithScene([&](Scene& s) { s.create("S").add<SpawnsInStart>().out = &log; });
    // The template writes nothing to the log itself. Its copy does, so the copy has taken over the
    // out pointer along with the component.
    d->templates().create("Late").add<Journal>().out = &log;
    frames(*d);
    // The copy wakes within the frame that spawned it, yet gets no start and no lateUpdate in that
    // frame.
    EXPECT_EQ(log, (std::vector<std::string>{"Late(Clone).awake", "Late(Clone).onEnable"}));
    log.clear();
    frames(*d);
    EXPECT_EQ(log.front(), "Late(Clone).start");
}

TEST(Lifecycle, InactiveObjectWakesWhenActivatedAndCascadesToChildren) {
    std::vector<std::string> log;
    Object* parent = nullptr;
    auto d = deviceWithScene([&](Scene& s) {
        parent = &s.create("P");
        parent->add<Journal>().out = &log;
        Object& child = s.create("C", parent);
        child.add<Journal>().out = &log;
        Object& hidden = s.create("H", parent);
        hidden.add<Journal>().out = &log;
        // H is switched off by its own flag as well as by its parent, so activating P alone must
        // leave it silent.
        hidden.setActive(false);
        parent->setActive(false);
    });
    EXPECT_TRUE(log.empty());
    parent->setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"P.awake", "P.onEnable", "C.awake", "C.onEnable"}));
    log.clear();
    parent->setActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"P.onDisable", "C.onDisable"}));
    // Switching P off changes only what the child inherits: its own flag stays on, which is how it
    // comes back with P.
    EXPECT_FALSE(parent->child(0)->activeInHierarchy());
    EXPECT_TRUE(parent->child(0)->activeSelf());

    log.clear();
    // This also turns on H's own flag, so H becomes active for the first time; as the last child,
    // it writes the last entry.
    parent->setActiveWithChildren(true);
    EXPECT_TRUE(parent->child(1)->activeInHierarchy());
    EXPECT_EQ(log.back(), "H.onEnable");
}

TEST(Lifecycle, MovingUnderAnInactiveParentDisablesAndBackEnables) {
    std::vector<std::string> log;
    Object *hidden = nullptr, *walker = nullptr;
    auto d = deviceWithScene([&](Scene& s) {
        hidden = &s.create("Hidden");
        hidden->setActive(false);
        walker = &s.create("W");
        walker->add<Journal>().out = &log;
        s.create("Leg", walker);
    });
    log.clear();
    // W keeps its own flag; it's the inactive parent that disables it and, through it, the leg.
    // Moving back to the root is then enough to enable both again, with no setActive call.
    walker->setParent(hidden);
    EXPECT_FALSE(walker->activeInHierarchy());
    EXPECT_FALSE(walker->child(0)->activeInHierarchy());
    EXPECT_EQ(log, (std::vector<std::string>{"W.onDisable"}));
    walker->setParent(nullptr);
    EXPECT_TRUE(walker->child(0)->activeInHierarchy());
    EXPECT_EQ(log.back(), "W.onEnable");
}

TEST(Lifecycle, DestroyIsDeferredToEndOfFrameAndHandlesReadEmpty) {
    std::vector<std::string> log;
    Object* a = nullptr;
    auto d = deviceWithScene([&](Scene& s) {
        a = &s.create("A");
        a->add<Journal>().out = &log;
        s.create("Child", a).add<Journal>().out = &log;
    });
    frames(*d);
    // Taken before the destroy, because a itself dangles once the frame has removed the object; a
    // handle reads empty instead.
    Ref<Object> ref(a);
    Ref<Journal> journal(a->get<Journal>());
    log.clear();
    a->destroy();
    EXPECT_TRUE(ref);  // still there until the frame ends
    frames(*d);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(journal);
    // The whole subtree is disabled before the first onDestroy. The list has no update entries
    // either: a destroyed object gets no further steps in the frame that removes it.
    EXPECT_EQ(log, (std::vector<std::string>{"A.onDisable", "Child.onDisable", "A.onDestroy", "Child.onDestroy"}));
    EXPECT_EQ(d->activeScene()->find("A"), nullptr);
}

TEST(Lifecycle, SelfDestroyFromUpdateAndSpawningWhileIterating) {
    struct Multiplier : Behaviour<Multiplier> {
        FW_COMPONENT(Multiplier)
        void update() override {
            // This adds to the scene while the scene is handing out updates. The newcomer must
            // wait for the next frame: updated in the same pass, it would spawn another in turn
            // and the frame would never end.
            object().scene()->create("Spawned").add<Multiplier>();
            object().destroy();
        }
    };
    auto d = deviceWithScene([](Scene& s) {
        for (int i = 0; i < 3; ++i) s.create("Seed").add<Multiplier>();
    });
    frames(*d, 5);
    // Every frame each object makes one replacement and goes: the count never grows.
    EXPECT_EQ(d->activeScene()->findAllComponents<Multiplier>().size(), 3u);
}

TEST(Lifecycle, InstantiateNamesCloneAndRemapsReferencesIntoTheCopy) {
    struct Holder : Behaviour<Holder> {
        FW_COMPONENT(Holder)
        static void describe(Operations<Holder>& ops) {
            ops.field("part", &Holder::part);
            ops.field("outside", &Holder::outside);
        }
        Ref<Object> part;
        Ref<Object> outside;
        std::string seenInAwake;
        void awake() override { seenInAwake = part ? part->name() : "none"; }
    };
    Object* world = nullptr;
    auto d = deviceWithScene([&](Scene& s) { world = &s.create("World"); });
    Object& tpl = d->templates().create("Dino");
    Object& model = d->templates().createChild(tpl, "Model");
    auto& h = tpl.add<Holder>();
    // One reference leads to a child inside the template and one to an object outside it; the copy
    // must redirect the first and keep the second.
    h.part = Ref<Object>(&model);
    h.outside = Ref<Object>(world);

    Object* copy = d->instantiate("Dino", {1, 2, 3}, Quat::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Dino(Clone)");
    EXPECT_EQ(copy->position(), (Vec3{1, 2, 3}));
    auto* ch = copy->get<Holder>();
    EXPECT_EQ(ch->part.get(), copy->child(0));
    EXPECT_EQ(ch->outside.get(), world);
    EXPECT_EQ(ch->seenInAwake, "Model");
    EXPECT_EQ(d->instantiate("Nothing", {}, Quat::identity()), nullptr);
    EXPECT_TRUE(d->log().contains("no such template"));
}

TEST(Lifecycle, LookupsByTagNameAndChild) {
    auto d = deviceWithScene([](Scene& s) {
        Object& a = s.create("Player");
        a.setTag("Player");
        s.create("Head", &a);
        s.create("Tail", &a);
        Object& b = s.create("Player");
        b.setTag("Player");
        b.setActive(false);
    });
    Scene& s = *d->activeScene();
    EXPECT_EQ(s.findAllWithTag("Player").size(), 1u);
    Object* p = s.findWithTag("Player");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->child(1)->name(), "Tail");
    EXPECT_EQ(p->child(2), nullptr);
    EXPECT_EQ(p->findChild("Head"), p->child(0));
    EXPECT_EQ(p->findChild("Nose"), nullptr);
    EXPECT_NE(s.findIncludingInactive("Player"), nullptr);
}

TEST(Lifecycle, SceneLoadHappensAtEndOfFrameAndUnknownSceneStays) {
    std::vector<std::string> log;
    DeviceParts parts;
    Device d(std::move(parts));
    d.catalog().add("One", [&](Scene& s) { s.create("A").add<Journal>().out = &log; });
    d.catalog().add("Two", [&](Scene& s) { s.create("B").add<Journal>().out = &log; });
    // Scenes can be picked by their place in the catalog, counted from 0. Between frames and
    // outside an operation the load happens at once, as the next check relies on.
    d.loadScene(0);
    EXPECT_EQ(d.activeScene()->name(), "One");
    frames(d);
    log.clear();
    struct Loader : Behaviour<Loader> {
        FW_COMPONENT(Loader)
        void update() override { device().loadScene("Two"); }
    };
    d.activeScene()->create("L").add<Loader>();
    frames(d);  // the loader asks during update; the load happens after lateUpdate
    // A still gets its full frame, then is torn down before B wakes. B has no start here, as that
    // waits for the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"A.fixedUpdate", "A.update", "A.lateUpdate", "A.onDisable", "A.onDestroy",
                                             "B.awake", "B.onEnable"}));
    EXPECT_EQ(d.activeScene()->name(), "Two");
    EXPECT_EQ(log.back(), "B.onEnable");
    d.loadScene("Nowhere");
    EXPECT_EQ(d.activeScene()->name(), "Two");
    EXPECT_TRUE(d.log().contains("Nowhere"));
}

TEST(Lifecycle, ALoadAskedForByAnOperationBetweenFramesWaitsUntilItReturns) {
    struct Leaver : Behaviour<Leaver> {
        FW_COMPONENT(Leaver)
        static void describe(Operations<Leaver>& ops) { ops.bind("Leave", &Leaver::Leave); }
        std::string* sceneAfterAsking = nullptr;
        void Leave() {
            // The object running this method belongs to the scene being left. If the load happened
            // here, the component would be destroyed under its own method and the next line would
            // use a dead object.
            device().loadScene("Two");
            *sceneAfterAsking = device().activeScene()->name();  // the caller is still alive here
        }
    };
    std::string seen;
    Device d;
    d.catalog().add("One", [&](Scene& s) { s.create("L").add<Leaver>().sceneAfterAsking = &seen; });
    d.catalog().add("Two", [](Scene& s) { s.create("B"); });
    d.loadScene("One");
    auto* leaver = d.activeScene()->findComponent<Leaver>();
    EXPECT_EQ(leaver->call("Leave"), CallStatus::Ok);
    EXPECT_EQ(seen, "One");
    // No frame has run since the call, so the load was carried out as the operation returned.
    // leaver dangles from here on.
    EXPECT_EQ(d.activeScene()->name(), "Two");
}

TEST(Devices, TwoDevicesSteppedSideBySideStayIndependent) {
    struct Counter : Behaviour<Counter> {
        FW_COMPONENT(Counter)
        int updates = 0;
        int roll = 0;
        void update() override {
            ++updates;
            // One draw per update, so after n frames roll holds the n-th number of the device's
            // sequence.
            roll = device().random().range(0, 1000);
        }
    };
    DeviceParts pa, pb;
    pa.seed = 7;
    pb.seed = 7;
    Device a(std::move(pa)), b(std::move(pb));
    for (Device* d : {&a, &b}) {
        d->catalog().add("S", [](Scene& s) { s.create("C").add<Counter>(); });
        d->loadScene("S");
    }
    frames(a, 10);
    frames(b, 3);
    auto* ca = a.activeScene()->findComponent<Counter>();
    auto* cb = b.activeScene()->findComponent<Counter>();
    EXPECT_EQ(ca->updates, 10);
    EXPECT_EQ(cb->updates, 3);
    EXPECT_NEAR(a.time(), 0.2, 1e-6);
    EXPECT_NEAR(b.time(), 0.06, 1e-6);
    // Brings b to ten frames as well, so both rolls are the tenth draw. With a shared generator b
    // would have gone on from where a stopped.
    frames(b, 7);
    EXPECT_EQ(ca->roll, cb->roll);  // same seed, same draws, no shared state
    a.plainPrefs().setInt("K", 1);
    EXPECT_FALSE(b.plainPrefs().hasKey("K"));
}

TEST(Devices, GameTimeIsExactAndFixedStepsFollowAccumulatedTime) {
    struct Steps : Behaviour<Steps> {
        FW_COMPONENT(Steps)
        int fixed = 0;
        void fixedUpdate() override { ++fixed; }
    };
    auto d = deviceWithScene([](Scene& s) { s.create("S").add<Steps>(); });
    // A fixed step is 20,000 microseconds, so a step falls due on every second frame: 200 frames
    // give 100 steps and leave nothing over.
    for (int i = 0; i < 200; ++i) d->advance(10'000);  // 2 s in frames of 0.01 s
    EXPECT_EQ(d->nowMicros(), 2'000'000);
    Steps& steps = *d->activeScene()->findComponent<Steps>();
    EXPECT_EQ(steps.fixed, 100);
    // What is left before the next step: a frame that long runs it, one a microsecond shorter not.
    d->advance(7'000);
    // 7,000 of 20,000 microseconds have gone by, which leaves 13,000. The next advance stops at
    // 19,999 and the one after it completes the step.
    EXPECT_EQ(d->microsToFixedStep(), 13'000);
    d->advance(d->microsToFixedStep() - 1);
    EXPECT_EQ(steps.fixed, 100);
    d->advance(1);
    EXPECT_EQ(steps.fixed, 101);
    // Right on a step the wait reads as a whole step, not as 0.
    EXPECT_EQ(d->microsToFixedStep(), kFixedStepMicros);
}

TEST(Random, RangesFollowTheEngineRules) {
    Random r(3);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(2, 5);
        EXPECT_GE(v, 2);
        EXPECT_LT(v, 5);  // maximum exclusive
        sawMin |= v == 2;
        float f = r.range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
        float u = r.value();
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 1.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty range returns its bound instead of failing.
    EXPECT_EQ(r.range(4, 4), 4);
    Random a(11), b(11);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.next(), b.next());
}

}  // namespace
}  // namespace fw::platform
