/*
 * Opens a player profile kept in one SQLite file and serves it as two preference stores, one with
 * readable rows and one with sealed rows. open() settles the folder, identifies the file before
 * writing to the database, finds the device key, sets up journal and schema, and loads each half
 * into a cache. From then on values are read from the caches, and a write changes the database
 * first and the cache only once that has succeeded. The sealed half also keeps an index row with
 * the write counter expected of each row, so row and index must change together.
 */
#include "platform/profile/profile_database.h"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

namespace fw::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFormatName = "fernwild-profile";
// Written into meta of a new profile. identify() accepts versions from 1 up to this one and
// refuses a higher one, so a change of layout that older code cannot read needs a higher number.
constexpr std::int64_t kFormatVersion = 1;
// Counted in bytes and applied to sealed keys when they are stored; a key of exactly 1024 bytes
// still passes.
constexpr std::size_t kMaxKeySize = 1024;

// In a STRICT table a column of type ANY keeps a value as it was bound, so the text "5" stays a
// text and the load can tell it from the integer 5.
constexpr std::string_view kSchema = R"sql(
CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value ANY) STRICT;
CREATE TABLE plain(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT;
CREATE TABLE sealed(id BLOB PRIMARY KEY NOT NULL, box BLOB NOT NULL) STRICT;
)sql";

// A sealed row's box is its write counter (u64 LE) followed by the sealed record.
constexpr std::size_t kCounterBytes = 8;

// The box must hold at least kCounterBytes bytes; scan() tests that before calling. The lowest
// byte comes first: 1, 2 and six zeros read as 1 + 2 * 256 = 513.
std::uint64_t readCounter(std::span<const std::uint8_t> box) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < kCounterBytes; ++i) v |= std::uint64_t{box[i]} << (8 * i);
    return v;
}

// The counter stands unsealed in front of the record because scan() needs it before it can open
// the record. 513 is written as 1, 2 and six zeros.
Bytes withCounter(std::uint64_t counter, Bytes box) {
    Bytes out;
    out.reserve(kCounterBytes + box.size());
    for (std::size_t i = 0; i < kCounterBytes; ++i) out.push_back(static_cast<std::uint8_t>(counter >> (8 * i)));
    out.insert(out.end(), box.begin(), box.end());
    return out;
}

std::string hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

std::string inQuotes(std::string_view key) {
    std::string out;
    out.reserve(key.size() + 2);
    out.push_back('"');
    out.append(key);
    out.push_back('"');
    return out;
}

