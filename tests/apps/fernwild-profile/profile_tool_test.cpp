// Runs the fernwild-profile program as a player or a support engineer would.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/profile/preference_arrays.h"
#include "platform/profile/profile_database.h"
#include "platform/profile/profile_test_support.h"

namespace {

using fw::testing::RawProfileFile;
using fw::testing::readFile;
using fw::testing::TempFolder;
using fw::testing::writeFile;
namespace fs = std::filesystem;

// The status stays -1 when the program could not be started or was ended by a signal, so no
// expected exit code can match by accident.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Each test gets its own temporary folder. The profile path inside it is only a name at first:
// nothing exists there until the tool or the test creates it, which the missing-profile test
// relies on.
class ProfileTool : public ::testing::Test {
protected:
    TempFolder dir;
    fs::path profile = dir.path() / "profile";

    // Runs the real program with exactly these arguments and waits for it to end. Both lists are
    // taken by value because the program path and HOME are added to them here.
    ToolRun tool(std::vector<std::string> args, std::vector<std::string> env = {}) {
        const std::string program = FW_BINARY_DIR "/apps/fernwild-profile/fernwild-profile";
        args.insert(args.begin(), program);
        // These pointers borrow the strings in args, so args must not change from here until the
        // spawn.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // A clean environment: no device key variable, and a home where nothing is created.
        env.push_back("HOME=" + (dir.path() / "home").string());
        // Taken only after HOME was added, since a push_back may move the strings the pointers
        // refer to.
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        const fs::path out = dir.path() / "out", err = dir.path() / "err";
        // Output goes to files, not pipes, so a long dump cannot fill a buffer and block the
        // program while this side sits in waitpid. O_TRUNC drops the text of an earlier run in the
        // same test.
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        ToolRun run;
        // posix_spawn returns an error number, with 0 for success, and takes the path as given
        // without searching PATH.
        if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&files);
        run.out = readFile(out);
        run.err = readFile(err);
        return run;
    }

    // Chosen for a plain braced list of literals, because that fits an initializer_list<const
    // char*> exactly. It puts the fixture's profile first, so tool({"get", "ID"}) runs "--profile
    // <path> get ID"; passing the finished vector on reaches the other overload.
    ToolRun tool(std::initializer_list<const char*> args) {
        std::vector<std::string> all = {"--profile", profile.string()};
        all.insert(all.end(), args.begin(), args.end());
        return tool(all);
    }
};

TEST_F(ProfileTool, BadArgumentsExitTwoWithUsage) {
    // These go to the vector overload, which adds no --profile, so the missing option can be
    // tested too. The number 99999999999 is past 2147483647, the largest 32-bit integer.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--profile"},
        {"--profile", "x"},
        {"--profile", "x", "fly"},
        {"--colour", "get", "ID"},
        {"--profile", "x", "get"},
        {"--profile", "x", "get", "ID", "more"},
        {"--profile", "x", "set", "hShoes"},
        {"--profile", "x", "set", "hShoes", "lots"},      // an integer key given a word
        {"--profile", "x", "set", "hShoes", "99999999999"},
        {"--profile", "x", "set", "FriendsForever", "a"},  // arrays are the game's to write
        {"--profile", "x", "dump", "extra"},
    };
    // Each "x" in the table becomes a path inside the temporary folder, so a command that wrongly
    // got as far as writing would leave its file where the last check looks. The loop copies each
    // row for this replacement.
    const std::string x = (dir.path() / "x").string();
    for (auto args : bad) {
        SCOPED_TRACE(::testing::PrintToString(args));
        for (auto& a : args)
            if (a == "x") a = x;
        ToolRun run = tool(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage: fernwild-profile"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(dir.path() / "x" / "profile.db"));
}

// Writes keys of both halves, then reads them back singly and in a dump. The dump lists the plain
// half first, with keys in order within each half, and puts quotes round texts but not numbers;
// get prints a text bare.
TEST_F(ProfileTool, SetGetAndDumpUseTheKeyTablesHalves) {
    EXPECT_EQ(tool({"set", "hShoes", "250"}).status, 0);
    EXPECT_EQ(tool({"set", "MusicOn", "0"}).status, 0);
    EXPECT_EQ(tool({"set", "PlayerName", "Ann Bo"}).status, 0);
    EXPECT_EQ(tool({"set", "Breed24Unlock", "1"}).status, 0);
    EXPECT_EQ(tool({"set", "Custom", "-5"}).status, 0);

    EXPECT_EQ(tool({"get", "hShoes"}).out, "250\n");
    EXPECT_EQ(tool({"get", "PlayerName"}).out, "Ann Bo\n");
    // A key that is not set is no failure: the status is 0, standard output stays empty for
    // scripts, and the remark goes to standard error.
    ToolRun absent = tool({"get", "Gems"});
    EXPECT_EQ(absent.status, 0);
    EXPECT_EQ(absent.out, "");
    EXPECT_NE(absent.err.find("Gems is not set"), std::string::npos);

    ToolRun dump = tool({"dump"});
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out,
              "plain\tCustom\t-5\n"
              "plain\tMusicOn\t0\n"
              "plain\tPlayerName\t\"Ann Bo\"\n"
              "encrypted\tBreed24Unlock\t1\n"
              "encrypted\thShoes\t250\n");
    // Encrypted values really are in the encrypted half.
    EXPECT_EQ(readFile(profile / "profile.db").find("hShoes"), std::string::npos);
    EXPECT_EQ(tool({"check"}).out, "profile ok\n");
}

