#pragma once
// ProfileDatabase: one device's player profile, both halves in one SQLite file.
//
// The file lives at <folder>/profile.db, where the folder is a setting or, by default,
// $XDG_DATA_HOME/fernwild/<profile name>/ (~/.local/share/fernwild/<profile name>/ when unset).
// - Every set is one durable statement with bound parameters, committed before the set returns. The
//   file is in WAL mode; with Durability::Normal a returned set survives the game being killed at
//   any moment, with Durability::Full it also survives losing power (each commit is synced).
// - Reads come from a write-through cache filled when the file is opened. The cache changes only
//   after its statement committed, so a failed write (disk full) is logged and reads keep showing
//   what the file holds. The file is opened with an exclusive lock so no other program can change
//   it behind the cache: a second opener is told the profile is in use.
// - The encrypted half is sealed as described in profile_seal.h; a value that fails its check reads
//   as absent and is logged once. check() re-reads the file and names every value that fails.
// - A file that is not a database, another program's database, a damaged profile, a profile made by a
//   newer format, or a profile sealed with a different device key is reported and never written to.
//
// The device key (32 bytes, as 64 hex digits) comes from, in this order: the setting deviceKeyHex,
// the environment variable named by keyVariable, or the key file <folder>/device.key, which is
// created with mode 0600 on first run (as is the profile file); a key file others can read is used
// with a warning. A profile whose key file has gone missing is not re-keyed: opening it fails until
// the key is back. A key file beside an empty profile file means the profile was lost, not that
// none was made: it is reported as damaged and left as it is. A profile file the game cannot write
// (read-only, immutable, in a read-only folder) is reported as such, never as damaged.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/result.h"
#include "platform/profile/preference_store.h"
#include "platform/profile/profile_seal.h"
#include "platform/profile/sqlite_handle.h"

namespace fw::platform {

using ProfileLogSink = std::function<void(std::string_view)>;
using StoredValue = std::variant<std::int32_t, std::string>;

struct StoredEntry {
    std::string key;
    StoredValue value;
    bool operator==(const StoredEntry&) const = default;
};

enum class Durability { Normal, Full };
enum class MissingProfile { Create, Fail };

inline constexpr std::string_view kDefaultProfileName = "default";
inline constexpr std::string_view kProfileKeyVariable = "FERNWILD_PROFILE_KEY";
inline constexpr std::string_view kProfileFileName = "profile.db";
inline constexpr std::string_view kDeviceKeyFileName = "device.key";

struct ProfileSettings {
    std::string profileName = std::string(kDefaultProfileName);
    // Empty: the default data folder for profileName.
    std::filesystem::path folder;
    Durability durability = Durability::Normal;
    MissingProfile missing = MissingProfile::Create;
    // The device key as 64 hex digits; when empty the environment variable, then the key file.
    std::optional<std::string> deviceKeyHex;
    // Environment variable holding the device key; empty to never look.
    std::string keyVariable = std::string(kProfileKeyVariable);
    // Only looking (a tool's check, dump or get): nothing is ever written, no key file is made, and
    // an empty file is reported rather than filled in.
    bool readOnly = false;
    // How long to wait for another program that holds the profile.
    std::chrono::milliseconds busyTimeout{1000};
    // Names of encrypted keys, so a failing value can be reported by name: its own name is sealed
    // and cannot be read once the value is damaged.
    std::vector<std::string> knownSealedKeys;
    ProfileLogSink log;
};

// $XDG_DATA_HOME/fernwild/<profileName>, or ~/.local/share/fernwild/<profileName> when unset.
Result<std::filesystem::path> defaultProfileFolder(std::string_view profileName);

class ProfileDatabase;

// One half of the profile on its SQLite table, behind the write-through cache.
class ProfileHalfStore : public PreferenceStore {
public:
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    std::string getText(std::string_view key, std::string_view fallback = {}) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    void setText(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;

    // The same operations with their outcome; the overrides above log a failure instead.
    virtual Result<void> store(std::string_view key, StoredValue value) = 0;
    virtual Result<void> remove(std::string_view key) = 0;
    virtual Result<void> clear() = 0;

    std::optional<StoredValue> find(std::string_view key) const;
    // Every key of this half with its value, in key order.
    std::vector<StoredEntry> entries() const;

protected:
    explicit ProfileHalfStore(ProfileDatabase& owner) : owner_(owner) {}
    void logFailure(std::string_view what, std::string_view key, const std::string& error) const;

    ProfileDatabase& owner_;
    std::map<std::string, StoredValue, std::less<>> cache_;
};

class PlainProfileStore final : public ProfileHalfStore {
public:
    Result<void> store(std::string_view key, StoredValue value) override;
    Result<void> remove(std::string_view key) override;
    Result<void> clear() override;

private:
    friend class ProfileDatabase;
    explicit PlainProfileStore(ProfileDatabase& owner) : ProfileHalfStore(owner) {}
    Result<void> prepare(sqlite::Connection& db);
    Result<void> load();
    Result<void> clearRows();

