// The real fernwild program in a real terminal: it boots to the start-up scene, answers keys, fits
// itself to the terminal's size and quits cleanly. The world and its dialogs are played the same
// way: start it, press keys, read the screen.

#include <gtest/gtest.h>

#include "apps/fernwild/terminal_session.h"
#include "platform/profile/profile_test_support.h"

namespace fw::client {
namespace {

using testing::runProgram;
using testing::TerminalSession;

const std::string kProgram = FW_BINARY_DIR "/apps/fernwild/fernwild";

class FernwildInATerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::tmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    }

    // The game with its own data and pictures folders, offline unless other options are given.
    std::unique_ptr<TerminalSession> start(std::vector<std::string> options = {"--offline"}, int columns = 100,
                                           int rows = 30) {
        std::vector<std::string> command = {"env", "XDG_DATA_HOME=" + (dir.path() / "data").string(),
                                            "XDG_PICTURES_DIR=" + (dir.path() / "pictures").string(), kProgram};
        command.insert(command.end(), options.begin(), options.end());
        auto session = std::make_unique<TerminalSession>(dir.path() / "tmux.sock", command, columns, rows);
        EXPECT_TRUE(session->started());
        return session;
    }

    fw::testing::TempFolder dir;
};

TEST_F(FernwildInATerminal, BootsToTheStartUpSceneShowsTheKeysAndQuitsCleanly) {
    auto game = start();
    ASSERT_TRUE(game->waitFor("Zevi Zureza is waking up...")) << game->screen();
    EXPECT_NE(game->screen().find("Fernwild"), std::string::npos);

    game->press("?");
    ASSERT_TRUE(game->waitFor("Quit Fernwild")) << game->screen();
    game->press("x");  // any key closes the help
    ASSERT_TRUE(game->waitUntilGone("Quit Fernwild")) << game->screen();

    game->press("C-c");
    EXPECT_EQ(game->waitForExit(), 0);
    // The game wrote its log next to the profile.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "fernwild" / "default" / "fernwild.log"));
}

TEST_F(FernwildInATerminal, ATooSmallTerminalSaysSoUntilItGrows) {
    auto game = start({"--offline"}, 60, 20);
    ASSERT_TRUE(game->waitFor("too small")) << game->screen();
    game->resize(100, 30);
    ASSERT_TRUE(game->waitFor("Zevi Zureza is waking up...")) << game->screen();
    game->press("C-c");
    EXPECT_EQ(game->waitForExit(), 0);
}

TEST(FernwildCommandLine, BadOptionsExitWithTheUsageAndHelpShowsIt) {
    auto bad = runProgram({kProgram, "--fly"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("unknown option \"--fly\""), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("usage: fernwild"), std::string::npos);

    auto help = runProgram({kProgram, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--server HOST:PORT"), std::string::npos);
}

TEST(FernwildCommandLine, WithoutATerminalItSaysWhyItCannotStart) {
    fw::testing::TempFolder dir;
    auto run = runProgram({"env", "XDG_DATA_HOME=" + dir.path().string(), kProgram, "--offline"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("plays in a terminal"), std::string::npos) << run.out;
}

TEST_F(FernwildInATerminal, WalksToTheMissionGiverAndGetsTheFirstMission) {
    // Straight into the world, offline; the mission giver stands 20 m north of the spawn point.
    auto game = start({"--offline", "--scene", "Main1"});
    ASSERT_TRUE(game->waitFor("Level 1 Dilo")) << game->screen();
    bool offered = false;
    // A terminal reports presses only: keep pressing Up, as a player holding the key would.
    for (int i = 0; i < 200 && !offered; ++i) {
        game->press("Up");
        offered = game->waitFor("Mission 1", std::chrono::milliseconds(150));
    }
    ASSERT_TRUE(offered) << game->screen();
    EXPECT_TRUE(game->waitFor("Gather Food (2x Ancient Coconut)")) << game->screen();

    game->press("C-c");
    EXPECT_EQ(game->waitForExit(), 0);
}
}  // namespace
}  // namespace fw::client
