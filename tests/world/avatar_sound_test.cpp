/*
 * Checks which of an avatar's audio sources sounds in a given movement mode. The first test asks
 * the mapping function directly. The others drive a whole avatar with the stick and the buttons,
 * let a few frames pass, and compare the playing state of its sources, listed in the order they
 * were added.
 */
#include "world/avatar_sound.h"

#include <gtest/gtest.h>

#include "world/avatar_test_support.h"

namespace fw::game {
namespace {

using testing::AvatarWorld;

TEST(AvatarSound, SourceOfEachMode) {
    struct Case {
        std::int32_t mode;
        bool flies;
        std::optional<AvatarSource> source;
    };
    // Mode 3 is listed twice because flying decides it: Run without wings, Fly with them. Modes 2,
    // 10 and 15 have no source, so the result is empty.
    for (const Case& c : {Case{1, false, AvatarSource::Walk}, Case{16, false, AvatarSource::Roar},
                          Case{3, false, AvatarSource::Run}, Case{3, true, AvatarSource::Fly},
                          Case{14, false, AvatarSource::Die}, Case{5, false, AvatarSource::Eat},
                          Case{6, false, AvatarSource::Kick}, Case{7, false, AvatarSource::Rear},
                          Case{2, false, std::nullopt}, Case{10, true, std::nullopt}, Case{15, false, std::nullopt}})
        EXPECT_EQ(sourceForMode(c.mode, c.flies), c.source) << "mode " << c.mode;
}

// The position in the result is the source's index: 0 is walking, 2 running, 4 eating, and 7, the
// extra source of a flyer, its wings.
std::vector<bool> playing(AvatarWorld& w) {
    std::vector<bool> out;
    for (auto* s : w.avatar->getAll<platform::AudioSource>()) out.push_back(s->isPlaying());
    return out;
}

TEST(AvatarSound, SpeedingUpWhileMovingSwitchesFromWalkToRun) {
    AvatarWorld w;
    w.hold(0, 1);
    w.frames(5);
    EXPECT_EQ(playing(w), (std::vector<bool>{true, false, false, false, false, false, false}));
    w.click("SpeedUpButton");
    w.frames(2);
    EXPECT_EQ(playing(w), (std::vector<bool>{false, false, true, false, false, false, false}));
    w.hold(0, 0);
    w.frames(5);
    EXPECT_EQ(playing(w), std::vector<bool>(7, false)) << "standing still is quiet";
}

TEST(AvatarSound, FlyerSwitchesToItsWingsAndLeavesTheRunningSound) {
    AvatarWorld w("PteroPrefab", true, "Ptero");
    auto sources = w.avatar->getAll<platform::AudioSource>();
    w.hold(0, 1);
    w.frames(5);
    sources[2]->play();  // a running sound already on stays on
    w.click("SpeedUpButton");
    w.frames(2);
    EXPECT_EQ(playing(w), (std::vector<bool>{false, false, true, false, false, false, false, true}));
    w.hold(0, 0);
    w.frames(5);
    EXPECT_EQ(playing(w), std::vector<bool>(8, false));
}

TEST(AvatarSound, ActionSoundsKeepPlayingWhileStanding) {
    AvatarWorld w;
    // Set before the click. The stick is not held, so the avatar stands while source 4 sounds;
    // three frames are 0.06 s, well inside the 1 s clip.
    w.modes().foodHere = true;
    w.click("EatButton");
    w.frames(3);
    EXPECT_EQ(playing(w), (std::vector<bool>{false, false, false, false, true, false, false}));
}

}  // namespace
}  // namespace fw::game
