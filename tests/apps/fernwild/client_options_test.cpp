// The terminal game's command line.

#include <gtest/gtest.h>

#include <vector>

#include "fernwild/client_options.h"

namespace fw::client {
namespace {

// Lets each test write its arguments as a braced list, options only, without the program's name in
// front. The views point at string literals, so they stay valid after the call.
platform::Result<ClientOptions> parse(std::vector<std::string_view> args) { return parseOptions(args); }

TEST(ClientOptions, DefaultsPlayTheDefaultProfileOnTheLocalServerAsAnAndroidPhone) {
    auto o = parse({});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->profile, "default");
    EXPECT_FALSE(o->offline);
    EXPECT_FALSE(o->server);
    EXPECT_FALSE(o->scene);
    EXPECT_EQ(o->platform, platform::PlatformKind::Android);
}

TEST(ClientOptions, ReadsEveryOptionInBothForms) {
    auto o = parse({"--profile", "anna", "--server=example.org:4000", "--scene", "Main1", "--platform=ios"});
    ASSERT_TRUE(o) << o.error();
    EXPECT_EQ(o->profile, "anna");
    EXPECT_EQ(o->server, (ServerAddress{"example.org", 4000}));
    EXPECT_EQ(o->scene, "Main1");
    EXPECT_EQ(o->platform, platform::PlatformKind::IPhone);
    EXPECT_TRUE(o->otherServers.empty());
    EXPECT_TRUE(parse({"--offline", "--platform", "windows"})->offline);

    // --server again names further nodes of the same cluster, in order.
    auto cluster = parse({"--server", "a.example:4000", "--server=b.example:4001", "--server", "c.example:4002"});
    ASSERT_TRUE(cluster) << cluster.error();
    // The first --server fills server and each later one is appended to otherServers, so a single
    // address leaves that list empty, as checked above.
    EXPECT_EQ(cluster->server, (ServerAddress{"a.example", 4000}));
    EXPECT_EQ(cluster->otherServers, (std::vector<ServerAddress>{{"b.example", 4001}, {"c.example", 4002}}));
    EXPECT_TRUE(parse({"--help"})->help);
}

TEST(ClientOptions, RefusesBadOptionsSayingWhy) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view says;
    };
    // Each row pairs a command line with a fragment its error must contain. Ports 0 and 70000 fall
    // outside the range and 40x has a letter after its digits; all three get the message that
    // states the range.
    const Case cases[] = {
        {{"--fly"}, "unknown option \"--fly\""},
        {{"--profile"}, "--profile needs a value"},
        {{"--profile="}, "--profile needs a name"},
        {{"--server", "localhost"}, "HOST:PORT"},
        {{"--server", ":4000"}, "HOST:PORT"},
        {{"--server", "localhost:0"}, "1 to 65535"},
        {{"--server", "localhost:70000"}, "1 to 65535"},
        {{"--server", "localhost:40x"}, "1 to 65535"},
        {{"--platform", "phone"}, "android, ios or windows"},
        {{"--offline", "--server", "localhost:4000"}, "cannot go together"},
        {{"--offline=yes"}, "takes no value"},
    };
    for (const auto& c : cases) {
        auto o = parse(c.args);
        // The assertion ends the test when bad options are accepted, since there would be no error
        // to read below.
        ASSERT_FALSE(o) << c.args.front();
        EXPECT_NE(o.error().find(c.says), std::string::npos) << o.error();
    }
}

}  // namespace
}  // namespace fw::client
