/*
 * Checks when delayed calls, named operations and coroutine sequences run, by stepping a device
 * frame by frame and comparing a log with exact text. The components append entries such as A@3,
 * an event and the frame index it ran in, so order and frame are tested together. Time moves 0.02
 * s per frame and frame 0 is over when a test gets its device, so what is due at 0.06 s belongs to
 * frame 3. Work started between two frames carries the index of the frame just finished.
 */
#include <gtest/gtest.h>

#include "support/device_frames.h"

namespace fw::platform {
namespace {

using testing::deviceWithScene;
using testing::frames;

// Records which operation ran in which frame.
struct Clockwork : Behaviour<Clockwork> {
    FW_COMPONENT(Clockwork)
    static void describe(Operations<Clockwork>& ops) {
        // invoke, call and sendMessage find methods by these strings; a name that is not bound is
        // refused, as the call to Fly shows.
        ops.bind("A", &Clockwork::A);
        ops.bind("B", &Clockwork::B);
        ops.bind("Add", &Clockwork::Add);
        ops.bind("Say", &Clockwork::Say);
        ops.bind("Wait", &Clockwork::Wait);
    }
    std::vector<std::string> ran;
    int total = 0;
    void note(const std::string& what) {
        ran.push_back(what + "@" + std::to_string(device().frameIndex()));
    }
    void A() { note("A"); }
    void B() { note("B"); }
    // The cast drops the fraction, so 2 and 3.9 would add 5.
    void Add(std::int32_t n, float f) { total += n + static_cast<int>(f); }
    void Say(std::string text) { note(text); }
    Sequence Wait() {
        note("begin");
        co_await seconds(0.1f);
        note("end");
    }
};

// Dereferences what it finds without a check, so the active scene must still hold a Clockwork.
Clockwork& clockwork(Device& d) { return *d.activeScene()->findComponent<Clockwork>(); }

struct InvokeCase {
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char* name;
    std::vector<std::pair<const char*, float>> invokes;  // made between frames 0 and 1
    std::vector<std::string> expected;                   // after 10 frames of 0.02 s
};

class DelayedCalls : public ::testing::TestWithParam<InvokeCase> {};

TEST_P(DelayedCalls, RunInDueOrderThenCallOrder) {
    auto d = deviceWithScene([](Scene& s) { s.create("C").add<Clockwork>(); });
    for (auto& [op, delay] : GetParam().invokes) clockwork(*d).invoke(op, delay);
    frames(*d, 10);
    EXPECT_EQ(clockwork(*d).ran, GetParam().expected);
}

// A call runs in the first frame whose time has reached its due time: 0.03 s lies between frame 1
// (0.02) and frame 2 (0.04), so it runs in frame 2. Equal due times keep the order of the invoke
// calls, B before A here.
INSTANTIATE_TEST_SUITE_P(
    Table, DelayedCalls,
    ::testing::Values(
        InvokeCase{"ZeroRunsInNextFrame", {{"A", 0.0f}}, {"A@1"}},
        InvokeCase{"EqualDelaysKeepCallOrder", {{"B", 0.04f}, {"A", 0.04f}}, {"B@2", "A@2"}},
        InvokeCase{"ShorterDelayFirst", {{"A", 0.1f}, {"B", 0.02f}}, {"B@1", "A@5"}},
        InvokeCase{"DueBetweenFramesRunsInTheFrameAfter", {{"A", 0.03f}}, {"A@2"}}),
    [](const auto& test) { return test.param.name; });

TEST(DelayedCalls, CancelAndRepeatAndZeroDelayFromInsideACall) {
    auto d = deviceWithScene([](Scene& s) { s.create("C").add<Clockwork>(); });
    Clockwork& c = clockwork(*d);
    c.invoke("A", 0.05f);
    c.invoke("B", 0.05f);
    c.cancelInvoke("A");
    EXPECT_FALSE(c.isInvoking("A"));
    EXPECT_TRUE(c.isInvoking("B"));
    frames(*d, 5);
    EXPECT_EQ(c.ran, (std::vector<std::string>{"B@3"}));

    c.ran.clear();
    c.invokeRepeating("A", 0.02f, 0.04f);
    frames(*d, 5);  // frames 6..10: due at 0.12, 0.16, 0.20
    EXPECT_EQ(c.ran, (std::vector<std::string>{"A@6", "A@8", "A@10"}));
    // Without a name the repeating call goes too; left alone it would run again at 0.24 s, in
    // frame 12, within the next four frames.
    c.cancelInvoke();
    frames(*d, 4);
    EXPECT_EQ(c.ran.size(), 3u);
}

TEST(DelayedCalls, EndWithTheirObject) {
    auto d = deviceWithScene([](Scene& s) { s.create("C").add<Clockwork>(); });
    clockwork(*d).invoke("A", 0.1f);
    // Destroyed before the call falls due in frame 5; the ten frames go well past that.
    clockwork(*d).object().destroy();
    frames(*d, 10);  // nothing to run on, nothing crashes
    EXPECT_EQ(d->activeScene()->findComponent<Clockwork>(), nullptr);
}

TEST(Operations, CallsCheckArgumentsAndRefuseWithALogLine) {
    auto d = deviceWithScene([](Scene& s) { s.create("C").add<Clockwork>(); });
    Clockwork& c = clockwork(*d);
    // Count and types are checked before the method is entered, so total is still 5 after the
    // refused calls.
    EXPECT_EQ(c.call("Add", {Value(2), Value(3)}), CallStatus::Ok);  // an int where a float goes
    EXPECT_EQ(c.total, 5);
    EXPECT_EQ(c.call("Add", {Value(2)}), CallStatus::BadArguments);
    EXPECT_TRUE(d->log().contains("Operation Clockwork.Add expects (int, float) but was called with (int)"));
    EXPECT_EQ(c.call("Say", {Value(true)}), CallStatus::BadArguments);
    EXPECT_EQ(c.call("Fly"), CallStatus::NoSuchOperation);
    EXPECT_TRUE(d->log().contains("Clockwork has no operation Fly"));
    EXPECT_EQ(c.total, 5);
}

TEST(Operations, SendMessageReachesEveryComponentThatHasTheOperation) {
    struct Other : Behaviour<Other> {
        FW_COMPONENT(Other)
        static void describe(Operations<Other>& ops) { ops.bind("A", &Other::A); }
        int hits = 0;
        void A() { ++hits; }
    };
    auto d = deviceWithScene([](Scene& s) {
        Object& o = s.create("C");
        o.add<Clockwork>();
        o.add<Other>();
    });
    Object& o = clockwork(*d).object();
    // The result counts the components that had the operation; having none gives 0, not an error.
    EXPECT_EQ(o.sendMessage("A"), 2);
    EXPECT_EQ(o.get<Other>()->hits, 1);
    EXPECT_EQ(o.sendMessage("Nobody"), 0);
}

TEST(Operations, AnOperationReturningASequenceStartsIt) {
    auto d = deviceWithScene([](Scene& s) { s.create("C").add<Clockwork>(); });
    frames(*d);
    // Frame 1 is the last one run, so the body starts at once and logs begin@1. The wait ends at
    // 0.02 + 0.1 = 0.12 s, which is frame 6.
    clockwork(*d).call("Wait");
    frames(*d, 6);
    EXPECT_EQ(clockwork(*d).ran, (std::vector<std::string>{"begin@1", "end@6"}));
}

// Main goes through five kinds of wait and logs after each, while update and lateUpdate mark the
// phases, so the log shows where in a frame a wait resumes.
struct Sequencer : Behaviour<Sequencer> {
    FW_COMPONENT(Sequencer)
    std::vector<std::string> ran;
    bool flag = false;
    void note(const std::string& what) { ran.push_back(what + "@" + std::to_string(device().frameIndex())); }
    Sequence Child() {
        note("child");
        co_await nextFrame();
        note("child-done");
    }
    Sequence Main() {
        note("start");
        co_await nextFrame();
        note("next");
        co_await endOfFrame();
        note("eof");
        co_await seconds(0.04f);
        note("secs");
        co_await until([this] { return flag; });
        note("flag");
        // Child starts in the same frame, and Main goes on in the frame in which Child finishes.
        co_await Child();
        note("after-child");
    }
    void update() override { ran.push_back("update@" + std::to_string(device().frameIndex())); }
    void lateUpdate() override { ran.push_back("late@" + std::to_string(device().frameIndex())); }
};

TEST(Sequences, WaitForFramesEndOfFrameSecondsPredicatesAndChildren) {
    auto d = deviceWithScene([](Scene& s) { s.create("Q").add<Sequencer>(); });
    auto& q = *d->activeScene()->findComponent<Sequencer>();
    q.startSequence(q.Main());
    frames(*d, 4);
    // The waits for a frame, for seconds and for a predicate resume between update and lateUpdate;
    // endOfFrame resumes after lateUpdate. The 0.04 s count from frame 1 (0.02 s) and end at 0.06
    // s, in frame 3. Main then stays at the predicate while flag is false.
    EXPECT_EQ(q.ran, (std::vector<std::string>{"start@0", "update@1", "next@1", "late@1", "eof@1", "update@2",
                                               "late@2", "update@3", "secs@3", "late@3", "update@4", "late@4"}));
    q.ran.clear();
    q.flag = true;
    frames(*d, 3);
    EXPECT_EQ(q.ran, (std::vector<std::string>{"update@5", "flag@5", "child@5", "late@5", "update@6",
                                               "child-done@6", "after-child@6", "late@6", "update@7", "late@7"}));
}

TEST(Sequences, EndWhenTheirObjectIsDeactivatedOrDestroyed) {
    auto d = deviceWithScene([](Scene& s) {
        s.create("Q").add<Sequencer>();
        s.create("R").add<Sequencer>();
    });
    auto all = d->activeScene()->findAllComponents<Sequencer>();
    for (auto* q : all) q->startSequence(q->Main());
    EXPECT_EQ(d->scheduler().runningSequences(), 2u);
    all[0]->object().setActive(false);
    all[1]->object().destroy();
    frames(*d, 10);
    EXPECT_EQ(d->scheduler().runningSequences(), 0u);
    // Just the entry made by startSequence itself: the deactivated object gets no update either.
    // The other component went with its object, so its pointer is not read again.
    EXPECT_EQ(all[0]->ran, (std::vector<std::string>{"start@0"}));
}

}  // namespace
}  // namespace fw::platform
