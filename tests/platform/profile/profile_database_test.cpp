/*
 * Tests the profile database on real files: a plain half and an encrypted half that share one
 * file, with a device key kept beside it or supplied from outside. A typical test opens a profile
 * in a temporary folder, writes, closes it and opens it again, so that what it reads comes from
 * the file. Closing matters because a second opener is refused while the first still holds the
 * profile; inner blocks and reset() are there for that. Other tests spoil the files between two
 * openings and check that the error names the trouble and that the bytes stay as they were.
 */
#include "platform/profile/profile_database.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <functional>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/profile/profile_test_support.h"

namespace fw::platform {
namespace {

using fw::testing::LogLines;
using fw::testing::openOrThrow;
using fw::testing::readFile;
using fw::testing::TempFolder;
using fw::testing::testSettings;
using fw::testing::writeFile;

// Two different keys of 64 hexadecimal digits, the form that the setting, the environment variable
// and the key file share.
constexpr std::string_view kKeyA = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
constexpr std::string_view kKeyB = "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";

TEST(ProfileDatabase, ValuesOfBothHalvesSurviveReopening) {
    TempFolder dir;
    {
        auto db = openOrThrow(testSettings(dir.path()));
        db->plain().setInt("MusicOn", 0);
        db->plain().setText("PlayerName", "Ann\nBo\t\"x\"");
        // Written as a subtraction because 2147483648 does not fit in an int; the value is the
        // smallest 32-bit integer.
        db->plain().setInt("Over13", -2147483647 - 1);
        db->encrypted().setInt("hShoes", 2147483647);
        // The explicit length keeps the zero byte; built from the literal alone, the string would
        // end after the a.
        db->encrypted().setText("Secret", std::string("a\0b", 3));
        db->plain().setInt("MusicOn", 1);  // an overwrite, read back from the file
    }
    auto db = openOrThrow(testSettings(dir.path()));
    EXPECT_EQ(db->plain().getInt("MusicOn"), 1);
    EXPECT_EQ(db->plain().getText("PlayerName"), "Ann\nBo\t\"x\"");
    EXPECT_EQ(db->plain().getInt("Over13"), -2147483647 - 1);
    EXPECT_EQ(db->encrypted().getInt("hShoes"), 2147483647);
    EXPECT_EQ(db->encrypted().getText("Secret"), std::string("a\0b", 3));
    // The halves are separate: a key of one is absent from the other.
    EXPECT_FALSE(db->encrypted().hasKey("MusicOn"));
    EXPECT_FALSE(db->plain().hasKey("hShoes"));
}

TEST(ProfileDatabase, KeysAreCaseSensitiveAndAbsentKeysReadAsDefaults) {
    TempFolder dir;
    auto db = openOrThrow(testSettings(dir.path()));
    db->plain().setInt("Hunt", 1);
    EXPECT_FALSE(db->plain().hasKey("hunt"));
    EXPECT_EQ(db->plain().getInt("hunt"), 0);
    EXPECT_EQ(db->plain().getText("hunt"), "");
    EXPECT_EQ(db->encrypted().getInt("Gems", 7), 7);
    // A text read as an integer (and the other way) gives the fallback, not a conversion.
    db->plain().setText("PlayerName", "12");
    EXPECT_EQ(db->plain().getInt("PlayerName"), 0);
    EXPECT_EQ(db->plain().getText("Hunt"), "");
}

TEST(ProfileDatabase, DeletingKeysAndErasingReachTheFile) {
    TempFolder dir;
    {
        auto db = openOrThrow(testSettings(dir.path()));
        db->plain().setInt("MusicOn", 1);
        db->plain().setInt("Moved", 1);
        db->encrypted().setInt("hShoes", 5);
        db->encrypted().setInt("Gems", 9);
        db->plain().deleteKey("Moved");
        db->encrypted().deleteKey("Gems");
    }
    {
        auto db = openOrThrow(testSettings(dir.path()));
        EXPECT_TRUE(db->plain().hasKey("MusicOn"));
        EXPECT_FALSE(db->plain().hasKey("Moved"));
        EXPECT_TRUE(db->encrypted().hasKey("hShoes"));
        EXPECT_FALSE(db->encrypted().hasKey("Gems"));
        // check returns the entries that fail verification, so success with an empty list means
        // that nothing failed. The call itself can also fail, hence the separate assertion before
        // the list is looked at.
        auto checked = db->check();
        ASSERT_TRUE(checked) << checked.error();
        EXPECT_TRUE(checked->empty());
        ASSERT_TRUE(db->erase());
        EXPECT_FALSE(db->plain().hasKey("MusicOn"));
        EXPECT_FALSE(db->encrypted().hasKey("hShoes"));
    }
    auto db = openOrThrow(testSettings(dir.path()));
    EXPECT_TRUE(db->plain().entries().empty());
    EXPECT_TRUE(db->encrypted().entries().empty());
    // Erasing leaves a working profile: new values are sealed and checked as before.
    db->encrypted().setInt("hShoes", 3);
    auto checked = db->check();
    ASSERT_TRUE(checked);
    EXPECT_TRUE(checked->empty());
}

TEST(ProfileDatabase, EachHalfErasesOnItsOwn) {
    TempFolder dir;
    auto db = openOrThrow(testSettings(dir.path()));
    db->plain().setInt("MusicOn", 1);
    db->encrypted().setInt("hShoes", 5);
    db->plain().deleteAll();
    EXPECT_FALSE(db->plain().hasKey("MusicOn"));
    EXPECT_TRUE(db->encrypted().hasKey("hShoes"));
    db->encrypted().deleteAll();
    EXPECT_FALSE(db->encrypted().hasKey("hShoes"));
    // Releases the profile so that it can be opened again below.
    db.reset();
    auto again = openOrThrow(testSettings(dir.path()));
    EXPECT_TRUE(again->plain().entries().empty());
    EXPECT_TRUE(again->encrypted().entries().empty());
}

TEST(ProfileDatabase, EncryptedValuesAndKeyNamesDoNotAppearInTheFile) {
    TempFolder dir;
    {
        auto db = openOrThrow(testSettings(dir.path()));
        db->encrypted().setText("SecretKeyName", "VisibleSecretText");
        // Four equal bytes, each the letter Z, so the number would show up as ZZZZ in the file in
        // either byte order if it were stored unencrypted.
        db->encrypted().setInt("hShoes", 0x5a5a5a5a);
    }
    std::string bytes = readFile(dir.path() / kProfileFileName);
    EXPECT_EQ(bytes.find("SecretKeyName"), std::string::npos);
    EXPECT_EQ(bytes.find("VisibleSecretText"), std::string::npos);
    EXPECT_EQ(bytes.find("hShoes"), std::string::npos);
    EXPECT_EQ(bytes.find("ZZZZ"), std::string::npos);
}

TEST(ProfileDatabase, FirstRunCreatesAKeyFileOnlyItsOwnerCanRead) {
    TempFolder dir;
    // Two levels that do not exist yet, so opening has to create the folders too.
    auto folder = dir.path() / "nested" / "profile";
    { auto db = openOrThrow(testSettings(folder)); }
    struct stat info {};
    ASSERT_EQ(stat((folder / kDeviceKeyFileName).c_str(), &info), 0);
    // The mask removes the file type bits and leaves the permissions; 0600 lets the owner read and
    // write and nobody else.
    EXPECT_EQ(info.st_mode & 0777, 0600);
    ASSERT_EQ(stat((folder / kProfileFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600) << "the profile too";
    EXPECT_EQ(readFile(folder / kDeviceKeyFileName).size(), 65u);  // 64 hex digits and a new line
    // No temporary key file is left behind.
    std::size_t files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(folder)) ++files;
    // Just the profile and the key file, so after closing no temporary or journal file remains
    // either.
    EXPECT_EQ(files, 2u);
}

TEST(ProfileDatabase, KeyFromTheSettingOrTheEnvironmentCreatesNoKeyFile) {
    TempFolder dir;
    auto settings = testSettings(dir.path());
    settings.deviceKeyHex = std::string(kKeyA);
    {
        auto db = openOrThrow(settings);
        db->encrypted().setInt("hShoes", 11);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / kDeviceKeyFileName));

    // The same key through an environment variable opens the same values.
    auto fromEnvironment = testSettings(dir.path());
    fromEnvironment.keyVariable = "FERNWILD_TEST_PROFILE_KEY";
    ASSERT_EQ(setenv("FERNWILD_TEST_PROFILE_KEY", std::string(kKeyA).c_str(), 1), 0);
    auto db = ProfileDatabase::open(fromEnvironment);
    // Cleared before the assertion, which would leave the function on failure and pass the
    // variable on to later tests. The value read below shows that the key is needed just while
    // opening.
    unsetenv("FERNWILD_TEST_PROFILE_KEY");
    ASSERT_TRUE(db) << db.error();
    EXPECT_EQ((*db)->encrypted().getInt("hShoes"), 11);
}

TEST(ProfileDatabase, DefaultFolderFollowsXdgDataHomeThenHome) {
    // Copied into strings because the pointers from getenv may stop being valid once the variables
    // are changed.
    std::string savedXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    setenv("HOME", "/home/ann", 1);
    auto withXdg = defaultProfileFolder("default");
    unsetenv("XDG_DATA_HOME");
    auto withHome = defaultProfileFolder("second");
    // A profile name that would climb out of the data folder is refused rather than turned into a
    // path.
    auto badName = defaultProfileFolder("../escape");
    // The environment is put back before the first assertion, so that a failure cannot leave later
    // tests with a made-up home.
    if (savedXdg.empty()) unsetenv("XDG_DATA_HOME"); else setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);

