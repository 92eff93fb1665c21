/*
 * Turns the web host's command line into a HostOptions, or into one message saying what is wrong,
 * and decides whether a Host header names this machine. The parser walks the arguments once,
 * splits each into option and value, then checks and stores the value, stopping at the first one
 * it cannot take. Numbers go through one range-checked helper, so the narrowing casts after it
 * lose nothing. The header check is separate: it gets the extra names from its caller and compares
 * them without regard to case.
 */
#include "fernwild-web/host_options.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "fernwild/screen_keys.h"

namespace fw::web {

const std::string_view kUsage =
    "usage: fernwild-web [OPTIONS]\n"
    "\n"
    "Serves Fernwild to web browsers: each browser plays its own game, kept on this machine.\n"
    "\n"
    "  --bind ADDRESS        the address to listen on (default: 127.0.0.1, this machine only)\n"
    "  --port PORT           the port to listen on (default: 8080; 0 picks a free one)\n"
    "  --server HOST:PORT    the room server to play on (default: one on 127.0.0.1,\n"
    "                        started for this session when none answers); given again,\n"
    "                        another server of the same cluster, tried in turn when the\n"
    "                        one before does not answer\n"
    "  --offline             play without a room server\n"
    "  --max-devices N       how many players may play at once (default: 16)\n"
    "  --idle-seconds S      a player whose page has gone is saved and let go after this\n"
    "                        long (default: 300)\n"
    "  --page DIR            serve the page from this folder (for development)\n"
    "  --name NAME           a name this host is opened by, besides its addresses and\n"
    "                        localhost (given again for each name)\n"
    "  --help                show this help\n"
    "\n"
    "Open the address it prints in a browser.\n";

namespace {

platform::Result<long long> integer(std::string_view option, std::string_view text, long long low, long long high) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the test of `end` is what refuses
    // "80a"; a number too big for long long sets `ec`. A leading plus or blank is not accepted
    // either.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value < low || value > high)
        return platform::fail(std::string(option) + " wants a number from " + std::to_string(low) + " to " +
                              std::to_string(high) + ", got \"" + std::string(text) + "\"");
    return value;
}

// The options that take a value, as "--port 9000" or "--port=9000".
bool takesValue(std::string_view option) {
    // An option with a value has to be listed here as well as in the parser's chain: left out,
    // "--port=9000" would be refused as unknown and "--port 9000" would reach its branch with an
    // empty value.
    for (std::string_view o : {"--bind", "--port", "--server", "--max-devices", "--idle-seconds", "--page", "--name"})
        if (option == o) return true;
    return false;
}

}  // namespace

bool isOwnHostName(std::string_view host, std::span<const std::string> names) {
    std::string name;
    if (host.starts_with('[')) {
        // An IPv6 address, "[::1]" or "[::1]:8080".
        const auto close = host.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view rest = host.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) return false;
        name = std::string(host.substr(1, close - 1));
        in6_addr address{};
        // Only a literal address counts between brackets, so "[localhost]" and "[]" are both
        // refused.
        return inet_pton(AF_INET6, name.c_str(), &address) == 1;
    }
    // Without a bracket the first colon starts the port: "box:8080" gives "box", while a bare
    // "::1" gives an empty name and is refused.
    name = std::string(host.substr(0, host.find(':')));
    if (name.empty()) return false;
    in_addr address{};
    if (inet_pton(AF_INET, name.c_str(), &address) == 1) return true;
    if (name.ends_with('.')) name.pop_back();  // "localhost." is "localhost"
    name = client::lowerText(name);  // host names are the same in any case
    if (name == "localhost") return true;
    return std::ranges::any_of(names, [&](const std::string& n) { return client::lowerText(n) == name; });
}

platform::Result<HostOptions> parseHostOptions(std::span<const std::string_view> args) {
    HostOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i], value;
        // The split is at the first equals sign, so "--page=a=b" has the value "a=b". An option
        // that takes no value is refused when given one, as in "--offline=1".
        if (auto eq = arg.find('='); eq != std::string_view::npos && arg.starts_with("--")) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            if (!takesValue(arg)) return platform::fail("unknown option \"" + std::string(args[i]) + "\"");
        } else if (takesValue(arg)) {
            if (i + 1 >= args.size()) return platform::fail(std::string(arg) + " needs a value");
            // Stepping `i` here keeps the loop from reading the value again as an option of its
            // own.
            value = args[++i];
        }
        if (arg == "--help") options.help = true;
        else if (arg == "--offline") options.offline = true;
        else if (arg == "--bind") {
            if (value.empty()) return platform::fail("--bind needs an address");
            options.bind = std::string(value);
        } else if (arg == "--port") {
            auto port = integer("--port", value, 0, 65535);
            if (!port) return platform::fail(port.error());
            options.port = static_cast<std::uint16_t>(*port);
        } else if (arg == "--server") {
            auto address = client::parseServerAddress(value);
            if (!address) return platform::fail(address.error());
            // The first --server is the main one and later ones queue behind it in the order
            // given, which is the order they are tried in.
            if (options.server) options.otherServers.push_back(*address);
            else options.server = *address;
        } else if (arg == "--max-devices") {
            auto n = integer("--max-devices", value, 1, 1000);
            if (!n) return platform::fail(n.error());
            options.maxDevices = static_cast<int>(*n);
        } else if (arg == "--idle-seconds") {
            auto n = integer("--idle-seconds", value, 1, 86400);
            if (!n) return platform::fail(n.error());
            options.idleSeconds = static_cast<double>(*n);
        } else if (arg == "--page") {
            options.page = std::filesystem::path(value);
        } else if (arg == "--name") {
            const bool wellFormed = !value.empty() && std::ranges::all_of(value, [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
            });
            if (!wellFormed) return platform::fail("--name wants a host name (letters, digits, '-' and '.'), got \"" + std::string(value) + "\"");
            options.names.emplace_back(value);
        } else {
            return platform::fail("unknown option \"" + std::string(arg) + "\"");
        }
    }
    // Checked after the loop because the two options may come in either order.
    if (options.offline && options.server) return platform::fail("--offline and --server do not go together");
    return options;
}

}  // namespace fw::web