TEST_F(ProfileTool, ArraysAreShownElementByElement) {
    {
        // The arrays are written straight into the database, as the tool refuses to set them. The
        // enclosing block closes the database before the tool opens the same profile.
        auto db = fw::testing::openOrThrow(fw::testing::testSettings(profile));
        std::vector<std::string> friends(5000);
        friends[3] = "000000000042Ann";
        db->plain().setText("FriendsForever", fw::platform::encodeTextArray(friends));
        db->plain().setText("PlayerXPS", fw::platform::encodeIntArray(std::vector<std::int32_t>{0, 10, 20}));
    }
    ToolRun xp = tool({"get", "PlayerXPS"});
    // Three numbers are stored, yet get prints 33 lines: 0, 10, 20 and then 30 more elements
    // filling the array up to its full length. The dump below shows just the three that are
    // stored.
    EXPECT_EQ(xp.out.substr(0, 9), "0\n10\n20\n0");
    EXPECT_EQ(std::count(xp.out.begin(), xp.out.end(), '\n'), 33);
    ToolRun dump = tool({"dump"});
    // A long text array is summed up in a dump by its slots and the ones in use, so 4999 empty
    // slots do not flood the output.
    EXPECT_NE(dump.out.find("plain\tFriendsForever\t5000 slots, 1 used: \"000000000042Ann\"\n"), std::string::npos);
    EXPECT_NE(dump.out.find("plain\tPlayerXPS\t[0,10,20]\n"), std::string::npos);
}

// Alters one stored box behind the database's back. The row id is fetched through the database
// first, in a block of its own, so that the database is closed again before the raw file is
// opened.
TEST_F(ProfileTool, CheckNamesTamperedKeysAndExitsOne) {
    ASSERT_EQ(tool({"set", "hShoes", "250"}).status, 0);
    ASSERT_EQ(tool({"set", "Gems", "3"}).status, 0);
    fw::platform::RowId coins{};
    {
        auto db = fw::testing::openOrThrow(fw::testing::testSettings(profile));
        coins = db->sealedRowId("hShoes");
    }
    {
        RawProfileFile raw(profile / "profile.db");
        auto box = raw.box(coins);
        // Flips a single bit and leaves the length alone, so only a check of the content can
        // notice it.
        box.back() ^= 0x80;
        raw.setBox(coins, box);
    }
    ToolRun check = tool({"check"});
    // Standard output holds nothing but the failing key names, one to a line, while the summary
    // goes to standard error.
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, "hShoes\n");
    EXPECT_NE(check.err.find("1 key fails the tamper check"), std::string::npos);
    // A tampered key yields no value, and its neighbour in the same half can still be read.
    EXPECT_EQ(tool({"get", "hShoes"}).out, "");
    EXPECT_EQ(tool({"get", "Gems"}).out, "3\n");
}