    ASSERT_TRUE(withXdg);
    EXPECT_EQ(*withXdg, std::filesystem::path("/data/xdg/fernwild/default"));
    ASSERT_TRUE(withHome);
    EXPECT_EQ(*withHome, std::filesystem::path("/home/ann/.local/share/fernwild/second"));
    EXPECT_FALSE(badName);
}

TEST(ProfileDatabase, FullDurabilityStoresTheSameWay) {
    TempFolder dir;
    auto settings = testSettings(dir.path());
    settings.durability = Durability::Full;
    {
        auto db = openOrThrow(settings);
        db->plain().setInt("RunCount", 4);
        db->encrypted().setInt("Gems", 8);
    }
    // Opened with the unchanged test settings: a file written with full durability needs nothing
    // special to be read.
    auto db = openOrThrow(testSettings(dir.path()));
    EXPECT_EQ(db->plain().getInt("RunCount"), 4);
    EXPECT_EQ(db->encrypted().getInt("Gems"), 8);
}

TEST(ProfileDatabase, ASecondOpenerIsToldTheProfileIsInUse) {
    TempFolder dir;
    auto first = openOrThrow(testSettings(dir.path()));
    auto second = ProfileDatabase::open(testSettings(dir.path()));
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().find("in use"), std::string::npos) << second.error();
    first->plain().setInt("MusicOn", 1);  // the first is unaffected
    EXPECT_EQ(first->plain().getInt("MusicOn"), 1);
}