// An empty name counts as an unset variable, so an empty keyVariable setting skips the lookup. A
// variable that is set but empty still returns a text, and the callers deal with that themselves.
std::optional<std::string> environment(const std::string& name) {
    if (name.empty()) return std::nullopt;
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

Result<std::string> readSmallFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Result<DeviceKey> readKeyFile(const fs::path& path) {
    auto text = readSmallFile(path);
    if (!text) return fail(text.error());
    auto parsed = parseDeviceKey(*text);
    // Clears the key's hex digits from this buffer before either return. sodium_memzero is used
    // because a compiler may drop an ordinary fill of memory that is not read again.
    sodium_memzero(text->data(), text->size());
    if (!parsed) return fail(path.string() + " is not valid: " + parsed.error());
    return parsed;
}

// Creates the key file with a fresh random key, readable by its owner only. The key is written and
// synced under a temporary name and then linked into place, so a game killed half-way never leaves
// a partial key file, and an existing key file is never replaced.
Result<DeviceKey> createKeyFile(const fs::path& path) {
    DeviceKey key = ProfileSeal::randomKey();
    std::string text = deviceKeyHex(key) + "\n";
    fs::path temporary = path;
    // The process number keeps two games that start together from writing to the same temporary
    // file.
    temporary += ".new" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    // O_EXCL refuses a name that already exists, and the mode is given at creation so the file is
    // at no moment readable by others.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot create the device key file " + path.string() + ": " + std::strerror(errno));
    // A short write counts as a failure. The sync comes before the link, so the final name cannot
    // come to stand for bytes that have not reached the disk.
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    sodium_memzero(text.data(), text.size());
    if (!written) {
        ::unlink(temporary.c_str());
        return fail("cannot write the device key file " + path.string());
    }
    // link() fails with EEXIST when the name is taken, where rename() would replace the other key.
    int linked = ::link(temporary.c_str(), path.c_str());
    // Kept now because the unlink below may change errno.
    int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked != 0) {
        // Another program created the key first: use that one.
        if (linkError == EEXIST) return readKeyFile(path);
        return fail("cannot create the device key file " + path.string() + ": " + std::strerror(linkError));
    }
    // Syncing the folder makes the new name itself last through a power cut. A failure here is
    // passed over, since the key file is already in place.
    if (int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return key;
}

// What identify() learned: fresh means the database has no tables, and keyCheck is the blob from
// meta that open() compares with the one computed from the device key.
struct FileFacts {
    bool fresh = true;
    std::optional<Bytes> keyCheck;
};

// Tells whether the file is a new, empty database or one of our profiles, without writing to it.
Result<FileFacts> identify(sqlite::Connection& db, const fs::path& file) {
    const std::string where = file.string() + ": ";
    const std::string untouched = "; the file was left untouched";
    auto tables = db.prepare("SELECT name FROM sqlite_schema WHERE type = 'table'");
    std::vector<std::string> names;
    // A file that is no database may show itself at the prepare or only at the first step, so a
    // step error is moved into tables and one block below sorts both cases.
    if (tables) {
        while (true) {
            auto row = tables->step();
            if (!row) {
                tables = fail(row.error());
                break;
            }
            if (!*row) break;
            names.push_back(tables->text(0));
        }
    }
    if (!tables) {
        // Extended SQLite codes carry the primary code in their low byte: SQLITE_BUSY_RECOVERY is
        // 261, and 261 & 0xff is 5, SQLITE_BUSY. The code is read before another call on the
        // connection can replace it.
        int code = db.lastCode() & 0xff;
        if (code == SQLITE_NOTADB) return fail(where + "not a Fernwild profile (the file is not a database)" + untouched);
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            return fail(where + "the profile is in use by another program");
        return fail(where + "the profile is damaged (" + tables.error() + ")" + untouched);
    }
    FileFacts facts;
    // A file of zero bytes also counts as an empty database. Whether that is acceptable is for
    // open() to decide, which knows if the file was there before.
    facts.fresh = names.empty();
    if (facts.fresh) return facts;

    auto has = [&](std::string_view name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    if (!has("meta")) return fail(where + "not a Fernwild profile (another program's database)" + untouched);
    auto meta = db.prepare("SELECT name, value FROM meta");
    if (!meta) return fail(where + "the profile is damaged (" + meta.error() + ")" + untouched);
    std::optional<std::string> format;
    std::optional<std::int64_t> version;
    while (true) {
        auto row = meta->step();
        if (!row) return fail(where + "the profile is damaged (" + row.error() + ")" + untouched);
        if (!*row) break;
        std::string name = meta->text(0);
        // The value column may hold any type, so an entry of the wrong kind is skipped and then
        // treated below as missing.
        if (name == "format" && meta->kind(1) == sqlite::Statement::ColumnKind::Text) format = meta->text(1);
        if (name == "version" && meta->kind(1) == sqlite::Statement::ColumnKind::Integer) version = meta->integer(1);
        if (name == "keycheck" && meta->kind(1) == sqlite::Statement::ColumnKind::Blob) {
            auto bytes = meta->blob(1);
            facts.keyCheck = Bytes(bytes.begin(), bytes.end());
        }
    }
    // A missing format compares unequal and ends here as well. The version is judged before the
    // tables, so a profile from a newer game is called newer even if its tables differ.
    if (format != kFormatName) return fail(where + "not a Fernwild profile (another program's database)" + untouched);
    if (!version || *version < 1) return fail(where + "the profile is damaged (no format version)" + untouched);
    if (*version > kFormatVersion)
        return fail(where + "the profile was made by a newer version of Fernwild (format " + std::to_string(*version) +
                    ")" + untouched);
    if (!has("plain") || !has("sealed") || !facts.keyCheck)
        return fail(where + "the profile is damaged (tables missing)" + untouched);

    // Left until last because it walks the database file. A sound database answers with the single
    // row "ok"; otherwise the first row describes a problem and goes into the message.
    auto quick = db.prepare("PRAGMA quick_check");
    if (!quick) return fail(where + "the profile is damaged (" + quick.error() + ")" + untouched);
    auto row = quick->step();
    if (!row) return fail(where + "the profile is damaged (" + row.error() + ")" + untouched);
    if (!*row || quick->text(0) != "ok")
        return fail(where + "the profile is damaged (" + (*row ? quick->text(0) : std::string("no answer")) + ")" +
                    untouched);
    return facts;
}

}  // namespace

// Refusing slashes and dot names keeps the result exactly one level below "fernwild". With no
// XDG_DATA_HOME, a HOME of /home/ann and the name "main" give
// /home/ann/.local/share/fernwild/main.
Result<fs::path> defaultProfileFolder(std::string_view profileName) {
    if (profileName.empty() || profileName == "." || profileName == ".." ||
        profileName.find('/') != std::string_view::npos) {
        return fail("a profile name must be a plain folder name");
    }
    fs::path base;
    // A relative XDG_DATA_HOME is passed over, as the XDG base directory specification asks, and
    // HOME is tried next.
    if (auto data = environment("XDG_DATA_HOME"); data && !data->empty() && fs::path(*data).is_absolute()) {
        base = *data;
    } else if (auto home = environment("HOME"); home && !home->empty()) {
        base = fs::path(*home) / ".local" / "share";
    } else {
        return fail("neither XDG_DATA_HOME nor HOME is set; give the profile folder as a setting");
    }
    return base / "fernwild" / std::string(profileName);
}

// ---------------------------------------------------------------------------------------------
// The cache both halves share.

std::optional<StoredValue> ProfileHalfStore::find(std::string_view key) const {
    // Returns a copy, so the caller's value outlives later writes. Unlike getInt and getText it
    // also tells an absent key from one holding the other type.
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

std::int32_t ProfileHalfStore::getInt(std::string_view key, std::int32_t fallback) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return fallback;
    // A key that holds a text gives the fallback, as an absent key does; the text "5" is not
    // converted to 5.
    if (auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
    return fallback;
}

std::string ProfileHalfStore::getText(std::string_view key, std::string_view fallback) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::string(fallback);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(fallback);
}

bool ProfileHalfStore::hasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

// The store interface returns nothing, so a failure can only go to the log. The cache then still
// holds the former value, because store() changes it after the database.
void ProfileHalfStore::setInt(std::string_view key, std::int32_t value) {
    if (auto done = store(key, value); !done) logFailure("store", key, done.error());
}

void ProfileHalfStore::setText(std::string_view key, std::string_view value) {
    if (auto done = store(key, std::string(value)); !done) logFailure("store", key, done.error());
}

void ProfileHalfStore::deleteKey(std::string_view key) {
    if (auto done = remove(key); !done) logFailure("delete", key, done.error());
}

void ProfileHalfStore::deleteAll() {
    if (auto done = clear(); !done) owner_.log("profile: could not erase a half of the profile: " + done.error());
}

// Copies the whole cache, so later writes do not alter the list the caller holds.
std::vector<StoredEntry> ProfileHalfStore::entries() const {
    std::vector<StoredEntry> out;
    out.reserve(cache_.size());
    for (const auto& [key, value] : cache_) out.push_back({key, value});
    return out;
}

void ProfileHalfStore::logFailure(std::string_view what, std::string_view key, const std::string& error) const {
    owner_.log("profile: could not " + std::string(what) + " " + inQuotes(key) + ": " + error);
}

// ---------------------------------------------------------------------------------------------
// The plain half: one row per key, the value stored with its own type.

Result<void> PlainProfileStore::prepare(sqlite::Connection& db) {
    auto upsert = db.prepare("INSERT INTO plain(key, value) VALUES (?1, ?2) "
                             "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    auto erase = db.prepare("DELETE FROM plain WHERE key = ?1");
    auto eraseAll = db.prepare("DELETE FROM plain");
    auto selectAll = db.prepare("SELECT key, value FROM plain");
    // The members are filled only after all four statements have compiled, so a failure leaves
    // none of them half replaced.
    for (auto* r : {&upsert, &erase, &eraseAll, &selectAll})
        if (!*r) return fail(r->error());
    upsert_ = std::move(*upsert);
    erase_ = std::move(*erase);
    eraseAll_ = std::move(*eraseAll);
    selectAll_ = std::move(*selectAll);
    return {};
}

Result<void> PlainProfileStore::load() {
    cache_.clear();
    while (true) {
        auto row = selectAll_.step();
        if (!row) return fail(row.error());
        if (!*row) break;
        std::string key = selectAll_.text(0);
        auto kind = selectAll_.kind(1);
        if (kind == sqlite::Statement::ColumnKind::Integer) {
            std::int64_t v = selectAll_.integer(1);
            // SQLite integers have 64 bits. One outside the 32-bit range, such as 3000000000, is
            // not cut down but falls through to the log line and stays out of the cache.
            if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
                cache_[key] = static_cast<std::int32_t>(v);
                continue;
            }
        } else if (kind == sqlite::Statement::ColumnKind::Text) {
            cache_[key] = selectAll_.text(1);
            continue;
        }
        owner_.log("profile: the plain value of " + inQuotes(key) + " is not an integer or a text; it reads as absent");
    }
    // Ends the read, so the statement no longer holds the table and can run again from the first
    // row.
    selectAll_.reset();
    return {};
}

Result<void> PlainProfileStore::store(std::string_view key, StoredValue value) {
    upsert_.bind(1, key);
    if (auto* number = std::get_if<std::int32_t>(&value)) {
        upsert_.bind(2, std::int64_t{*number});
    } else {
        upsert_.bind(2, std::string_view(std::get<std::string>(value)));
    }
    FW_TRY(upsert_.run());
    // The value is moved only after run(), since the text bound above is a view into it. Looking
    // the key up first avoids building a string for a key already cached.
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second = std::move(value);
    } else {
        cache_.emplace(std::string(key), std::move(value));
    }
    return {};
}

