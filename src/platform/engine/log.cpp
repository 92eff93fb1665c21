#include "platform/engine/log.h"

namespace fw::platform {

void Log::write(LogLevel level, std::string_view text) {
    // The log is kept whole for tests; a day-long session writes a few thousand lines at most.
    lines_.push_back({level, std::string(text)});
    written_.emit(lines_.back());
}

std::size_t Log::count(std::string_view fragment) const {
    std::size_t n = 0;
    for (const auto& line : lines_)
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

}  // namespace fw::platform