TEST(ProfileDatabase, AMissingProfileIsNotCreatedWhenAskedNotTo) {
    TempFolder dir;
    auto settings = testSettings(dir.path() / "none");
    settings.missing = MissingProfile::Fail;
    auto db = ProfileDatabase::open(settings);
    ASSERT_FALSE(db);
    EXPECT_NE(db.error().find("no profile"), std::string::npos);
    // Not even the folder may appear, since the caller asked for an existing profile.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "none"));
}

// Files the profile must refuse, and leave exactly as they were.
struct RefusedFile {
    const char* name;
    // Gets an empty folder and leaves the spoilt profile in it, with nothing holding it open.
    void (*make)(const std::filesystem::path& folder);
    // A part of the error that opening must give.
    const char* message;
};

void garbage(const std::filesystem::path& folder) {
    writeFile(folder / kProfileFileName, std::string(5000, '\x5c') + "not a database at all");
}

// A valid database without the profile's tables, so it has to be told apart by its contents and
// not by being unreadable.
void foreignDatabase(const std::filesystem::path& folder) {
    fw::testing::RawProfileFile raw(folder / kProfileFileName);
    raw.exec("CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES ('ann', 3);");
}

void newerFormat(const std::filesystem::path& folder) {
    { auto db = openOrThrow(testSettings(folder)); }
    // The profile is closed by now, so the version can be raised directly in the file.
    fw::testing::RawProfileFile raw(folder / kProfileFileName);
    raw.exec("UPDATE meta SET value = 99 WHERE name = 'version'");
}