Result<void> PlainProfileStore::remove(std::string_view key) {
    // Deleting a key that has no row is no error: the statement then matches nothing and the cache
    // is left as it was.
    FW_TRY(erase_.bind(1, key).run());
    if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
    return {};
}

// Leaves the cache alone so that ProfileDatabase::erase() can call it inside a transaction over
// both halves and empty the caches after the commit.
Result<void> PlainProfileStore::clearRows() { return eraseAll_.run(); }

Result<void> PlainProfileStore::clear() {
    FW_TRY(clearRows());
    cache_.clear();
    return {};
}

// ---------------------------------------------------------------------------------------------
// The encrypted half: rows keyed by a keyed hash of the name, each sealed with its write counter,
// and the index that holds the counters (profile_seal.h).

Result<void> SealedProfileStore::prepare(sqlite::Connection& db) {
    // One statement writes the value's row and the index together, so they cannot disagree after a
    // crash.
    auto upsertPair = db.prepare("INSERT INTO sealed(id, box) VALUES (?1, ?2), (?3, ?4) "
                                 "ON CONFLICT(id) DO UPDATE SET box = excluded.box");
    // Used where no value row is written along with the index: after a deletion and after the
    // table is emptied.
    auto upsertIndex = db.prepare("INSERT INTO sealed(id, box) VALUES (?1, ?2) "
                                  "ON CONFLICT(id) DO UPDATE SET box = excluded.box");
    auto erase = db.prepare("DELETE FROM sealed WHERE id = ?1");
    auto eraseAll = db.prepare("DELETE FROM sealed");
    auto selectAll = db.prepare("SELECT id, box FROM sealed");
    for (auto* r : {&upsertPair, &upsertIndex, &erase, &eraseAll, &selectAll})
        if (!*r) return fail(r->error());
    upsertPair_ = std::move(*upsertPair);
    upsertIndex_ = std::move(*upsertIndex);
    erase_ = std::move(*erase);
    eraseAll_ = std::move(*eraseAll);
    selectAll_ = std::move(*selectAll);
    return {};
}

