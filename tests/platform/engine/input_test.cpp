#include <gtest/gtest.h>

#include "support/device_frames.h"

namespace fw::platform {
namespace {

using testing::deviceWithScene;

// Counts the presses of "k" that its fixed steps and its updates see.
struct KeyReader : Behaviour<KeyReader> {
    FW_COMPONENT(KeyReader)
    int fixedDowns = 0, fixedUps = 0, updateDowns = 0;
    void fixedUpdate() override {
        fixedDowns += device().input().getKeyDown("k");
        fixedUps += device().input().getKeyUp("k");
    }
    void update() override { updateDowns += device().input().getKeyDown("k"); }
};

// A client presses a key for one frame, as the terminal and the browser's host do: however long
// that frame is, and whatever frames follow, the fixed steps see the press exactly once and the
// frame's update sees it in that frame.
TEST(Input, AFixedStepSeesAKeyPressedForOneFrameExactlyOnce) {
    struct Case {
        const char* what;
        std::vector<std::int64_t> frameMicros;  // the press is in the first
    };
    const std::vector<Case> cases = {
        {"a frame as long as a fixed step", {kFixedStepMicros, kFixedStepMicros}},
        {"a short frame: the next frame's step sees it", {kFixedStepMicros / 4, kFixedStepMicros}},
        {"short frames until a step comes", {kFixedStepMicros / 4, kFixedStepMicros / 4, kFixedStepMicros / 4,
                                             kFixedStepMicros / 4, kFixedStepMicros}},
        {"a long frame of three steps", {3 * kFixedStepMicros, kFixedStepMicros}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyReader* reader = nullptr;
        auto d = deviceWithScene([&](Scene& s) { reader = &s.create("Reader").add<KeyReader>(); });
        d->advance(kFixedStepMicros);  // the scene starts
        d->input().pressKey("k");
        d->advance(c.frameMicros.front());
        d->input().releaseKey("k");
        EXPECT_EQ(reader->updateDowns, 1);
        for (std::size_t i = 1; i < c.frameMicros.size(); ++i) d->advance(c.frameMicros[i]);
        EXPECT_EQ(reader->fixedDowns, 1);
        EXPECT_EQ(reader->fixedUps, 1);
        EXPECT_EQ(reader->updateDowns, 1);
    }
}

}  // namespace
}  // namespace fw::platform