// One key is set in each half, hShoes in the encrypted one and MusicOn in the plain one, so
// clearing just one half would leave a line in the dump.
TEST_F(ProfileTool, EraseEmptiesBothHalves) {
    ASSERT_EQ(tool({"set", "hShoes", "250"}).status, 0);
    ASSERT_EQ(tool({"set", "MusicOn", "1"}).status, 0);
    EXPECT_EQ(tool({"erase"}).status, 0);
    EXPECT_EQ(tool({"dump"}).out, "");
}

// First asks for a key where there is no profile, which must not create the folder, then puts a
// file of 3000 junk bytes in place and tries every command on it.
TEST_F(ProfileTool, ADamagedOrMissingProfileExitsOneAndIsNeverOverwritten) {
    ToolRun missing = tool({"get", "ID"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no profile"), std::string::npos);
    EXPECT_FALSE(fs::exists(profile));

    fs::create_directories(profile);
    const std::string junk(3000, '\x42');
    writeFile(profile / "profile.db", junk);
    // Even set and erase, which normally write, must refuse and leave the junk as it was, byte for
    // byte.
    for (auto* command : {"get", "set", "dump", "erase", "check"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {"--profile", profile.string(), command};
        if (std::string_view(command) == "get") args.push_back("ID");
        if (std::string_view(command) == "set") args.insert(args.end(), {"ID", "1"});
        ToolRun run = tool(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("not a Fernwild profile"), std::string::npos) << run.err;
        EXPECT_EQ(readFile(profile / "profile.db"), junk);
    }
}

// Looking at a profile never changes it: an empty file beside its key stays empty and is called
// damaged, a folder without a key file gets none, and a whole profile keeps every byte.
TEST_F(ProfileTool, CheckDumpAndGetNeverWrite) {
    // prepare returns void because ASSERT_EQ needs that. A failed assertion inside it leaves only
    // the lambda, so the commands below still run for that case.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        int status;
        const char* says;
    };
    const std::vector<Case> cases{
        {"an empty file with its key",
         [&] {
             ASSERT_EQ(tool({"set", "ID", "7"}).status, 0);
             writeFile(profile / "profile.db", "");
         },
         1, "the profile is damaged (the file is empty)"},
        {"an empty file without a key",
         [&] {
             fs::create_directories(profile);
             writeFile(profile / "profile.db", "");
         },
         1, "the profile is damaged (the file is empty)"},
        {"a whole profile", [&] { ASSERT_EQ(tool({"set", "ID", "7"}).status, 0); }, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from nothing; otherwise the key file made by the first case would still
        // be there in the second, which is about having none.
        fs::remove_all(profile);
        c.prepare();
        // Taken after prepare and before any command, so the comparisons below measure the
        // commands alone.
        const bool hadKey = fs::exists(profile / "device.key");
        const std::string before = readFile(profile / "profile.db");
        for (auto* command : {"get", "dump", "check"}) {
            SCOPED_TRACE(command);
            std::vector<std::string> args = {"--profile", profile.string(), command};
            if (std::string_view(command) == "get") args.push_back("ID");
            ToolRun run = tool(args);
            EXPECT_EQ(run.status, c.status) << run.err;
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
            // Only check on the whole profile prints "profile ok", and it must stand at position
            // 0, with nothing before it; for the other runs the text must be absent.
            EXPECT_EQ(run.out.find("profile ok"), c.status == 0 && std::string_view(command) == "check" ? 0u : std::string::npos);
            EXPECT_EQ(readFile(profile / "profile.db"), before);
            EXPECT_EQ(fs::exists(profile / "device.key"), hadKey);
        }
    }
}

// With the key given in the environment, set must not write a key file, and a second run given the
// same variable can read the value back.
TEST_F(ProfileTool, TheDeviceKeyCanComeFromTheEnvironment) {
    const std::string key = "FERNWILD_PROFILE_KEY=" + std::string(64, 'a');
    std::vector<std::string> set = {"--profile", profile.string(), "set", "Gems", "7"};
    EXPECT_EQ(tool(set, {key}).status, 0);
    EXPECT_FALSE(fs::exists(profile / "device.key"));
    EXPECT_EQ(tool({"--profile", profile.string(), "get", "Gems"}, {key}).out, "7\n");
    // Without the key the profile cannot be read, and says why.
    ToolRun without = tool({"get", "Gems"});
    EXPECT_EQ(without.status, 1);
    EXPECT_NE(without.err.find("device key file"), std::string::npos);
}

}  // namespace
