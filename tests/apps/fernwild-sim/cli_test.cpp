// The command line of fernwild-sim, run as a program.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct SimRun {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class SimCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fernwild-sim-cli-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }

    SimRun sim(std::vector<std::string> args) {
        const std::string program = FW_BINARY_DIR "/apps/fernwild-sim/fernwild-sim";
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const fs::path out = dir / "out", err = dir / "err";
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        SimRun run;
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&files);
        run.out = slurp(out);
        run.err = slurp(err);
        return run;
    }

    fs::path dir;
};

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
    std::string good = file("good.scn", "device A\nA boot\nwait 0.1\nexpect A scene == \"Initialise\"\n");
    std::string bad = file("bad.scn", "device A\nA boot\nexpect A scene == \"Nowhere\"\n");

    SimRun pass = sim({"run", good});
    EXPECT_EQ(pass.status, 0);
    EXPECT_EQ(pass.out, "PASS " + good + "\n1 passed, 0 failed\n");

    SimRun mixed = sim({"run", "--seed", "9", good, bad});
    EXPECT_EQ(mixed.status, 1);
    EXPECT_NE(mixed.out.find("FAIL " + bad + ":3: expect A scene == \"Nowhere\" -- expected \"Nowhere\", got"),
              std::string::npos);
    EXPECT_TRUE(mixed.out.ends_with("1 passed, 1 failed\n")) << mixed.out;

    SimRun traced = sim({"run", "--trace", good});
    EXPECT_NE(traced.out.find("[0.000 A] scene: Preloader"), std::string::npos) << traced.out;
    EXPECT_NE(traced.out.find("A] scene: Initialise"), std::string::npos);
}

}  // namespace
