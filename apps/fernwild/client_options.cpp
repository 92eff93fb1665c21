/*
 * Turns the command line into ClientOptions, or into an error message for the first argument that
 * is wrong. parseOptions walks the arguments once, brings both spellings of an option down to a
 * name and a value, and then acts on the name, passing server values to parseServerAddress. The
 * program's own name must not be among the arguments, since it would be refused as an unknown
 * option. Asking for help only sets a flag, and the rest of the line is still checked.
 */
#include "fernwild/client_options.h"

#include <charconv>

namespace fw::client {

// Plain text that nothing ties to the parser: an option or default changed below has to be changed
// here too.
const std::string_view kUsage =
    "usage: fernwild [OPTIONS]\n"
    "\n"
    "Plays Fernwild in this terminal.\n"
    "\n"
    "  --profile NAME        the saved game to play (default: default); kept in\n"
    "                        $XDG_DATA_HOME/fernwild/NAME (~/.local/share/fernwild/NAME)\n"
    "  --offline             play without a room server\n"
    "  --server HOST:PORT    the room server to play on (default: one on 127.0.0.1,\n"
    "                        started for this session when none answers); given again,\n"
    "                        another server of the same cluster, tried in turn when the\n"
    "                        one before does not answer\n"
    "  --scene NAME          start in this scene instead of the first one (for development)\n"
    "  --platform KIND       the phone to be: android (default), ios or windows\n"
    "  --help                show this help\n"
    "\n"
    "In the game, press ? for the keys. Ctrl-C quits.\n"
    "For developers: q in the world shows the debug overlay (master client, players, ping).\n";

// Splits at the last colon, so a host may hold colons itself: "::1:7000" gives host "::1" and port
// 7000. The host is only checked for being non-empty.
platform::Result<ServerAddress> parseServerAddress(std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return platform::fail("--server wants HOST:PORT, got \"" + std::string(text) + "\"");
    std::string_view host = text.substr(0, colon), port = text.substr(colon + 1);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first character that is no digit, so the end is compared as well:
    // "80x" parses as 80 but is refused. A number too large for unsigned sets ec, and one like
    // 70000 fails the range check, which keeps the cast to 16 bits lossless.
    if (ec != std::errc() || end != port.data() + port.size() || port.empty() || value == 0 || value > 65535)
        return platform::fail("--server: the port must be a number from 1 to 65535, got \"" + std::string(port) + "\"");
    return ServerAddress{std::string(host), static_cast<std::uint16_t>(value)};
}

platform::Result<ClientOptions> parseOptions(std::span<const std::string_view> args) {
    ClientOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view value;
        // --name=value and --name value are both accepted for the options that take a value.
        const auto takesValue = [](std::string_view a) {
            return a == "--profile" || a == "--server" || a == "--scene" || a == "--platform";
        };
        // Only the first equals sign splits, so "--profile=a=b" names the profile "a=b".
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            // Refused here because the value would otherwise be ignored, and "--offline=no" would
            // switch offline play on.
            if (arg == "--offline" || arg == "--help")
                return platform::fail(std::string(arg) + " takes no value");
        } else if (takesValue(arg)) {
            if (i + 1 >= args.size()) return platform::fail(std::string(arg) + " needs a value");
            // Moving i on keeps the value from being read as an option in the next round. The next
            // argument is taken as it stands, even if it begins with dashes.
            value = args[++i];
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--offline") {
            options.offline = true;
        } else if (arg == "--profile") {
            // Reached by "--profile=" as well as by an empty argument after the name.
            if (value.empty()) return platform::fail("--profile needs a name");
            options.profile = std::string(value);
        } else if (arg == "--server") {
            auto address = parseServerAddress(value);
            if (!address) return platform::fail(address.error());
            // The first address becomes the main server and later ones queue up in the order
            // given. The other options that take a value keep the last one instead.
            if (options.server) options.otherServers.push_back(*address);
            else options.server = *address;
        } else if (arg == "--scene") {
            if (value.empty()) return platform::fail("--scene needs a scene name");
            options.scene = std::string(value);
        } else if (arg == "--platform") {
            if (value == "android") options.platform = platform::PlatformKind::Android;
            else if (value == "ios") options.platform = platform::PlatformKind::IPhone;
            else if (value == "windows") options.platform = platform::PlatformKind::Windows;
            else return platform::fail("--platform must be android, ios or windows, got \"" + std::string(value) + "\"");
        } else {
            // Quotes the argument as typed, since arg has already lost any part from the equals
            // sign on.
            return platform::fail("unknown option \"" + std::string(args[i]) + "\"");
        }
    }
    // Tested after the loop so the order of the two options makes no difference.
    if (options.offline && options.server) return platform::fail("--offline and --server cannot go together");
    return options;
}

}  // namespace fw::client
