// fernwild-roomd as a process: its flags, its log, and a clean stop on SIGTERM.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "platform/room/net_room_client.h"
#include "roomd_daemon.h"

namespace fw::platform {
namespace {

// Each case runs a process of its own. exitCode() reads the pipes once more after the process has
// ended, so the usage text is in `err` by the time it is checked.
TEST(Roomd, BadFlagsExitWithTwoAndTheUsage) {
    // The cases mix unknown options, missing values, values that are no number and values out of
    // range: 70000, for one, is above 65535, the highest port there is.
    std::vector<std::vector<std::string>> cases{
        {"--bogus"}, {"--port", "abc"}, {"--port", "70000"}, {"--port"}, {"--max-rooms", "0"},
        {"--log-level", "loud"}, {"--bind="}, {"stray"}, {"--hello-seconds", "0"}, {"--idle-seconds", "x"},
        {"--connections-per-address", "0"}, {"--rooms-per-address", "-1"}, {"--bytes-per-second", "10"},
        {"--max-connections", "5000"}, {"--stream-phase", "sometimes"},
        {"--directory", "http://127.0.0.1:6379"}, {"--directory", "redis://127.0.0.1"}, {"--directory="},
        {"--directory", "redis://127.0.0.1:6379", "--public-address", "nowhere"},
        {"--directory", "redis://127.0.0.1:6379", "--bind", "0.0.0.0"}, {"--node-id", "a"},
    };
    for (auto& args : cases) {
        // Names the case in a failure message, since the loop runs the same two checks for all of
        // them.
        SCOPED_TRACE(args[0]);
        Daemon d(args);
        EXPECT_EQ(d.exitCode(), 2);
        EXPECT_THAT(d.err, ::testing::HasSubstr("usage: fernwild-roomd"));
    }
}

// Usage that was asked for goes to standard output with exit code 0, whereas a bad flag puts it on
// standard error with exit code 2.
TEST(Roomd, HelpPrintsTheUsageAndExitsCleanly) {
    Daemon d({"--help"});
    EXPECT_EQ(d.exitCode(), 0);
    for (const char* option : {"--max-rooms N", "--max-connections N", "--connections-per-address N",
                               "--rooms-per-address N", "--hello-seconds N", "--idle-seconds N", "--bytes-per-second N"})
        EXPECT_THAT(d.out, ::testing::HasSubstr(option));
}

TEST(Roomd, ServesClientsLogsThemAndStopsOnSigterm) {
    // Port 0 lets the system pick a free port, so runs side by side do not collide. The real
    // number has to be read from the log.
    Daemon d({"--port", "0", "--log-level", "info"});
    ASSERT_TRUE(d.waitFor("listening on 127\\.0\\.0\\.1:[0-9]+"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(d.err, m, std::regex("127\\.0\\.0\\.1:([0-9]+)")));
    auto port = static_cast<std::uint16_t>(std::stoi(m[1]));

    NetRoomClient client(NetClientOptions{"127.0.0.1", port, 2000});
    bool joined = false;
    auto c = client.joinedRoom().connect([&] { joined = true; });
    // The room is asked for in the lobby handler, so one connect() leads through the lobby to
    // `joined`.
    auto lobby = client.joinedLobby().connect([&] { client.createRoom("Daemon DINO", {}); });
    client.connect("v1.0", "000000000001Rex");
    // The client moves on only through these calls. The limit of 500 turns makes a server that
    // does not answer fail the check below instead of hanging the test.
    for (int i = 0; i < 500 && !joined; ++i) {
        client.service(2);
        client.dispatch();
    }
    ASSERT_TRUE(joined);
    // Waits, because the log line may come through the pipe later than the client's own news of
    // the room. waitFor() takes a regular expression, but these texts hold no special characters.
    EXPECT_TRUE(d.waitFor("#1 '000000000001Rex' connected"));
    EXPECT_TRUE(d.waitFor("room 'Daemon DINO' created"));

    // The client is still connected and in its room here, which is why the stop line below counts
    // one of each.
    d.signal(SIGTERM);
    EXPECT_EQ(d.exitCode(), 0);
    EXPECT_THAT(d.err, ::testing::HasSubstr("stopping on SIGTERM with 1 connections and 1 rooms"));
    EXPECT_THAT(d.err, ::testing::HasSubstr("stopped"));
}

// The lines about listening and stopping are still expected at this level; only those about
// connections must be missing. The flags are also given in their "--name=value" form here.
TEST(Roomd, WarningLevelKeepsTheConnectionLinesOut) {
    Daemon d({"--port=0", "--log-level=warning"});
    ASSERT_TRUE(d.waitFor("listening on 127\\.0\\.0\\.1:[0-9]+"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(d.err, m, std::regex("127\\.0\\.0\\.1:([0-9]+)")));
    NetRoomClient client(NetClientOptions{"127.0.0.1", static_cast<std::uint16_t>(std::stoi(m[1])), 2000});
    bool lobby = false;
    auto c = client.joinedLobby().connect([&] { lobby = true; });
    client.connect("v1.0", "000000000001Rex");
    // Reaching the lobby proves that a connection was made, so the missing log line below is due
    // to the level and not to a client that never arrived.
    for (int i = 0; i < 500 && !lobby; ++i) {
        client.service(2);
        client.dispatch();
    }
    ASSERT_TRUE(lobby);
    d.signal(SIGINT);
    EXPECT_EQ(d.exitCode(), 0);
    EXPECT_THAT(d.err, ::testing::HasSubstr("stopping on SIGINT with 1 connections"));
    // "1 connections" in the stop line does not contain "connected", so it does not upset this
    // check, while a "disconnected" line would.
    EXPECT_THAT(d.err, ::testing::Not(::testing::HasSubstr("connected")));
}

}  // namespace
}  // namespace fw::platform
