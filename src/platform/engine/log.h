#pragma once
// The engine log of one device: every line the game and the engine write, kept for tests and traces.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/signal.h"

namespace fw::platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const { return count(fragment) > 0; }
    std::size_t count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

    // Fires for every line as it is written (traces and the terminal client listen here).
    ConnectionPoint<const LogLine&>& written() { return written_; }
private:
    Signal<const LogLine&> written_;
public:

private:
    std::vector<LogLine> lines_;
};

std::string_view logLevelName(LogLevel level);

}  // namespace fw::platform
