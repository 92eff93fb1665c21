/*
 * Checks how the bank component keeps experience per breed, derives a level and its bounds from
 * that, and times a two-panel pop-up. The fixture registers a scene builder and loads it, so a
 * test starts with a bank already wired to its panels and label. The experience tests steer the
 * bank through the device's preferences, while the pop-up tests advance the device clock and read
 * the panels' in and out counters and the log.
 */
#include "progression/xp_and_level_bank.h"

#include <gtest/gtest.h>

#include "platform/engine/device.h"

namespace fw::game {
namespace {

// A menu-like scene: the bank with its two pop-up panels and the amount label.
class XPandLevelBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The builder runs when loadScene is called below, so it has to be registered first. It
        // fills the raw pointers, which point at components inside the loaded scene.
        device.catalog().add("Connect", [this](platform::Scene& scene) {
            platform::Object& popup = scene.create("XPPopup");
            panel = &popup.add<platform::PanelAnimation>();
            label = &scene.create("Amount", &popup).add<platform::Label>();
            panel2 = &scene.create("XPPopup2").add<platform::PanelAnimation>();
            bank = &scene.create("MenuController").add<XPandLevelBank>();
            bank->popupPanel = panel;
            bank->popupPanel2 = panel2;
            bank->amountLabel = label;
        });
        device.loadScene("Connect");
    }

    // Steps the device in 5 ms frames until `seconds` of game time have passed since it started.
    void runUntil(double seconds) {
        while (device.time() < seconds - 1e-6) device.advanceSeconds(0.005);
    }

    platform::Device device;
    platform::PanelAnimation* panel = nullptr;
    platform::PanelAnimation* panel2 = nullptr;
    platform::Label* label = nullptr;
    XPandLevelBank* bank = nullptr;
};

TEST_F(XPandLevelBankTest, ExperienceFollowsTheChosenBreed) {
    device.encryptedPrefs().setInt("HorseBreed", 3);
    EXPECT_EQ(bank->CalcPlayerLevel(), 1);
    bank->AddPlayerXP(160);
    // The same method is also reachable by name with a boxed 32-bit argument. Both routes add to
    // one total: 160 + 300 = 460, which lies between the bounds 450 and 900 of level 4.
    EXPECT_EQ(bank->call("AddPlayerXP", {platform::Value(std::int32_t{300})}), platform::CallStatus::Ok);
    EXPECT_EQ(bank->GetPlayerXP(), 460);
    EXPECT_EQ(bank->CalcPlayerLevel(), 4);
    EXPECT_EQ(bank->CalcLowerXPBound(), 450);
    EXPECT_EQ(bank->CalcUpperXPBound(), 900);

    // Switching breed selects another total and leaves the old one stored: the level drops to 1
    // while index 3 still holds 460.
    device.encryptedPrefs().setInt("HorseBreed", 1);
    EXPECT_EQ(bank->CalcPlayerLevel(), 1);
    EXPECT_EQ(bank->xpByBreed()[3], 460);
}

TEST_F(XPandLevelBankTest, UnreadableStoredExperienceReadsAsZeroAndIsLoggedOnce) {
    device.plainPrefs().setText("PlayerXPS", "not an array");
    // The breed is set in the encrypted preferences, whereas the experience text above sits in the
    // plain ones.
    device.encryptedPrefs().setInt("HorseBreed", 2);
    EXPECT_EQ(bank->GetPlayerXP(), 0);
    EXPECT_EQ(bank->CalcPlayerLevel(), 1);
    std::size_t warnings = 0;
    // Each comparison adds 0 or 1. Two reads of the bad text must yield a single warning.
    for (const auto& line : device.log().lines()) warnings += line.level == platform::LogLevel::Warning;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(XPandLevelBankTest, PopupTimeline) {
    bank->ShowXPAdded(25);
    EXPECT_EQ(label->text, "+ 25");
    EXPECT_EQ(panel->inCount(), 0);

    runUntil(0.02);
    EXPECT_EQ(panel->inCount(), 1);
    EXPECT_EQ(panel2->inCount(), 0);
    EXPECT_FALSE(device.log().contains("called hs2"));

    // The second panel starts about 0.2 s after the first. It leaves near 1.2 s and the first near
    // 1.5 s, so the checks bracket those moments with a few frames of slack.
    runUntil(0.205);
    EXPECT_TRUE(device.log().contains("called hs2"));
    EXPECT_TRUE(device.log().contains("called hs2b"));
    runUntil(0.22);
    EXPECT_EQ(panel2->inCount(), 1);

    runUntil(1.19);
    EXPECT_EQ(panel2->outCount(), 0);
    runUntil(1.22);
    EXPECT_EQ(panel2->outCount(), 1);
    EXPECT_EQ(panel->outCount(), 0);
    runUntil(1.49);
    EXPECT_EQ(panel->outCount(), 0);
    runUntil(1.52);
    EXPECT_EQ(panel->outCount(), 1);
    EXPECT_EQ(panel->inCount(), 1);
    EXPECT_EQ(panel2->inCount(), 1);
}

TEST_F(XPandLevelBankTest, TwoPopupsRunSideBySide) {
    bank->ShowXPAdded(25);
    runUntil(0.5);
    // The second pop-up starts at 0.5 s without cancelling the first. Its exits are therefore due
    // near 1.2 + 0.5 = 1.7 s and 1.5 + 0.5 = 2.0 s, while the first keeps its own times.
    bank->ShowXPAdded(40);
    EXPECT_EQ(label->text, "+ 40");

    runUntil(1.22);
    EXPECT_EQ(panel2->outCount(), 1);
    runUntil(1.52);
    EXPECT_EQ(panel->outCount(), 1);
    runUntil(1.69);
    EXPECT_EQ(panel2->outCount(), 1);
    runUntil(1.72);
    EXPECT_EQ(panel2->outCount(), 2);
    runUntil(1.99);
    EXPECT_EQ(panel->outCount(), 1);
    runUntil(2.02);
    EXPECT_EQ(panel->outCount(), 2);
    EXPECT_EQ(panel->inCount(), 2);
    EXPECT_EQ(panel2->inCount(), 2);
    EXPECT_EQ(device.log().count("called hs2b"), 2u);
}

TEST_F(XPandLevelBankTest, PopupWithoutPanelsStillShowsTheAmount) {
    bank->popupPanel = nullptr;
    bank->popupPanel2 = nullptr;
    bank->ShowXPAdded(7);
    // Runs past the last step of the timeline, near 1.5 s, so every delayed step meets the null
    // panels.
    runUntil(2.0);
    EXPECT_EQ(label->text, "+ 7");
    EXPECT_EQ(panel->inCount(), 0);
}

}  // namespace
}  // namespace fw::game
