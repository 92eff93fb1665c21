// A player with a database editor changes the encrypted half of a closed profile. Every change must be
// named by check(), read as absent, be logged once, and leave the other values alone.

#include <gtest/gtest.h>

#include <functional>

#include "platform/profile/profile_database.h"
#include "platform/profile/profile_test_support.h"

namespace fw::platform {
namespace {

using fw::testing::LogLines;
using fw::testing::openOrThrow;
using fw::testing::RawProfileFile;
using fw::testing::TempFolder;
using fw::testing::testSettings;

using Box = std::vector<std::uint8_t>;

// Writes the high half of each byte first and keeps leading zeros (0x0a becomes "0a"), so the
// result has an even number of digits, as an SQL x'...' literal needs.
std::string hexOf(const RowId& id) {
    std::string hex;
    for (auto b : id) {
        hex += "0123456789abcdef"[b >> 4];
        hex += "0123456789abcdef"[b & 15];
    }
    return hex;
}

// Builds a profile in two sessions and leaves it closed, so a test can edit the file right after
// construction. The folder is a member, so it lasts until the Profile goes; a database opened
// later in the same scope is destroyed before it.
struct Profile {
    TempFolder dir;
    // Raw access finds rows by id alone, so the ids are asked for while the database is still
    // open.
    RowId coins{}, gems{}, quest{};
    Box coinsBefore;  // the sealed coins from before the last purchase
    std::vector<std::string> names{"hShoes", "Gems", "CurrentQuest"};