// Reads the sealed rows afresh and sorts them into values that opened and ids that failed. It
// leaves cache_ and index_ alone, so load() can adopt the result while check() only reports on it.
Result<SealedProfileStore::Scan> SealedProfileStore::scan() {
    // The index row can turn up anywhere among the others, so the rows are gathered first and
    // judged only once the index is known.
    std::vector<std::pair<Bytes, Bytes>> rows;
    std::optional<Bytes> indexBox;
    while (true) {
        auto row = selectAll_.step();
        if (!row) return fail(row.error());
        if (!*row) break;
        auto idBytes = selectAll_.blob(0);
        // The bytes are copied because SQLite keeps a column's blob valid only until the statement
        // steps again.
        Bytes id(idBytes.begin(), idBytes.end());
        auto boxBytes = selectAll_.blob(1);
        Bytes box(boxBytes.begin(), boxBytes.end());
        auto indexId = ProfileSeal::indexRowId();
        if (std::equal(id.begin(), id.end(), indexId.begin(), indexId.end())) {
            indexBox = std::move(box);
        } else {
            rows.emplace_back(std::move(id), std::move(box));
        }
    }
    selectAll_.reset();

    Scan result;
    if (indexBox) result.index = seal_.openIndex(*indexBox);
    // No index and no rows is an empty half, not damage, so it starts with an empty index. Rows
    // without an index leave result.index unset, which the next line records as damage.
    if (!indexBox && rows.empty()) result.index = SealedIndex{ProfileSeal::freshCounterBase(), {}};
    result.indexDamaged = !result.index;

    // Each row carries the write counter it was sealed with, so it opens on its own; the index only
    // says which counter each row should have now, and so catches an older box put back over a
    // newer one. Without the index every row that opens is believed.
    std::set<RowId> present;
    for (const auto& [id, box] : rows) {
        std::optional<OpenedRecord> record;
        std::uint64_t counter = 0;
        // An id of any other length cannot be a RowId, so the row goes to the failed ids without
        // an attempt to open it.
        if (id.size() == sizeof(RowId)) {
            RowId rowId{};
            std::copy(id.begin(), id.end(), rowId.begin());
            // Noted before the row is opened, so a row that fails is listed once by this loop and
            // not again as missing below.
            present.insert(rowId);
            std::optional<std::uint64_t> expected;
            if (result.index)
                if (auto it = result.index->counters.find(rowId); it != result.index->counters.end()) expected = it->second;
            // A box of just the eight counter bytes has no record behind them, hence greater and
            // not equal.
            if (box.size() > kCounterBytes) {
                counter = readCounter(box);
                record = seal_.openRecord(rowId, counter, std::span(box).subspan(kCounterBytes));
                // An unset expected compares unequal to every counter, so a row unknown to the
                // index is dropped too. If the index says 12 and the row opens with 9, it is an
                // older box and is not used.
                if (record && result.index && expected != counter) record.reset();  // put back, or not live
            }
            // A row dropped above gets here too when the index knows it; its whole box, counter
            // bytes included, is then tried with the index's counter.
            if (!record && expected) {
                // A row written before rows kept their counter: the index's counter opens it.
                record = seal_.openRecord(rowId, *expected, box);
                counter = *expected;
            }
            if (record) result.counters[rowId] = counter;
        }
        if (record) {
            // The name comes from inside the record, because the row's id is a hash and cannot be
            // turned back into a key.
            result.values[record->name] = std::move(record->value);
        } else {
            result.failedIds.push_back(id);
        }
    }
    // A value the index expects but the file no longer holds was removed behind the game's back.
    if (result.index) {
        for (const auto& [id, c] : result.index->counters)
            if (!present.contains(id)) result.failedIds.emplace_back(id.begin(), id.end());
    }
    return result;
}