void otherKey(const std::filesystem::path& folder) {
    auto settings = testSettings(folder);
    settings.deviceKeyHex = std::string(kKeyB);
    // The temporary database closes at the end of this statement, so the value sealed with key B
    // is in the file before the key file with key A is written. A key from the setting creates no
    // key file, so the one written next is what a later opening finds.
    openOrThrow(settings)->encrypted().setInt("hShoes", 1);
    writeFile(folder / kDeviceKeyFileName, std::string(kKeyA) + "\n");
}

void keyFileLost(const std::filesystem::path& folder) {
    {
        auto db = openOrThrow(testSettings(folder));
        db->encrypted().setInt("hShoes", 1);
    }
    // A first run creates a key when there is none. Here a sealed value already exists that a new
    // key could not open, so opening must fail instead.
    std::filesystem::remove(folder / kDeviceKeyFileName);
}

void damagedPages(const std::filesystem::path& folder) {
    {
        auto db = openOrThrow(testSettings(folder));
        // 400 texts of 100 characters take at least 40,000 bytes, well over the three blocks of
        // 4096 needed below.
        for (int i = 0; i < 400; ++i) db->plain().setText("Key" + std::to_string(i), std::string(100, 'x'));
    }
    std::string bytes = readFile(folder / kProfileFileName);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Overwrites bytes 8192 to 12287, the third block. The start of the file stays intact, so it
    // still looks like a profile and the damage has to be found further in.
    for (std::size_t i = 2 * 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
    writeFile(folder / kProfileFileName, bytes);
}

TEST(ProfileDatabase, DamagedOrForeignFilesAreReportedAndLeftUntouched) {
    const RefusedFile cases[] = {
        {"garbage", garbage, "not a Fernwild profile"},
        {"another program's database", foreignDatabase, "not a Fernwild profile"},
        {"a newer format", newerFormat, "newer version"},
        {"sealed with another key", otherKey, "different device key"},
        {"key file lost", keyFileLost, "device key file"},
        {"damaged pages", damagedPages, "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        c.make(dir.path());
        // Taken after the file has been spoilt, so the comparison below covers just what the
        // refused opening did.
        const std::string before = readFile(dir.path() / kProfileFileName);
        auto db = ProfileDatabase::open(testSettings(dir.path()));
        ASSERT_FALSE(db);
        EXPECT_NE(db.error().find(c.message), std::string::npos) << db.error();
        // The message must also say which file is meant.
        EXPECT_NE(db.error().find((dir.path() / kProfileFileName).string()), std::string::npos) << db.error();
        EXPECT_EQ(readFile(dir.path() / kProfileFileName), before);
        // The name SQLite would give its write-ahead log; a refused opening must not leave one
        // behind.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "profile.db-wal"));
    }
}

TEST(ProfileDatabase, AnInvalidKeySettingIsRefused) {
    TempFolder dir;
    auto settings = testSettings(dir.path());
    settings.deviceKeyHex = "abc";
    auto db = ProfileDatabase::open(settings);
    ASSERT_FALSE(db);
    EXPECT_NE(db.error().find("64 hexadecimal"), std::string::npos);
}

TEST(ProfileDatabase, APlainValueOfAnotherTypeReadsAsAbsentAndIsLogged) {
    TempFolder dir;
    { auto db = openOrThrow(testSettings(dir.path())); }
    {
        fw::testing::RawProfileFile raw(dir.path() / kProfileFileName);
        // Written past the profile's own checks: a fraction, a number too large for 32 bits, and a
        // valid entry that must still be readable beside them.
        raw.exec("INSERT INTO plain VALUES ('Trail', 2.5), ('Big', 9999999999), ('MusicOn', 1)");
    }
    LogLines log;
    auto db = openOrThrow(testSettings(dir.path(), &log));
    EXPECT_FALSE(db->plain().hasKey("Trail"));
    EXPECT_FALSE(db->plain().hasKey("Big"));
    EXPECT_EQ(db->plain().getInt("MusicOn"), 1);
    EXPECT_EQ(log.count("\"Trail\""), 1u);
    EXPECT_EQ(log.count("\"Big\""), 1u);
}

TEST(ProfileDatabase, ARefusedWriteIsLoggedAndChangesNothing) {
    TempFolder dir;
    LogLines log;
    auto db = openOrThrow(testSettings(dir.path(), &log));
    const std::string tooLong(5000, 'k');
    auto refused = db->encrypted().store(tooLong, 1);
    EXPECT_FALSE(refused);
    // The same write through the call whose result is not looked at. Both attempts together must
    // leave one log line.
    db->encrypted().setInt(tooLong, 1);
    EXPECT_FALSE(db->encrypted().hasKey(tooLong));
    EXPECT_EQ(log.count("could not store"), 1u);
    db.reset();
    EXPECT_TRUE(openOrThrow(testSettings(dir.path()))->encrypted().entries().empty());
}

// Sets or clears the immutable flag of a file; false where the file system or the user cannot.
bool setImmutable(const std::filesystem::path& file, bool on) {
    // Opened for reading because an immutable file cannot be opened for writing, and this function
    // must also be able to clear the flag.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // The set call replaces the whole set of flags, so the others are read first and kept. If
    // reading failed, done is false and nothing is set.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// What is wrong with the file is said as it is, and the file is left as it is.
TEST(ProfileDatabase, TroubleWithTheFileIsNamedForWhatItIs) {
    struct Case {
        const char* what;
        // Runs on a closed profile that holds hShoes = 900.
        std::function<void(const std::filesystem::path& folder)> spoil;
        // True for trouble that is just logged, as with a key file others can read; the value must
        // then still be there.
        bool opens;
        const char* says;  // in the error, or in the log when it opens
    };
    const std::vector<Case> cases{
        {"an empty file beside its key", [](const auto& f) { writeFile(f / kProfileFileName, ""); }, false,
         "the profile is damaged (the file is empty)"},
        {"a key file others can read",
         [](const auto& f) { std::filesystem::permissions(f / kDeviceKeyFileName, std::filesystem::perms(0644)); }, true,
         "other users of this computer can read it"},
        {"a read-only file",
         [](const auto& f) { std::filesystem::permissions(f / kProfileFileName, std::filesystem::perms(0400)); }, false,
         "cannot write the profile"},
        {"a read-only folder", [](const auto& f) { std::filesystem::permissions(f, std::filesystem::perms(0500)); }, false,
         "cannot write the profile"},
        {"an immutable file", [](const auto& f) { setImmutable(f / kProfileFileName, true); }, false, "cannot write the profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This and the next line derive the handling of a case from its texts in the table, so a
        // reworded entry there must be matched here.
        const bool readOnly = std::string_view(c.says) == "cannot write the profile";
        const bool immutable = std::string_view(c.what) == "an immutable file";
        if (readOnly && !immutable && geteuid() == 0) continue;  // permissions do not stop the superuser
        TempFolder dir;
        // A folder inside the temporary one, so that the case which takes away write permission
        // affects just this level.
        const auto folder = dir.path() / "p";
        {
            auto db = openOrThrow(testSettings(folder));
            db->encrypted().setInt("hShoes", 900);
        }
        c.spoil(folder);
        // The call in the table ignores its result, so the flag is set again here to learn whether
        // it can be; setting it twice does no harm.
        if (immutable && !setImmutable(folder / kProfileFileName, true)) continue;  // not here
        const std::string before = readFile(folder / kProfileFileName);
        LogLines log;
        auto db = ProfileDatabase::open(testSettings(folder, &log));
        EXPECT_EQ(db.ok(), c.opens);
        if (db) {
            EXPECT_EQ(log.count(c.says), 1u);
            EXPECT_EQ((*db)->encrypted().getInt("hShoes"), 900);
        } else {
            EXPECT_NE(db.error().find(c.says), std::string::npos) << db.error();
            if (readOnly) {
                // A file that can be read but not written must not be called damaged, which could
                // lead a player to throw away a good profile.
                EXPECT_EQ(db.error().find("damaged"), std::string::npos) << "a readable file is not damaged";
            }
            EXPECT_EQ(readFile(folder / kProfileFileName), before);
        }
        // Closes the profile before the flag and the permissions are put back. An immutable file
        // cannot be deleted, nor can entries be removed from a folder with mode 0500, so cleaning
        // up depends on these steps. The checks above are EXPECTs, so a failing one still gets
        // here.
        if (db) db.value().reset();
        if (immutable) setImmutable(folder / kProfileFileName, false);
        std::filesystem::permissions(folder, std::filesystem::perms(0700));
    }
}

}  // namespace
}  // namespace fw::platform
