#pragma once
// How the runner writes texts and values in its messages and traces: as a scenario would write them.

#include <string>

#include "platform/engine/value.h"

namespace fw::sim {

// In double quotes, with the scenario language's escapes.
std::string quote(const std::string& text);
// 3, 0.5, true, "text", (1, 2, 3), [1, 2].
std::string showValue(const platform::Value& value);
// Seconds of simulated time: 1.020, or 1.000250 when the time is not a whole millisecond.
std::string showTime(std::int64_t micros);

}  // namespace fw::sim