// Builds an index from the rows that opened, with the next counter above each one kept. With a
// base of 100 and rows at 7 and 140, it becomes max(100, 8) = 100 and then max(100, 141) = 141.
SealedIndex SealedProfileStore::rebuiltIndex(const Scan& scanned) {
    SealedIndex index{ProfileSeal::freshCounterBase(), scanned.counters};
    for (const auto& [id, c] : scanned.counters) index.nextCounter = std::max(index.nextCounter, c + 1);
    return index;
}

// An id cannot be turned back into a name, so candidate names are hashed until one gives the same
// id: the caller's names first, then those from the settings, then the names seen so far. An id
// that matches none is shown in hexadecimal.
std::string SealedProfileStore::nameOf(std::span<const std::uint8_t> id, std::span<const std::string> extraNames) const {
    auto indexId = ProfileSeal::indexRowId();
    if (std::equal(id.begin(), id.end(), indexId.begin(), indexId.end())) return "sealed index";
    auto matches = [&](std::string_view name) {
        RowId candidate = seal_.rowId(name);
        return std::equal(id.begin(), id.end(), candidate.begin(), candidate.end());
    };
    for (const auto& name : extraNames)
        if (matches(name)) return name;
    for (const auto& name : owner_.settings_.knownSealedKeys)
        if (matches(name)) return name;
    for (const auto& name : seenNames_)
        if (matches(name)) return name;
    return "sealed value " + hex(id);
}

