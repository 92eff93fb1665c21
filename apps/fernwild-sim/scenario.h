#pragma once
// A scenario file as the runner reads it: one statement per line, parsed completely before the file
// runs, so that a file with a syntax error never half-runs. docs/scenarios.md is the language.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/result.h"

namespace fw::sim {

// A literal written in a statement: an integer, a decimal, a boolean or a quoted text.
struct Literal {
    enum class Kind : std::uint8_t { Int, Float, Bool, Text };
    Kind kind = Kind::Int;
    std::int64_t integer = 0;
    double decimal = 0;
    bool boolean = false;
    std::string text;

    bool isNumber() const { return kind == Kind::Int || kind == Kind::Float; }
    double number() const { return kind == Kind::Int ? static_cast<double>(integer) : decimal; }
    // As written in a scenario: 3, 0.5, true, "text".
    std::string show() const;
};

// How a statement names an object of the active scene.
struct ObjectRef {
    enum class Form : std::uint8_t { Name, Tag, Component, Field, Avatar };
    Form form = Form::Name;
    std::string first;   // the name, tag, class, class of the field, or device
    std::string second;  // the field of Form::Field
    std::string written; // as written, for messages

    static ObjectRef named(std::string name);
};

// What a condition reads.
struct Subject {
    enum class Kind : std::uint8_t {
        Scene, Profile, Description, Dialog, Label, Active, Exists, Distance, CountTag, CountName,
        CountComponent, Avatar, Remote, Log, LogCount, Sent, SentCount, Analytics, Browser, Chat, Room,
        Players, Playing, Clip, Screenshots, ServerRooms, ServerPlayers,
    };
    Kind kind = Kind::Scene;
    std::string device;  // empty for the server's subjects
    // The profile key, tag, name, class, text counted, call name, clip or room.
    std::string argument;
    std::optional<std::size_t> index;  // profile KEY[I]
    ObjectRef object;
    // dialog.<field>, avatar.<field>, remote OTHER.<field>
    std::string field;
    std::string other;  // remote OTHER
    std::string written;
};

enum class CompareOp : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge, Matches, Contains, NotContains, Present, Absent };

struct Condition {
    Subject subject;
    CompareOp op = CompareOp::Eq;
    Literal value;  // unused for Present / Absent
};

// --- world statements ---------------------------------------------------------------------------

struct SeedStatement { std::uint64_t seed = 1; };
struct FrameStatement { std::int64_t micros = 0; };
struct LatencyStatement { std::int64_t micros = 0; };
struct ServerStatement {
    enum class Action : std::uint8_t { Local, None, Stop, Start };
    Action action = Action::Local;
};
struct DeviceStatement {
    std::string name;
    std::optional<std::string> platform;  // android, ios, windows
    std::optional<std::string> date;      // YYYY-MM-DD, checked when parsed
    std::optional<std::string> playerName;
    std::optional<int> over13;
};
struct WaitStatement { std::int64_t micros = 0; };
struct WaitUntilStatement {
    Condition condition;
    std::int64_t withinMicros = 0;
};
struct ExpectStatement { Condition condition; };

// --- device statements --------------------------------------------------------------------------

struct BootAction {};
struct LoadAction { std::string scene; };
struct PlayOfflineAction {};
struct PlayOnlineAction { std::string room; };
struct OpAction {
    std::string className;
    std::optional<ObjectRef> object;  // CLASS@OBJECT.OPERATION
    std::string operation;
    std::vector<Literal> args;
};
struct ClickAction { ObjectRef object; };
struct TypeAction {
    ObjectRef object;
    std::string text;
};
enum class Press : std::uint8_t { Tap, Down, Up };
struct KeyAction {
    std::string key;
    Press press = Press::Tap;
};
struct AxisAction {
    std::string axis;  // Horizontal or Vertical
    double value = 0;
};
struct StickAction { double x = 0, y = 0; };
struct TouchAction {
    double x = 0, y = 0;
    enum class Phase : std::uint8_t { Tap, Down, Move, Up };
    Phase phase = Phase::Tap;
};
struct GoAction {
    std::optional<ObjectRef> object;
    double x = 0, y = 0, z = 0;
};
struct VisitAction { ObjectRef object; };
struct AwayAction {};
struct PauseAction { bool paused = true; };
struct ClockAction { std::int64_t micros = 0; };
struct ProfileSetAction {
    std::string key;
    Literal value;  // Int or Text
};
struct ProfileEraseAction {};
struct AdsReadyAction { bool ready = true; };
struct AdsResultAction {
    enum class Result : std::uint8_t { Finished, Skipped, Failed };
    Result result = Result::Finished;
};
struct DisconnectAction {};

using DeviceVerb = std::variant<BootAction, LoadAction, PlayOfflineAction, PlayOnlineAction, OpAction, ClickAction,
                                TypeAction, KeyAction, AxisAction, StickAction, TouchAction, GoAction, VisitAction,
                                AwayAction, PauseAction, ClockAction, ProfileSetAction, ProfileEraseAction,
                                AdsReadyAction, AdsResultAction, DisconnectAction>;

struct DeviceAction {
    std::string device;
    DeviceVerb verb;
};

using StatementBody = std::variant<SeedStatement, FrameStatement, LatencyStatement, ServerStatement, DeviceStatement,
                                   WaitStatement, WaitUntilStatement, ExpectStatement, DeviceAction>;

struct Statement {
    int line = 0;
    std::string text;  // the line without its comment, trimmed
    StatementBody body;
};

struct Scenario {
    std::vector<Statement> statements;
};

struct ParseError {
    int line = 0;
    std::string text;
    std::string message;
};

// Parses a whole file. On the first bad line, that line and what is wrong with it.
std::variant<Scenario, ParseError> parseScenario(const std::string& source);
// Parses one line (line number 1); an empty or comment-only line gives an empty list.
std::variant<std::vector<Statement>, ParseError> parseLine(const std::string& line);

// Words that begin world statements; a device may not be named after one of them.
bool isReservedWord(const std::string& word);

}  // namespace fw::sim
