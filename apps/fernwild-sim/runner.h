#pragma once
// fernwild-sim's work: playing scenario files, each in a fresh world, and reporting each one as
// "PASS FILE" or "FAIL FILE:LINE: <statement> -- <what went wrong>", then "N passed, N failed".

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "world.h"

namespace fw::sim {

struct RunOptions {
    GameInstaller install;
    ServerRules serverRules;
    std::optional<std::uint64_t> seed;
    bool net = false;
    bool trace = false;
    // Looks at the world once every statement has passed, before it goes (tests read its state here).
    std::function<void(World&)> inspect;
};

// How one file went: its PASS or FAIL line, then any lines that explain a failure.
struct FileReport {
    bool passed = false;
    std::vector<std::string> lines;
};

// Plays a scenario given as text; `label` names it in the report. The trace (when asked for) goes to
// `trace` as it happens.
FileReport runScenarioText(const std::string& label, const std::string& source, const RunOptions& options,
                           std::ostream& trace);
FileReport runScenarioFile(const std::string& path, const RunOptions& options, std::ostream& trace);

// Plays every file, printing each report and the closing count to `out`. Returns the exit status:
// 0 when every file passed, 1 otherwise.
int runFiles(const std::vector<std::string>& paths, const RunOptions& options, std::ostream& out);

}  // namespace fw::sim
