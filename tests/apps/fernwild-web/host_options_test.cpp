// The web host's command line, and the tokens that name its players.

#include <gtest/gtest.h>

#include <set>

#include "fernwild-web/host_options.h"
#include "fernwild-web/page_messages.h"
#include "fernwild-web/web_host.h"

namespace fw::web {
namespace {

// Drives the web host's argument parser, its check of the Host name a request carries, and the
// tokens behind its players' profiles. Arguments go in as separate words, as a shell would split
// them, and come back as either filled options or an error. The names gathered by parsing are then
// handed to the host name check, so the two are exercised together. The token test stands apart
// and needs no options.
platform::Result<HostOptions> parse(std::vector<std::string_view> args) { return parseHostOptions(args); }

TEST(HostOptions, DefaultsListenOnThisMachineOnly) {
    auto o = parse({});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->bind, "127.0.0.1");
    EXPECT_EQ(o->port, 8080);
    EXPECT_FALSE(o->server);
    // A value may be joined with an equals sign or follow as the next argument; this call mixes
    // both forms.
    auto given = parse({"--bind=0.0.0.0", "--port", "9000", "--server", "example.org:4000", "--max-devices", "3"});
    ASSERT_TRUE(given) << given.error();
    EXPECT_EQ(given->bind, "0.0.0.0");
    EXPECT_EQ(given->port, 9000);
    EXPECT_EQ(given->server, (client::ServerAddress{"example.org", 4000}));
    EXPECT_TRUE(given->otherServers.empty());
    // The first server given fills the main address, and a repeated one is added to the others
    // instead of replacing it.
    auto cluster = parse({"--server", "a.example:4000", "--server=b.example:4001"});
    ASSERT_TRUE(cluster) << cluster.error();
    EXPECT_EQ(cluster->otherServers, (std::vector<client::ServerAddress>{{"b.example", 4001}}));
    EXPECT_EQ(given->maxDevices, 3);
}

TEST(HostOptions, RefusesWhatItCannotUse) {
    // Each list must hold at least one argument, because the failure message reads its front. The
    // cases cover values out of range (70000 is past the 16-bit port limit), missing or empty
    // values, a flag given a value, and options that contradict each other.
    const std::vector<std::vector<std::string_view>> bad = {
        {"--port", "70000"}, {"--port", "x"}, {"--port"}, {"--max-devices", "0"}, {"--server", "nohost"},
        {"--frobnicate"},    {"--offline", "--server", "a:1"}, {"--help=yes"}, {"--idle-seconds", "-1"},
        {"--name", ""},      {"--name", "my box"}, {"--name"},
    };
    for (const auto& args : bad) EXPECT_FALSE(parse(args)) << args.front();
}

// A page is served, and may play, only when it was opened by one of this host's names: a site
// whose name was made to lead to this machine names its own site in every request.
TEST(HostOptions, OnlyTheHostsOwnNamesAreAnswered) {
    auto o = parse({"--name", "den.local", "--name=Fernwild-Box"});
    ASSERT_TRUE(o) << o.error();
    // Literal addresses pass without being listed, while names must match whole, ignoring case:
    // "127.0.0.1.rebound.example" only begins like an address, so it is refused. Brackets must be
    // closed and hold an IPv6 address.
    const struct {
        std::string_view host;
        bool own;
    } cases[] = {
        {"127.0.0.1:8080", true},   {"192.168.1.20:8080", true}, {"10.0.0.7", true},
        {"[::1]:8080", true},       {"[fe80::1]", true},         {"localhost:8080", true},
        {"LOCALHOST.", true},       {"den.local:8080", true},    {"fernwild-box", true},
        {"rebound.example:8080", false}, {"localhost.rebound.example", false}, {"127.0.0.1.rebound.example", false},
        {"den.local.example", false}, {"", false}, {":8080", false}, {"[::1", false}, {"[::1]x", false},
        {"[example.org]:80", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isOwnHostName(c.host, o->names), c.own) << c.host;
    EXPECT_FALSE(isOwnHostName("den.local", {})) << "no name is taken without --name";
}

TEST(Tokens, AreRandomWellFormedAndStoredOnlyAsTheirHash) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string token = newToken();
        EXPECT_TRUE(isWellFormedToken(token)) << token;
        seen.insert(token);
        const std::string profile = profileNameFor(token);
        // The same token must lead to the same profile name each time, or a returning player would
        // lose their profile.
        EXPECT_EQ(profile, profileNameFor(token));
        EXPECT_EQ(profile.find(token.substr(0, 16)), std::string::npos) << "the profile name does not give the token away";
    }
    EXPECT_EQ(seen.size(), 20u);
}

}  // namespace
}  // namespace fw::web
