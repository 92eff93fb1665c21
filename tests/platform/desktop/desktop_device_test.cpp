/*
 * Runs a desktop device twice on one profile folder and checks that plain and encrypted
 * preferences written by the first run are read back by the second.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/desktop/desktop_device.h"

namespace fw::platform {
namespace {

TEST(DesktopDevice, KeepsItsProfileInTheFolderAcrossRuns) {
    // The process id keeps test processes running at the same time apart; leftovers under the same
    // name are removed first.
    auto folder = std::filesystem::temp_directory_path() / ("fw-desktop-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    {
        // The inner scope destroys the first device before the second opens the folder.
        DesktopOptions options;
        options.profileFolder = folder;
        auto d = makeDesktopDevice(std::move(options));
        ASSERT_TRUE(d) << d.error();
        (*d)->plainPrefs().setText("PlayerName", "Rex");
        (*d)->encryptedPrefs().setInt("hShoes", 12);
        // The trusted clock is never behind the device's own clock.
        EXPECT_GE((*d)->trustedClock().now(), (*d)->wallClock().now() - std::chrono::seconds(1));
        (*d)->analytics().event("TakePhoto");
    }
    DesktopOptions again;
    again.profileFolder = folder;
    auto d = makeDesktopDevice(std::move(again));
    ASSERT_TRUE(d) << d.error();
    EXPECT_EQ((*d)->plainPrefs().getText("PlayerName"), "Rex");
    EXPECT_EQ((*d)->encryptedPrefs().getInt("hShoes"), 12);
    EXPECT_NE((*d)->profileDatabase(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder / "analytics.jsonl"));
    // Ends the device before its folder is deleted beneath it.
    d.value().reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace fw::platform