// Returns the name of each failed id on every call, but logs an id only the first time. Damage to
// the index alone is logged once and adds no name to the result.
std::vector<std::string> SealedProfileStore::failures(const Scan& scanned, std::span<const std::string> extraNames) {
    if (scanned.indexDamaged && !indexReported_) {
        indexReported_ = true;
        owner_.log("profile: the sealed index is damaged; every sealed value that opens is used, but an old value "
                   "put back over a newer one cannot be told until the index is written again");
    }
    std::vector<std::string> names;
    for (const auto& id : scanned.failedIds) {
        std::string name = nameOf(id, extraNames);
        if (reported_.insert(hex(id)).second)
            owner_.log(std::string("profile: the sealed value of ").append(inQuotes(name)).append(
                " failed its check; it reads as absent"));
        names.push_back(std::move(name));
    }
    // unique drops only equal neighbours, so the names must be sorted first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

Result<void> SealedProfileStore::load() {
    auto scanned = scan();
    if (!scanned) return fail(scanned.error());
    // The names are taken here because the values are moved into the cache below.
    for (const auto& [name, value] : scanned->values) seenNames_.insert(name);
    (void)failures(*scanned, {});
    cache_ = std::move(scanned->values);
    // A failing value keeps its place in the index, so check() goes on naming it until the game
    // writes or deletes that key again.
    if (scanned->index) {
        index_ = std::move(*scanned->index);
    } else {
        // The index is rebuilt from the rows that opened, and written with the next sealed write.
        index_ = rebuiltIndex(*scanned);
    }
    return {};
}

Result<void> SealedProfileStore::store(std::string_view key, StoredValue value) {
    if (key.size() > kMaxKeySize) return fail("the key name is too long");
    RowId id = seal_.rowId(key);
    // The changes are made to a copy, so if the write fails, index_ still describes what the
    // database holds.
    SealedIndex next = index_;
    // Each write takes a new counter, which is how an older box of the same key is recognised.
    // With nextCounter at 40, the row is sealed with 40, the index notes 40 for it, and the next
    // write gets 41.
    std::uint64_t counter = next.nextCounter++;
    next.counters[id] = counter;
    Bytes box = withCounter(counter, seal_.sealRecord(id, counter, key, value));
    Bytes indexBox = seal_.sealIndex(next);
    upsertPair_.bindBlob(1, id).bindBlob(2, box).bindBlob(3, ProfileSeal::indexRowId()).bindBlob(4, indexBox);
    FW_TRY(upsertPair_.run());
    // From here on memory follows the database: both rows have been written, so the index and the
    // cache may change.
    index_ = std::move(next);
    seenNames_.insert(std::string(key));
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second = std::move(value);
    } else {
        cache_.emplace(std::string(key), std::move(value));
    }
    return {};
}

// Writes the index given, not index_, and leaves the member unchanged. The callers run it in the
// transaction that deletes the rows, and update index_ after the commit.
Result<void> SealedProfileStore::writeIndex(const SealedIndex& index) {
    Bytes indexBox = seal_.sealIndex(index);
    return upsertIndex_.bindBlob(1, ProfileSeal::indexRowId()).bindBlob(2, indexBox).run();
}

Result<void> SealedProfileStore::remove(std::string_view key) {
    RowId id = seal_.rowId(key);
    // Only the key's entry goes; nextCounter stays, so writing the key again does not repeat a
    // counter that an old box carries.
    SealedIndex next = index_;
    next.counters.erase(id);
    // Deleting the row and writing the index take two statements. Without the transaction, a crash
    // between them would leave an index that expects a row no longer there, which scan() counts as
    // a failure.
    auto transaction = sqlite::Transaction::begin(owner_.db_);
    if (!transaction) return fail(transaction.error());
    FW_TRY(erase_.bindBlob(1, id).run());
    FW_TRY(writeIndex(next));
    FW_TRY(transaction->commit());
    index_ = std::move(next);
    if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
    return {};
}

Result<void> SealedProfileStore::clearRows() {
    FW_TRY(eraseAll_.run());
    // The counter runs on from its last value instead of starting afresh, so a box from before the
    // clearing cannot match a counter handed out later.
    return writeIndex(SealedIndex{index_.nextCounter, {}});
}

// Brings memory in line with what clearRows() wrote, nextCounter included, which is why that one
// is kept. Call it only after the commit, or a failed one would leave the cache empty while the
// rows remain.
void SealedProfileStore::forgetAll() {
    cache_.clear();
    index_.counters.clear();
}

Result<void> SealedProfileStore::clear() {
    auto transaction = sqlite::Transaction::begin(owner_.db_);
    if (!transaction) return fail(transaction.error());
    FW_TRY(clearRows());
    FW_TRY(transaction->commit());
    forgetAll();
    return {};
}

// ---------------------------------------------------------------------------------------------