    Profile() {
        {
            // The block closes the database, so the raw read below sees a finished file.
            auto db = openOrThrow(testSettings(dir.path()));
            db->encrypted().setInt("hShoes", 900);
            db->encrypted().setInt("Gems", 40);
            db->encrypted().setInt("CurrentQuest", 12);
            db->plain().setInt("MusicOn", 1);
            coins = db->sealedRowId("hShoes");
            gems = db->sealedRowId("Gems");
            quest = db->sealedRowId("CurrentQuest");
        }
        // Taken while hShoes is still 900. The write of 100 below makes this copy stale, though it
        // stays a properly sealed box for the same key.
        coinsBefore = RawProfileFile(file()).box(coins);
        auto db = openOrThrow(testSettings(dir.path()));
        db->encrypted().setInt("hShoes", 100);  // spent 800 coins
    }
    std::filesystem::path file() const { return dir.path() / kProfileFileName; }
};

// One row of the table: an edit to a closed profile and what check() must then report.
struct TamperCase {
    const char* name;
    std::function<void(Profile&, RawProfileFile&)> tamper;
    // Compared as an ordered list, so the order counts: the swap expects Gems before hShoes,
    // although Profile::names starts with hShoes.
    std::vector<std::string> failing;
};

// Each case gets a fresh profile, edits the closed file, then opens it and compares check(),
// hasKey() and getInt() with the expected failures.
TEST(ProfileTamper, EveryChangedSealedValueIsDetectedAndReadsAsAbsent) {
    const TamperCase cases[] = {
        {"a flipped byte",
         [](Profile& p, RawProfileFile& raw) {
             // XOR with 1 flips the lowest bit, so the byte is sure to change while the length
             // stays the same.
             Box box = raw.box(p.coins);
             box[box.size() / 2] ^= 0x01;
             raw.setBox(p.coins, box);
         },
         {"hShoes"}},
        {"a truncated value",
         [](Profile& p, RawProfileFile& raw) {
             Box box = raw.box(p.coins);
             // Needs a box of at least three bytes; with fewer, the unsigned subtraction would
             // wrap to a huge size.
             box.resize(box.size() - 3);
             raw.setBox(p.coins, box);
         },
         {"hShoes"}},
        {"a value cut to nothing",
         [](Profile& p, RawProfileFile& raw) { raw.setBox(p.coins, Box{}); },
         {"hShoes"}},
        {"two sealed values swapped between keys",
         [](Profile& p, RawProfileFile& raw) {
             // Both boxes are read before either is written; otherwise the second write would put
             // back what the first had just stored. Each box is intact, only under the wrong id.
             Box coins = raw.box(p.coins), gems = raw.box(p.gems);
             raw.setBox(p.coins, gems);
             raw.setBox(p.gems, coins);
         },
         {"Gems", "hShoes"}},
        {"a value replaced by a plain one",
         [](Profile& p, RawProfileFile& raw) {
             const std::string plain = "99999";
             raw.setBox(p.coins, Box(plain.begin(), plain.end()));
         },
         {"hShoes"}},
        {"an older sealed value of the same key restored",
         [](Profile& p, RawProfileFile& raw) { raw.setBox(p.coins, p.coinsBefore); },
         {"hShoes"}},
        {"a sealed value removed",
         [](Profile& p, RawProfileFile& raw) { raw.deleteRow(p.coins); },
         {"hShoes"}},
        {"a sealed value copied under a new row",
         [](Profile& p, RawProfileFile& raw) {
             // The original row stays, so hShoes must still read normally. No known name belongs
             // to the new id, so check() reports the id in hex.
             raw.exec("INSERT INTO sealed(id, box) SELECT x'0102030405060708090a0b0c0d0e0f10', box FROM sealed "
                      "WHERE id = x'" + hexOf(p.coins) + "'");
         },
         {"sealed value 0102030405060708090a0b0c0d0e0f10"}},
        // Without its index every value still opens: only a restored older value goes unseen.
        {"the index damaged",
         [](Profile&, RawProfileFile& raw) { raw.exec("UPDATE sealed SET box = zeroblob(60) WHERE id = x'00'"); },
         {}},
        {"the index removed", [](Profile&, RawProfileFile& raw) { raw.exec("DELETE FROM sealed WHERE id = x'00'"); }, {}},
        {"the index damaged and a value flipped",
         [](Profile& p, RawProfileFile& raw) {
             raw.exec("UPDATE sealed SET box = zeroblob(60) WHERE id = x'00'");
             // With the index overwritten, the flipped bit has to be caught from the value's own
             // box.
             Box box = raw.box(p.coins);
             box[box.size() / 2] ^= 0x01;
             raw.setBox(p.coins, box);
         },
         {"hShoes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Profile profile;
        {
            // The raw connection closes at the end of this block, before the database is opened on
            // the same file.
            RawProfileFile raw(profile.file());
            c.tamper(profile, raw);
        }
        // Declared before db because the sink points at this object: db is destroyed first and can
        // log until then.
        LogLines log;
        auto settings = testSettings(profile.dir.path(), &log);
        // Lets check() report these keys by name instead of by row id.
        settings.knownSealedKeys = profile.names;
        auto db = openOrThrow(settings);

        auto failing = db->check();
        ASSERT_TRUE(failing) << failing.error();
        EXPECT_EQ(*failing, c.failing);
        for (const auto& key : profile.names) {
            // In the copied row case no name matches the reported id, so all three keys must still
            // be present.
            bool broken = std::find(c.failing.begin(), c.failing.end(), key) != c.failing.end();
            EXPECT_EQ(db->encrypted().hasKey(key), !broken) << key;
            if (broken) {
                // The stored values are 100, 40 and 12, so 0 cannot be a tampered value read as if
                // nothing had happened.
                EXPECT_EQ(db->encrypted().getInt(key), 0) << key;
                // Reading and checking again does not repeat the log line.
                (void)db->encrypted().getInt(key);
                (void)db->check();
                // By now check() and getInt() have each run twice and hasKey() once, yet one line
                // is expected in total.
                EXPECT_EQ(log.count("\"" + key + "\" failed its check"), 1u) << key;
            }
        }
        // Only the swap touches Gems; in the other cases its 40 must survive.
        if (std::find(c.failing.begin(), c.failing.end(), "Gems") == c.failing.end()) {
            EXPECT_EQ(db->encrypted().getInt("Gems"), 40);
        }
        EXPECT_EQ(db->plain().getInt("MusicOn"), 1);
    }
}

// Removes the index, lets an ordinary write recreate it, then puts back the old hShoes box to show
// that stale values are noticed again.
TEST(ProfileTamper, ADamagedIndexIsRebuiltByTheNextWriteAndCatchesRestoresAgain) {
    Profile profile;
    {
        RawProfileFile raw(profile.file());
        raw.exec("DELETE FROM sealed WHERE id = x'00'");
    }
    auto settings = testSettings(profile.dir.path());
    settings.knownSealedKeys = profile.names;
    {
        auto db = openOrThrow(settings);
        EXPECT_EQ(db->encrypted().getInt("hShoes"), 100);
        // The new index has to cover hShoes too, not just the key written here, or the restored
        // 900 below would pass.
        db->encrypted().setInt("Gems", 41);  // writes the index again
    }
    {
        RawProfileFile raw(profile.file());
        raw.setBox(profile.coins, profile.coinsBefore);
    }
    auto db = openOrThrow(settings);
    EXPECT_EQ(*db->check(), std::vector<std::string>{"hShoes"});
    EXPECT_EQ(db->encrypted().getInt("Gems"), 41);
}

TEST(ProfileTamper, AFailingValueIsReportedUntilTheGameWritesItAgain) {
    Profile profile;
    {
        RawProfileFile raw(profile.file());
        Box box = raw.box(profile.coins);
        // Inverts all eight bits of the first byte, so it differs whatever it held.
        box[0] ^= 0xff;
        raw.setBox(profile.coins, box);
    }
    auto settings = testSettings(profile.dir.path());
    settings.knownSealedKeys = profile.names;
    {
        auto db = openOrThrow(settings);
        db->encrypted().setInt("Gems", 41);  // other writes do not hide the failure
        EXPECT_EQ(*db->check(), std::vector<std::string>{"hShoes"});
    }
    // A new session after the Gems write: saving another key must not have accepted the damaged
    // box as the current one.
    auto db = openOrThrow(settings);
    EXPECT_EQ(*db->check(), std::vector<std::string>{"hShoes"});
    // Writing replaces the damaged box. Even 0, which is also what the failing key reads as,
    // counts as a stored value and ends the report.
    db->encrypted().setInt("hShoes", 0);
    EXPECT_TRUE(db->check()->empty());
    // Closes this session so the next open judges what reached the file.
    db.reset();
    EXPECT_TRUE(openOrThrow(settings)->check()->empty());
}

TEST(ProfileTamper, WithoutKnownNamesAFailingValueIsNamedByItsId) {
    Profile profile;
    {
        RawProfileFile raw(profile.file());
        raw.deleteRow(profile.gems);
    }
    // knownSealedKeys is left unset here. The row is gone as well, so check() must still know its
    // id from elsewhere in the profile.
    auto db = openOrThrow(testSettings(profile.dir.path()));
    auto failing = db->check();
    ASSERT_TRUE(failing);
    // Stops the test before [0] is read from an empty list.
    ASSERT_EQ(failing->size(), 1u);
    EXPECT_TRUE((*failing)[0].starts_with("sealed value ")) << (*failing)[0];
    // Names given to check() put a name on it.
    const std::string gems = "Gems";
    // The span refers to the local string without copying it, which is why the name is a variable
    // and not a temporary.
    EXPECT_EQ(*db->check(std::span(&gems, 1)), std::vector<std::string>{"Gems"});
}

}  // namespace
}  // namespace fw::platform
