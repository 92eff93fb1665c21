#pragma once
// fernwild-roomd as a child process for tests: started with arguments, its output read back, its
// port and memory read, signalled, and killed when the test ends.

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/processes.h"

namespace fw::platform {

class Daemon : public fw::testing::ChildProcess {
public:
    explicit Daemon(std::vector<std::string> args) : ChildProcess(withProgram(std::move(args))) {}

    // The port from the "listening on" line, once it is written.
    std::optional<std::uint16_t> port(int ms = 5000) {
        if (!waitFor("listening on [0-9.]+:[0-9]+", ms)) return std::nullopt;
        std::smatch m;
        std::regex_search(err, m, std::regex("listening on [0-9.]+:([0-9]+)"));
        return static_cast<std::uint16_t>(std::stoi(m[1]));
    }

private:
    static std::vector<std::string> withProgram(std::vector<std::string> args) {
        args.insert(args.begin(), FW_ROOMD_PATH);
        return args;
    }
};

}  // namespace fw::platform