    sqlite::Statement upsert_;
    sqlite::Statement erase_;
    sqlite::Statement eraseAll_;
    sqlite::Statement selectAll_;
};

class SealedProfileStore final : public ProfileHalfStore {
public:
    Result<void> store(std::string_view key, StoredValue value) override;
    Result<void> remove(std::string_view key) override;
    Result<void> clear() override;

private:
    friend class ProfileDatabase;
    SealedProfileStore(ProfileDatabase& owner, const DeviceKey& key) : ProfileHalfStore(owner), seal_(key) {}

    struct Scan {
        std::map<std::string, StoredValue, std::less<>> values;
        std::vector<std::vector<std::uint8_t>> failedIds;
        std::optional<SealedIndex> index;  // empty when the index is missing or damaged
        bool indexDamaged = false;
        std::map<RowId, std::uint64_t> counters;  // of the rows that opened
    };

    Result<void> prepare(sqlite::Connection& db);
    Result<Scan> scan();
    Result<void> load();
    Result<void> writeIndex(const SealedIndex& index);
    Result<void> clearRows();
    void forgetAll();
    static SealedIndex rebuiltIndex(const Scan& scan);
    std::string nameOf(std::span<const std::uint8_t> id, std::span<const std::string> extraNames) const;
    std::vector<std::string> failures(const Scan& scan, std::span<const std::string> extraNames);

    ProfileSeal seal_;
    SealedIndex index_;
    std::set<std::string, std::less<>> seenNames_;
    std::set<std::string> reported_;  // ids (in hex) already logged as failing
    bool indexReported_ = false;
    sqlite::Statement upsertPair_;
    sqlite::Statement upsertIndex_;
    sqlite::Statement erase_;
    sqlite::Statement eraseAll_;
    sqlite::Statement selectAll_;
};

class ProfileDatabase {
public:
    static Result<std::unique_ptr<ProfileDatabase>> open(ProfileSettings settings);

    ProfileDatabase(const ProfileDatabase&) = delete;
    ProfileDatabase& operator=(const ProfileDatabase&) = delete;
    ~ProfileDatabase();

    ProfileHalfStore& plain() { return *plain_; }
    ProfileHalfStore& encrypted() { return *sealed_; }
    const ProfileHalfStore& plain() const { return *plain_; }
    const ProfileHalfStore& encrypted() const { return *sealed_; }

    // Erases both halves in one transaction.
    Result<void> erase();
    // Re-reads the encrypted half from the file and returns, sorted, the names of the values that
    // fail their check (a changed, truncated, swapped, restored, removed or foreign value). A value
    // whose name cannot be recovered is named by extraNames or the settings' known names, else as
    // "sealed value <id in hex>". Failing values read as absent until the game writes them again.
    Result<std::vector<std::string>> check(std::span<const std::string> extraNames = {});

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path file() const { return folder_ / kProfileFileName; }
    // Where a sealed key's row sits in the file, for tools and tests that look at the file itself.
    RowId sealedRowId(std::string_view key) const { return sealed_->seal_.rowId(key); }

private:
    friend class ProfileHalfStore;
    friend class PlainProfileStore;
    friend class SealedProfileStore;
    ProfileDatabase() = default;
    void log(std::string_view line) const;

    ProfileSettings settings_;
    std::filesystem::path folder_;
    sqlite::Connection db_;
    std::unique_ptr<PlainProfileStore> plain_;
    std::unique_ptr<SealedProfileStore> sealed_;
};

}  // namespace fw::platform
