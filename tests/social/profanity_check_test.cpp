/*
 * Checks the two shipped word lists, the search through them and the loader that reads them. Both
 * filters look for list entries anywhere in the lower-cased text, so a harmless word can be caught
 * by a piece of itself. The tests look first at the lists' contents, then at sample texts run
 * through both filters, and last at the errors for broken or absent files.
 */
#include "social/profanity_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "social/random_words.h"

namespace fw::game {
namespace {

// The lists shipped in data/words/, loaded as the game loads them.
const WordLists& shipped() {
    // Loaded on the first call and kept until the program ends, so the tests share one load and
    // the returned reference stays valid.
    static const WordLists lists = [] {
        auto loaded = loadWordLists(std::filesystem::path(FW_SOURCE_DIR) / "data");
        if (!loaded) ADD_FAILURE() << loaded.error();
        return std::move(loaded).value();
    }();
    return lists;
}

// True means that an entry was found, so true in the tables below stands for a text that is
// caught.
bool filtered(std::string_view text) { return shipped().filter.CheckForProfanity(text); }
bool banned(std::string_view text) { return shipped().ban.CheckForProfanityBan(text); }

TEST(WordLists, ShippedListsHaveTheirFullLength) {
    EXPECT_EQ(shipped().filter.list().entries().size(), 130u);
    EXPECT_EQ(shipped().ban.list().entries().size(), 65u);
}

TEST(WordLists, FilterHoldsTheHarmlessEntriesThatShowItsReach) {
    const auto& entries = shipped().filter.list().entries();
    // Compares whole entries, unlike the filter's own substring search: "  " being listed does not
    // make " " count as listed.
    auto has = [&](std::string_view e) { return std::find(entries.begin(), entries.end(), e) != entries.end(); };
    for (std::string_view e : {",", "/", "+", "~", "`", "@", "#", "$", "%", "^", "&", "*", "(", ")", "-",
                               "_", "=", "|", "[", "]", "{", "}", ">", "<", ";", ":", "..", "  ", "xx",
                               "hard", "aj", "jam", "lucky", "patcher", "hack"})
        EXPECT_TRUE(has(e)) << '"' << e << '"';
    // As substrings these would catch nearly any text. One dot or one space must pass while two in
    // a row are caught.
    for (std::string_view e : {" ", ".", "!", "?", "'", "a", "z", "0", "9"})
        EXPECT_FALSE(has(e)) << '"' << e << '"';
}

// An entry without a letter would ban texts for their punctuation alone, which is left to the
// wider filter list.
TEST(WordLists, BanListHasNoPunctuationOnlyEntry) {
    for (const std::string& entry : shipped().ban.list().entries())
        EXPECT_TRUE(std::any_of(entry.begin(), entry.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            << '"' << entry << '"';
}

TEST(LanguageFilter, SubstringMatchAfterLowerCasing) {
    struct Case {
        std::string_view text;
        bool filter;
        bool ban;
    };
    // "shard" is caught through "hard", "pajamas" through "jam" and "aj", and "Razor-Fang" through
    // its hyphen. The ban column is narrower: "HACK" and "so crap" are filtered but not banned.
    const Case cases[] = {
        {"Fun Room", false, false},
        {"Fun  Room", true, false},
        {"Fun-Room", true, false},
        {"Fun.Room", false, false},
        {"Fun..Room", true, false},
        {"HACK", true, false},
        {"hack", true, false},
        {"", false, false},
        {"shard", true, false},
        {"pajamas", true, false},
        {"hi, friend", true, false},
        {"Hi there! How's it going? I am 12.", false, false},
        {"Razor-Fang", true, false},
        {"FUCK", true, true},
        {"what the fUcK", true, true},
        {"f u c k", true, true},
        {"s.h.i.t", true, true},
        {"B*TCH", true, true},
        {"$hit", true, true},
        {"pu$$y", true, true},
        {"so crap", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filtered(c.text), c.filter) << '"' << c.text << '"';
        EXPECT_EQ(banned(c.text), c.ban) << '"' << c.text << '"';
    }
}

TEST(LanguageFilter, GeneratedRoomNamesPass) {
    // Goes through the whole list, including the last adjective, which the random pick does not
    // reach. The single space before "DINO" is allowed; a second one would be caught.
    for (std::string_view adjective : randomAdjectives()) {
        const std::string room = "The" + std::string(adjective) + "Room DINO";
        EXPECT_FALSE(filtered(room)) << room;
        EXPECT_FALSE(banned(room)) << room;
    }
}

TEST(WordListLoading, RejectsBrokenListsWithAReason) {
    struct Case {
        std::string_view json;
        std::string_view reason;
    };
    // Entry numbers in the messages count from 1, so the 3 after "ok" is entry 2. Upper case is
    // refused because the searched text is lower-cased first, and an entry like "Bad" could never
    // match.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"entries\": [\"a\",]}", "not valid JSON"},
        {"[\"a\"]", "\"entries\" array"},
        {"{\"entries\": \"a\"}", "\"entries\" array"},
        {"{\"entries\": [\"ok\", 3]}", "entry 2 is not a text"},
        {"{\"entries\": [\"ok\", \"\"]}", "entry 2 is empty"},
        {"{\"entries\": [\"Bad\"]}", "entry 1 (\"Bad\") is not lower-case"},
        {"{\"entries\": []}", "no entries"},
    };
    for (const auto& c : cases) {
        auto list = WordList::parse(c.json, "test.json");
        ASSERT_FALSE(list.ok()) << c.json;
        // The name given to parse must appear in the error, so that a reader can tell which list
        // is broken.
        EXPECT_NE(list.error().find("test.json"), std::string::npos) << list.error();
        EXPECT_NE(list.error().find(c.reason), std::string::npos) << list.error();
    }
}

TEST(WordListLoading, MissingFileNamesThePath) {
    auto lists = loadWordLists("/nonexistent/fernwild-data");
    ASSERT_FALSE(lists.ok());
    EXPECT_NE(lists.error().find("/nonexistent/fernwild-data/words/filter.json"), std::string::npos)
        << lists.error();
}

TEST(WordListLoading, FirstEntryInListOrderIsReported) {
    // In "pajamas" the entry "aj" starts at index 1, "jam" at 2 and "ama" at 3. The answer is
    // still "jam", because the order of the list decides and not the position in the text.
    auto list = WordList::parse(R"({"entries": ["jam", "aj", "ama"]})", "test.json");
    ASSERT_TRUE(list.ok()) << list.error();
    const std::string* found = list->firstFoundIn("PAJAMAS");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, "jam");
    // The result points into the list's own entries, so it must not be used after the list is
    // gone. No match gives null.
    EXPECT_EQ(list->firstFoundIn("Drama"), &list->entries()[2]);
    EXPECT_EQ(list->firstFoundIn("pyj"), nullptr);
}

}  // namespace
}  // namespace fw::game
