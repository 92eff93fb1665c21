// The real fernwild program in a real terminal: it boots to the start-up scene, answers keys, fits
// itself to the terminal's size and quits cleanly. The world and its dialogs are played the same
// way: start it, press keys, read the screen.

#include <gtest/gtest.h>

#include <regex>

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
    ASSERT_TRUE(game->waitFor("Quit Fernwild at once")) << game->screen();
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
// The goal pointer on a screen: its arrow ("^", "v>", ...) and metres, or nothing.
struct Pointer {
    std::string arrow;
    int metres = 0;
};
std::optional<Pointer> pointerOn(const std::string& screen) {
    static const std::regex kArrowFirst(R"((\^>|v>|<v|<\^|\^|v|<|>) (\d+) m)");
    static const std::regex kArrowLast(R"((\d+) m(?: \d+/\d+)? (\^>|v>|<v|<\^|\^|v|<|>))");
    std::smatch m;
    if (std::regex_search(screen, m, kArrowLast)) return Pointer{m[2], std::stoi(m[1])};
    if (std::regex_search(screen, m, kArrowFirst)) return Pointer{m[1], std::stoi(m[2])};
    return std::nullopt;
}

// Walks the way the arrow points, a step at a time, until the screen shows `until`.
bool followThePointer(TerminalSession& game, const std::string& until, int steps = 400) {
    for (int i = 0; i < steps; ++i) {
        if (game.waitFor(until, std::chrono::milliseconds(150))) return true;
        auto pointer = pointerOn(game.screen());
        if (!pointer) continue;
        for (char c : pointer->arrow)
            game.press(c == '^' ? "Up" : c == 'v' ? "Down" : c == '<' ? "Left" : "Right");
    }
    return game.waitFor(until);
}

TEST_F(FernwildInATerminal, EscClosesTheDialogAndTheGameGoesOn) {
    auto game = start({"--offline", "--scene", "Main1"});
    ASSERT_TRUE(game->waitFor("Level 1")) << game->screen();
    game->press("c");  // a photo: its dialog comes up when the picture is saved
    ASSERT_TRUE(game->waitFor(" OK ")) << game->screen();  // its button is on screen
    ASSERT_NE(game->screen().find("Screenshot saved"), std::string::npos) << game->screen();
    game->press("Escape");  // as its "OK" would
    ASSERT_TRUE(game->waitUntilGone("Screenshot saved")) << game->screen();
    EXPECT_EQ(game->screen().find("Press Esc again"), std::string::npos) << game->screen();
    // The game goes on: the animal walks to the mission giver, who offers the first mission.
    ASSERT_TRUE(followThePointer(*game, "Mission 1")) << game->screen();
    game->press("C-c");
    EXPECT_EQ(game->waitForExit(), 0);
}

TEST_F(FernwildInATerminal, OneEscWithNothingOpenAsksAndASecondLeaves) {
    auto game = start({"--offline", "--scene", "Main1"});
    ASSERT_TRUE(game->waitFor("Level 1")) << game->screen();
    game->press("Escape");
    ASSERT_TRUE(game->waitFor("Press Esc again to leave Fernwild")) << game->screen();
    game->press("g");  // any other key: stay
    ASSERT_TRUE(game->waitUntilGone("Press Esc again")) << game->screen();
    game->press("Escape");
    ASSERT_TRUE(game->waitFor("Press Esc again to leave Fernwild")) << game->screen();
    game->press("Escape");
    // Should the machine stall past the question's time, it asks again: answer it again.
    std::optional<int> status;
    for (int i = 0; i < 10 && !status; ++i) {
        status = game->waitForExit(std::chrono::seconds(3));
        if (!status && game->screen().find("Press Esc again") != std::string::npos) game->press("Escape");
    }
    EXPECT_EQ(status, 0);
}

TEST_F(FernwildInATerminal, AltWWalksAndNeverAsksToLeave) {
    auto game = start({"--offline", "--scene", "Main1"});
    ASSERT_TRUE(game->waitFor("Level 1")) << game->screen();  // the mission giver is north
    bool offered = false;
    for (int i = 0; i < 200 && !offered; ++i) {
        game->press("M-w");
        ASSERT_EQ(game->screen().find("Press Esc again"), std::string::npos) << game->screen();
        offered = game->waitFor("Mission 1", std::chrono::milliseconds(150));
    }
    EXPECT_TRUE(offered) << game->screen();
    game->press("C-c");
    EXPECT_EQ(game->waitForExit(), 0);
}

TEST_F(FernwildInATerminal, AFreshPlayerFinishesMissionOneByTheArrowAlone) {
    auto game = start({"--offline"});
    // Onboarding with Enter alone: the offered name, the greeting.
    ASSERT_TRUE(game->waitFor("Choose a name.", std::chrono::seconds(30))) << game->screen();
    ASSERT_TRUE(game->waitFor("Accept")) << game->screen();  // its button is on screen
    game->press("Enter");
    ASSERT_TRUE(game->waitFor("Let's go!")) << game->screen();
    game->press("Enter");
    ASSERT_TRUE(game->waitFor("Level 1", std::chrono::seconds(30))) << game->screen();

    ASSERT_TRUE(followThePointer(*game, "Mission 1")) << game->screen();
    ASSERT_TRUE(game->waitFor("  No  ")) << game->screen();  // the offer's buttons are on screen
    game->press("Tab");  // the offer's first button: Start
    game->press("Enter");
    ASSERT_TRUE(game->waitFor("0/2")) << game->screen();
    ASSERT_TRUE(followThePointer(*game, "1/2")) << game->screen();
    ASSERT_TRUE(followThePointer(*game, "Completed Mission!")) << game->screen();

    game->press("C-c");
    EXPECT_EQ(game->waitForExit(), 0);
}

}  // namespace
}  // namespace fw::client
