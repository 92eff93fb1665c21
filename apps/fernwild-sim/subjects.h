#pragma once
// What a condition reads of a device or the server, and how it compares with the value written.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/result.h"
#include "scenario.h"
#include "world.h"

namespace fw::sim {

// A value read from the world.
struct Observed {
    enum class Kind : std::uint8_t { Number, Text, Bool, List, AbsentKey };
    Kind kind = Kind::Number;
    double number = 0;
    bool integral = true;  // an integer read (compared exactly) rather than a float (within 0.001)
    std::string text;
    bool boolean = false;
    std::vector<std::string> list;

    static Observed ofInt(long long n);
    static Observed ofFloat(double f);
    static Observed ofText(std::string t);
    static Observed ofBool(bool b);
    static Observed ofList(std::vector<std::string> l);
    // As a failure message shows it.
    std::string show() const;
};

// A subject as read now: a value, or why there is none (the part of the game is missing, the object
// is not there). A profile key also says whether it is stored.
struct Reading {
    std::optional<Observed> value;
    std::string missing;
    std::optional<bool> stored;

    bool present() const { return stored ? *stored : value.has_value(); }
};

// Reads a subject. A failed Result is a mistake in the scenario: an unknown device, class or clip.
platform::Result<Reading> readSubject(World& world, const Subject& subject);

// Whether the observed value satisfies `op value`; a failed Result when they cannot be compared.
platform::Result<bool> compare(const Observed& got, CompareOp op, const Literal& value);

// Whether the condition holds now, and what was read; a failed Result as for readSubject, or when the
// subject is missing and the condition needs its value.
struct Verdict {
    bool holds = false;
    std::string expected;  // "== 3", "present", ...
    std::string got;
};
platform::Result<Verdict> check(World& world, const Condition& condition);

// The dialog box's and description line's current texts, for messages about a failing condition.
std::vector<std::string> screenTexts(World& world, const std::string& device);

}  // namespace fw::sim
