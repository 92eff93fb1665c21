// fernwild-sim: plays scenario files against the game's real scenes, headless.
//
//   fernwild-sim run [--trace] [--seed N] [--net] FILE...

#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "runner.h"
#include "scenes/game.h"
#include "world/room_rules.h"

namespace {

constexpr const char* kUsage =
    "usage: fernwild-sim run [--trace] [--seed N] [--net] FILE...\n"
    "  Plays each scenario file in a fresh world and prints PASS FILE or FAIL FILE:LINE: ...,\n"
    "  then 'N passed, N failed'. Exits 0 only when every file passed.\n"
    "  --trace   also print every device's log lines, scene loads, dialogs, description lines\n"
    "            and remote calls as they happen\n"
    "  --seed N  use seed N instead of each file's seed\n"
    "  --net     play the room server over the network on loopback\n";

// With an empty problem only the usage text is printed, which is what a bare `fernwild-sim` gets.
int usage(const std::string& problem) {
    if (!problem.empty()) std::cerr << "fernwild-sim: " << problem << "\n";
    std::cerr << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    // Emptiness is tested first in both places, as args[0] may only be read when there is one.
    if (args.empty() || args[0] != "run") return usage(args.empty() ? "" : "unknown command '" + args[0] + "'");

    fw::sim::RunOptions options;
    // The runner is handed the game's scenes and room rules as functions and passes them on to
    // each world it builds.
    options.install = fw::scenes::installGame;
    options.serverRules = fw::game::applyGameRoomRules;
    std::vector<std::string> files;
    // Options and files may be mixed in any order; the files are played in the order given, all
    // with the same options.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--trace") {
            options.trace = true;
        } else if (a == "--net") {
            options.net = true;
        } else if (a == "--seed") {
            if (i + 1 == args.size()) return usage("--seed needs a number");
            const std::string& n = args[++i];
            std::uint64_t seed = 0;
            // Read as an unsigned 64-bit number that must fill the whole argument, so "-1", "12x"
            // and an empty text are refused.
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), seed);
            if (ec != std::errc() || end != n.data() + n.size()) return usage("--seed needs a whole number, not '" + n + "'");
            options.seed = seed;
        } else if (a.starts_with("--")) {
            return usage("unknown option '" + a + "'");
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) return usage("no scenario files given");
    // Asked once before anything is played, so a build without the network ends with status 2
    // instead of failing each file.
    if (options.net && !fw::sim::netBackendAvailable()) {
        std::cerr << "fernwild-sim: this build has no networked room service (--net)\n";
        return 2;
    }
    return fw::sim::runFiles(files, options, std::cout);
}
