/*
 * Turns JSON word files into checked lists and searches text for their entries. loadWordLists gets
 * each file through WordList::load, which hands the bytes to parse; the first failure is passed up
 * as an error message, so a caller gets both lists or none. firstFoundIn relies on the checks in
 * parse, because it lower-cases the text but not the entries.
 */
#include "social/profanity_check.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace fw::game {

namespace {

using platform::fail;

// Covers the same A to Z range as toLowerAscii, so an entry that passes can still match a lowered
// text.
bool hasUpperAscii(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

std::string toLowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

platform::Result<WordList> WordList::parse(std::string_view json, std::string_view source) {
    const std::string where(source);
    // With exceptions off, bad JSON comes back as a discarded value, which must be tested before
    // doc is used.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return fail(where + ": not valid JSON");
    if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array())
        return fail(where + ": expected an object with an \"entries\" array");

    std::vector<std::string> entries;
    const auto& items = doc["entries"];
    entries.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Positions in messages count from 1: items[0] is reported as "entry 1".
        const std::string at = where + ": entry " + std::to_string(i + 1);
        if (!items[i].is_string()) return fail(at + " is not a text");
        auto entry = items[i].get<std::string>();
        // An empty entry would be found in every text; an upper-case one in none.
        if (entry.empty()) return fail(at + " is empty");
        if (hasUpperAscii(entry)) return fail(at + " (\"" + entry + "\") is not lower-case");
        entries.push_back(std::move(entry));
    }
    if (entries.empty()) return fail(where + ": the list has no entries");
    return WordList(std::move(entries));
}

platform::Result<WordList> WordList::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot read word list " + file.string());
    std::ostringstream text;
    // An empty file leaves text empty, and parse then refuses it as invalid JSON.
    text << in.rdbuf();
    if (in.bad()) return fail("cannot read word list " + file.string());
    return parse(text.str(), file.string());
}

// The pointer refers into entries_, so it must not outlive this list. With entries "hard",
// "shard", the text "SHARD" gives "hard".
const std::string* WordList::firstFoundIn(std::string_view text) const {
    const std::string lowered = toLowerAscii(text);
    for (const std::string& entry : entries_)
        if (lowered.find(entry) != std::string::npos) return &entry;
    return nullptr;
}

platform::Result<WordLists> loadWordLists(const std::filesystem::path& dataDir) {
    auto filter = WordList::load(dataDir / "words" / "filter.json");
    if (!filter) return fail(filter.error());
    auto ban = WordList::load(dataDir / "words" / "ban.json");
    if (!ban) return fail(ban.error());
    return WordLists{ProfanityCheck(std::move(filter).value()), ProfanityCheckBan(std::move(ban).value())};
}

}  // namespace fw::game
