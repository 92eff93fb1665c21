// fernwild-profile: looks into and edits a device's player profile from the command line, with the
// game's key table deciding which half a key lives in. Run it while the game is not running: the
// game holds its profile locked.
//
// Exit status: 0 done, 1 the profile could not be used or failed its check, 2 bad arguments.

#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile/preference_arrays.h"
#include "platform/profile/profile_database.h"
#include "profile/profile.h"
#include "profile/profile_check.h"
#include "profile/profile_keys.h"

namespace {

using fw::game::KeyType;
using fw::game::ProfileHalf;
namespace platform = fw::platform;

// Goes to standard output for --help and to standard error, after the reason, when the arguments
// are wrong.
constexpr std::string_view kUsage =
    "usage: fernwild-profile [--profile DIR] COMMAND\n"
    "\n"
    "  get KEY          print the value of KEY (arrays: one element per line)\n"
    "  set KEY VALUE    store VALUE under KEY, in the half the key table gives it\n"
    "  dump             print every key with its half and value, encrypted values opened\n"
    "  erase            erase both halves of the profile\n"
    "  check            run the tamper check; exit 1 naming every failing key\n"
    "\n"
    "DIR is the folder holding profile.db (default: $XDG_DATA_HOME/fernwild/default).\n"
    "The device key is read from $FERNWILD_PROFILE_KEY, else from DIR/device.key.\n";

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

// Returns the status as well as printing, so a caller can write `return usage(...)`. valueFor
// wants only the message and drops the status; main then returns kBadArguments itself.
int usage(std::string_view problem) {
    std::cerr << "fernwild-profile: " << problem << "\n\n" << kUsage;
    return kBadArguments;
}

int failed(std::string_view problem) {
    std::cerr << "fernwild-profile: " << problem << "\n";
    return kFailed;
}

// Takes the text only when all of it is a number that fits 32 bits. from_chars stops at the first
// character it can't use, so "12x" leaves end short of the text's end and gives nothing; "+5" and
// " 5" fail at their first character, and 2147483648 fails as out of range.
std::optional<std::int32_t> parseInt(std::string_view text) {
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::string_view halfName(ProfileHalf half) { return half == ProfileHalf::Encrypted ? "encrypted" : "plain"; }

// Texts are shown quoted with tabs, new lines and backslashes escaped, so one key stays one line.
std::string shown(std::string_view text) {
    // The quote mark itself is escaped too, so the closing quote can be told from one inside the
    // text: a"b comes out as "a\"b".
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out + "\"";
}

// The stored type is looked at before the key table: an integer prints bare whatever the table
// says of its key. A string is decoded only if the table calls the key an array, and one that does
// not decode falls through to the last line and is shown as quoted text, so dump still has a line
// for it.
std::string shown(const platform::StoredEntry& entry) {
    if (auto* number = std::get_if<std::int32_t>(&entry.value)) return std::to_string(*number);
    const auto& text = std::get<std::string>(entry.value);
    const auto& info = fw::game::keyInfo(entry.key);
    if (info.type == KeyType::IntArray) {
        if (auto values = platform::decodeIntArray(text)) {
            std::string out = "[";
            for (std::size_t i = 0; i < values->size(); ++i) out += (i ? "," : "") + std::to_string((*values)[i]);
            return out + "]";
        }
    } else if (info.type == KeyType::TextArray) {
        if (auto values = platform::decodeTextArray(text)) {
            // Empty slots count towards the size but are not listed: 20 slots holding only Oak and
            // Fir give `20 slots, 2 used: "Oak", "Fir"`, and with nothing filled the text ends at
            // "0 used".
            std::string used;
            std::size_t count = 0;
            for (const auto& v : *values) {
                if (v.empty()) continue;
                // count picks the separator before it is raised, so the first used slot follows a
                // colon and the later ones a comma.
                used += (count++ ? ", " : ": ") + shown(v);
            }
            return std::to_string(values->size()) + " slots, " + std::to_string(count) + " used" + used;
        }
    }
    return shown(text);
}

// get and set both choose their store here, so a value is read from the half it was written to.
// Any key the table does not mark Encrypted goes to the plain half.
platform::ProfileHalfStore& halfOf(platform::ProfileDatabase& db, std::string_view key) {
    return fw::game::keyInfo(key).half == ProfileHalf::Encrypted ? db.encrypted() : db.plain();
}

int get(platform::ProfileDatabase& db, const std::string& key) {
    fw::game::Profile profile(db.plain(), db.encrypted());
    const auto& info = fw::game::keyInfo(key);
    // An unset key is not a failure: the message goes to standard error, standard output stays
    // empty and the status is 0. The single-value branch below dereferences what it finds without
    // another test, relying on this one.
    if (!profile.has(key)) {
        std::cerr << "fernwild-profile: " << key << " is not set\n";
        return kOk;
    }
    if (info.type == KeyType::IntArray) {
        for (std::int32_t v : profile.getIntArray(key)) std::cout << v << "\n";
    } else if (info.type == KeyType::TextArray) {
        // Elements are printed unquoted, and an empty one gives a blank line, whereas dump leaves
        // the empty ones out.
        for (const auto& v : profile.getTextArray(key)) std::cout << v << "\n";
    } else {
        // Read from the store rather than through Profile, so what is printed follows the type
        // really stored, even where it differs from the key table's.
        auto value = halfOf(db, key).find(key);
        if (auto* number = std::get_if<std::int32_t>(&*value)) {
            std::cout << *number << "\n";
        } else {
            std::cout << std::get<std::string>(*value) << "\n";
        }
    }
    return kOk;
}

// The value to store under `key`, typed by the key table; empty after reporting bad arguments.
std::optional<platform::StoredValue> valueFor(const std::string& key, const std::string& text) {
    switch (fw::game::keyInfo(key).type) {
        case KeyType::IntArray:
        case KeyType::TextArray:
            usage(key + " is an array; the game writes it");
            return std::nullopt;
        case KeyType::Integer:
        case KeyType::Flag:
            // A Flag is stored as an integer, so it takes a number and not a word such as true.
            if (auto number = parseInt(text)) return platform::StoredValue(*number);
            usage(key + " holds an integer; \"" + text + "\" is not one");
            return std::nullopt;
        case KeyType::Text:
        case KeyType::Date:
            // Kept exactly as typed, even if it looks like a number: "007" under a Text key stays
            // three characters.
            return platform::StoredValue(text);
        case KeyType::Unknown:
            break;
    }
    // The key table gives no type for an unknown key, so the text itself decides: 42 is stored as
    // an integer, 42a as text.
    if (auto number = parseInt(text)) return platform::StoredValue(*number);
    return platform::StoredValue(text);
}

int set(platform::ProfileDatabase& db, const std::string& key, const platform::StoredValue& value) {
    if (auto done = halfOf(db, key).store(key, value); !done) return failed("could not store " + key + ": " + done.error());
    return kOk;
}

int dump(platform::ProfileDatabase& db) {
    for (auto half : {ProfileHalf::Plain, ProfileHalf::Encrypted}) {
        auto& store = half == ProfileHalf::Encrypted ? db.encrypted() : db.plain();
        for (const auto& entry : store.entries())
            std::cout << halfName(half) << "\t" << entry.key << "\t" << shown(entry) << "\n";
    }
    return kOk;
}

int check(platform::ProfileDatabase& db) {
    // Two outcomes lead to status 1: the check could not be carried out, or it ran and found
    // failing keys. In the second case the key names go to standard output, one a line, and the
    // summary to standard error, so a script can read the names alone.
    auto failing = fw::game::checkProfile(db);
    if (!failing) return failed(failing.error());
    if (failing->empty()) {
        std::cout << "profile ok\n";
        return kOk;
    }
    for (const auto& key : *failing) std::cout << key << "\n";
    return failed(std::to_string(failing->size()) + (failing->size() == 1 ? " key fails" : " keys fail") +
                  " the tamper check");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::ProfileSettings settings;
    settings.log = [](std::string_view line) { std::cerr << "fernwild-profile: " << line << "\n"; };

    std::size_t at = 0;
    // Options are read only up to the first argument without a leading "--". What follows the
    // command is left alone, so a VALUE that starts with "--" can be stored.
    while (at < args.size() && args[at].starts_with("--")) {
        if (args[at] == "--help") {
            std::cout << kUsage;
            return kOk;
        }
        if (args[at] == "--profile") {
            if (at + 1 >= args.size() || args[at + 1].empty()) return usage("--profile needs a folder");
            settings.folder = args[at + 1];
            at += 2;
            continue;
        }
        return usage("unknown option " + args[at]);
    }
    if (at >= args.size()) return usage("no command given");
    const std::string command = args[at++];
    const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(at), args.end());

    // An unknown command gets 0 here as well, so its name has to be checked before the count.
    // Otherwise `foo x` would be told that foo takes 0 arguments.
    const std::size_t wanted = command == "get" ? 1 : command == "set" ? 2 : 0;
    if (command != "get" && command != "set" && command != "dump" && command != "erase" && command != "check")
        return usage("unknown command " + command);
    if (rest.size() != wanted)
        return usage(command + " takes " + std::to_string(wanted) + (wanted == 1 ? " argument" : " arguments"));
    if ((command == "get" || command == "set") && rest[0].empty()) return usage("a key cannot be empty");
    std::optional<platform::StoredValue> value;
    // The value is worked out before the database is opened, so a bad one ends with status 2 and
    // cannot leave a new profile behind. valueFor has already printed the reason.
    if (command == "set" && !(value = valueFor(rest[0], rest[1]))) return kBadArguments;

    // Only set may create a profile; looking at a folder without one must not leave one behind.
    settings.missing = command == "set" ? platform::MissingProfile::Create : platform::MissingProfile::Fail;
    // Looking never changes anything: not an empty file, not a missing key file.
    settings.readOnly = command == "get" || command == "dump" || command == "check";
    // erase is in neither group above: it opens the profile for writing but does not ask for a
    // missing one to be created.
    auto db = fw::game::openProfileDatabase(std::move(settings));
    if (!db) return failed(db.error());

    if (command == "get") return get(**db, rest[0]);
    if (command == "set") return set(**db, rest[0], *value);
    if (command == "dump") return dump(**db);
    if (command == "check") return check(**db);
    // Only erase gets this far, because unknown commands were refused before the profile was
    // opened.
    if (auto done = (*db)->erase(); !done) return failed("could not erase the profile: " + done.error());
    std::cout << "profile erased\n";
    return kOk;
}