Result<std::unique_ptr<ProfileDatabase>> ProfileDatabase::open(ProfileSettings settings) {
    // sodium_init() returns 1 when the library was already started, so only a negative result is a
    // failure.
    if (sodium_init() < 0) return fail("the cryptography library could not start");

    std::unique_ptr<ProfileDatabase> self(new ProfileDatabase());
    self->settings_ = std::move(settings);
    // Refers to the stored settings because the parameter has just been moved from.
    const ProfileSettings& s = self->settings_;

    if (s.folder.empty()) {
        auto folder = defaultProfileFolder(s.profileName);
        if (!folder) return fail(folder.error());
        self->folder_ = *folder;
    } else {
        self->folder_ = s.folder;
    }
    const fs::path file = self->file();
    const fs::path keyFile = self->folder_ / kDeviceKeyFileName;

    std::error_code ec;
    const bool existed = fs::exists(file, ec);
    if (!existed) {
        if (s.missing == MissingProfile::Fail || s.readOnly) return fail("there is no profile at " + self->folder_.string());
        fs::create_directories(self->folder_, ec);
        if (ec) return fail("cannot create the profile folder " + self->folder_.string() + ": " + ec.message());
        // The profile is the child's own: readable by its owner only, like the key file.
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // O_EXCL also makes this fail when another program created the file after the test above;
        // a file that has appeared meanwhile is not taken over.
        if (fd < 0) return fail("cannot create the profile " + file.string() + ": " + std::strerror(errno));
        ::close(fd);
    } else if (!fs::is_regular_file(file, ec)) {
        return fail(file.string() + ": not a Fernwild profile (not a regular file)");
    } else if (!s.readOnly) {
        // A file the game may read but not write is not damaged: it says so, so that nobody erases
        // a saved game that is whole.
        if (::access(file.c_str(), W_OK) != 0 || ::access(self->folder_.c_str(), W_OK) != 0) {
            // Asks again to tell which of the two was refused; when both are, the file is named.
            // The folder matters because SQLite creates its journal beside the database.
            const bool fileLocked = ::access(file.c_str(), W_OK) != 0;
            return fail((fileLocked ? file : self->folder_).string() + ": cannot write the profile (" +
                        std::strerror(errno) + "): the " + (fileLocked ? "file" : "folder") +
                        " is read-only or protected; the saved game itself was left untouched and can be "
                        "played again once it may be written");
        }
    }

    auto db = sqlite::Connection::open(file.string(), !s.readOnly);
    if (!db) return fail(file.string() + ": cannot open the profile: " + db.error());
    self->db_ = std::move(*db);
    // Set before the first statement that needs the file, so a short lock held by another program
    // is waited out instead of being reported at once.
    sqlite3_busy_timeout(self->db_.raw(), static_cast<int>(s.busyTimeout.count()));
    // Holding the lock for as long as the game runs keeps the cache the only view of the file.
    FW_TRY(self->db_.exec("PRAGMA locking_mode = EXCLUSIVE"));

    // Comes before the search for a key, so a file that is not a profile never causes a key file
    // to be created next to it.
    auto facts = identify(self->db_, file);
    if (!facts) return fail(facts.error());
    // An empty file where a profile was: the key says one was made, so its contents were lost.
    if (existed && facts->fresh && (s.readOnly || fs::exists(keyFile, ec)))
        return fail(file.string() + ": the profile is damaged (the file is empty); the file was left untouched");

    // The device key.
    std::optional<DeviceKey> key;
    // The first source present decides: the setting, then the environment variable, then the key
    // file. An invalid key ends the opening and does not fall through, so a malformed variable is
    // an error even beside a good key file.
    if (s.deviceKeyHex) {
        auto parsed = parseDeviceKey(*s.deviceKeyHex);
        if (!parsed) return fail("the device key setting is not valid: " + parsed.error());
        key = *parsed;
    } else if (auto fromEnvironment = environment(s.keyVariable)) {
        auto parsed = parseDeviceKey(*fromEnvironment);
        if (!parsed) return fail(s.keyVariable + " is not valid: " + parsed.error());
        key = *parsed;
    } else if (fs::exists(keyFile, ec)) {
        auto read = readKeyFile(keyFile);
        if (!read) return fail(read.error());
        key = *read;
        struct stat st {};
        // Any permission for group or others draws the warning: 0644 & 0077 is 0044, while 0600
        // leaves 0. The key is used all the same.
        if (::stat(keyFile.c_str(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
            char mode[8];
            // The mask leaves at most four octal digits, so the text and its final zero fit in the
            // eight bytes.
            std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
            self->log("profile: warning: the device key file " + keyFile.string() + " has mode " + mode +
                      ", so other users of this computer can read it; only its owner should (chmod 600)");
        }
    } else if (facts->fresh && !s.readOnly) {
        // A new key is made only for a database without tables. The sealed rows of an existing
        // profile could not be opened with it.
        auto created = createKeyFile(keyFile);
        if (!created) return fail(created.error());
        key = *created;
    } else {
        return fail(file.string() + ": the device key file " + keyFile.string() +
                    " is missing, so the encrypted half cannot be read; the file was left untouched");
    }

    self->sealed_.reset(new SealedProfileStore(*self, *key));
    // Clears the local copy of the key as soon as the sealed store has been built from it.
    sodium_memzero(key->data(), key->size());
    Bytes expectedCheck = self->sealed_->seal_.keyCheck();
    // Tested before anything is loaded, since with the wrong key every sealed row would look
    // damaged when only the key is at fault.
    if (!facts->fresh && facts->keyCheck != expectedCheck)
        return fail(file.string() + ": the profile was sealed with a different device key; the file was left untouched");

    auto journal = self->db_.prepare("PRAGMA journal_mode = WAL");
    if (!journal) return fail(file.string() + ": " + journal.error());
    auto journalRow = journal->step();
    if (!journalRow || !*journalRow || journal->text(0) != "wal")
        return fail(file.string() + ": the profile cannot use its journal");
    journal->reset();
    // In WAL mode FULL syncs the journal at every commit. NORMAL syncs less often: a power cut may
    // lose the latest commits but does not corrupt the database.
    FW_TRY(self->db_.exec(s.durability == Durability::Full ? "PRAGMA synchronous = FULL"
                                                           : "PRAGMA synchronous = NORMAL"));

    if (facts->fresh) {
        // The tables and the three meta rows appear together or not at all. Tables without those
        // rows would be refused by identify() the next time the game starts.
        auto transaction = sqlite::Transaction::begin(self->db_);
        if (!transaction) return fail(transaction.error());
        FW_TRY(self->db_.exec(kSchema));
        {
            auto meta = self->db_.prepare("INSERT INTO meta(name, value) VALUES (?1, ?2)");
            if (!meta) return fail(meta.error());
            FW_TRY(meta->bind(1, std::string_view("format")).bind(2, kFormatName).run());
            FW_TRY(meta->bind(1, std::string_view("version")).bind(2, kFormatVersion).run());
            FW_TRY(meta->bind(1, std::string_view("keycheck")).bindBlob(2, expectedCheck).run());
        }
        FW_TRY(transaction->commit());
    }

    self->plain_.reset(new PlainProfileStore(*self));
    // SQLite compiles a statement only against tables that exist, so both stores are prepared
    // after the schema has been committed, and loaded after that with the statements just made.
    FW_TRY(self->plain_->prepare(self->db_));
    FW_TRY(self->sealed_->prepare(self->db_));
    FW_TRY(self->plain_->load());
    FW_TRY(self->sealed_->load());
    return self;
}

ProfileDatabase::~ProfileDatabase() {
    // Statements must be finalised before the connection closes; the stores own them.
    plain_.reset();
    sealed_.reset();
}

// The sink is optional; without one the line is dropped.
void ProfileDatabase::log(std::string_view line) const {
    if (settings_.log) settings_.log(line);
}

// Empties both halves in one transaction, so a crash cannot leave one erased and the other whole.
// It uses clearRows() because clear() on the sealed half begins a transaction of its own. The meta
// rows stay, so the profile remains tied to the same device key.
Result<void> ProfileDatabase::erase() {
    auto transaction = sqlite::Transaction::begin(db_);
    if (!transaction) return fail(transaction.error());
    FW_TRY(plain_->clearRows());
    FW_TRY(sealed_->clearRows());
    FW_TRY(transaction->commit());
    // Only after the commit, so a failed erase leaves both caches matching the rows still in the
    // file.
    plain_->cache_.clear();
    sealed_->forgetAll();
    return {};
}

// Reads the sealed rows from the database again and judges them by the index stored there, not the
// one in memory. The cache is left as it is, so a value that fails here goes on being served as it
// was loaded or last written.
Result<std::vector<std::string>> ProfileDatabase::check(std::span<const std::string> extraNames) {
    auto scanned = sealed_->scan();
    if (!scanned) return fail(file().string() + ": the profile could not be read: " + scanned.error());
    return sealed_->failures(*scanned, extraNames);
}

}  // namespace fw::platform
