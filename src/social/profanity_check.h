#pragma once
// The language filter and the ban test: a text fails when, lower-cased, it contains any entry of the
// word list anywhere. No word splitting and no trimming: "shard" fails on "hard", and any comma fails.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/result.h"

namespace fw::game {

// One fixed word list, as loaded from the game's data. Entries are non-empty and lower-case.
class WordList {
public:
    // Parses a list file: a JSON object whose "entries" member is an array of texts.
    static platform::Result<WordList> parse(std::string_view json, std::string_view source);
    static platform::Result<WordList> load(const std::filesystem::path& file);

    const std::vector<std::string>& entries() const { return entries_; }
    // The first entry (in list order) found inside the lower-cased text, or null.
    const std::string* firstFoundIn(std::string_view text) const;

private:
    explicit WordList(std::vector<std::string> entries) : entries_(std::move(entries)) {}
    std::vector<std::string> entries_;
};

// The language filter: room names, chat messages and typed player names.
class ProfanityCheck {
public:
    explicit ProfanityCheck(WordList list) : list_(std::move(list)) {}
    bool CheckForProfanity(std::string_view text) const { return list_.firstFoundIn(text) != nullptr; }
    const WordList& list() const { return list_; }

private:
    WordList list_;
};

// The ban test: the strongest words, which cost a player open chat and free room names.
class ProfanityCheckBan {
public:
    explicit ProfanityCheckBan(WordList list) : list_(std::move(list)) {}
    bool CheckForProfanityBan(std::string_view text) const { return list_.firstFoundIn(text) != nullptr; }
    const WordList& list() const { return list_; }

private:
    WordList list_;
};

// Both lists, loaded once when the game starts and kept by the device.
struct WordLists {
    ProfanityCheck filter;
    ProfanityCheckBan ban;
};

// Reads <dataDir>/words/filter.json and <dataDir>/words/ban.json.
platform::Result<WordLists> loadWordLists(const std::filesystem::path& dataDir);

// ASCII lower case; other bytes (UTF-8 included) pass unchanged.
std::string toLowerAscii(std::string_view text);

}  // namespace fw::game
