/*
 * Tests the check that names sealed keys whose value was moved into the plain half of a saved
 * profile. Each test writes through Profile, closes the database and opens it again before
 * checking; the first also edits the file in between.
 */
#include "profile/profile_check.h"

#include <gtest/gtest.h>

#include "platform/profile/profile_test_support.h"
#include "profile/profile.h"

namespace fw::game {
namespace {

using fw::testing::RawProfileFile;
using fw::testing::TempFolder;
using fw::testing::testSettings;

// Throws because a gtest ASSERT cannot be used in a function that returns a value; the exception
// fails the calling test.
std::unique_ptr<platform::ProfileDatabase> open(const TempFolder& dir) {
    auto db = openProfileDatabase(testSettings(dir.path()));
    if (!db) throw std::runtime_error(db.error());
    return std::move(*db);
}

TEST(ProfileCheck, ASealedValueMovedToThePlainHalfIsCaughtAndReadsAsAbsent) {
    TempFolder dir;
    platform::RowId coins{};
    {
        auto db = open(dir);
        Profile profile(db->plain(), db->encrypted());
        profile.setInt("hShoes", 100);
        profile.setInt("Breed9Unlock", 1);
        // Fetched while the database is open, because the raw edit below removes the sealed row by
        // its id.
        coins = db->sealedRowId("hShoes");
    }
    {
        RawProfileFile raw(dir.path() / platform::kProfileFileName);
        raw.deleteRow(coins);
        raw.exec("INSERT INTO plain VALUES ('hShoes', 99999), ('Breed20Unlock', 1)");
    }
    auto db = open(dir);
    Profile profile(db->plain(), db->encrypted());
    // The planted 99999 is ignored: the key belongs to the encrypted half, where its row is gone.
    EXPECT_EQ(profile.getInt("hShoes"), 0);
    EXPECT_FALSE(profile.has("hShoes"));
    EXPECT_FALSE(profile.has("Breed20Unlock"));
    EXPECT_EQ(profile.getInt("Breed9Unlock"), 1);
    auto failing = checkProfile(*db);
    ASSERT_TRUE(failing) << failing.error();
    // The removed sealed value is named although its row is gone: the key table knows the name.
    EXPECT_EQ(*failing, (std::vector<std::string>{"Breed20Unlock", "hShoes"}));
}

TEST(ProfileCheck, AnUntouchedProfilePasses) {
    TempFolder dir;
    auto db = open(dir);
    Profile profile(db->plain(), db->encrypted());
    for (const auto& name : profileKeyNames()) {
        // Array keys are skipped because the loop writes a single integer.
        if (keyInfo(name).type == KeyType::IntArray || keyInfo(name).type == KeyType::TextArray) continue;
        profile.setInt(name, 1);
    }
    db.reset();
    db = open(dir);
    auto failing = checkProfile(*db);
    ASSERT_TRUE(failing);
    EXPECT_TRUE(failing->empty());
}

}  // namespace
}  // namespace fw::game
