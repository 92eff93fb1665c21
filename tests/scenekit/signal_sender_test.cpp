/*
 * Checks how often, when and to which components a SignalSender delivers, and what it logs when
 * sender or receiver cannot take part. The usual setup is wired(): a test sends by hand or from
 * the button's update, steps frames, then counts what each Probe received. A send only starts a
 * delivery, so Probe counts mean nothing until frames have run. The delay tests rely on a frame
 * being 0.02 s.
 */
#include <gtest/gtest.h>

#include "scenekit/lock.h"
#include "scenekit/play_sound.h"
#include "scenekit_test_support.h"

namespace fw::game {
namespace {

using platform::Object;
using platform::Quat;
using platform::Scene;
using testing::deviceWithScene;
using testing::Firer;
using testing::frames;
using testing::Probe;
using testing::to;

// The raw pointers lead into objects the device owns, so they hold only while the device lives and
// the object is not destroyed. Moving a Wired keeps them valid.
struct Wired {
    std::unique_ptr<platform::Device> device;
    Firer* sender = nullptr;
    Probe* first = nullptr;
    Probe* second = nullptr;
};

// A button whose signal reaches two lamps.
Wired wired(bool onlyOnce, float delay = 0) {
    Wired w;
    w.device = deviceWithScene([&](Scene& s) {
        Object& a = s.create("LampA");
        w.first = &a.add<Probe>();
        Object& b = s.create("LampB");
        w.second = &b.add<Probe>();
        w.sender = &s.create("Button").add<Firer>();
        w.sender->signal.onlyOnce = onlyOnce;
        w.sender->signal.receivers = {to(a, "OnSignal", delay), to(b, "OnSignal", delay)};
    });
    return w;
}

TEST(SignalSender, OnlyOnceReachesEveryReceiverTheFirstTimeAndNoneAfter) {
    Wired w = wired(true);
    w.sender->signal.SendSignals(*w.sender);
    frames(*w.device);
    EXPECT_EQ(w.first->signals(), 1);
    EXPECT_EQ(w.second->signals(), 1);
    w.sender->signal.SendSignals(*w.sender);
    // Three frames rather than one, so that a second delivery arriving late would also be caught.
    frames(*w.device, 3);
    EXPECT_EQ(w.first->signals(), 1);
    EXPECT_EQ(w.second->signals(), 1);
}

TEST(SignalSender, WithoutOnlyOnceEverySendArrives) {
    Wired w = wired(false);
    w.sender->signal.SendSignals(*w.sender);
    w.sender->signal.SendSignals(*w.sender);
    frames(*w.device);
    EXPECT_EQ(w.first->signals(), 2);
    EXPECT_EQ(w.second->signals(), 2);
}

TEST(SignalSender, DelayOfZeroStillWaitsUntilTheNextFrame) {
    Wired w = wired(false);
    frames(*w.device);
    // The send must come from update(): one made between frames could not show the wait. If
    // update() fires in frame N, the first check finds nothing after N and the second finds an
    // arrival stamped N + 1.
    w.sender->fireInUpdate = true;
    frames(*w.device);
    EXPECT_EQ(w.first->signals(), 0) << "arrived in the frame it was sent";
    frames(*w.device);
    ASSERT_EQ(w.first->signals(), 1);
    EXPECT_EQ(w.first->signalFrames[0], w.sender->firedInFrame + 1);
}

TEST(SignalSender, DelayedSignalArrivesOnceItsDelayHasPassed) {
    // 0.5 s at 0.02 s a frame is 25 frames: the 24th is still too early, the 25th delivers.
    Wired w = wired(false, 0.5f);
    w.sender->signal.SendSignals(*w.sender);
    frames(*w.device, 24);  // 0.48 s
    EXPECT_EQ(w.first->signals(), 0);
    frames(*w.device);  // 0.50 s
    EXPECT_EQ(w.first->signals(), 1);
    EXPECT_EQ(w.second->signals(), 1);
}

TEST(SignalSender, InactiveSenderLogsEachReceiverStartsNothingAndCountsAsFired) {
    Wired w = wired(true);
    w.sender->object().setActive(false);
    // This send uses up the single shot: both errors are logged during the call and hasFired
    // becomes true though nothing was started, which is why the send after reactivation stays
    // silent.
    w.sender->signal.SendSignals(*w.sender);
    auto& log = w.device->log();
    EXPECT_TRUE(log.contains("Could not start OnSignal on LampA since the GO is inactive."));
    EXPECT_TRUE(log.contains("Could not start OnSignal on LampB since the GO is inactive."));
    EXPECT_EQ(log.lines().back().level, platform::LogLevel::Error);
    EXPECT_TRUE(w.sender->signal.hasFired);

    w.sender->object().setActive(true);
    w.sender->signal.SendSignals(*w.sender);  // already fired once
    frames(*w.device, 3);
    EXPECT_EQ(w.first->signals(), 0);
    EXPECT_EQ(w.second->signals(), 0);
}

TEST(SignalSender, ReceiverGoneWhenTheDelayEndsLogsAWarningNamingSignalAndSender) {
    Wired w = wired(false, 0.1f);
    w.sender->signal.SendSignals(*w.sender);
    // The 0.1 s delay is five frames. Although the lamp goes right after the send, the warning
    // comes only on the fifth frame, and the other lamp is still served.
    w.first->object().destroy();
    frames(*w.device, 4);
    const std::string warning = "No receiver of signal \"OnSignal\" on object Button (Firer)";
    EXPECT_FALSE(w.device->log().contains(warning)) << "warned before the delay was over";
    frames(*w.device);
    EXPECT_EQ(w.device->log().count(warning), 1u);
    EXPECT_EQ(w.second->signals(), 1);
}

TEST(SignalSender, PendingSignalsEndWithTheSender) {
    Wired w = wired(false, 0.1f);
    w.sender->signal.SendSignals(*w.sender);
    w.sender->object().destroy();
    // Ten frames are twice the delay. The missing warning shows that the wait itself ended with
    // the sender.
    frames(*w.device, 10);
    EXPECT_EQ(w.first->signals(), 0);
    EXPECT_FALSE(w.device->log().contains("No receiver of signal"));
}

TEST(SignalSender, ActionRunsOnEveryComponentOfTheReceiverThatHasIt) {
    Probe* a = nullptr;
    Probe* b = nullptr;
    Firer* sender = nullptr;
    auto d = deviceWithScene([&](Scene& s) {
        Object& lamp = s.create("Lamp");
        a = &lamp.add<Probe>();
        b = &lamp.add<Probe>();
        lamp.add<PlaySound>();  // has OnSignal, not OnPlay
        sender = &s.create("Button").add<Firer>();
        sender->signal.receivers = {to(lamp, "OnPlay")};
    });
    sender->signal.SendSignals(*sender);
    frames(*d);
    EXPECT_EQ(a->plays, 1);
    EXPECT_EQ(b->plays, 1);
    EXPECT_EQ(a->signals(), 0);
    EXPECT_FALSE(d->log().contains("has no operation"));
}

TEST(SignalSender, CopiesOfATemplateSignalTheirOwnParts) {
    auto d = deviceWithScene([](Scene& s) {
        Object& tpl = s.device().templates().create("Switch");
        Object& bulb = s.device().templates().createChild(tpl, "Bulb");
        bulb.add<Probe>();
        // The receiver is the template's own Bulb; instantiating has to redirect it to the Bulb
        // inside the same copy.
        tpl.add<Lock>().unlockedSignal.receivers = {to(bulb)};
    });
    Scene& scene = *d->activeScene();
    Object& first = scene.instantiate(*d->templates().find("Switch"), {}, Quat::identity());
    Object& second = scene.instantiate(*d->templates().find("Switch"), {}, Quat::identity());
    auto bulbSignals = [](const Object& light) {
        Object* bulb = light.findChild("Bulb");
        Probe* probe = bulb ? bulb->get<Probe>() : nullptr;
        // The -1 keeps a copy without a bulb or Probe from passing as one that received 0 signals.
        return probe ? probe->signals() : -1;
    };
    first.get<Lock>()->OnSignal();
    frames(*d);
    EXPECT_EQ(bulbSignals(first), 1);
    EXPECT_EQ(bulbSignals(second), 0);
    EXPECT_EQ(bulbSignals(*d->templates().find("Switch")), 0);
}

TEST(SignalSender, ReceiversArePublishedUnderTheSignalsName) {
    Wired w = wired(false);
    const auto* field = w.sender->operations().field("signal");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->objects(*w.sender), (std::vector<Object*>{&w.first->object(), &w.second->object()}));
}

}  // namespace
}  // namespace fw::game
