/*
 * Gives tests a throwaway profile folder and two ways into it: through ProfileDatabase, and
 * through plain SQLite statements on the sealed table. A test usually makes the folder, opens and
 * closes a database there, edits rows raw, then opens it again to see what is noticed. Each
 * connection should be gone before the other kind opens the file, hence the short scopes in the
 * tests. Setup failures are thrown, so a test does not carry on with a half-made profile.
 */
#pragma once
// Helpers for tests that work on real profile files: a temporary folder, settings that ignore the
// environment, a log that remembers its lines, and raw access to the file for tampering with it.

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile/profile_database.h"

namespace fw::testing {

// Owns the directory, so it cannot be copied: the first copy destroyed would delete the folder
// under the other.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable string, which afterwards
        // holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "fernwild-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal here instead of throwing out of the
        // destructor, which would end the process.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct LogLines {
    std::vector<std::string> lines;
    // The sink captures this, so the object must stay where it is and outlive every database that
    // logs to it.
    platform::ProfileLogSink sink() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
    // Counts lines containing the text, not occurrences: a line with it twice counts once.
    std::size_t count(std::string_view part) const {
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        }));
    }
};

// Settings for a profile in `folder`, keyed by its key file, deaf to FERNWILD_PROFILE_KEY.
inline platform::ProfileSettings testSettings(const std::filesystem::path& folder, LogLines* log = nullptr) {
    platform::ProfileSettings settings;
    settings.folder = folder;
    settings.keyVariable.clear();
    // Asks for no waiting on a locked database, so a connection left open does not stall a test.
    settings.busyTimeout = std::chrono::milliseconds(0);
    if (log) settings.log = log->sink();
    return settings;
}

// Takes the settings by value, so a caller passing a variable keeps its copy and can open the same
// profile again.
inline std::unique_ptr<platform::ProfileDatabase> openOrThrow(platform::ProfileSettings settings) {
    auto db = platform::ProfileDatabase::open(std::move(settings));
    if (!db) throw std::runtime_error(db.error());
    return std::move(*db);
}

// A file that cannot be opened reads as an empty string, just like an empty file.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    // Truncation keeps the tail of a longer old file from surviving behind shorter new bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Direct access to a closed profile file, as a player with a database editor has.
class RawProfileFile {
public:
    explicit RawProfileFile(const std::filesystem::path& file) {
        if (sqlite3_open(file.string().c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open file");
    }
    ~RawProfileFile() { sqlite3_close(db_); }
    RawProfileFile(const RawProfileFile&) = delete;
    RawProfileFile& operator=(const RawProfileFile&) = delete;

    void exec(const std::string& sql) {
        // An UPDATE or DELETE that matches no row still succeeds here, unlike in setBox().
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }

    std::vector<std::uint8_t> box(std::span<const std::uint8_t> id) {
        Stmt s(db_, "SELECT box FROM sealed WHERE id = ?1");
        sqlite3_bind_blob(s.stmt, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s.stmt) != SQLITE_ROW) throw std::runtime_error("no such sealed row");
        // The pointer belongs to the statement, so the bytes are copied before s is finalized. An
        // empty blob gives a null pointer and length 0, hence an empty vector.
        auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(s.stmt, 0));
        return {data, data + sqlite3_column_bytes(s.stmt, 0)};
    }

    void setBox(std::span<const std::uint8_t> id, std::span<const std::uint8_t> box) {
        Stmt s(db_, "UPDATE sealed SET box = ?2 WHERE id = ?1");
        sqlite3_bind_blob(s.stmt, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        // An empty span may have a null data pointer, which sqlite3_bind_blob would store as NULL.
        if (box.empty()) {
            sqlite3_bind_zeroblob(s.stmt, 2, 0);  // an empty blob, not NULL
        } else {
            sqlite3_bind_blob(s.stmt, 2, box.data(), static_cast<int>(box.size()), SQLITE_TRANSIENT);
        }
        // An unknown id also ends in SQLITE_DONE, with 0 changed rows; requiring exactly 1 stops a
        // test whose edit did nothing.
        if (sqlite3_step(s.stmt) != SQLITE_DONE || sqlite3_changes(db_) != 1)
            throw std::runtime_error("cannot update sealed row");
    }

    void deleteRow(std::span<const std::uint8_t> id) {
        Stmt s(db_, "DELETE FROM sealed WHERE id = ?1");
        sqlite3_bind_blob(s.stmt, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s.stmt) != SQLITE_DONE) throw std::runtime_error("cannot delete sealed row");
    }

private:
    // Finalizes the statement on every way out, including a throw, since sqlite3_close refuses
    // while statements remain. When preparing fails, SQLite leaves stmt null and there is nothing
    // to finalize.
    struct Stmt {
        Stmt(sqlite3* db, const char* sql) {
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
        }
        ~Stmt() { sqlite3_finalize(stmt); }
        sqlite3_stmt* stmt = nullptr;
    };
    sqlite3* db_ = nullptr;
};

}  // namespace fw::testing
