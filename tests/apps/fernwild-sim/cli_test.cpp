// The command line of fernwild-sim, run as a program.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/processes.h"

namespace {

namespace fs = std::filesystem;

using SimRun = fw::testing::ProgramRun;

// The process id in the folder name keeps test processes running at the same time apart. Tests
// within one process reuse the name, which works because TearDown removes the folder.
class SimCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fernwild-sim-cli-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the path is handed out.
    std::string file(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }

    SimRun sim(std::vector<std::string> args) {
        args.insert(args.begin(), FW_BINARY_DIR "/apps/fernwild-sim/fernwild-sim");
        return fw::testing::runProgram(std::move(args));
    }

    fs::path dir;
};

// Covers no command, an unknown one, a missing file, a seed without a value, a seed that is no
// number and an unknown option.
TEST_F(SimCommandLine, BadArgumentsExitTwoWithUsage) {
    const std::vector<std::vector<std::string>> bad = {
        {}, {"play"}, {"run"}, {"run", "--seed"}, {"run", "--seed", "x", "a.scn"}, {"run", "--fast", "a.scn"}};
    for (const auto& args : bad) {
        SimRun r = sim(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_NE(r.err.find("usage: fernwild-sim run"), std::string::npos);
    }
}

TEST_F(SimCommandLine, ExitsZeroOnlyWhenEveryFilePassed) {
    // The good script waits because the game starts in Preloader and reaches Initialise a little
    // later, as the trace below shows. The bad one fails at its third line.
    std::string good = file("good.scn", "device A\nA boot\nwait 0.1\nexpect A scene == \"Initialise\"\n");
    std::string bad = file("bad.scn", "device A\nA boot\nexpect A scene == \"Nowhere\"\n");

    SimRun pass = sim({"run", good});
    EXPECT_EQ(pass.status, 0);
    EXPECT_EQ(pass.out, "PASS " + good + "\n1 passed, 0 failed\n");

    SimRun mixed = sim({"run", "--seed", "9", good, bad});
    // One failing file is enough for status 1, but the good file still runs and is counted.
    EXPECT_EQ(mixed.status, 1);
    EXPECT_NE(mixed.out.find("FAIL " + bad + ":3: expect A scene == \"Nowhere\" -- expected \"Nowhere\", got"),
              std::string::npos);
    EXPECT_TRUE(mixed.out.ends_with("1 passed, 1 failed\n")) << mixed.out;

    SimRun traced = sim({"run", "--trace", good});
    EXPECT_NE(traced.out.find("[0.000 A] scene: Preloader"), std::string::npos) << traced.out;
    EXPECT_NE(traced.out.find("A] scene: Initialise"), std::string::npos);
}

}  // namespace
