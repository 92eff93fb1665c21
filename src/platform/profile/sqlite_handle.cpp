/*
 * Wraps SQLite's C calls in move-only owners that turn failed opens, execs, prepares and steps
 * into a Result carrying SQLite's message. A Connection prepares Statements; a Statement is bound,
 * stepped row by row, read by column, then reset for its next use. A Transaction borrows a
 * Connection and undoes its work unless commit() succeeds. Error text is held by the connection
 * and replaced by later calls, so it is copied out before any cleanup.
 */
#include "platform/profile/sqlite_handle.h"

#include <sqlite3.h>

#include <utility>

namespace fw::platform::sqlite {

Result<Connection> Connection::open(const std::string& path, bool create) {
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's own lock on the connection, so two threads must never use it, or
    // its statements, at the same time. Without `create`, a missing file is an error.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed;
        // it is null only when SQLite could not allocate one.
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return fail(message);
    }
    sqlite3_extended_result_codes(db, 1);
    return Connection(db);
}

Connection::Connection(Connection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

// Closing null does nothing, so a moved-from connection is fine here. With statements still
// unfinalized, close_v2 puts off the real close until the last one is finalized.
Connection::~Connection() { sqlite3_close_v2(db_); }

Result<void> Connection::exec(std::string_view sql) {
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    std::string owned(sql);
    char* message = nullptr;
    if (sqlite3_exec(db_, owned.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : lastError();
        sqlite3_free(message);
        return fail(text);
    }
    return {};
}

// Compiles only the first statement in `sql`; text after it is ignored. The length is passed, so
// no terminating zero is needed.
Result<Statement> Connection::prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK) {
        return fail(lastError());
    }
    return Statement(db_, stmt);
}

std::string Connection::lastError() const { return sqlite3_errmsg(db_); }
int Connection::lastCode() const { return sqlite3_extended_errcode(db_); }

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT: the statement keeps its own copy, so the caller's buffer may go away.
    sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return *this;
}

Statement& Statement::bindBlob(int index, std::span<const std::uint8_t> bytes) {
    sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    return *this;
}

Result<bool> Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    std::string message = sqlite3_errmsg(db_);
    sqlite3_reset(stmt_);
    return fail(message);
}

// The error text is already inside `stepped` when reset() runs, so resetting cannot lose it.
Result<void> Statement::run() {
    auto stepped = step();
    reset();
    if (!stepped) return fail(stepped.error());
    return {};
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

// Ask before reading the column with text() or integer(): once SQLite has converted a value, its
// reported type is undefined.
Statement::ColumnKind Statement::kind(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER: return ColumnKind::Integer;
        case SQLITE_FLOAT: return ColumnKind::Real;
        case SQLITE_TEXT: return ColumnKind::Text;
        case SQLITE_BLOB: return ColumnKind::Blob;
        default: return ColumnKind::Null;
    }
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::text(int column) const {
    auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The size is asked for after the text, because fetching the text may convert the value and
    // change its length.
    int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

// The span points into SQLite's memory: copy it before the next step(), reset() or destruction of
// the statement. NULL and a zero-length blob both come back empty.
std::span<const std::uint8_t> Statement::blob(int column) const {
    auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    int size = sqlite3_column_bytes(stmt_, column);
    if (!data) return {};
    return {data, static_cast<std::size_t>(size)};
}

Result<Transaction> Transaction::begin(Connection& db) {
    // IMMEDIATE takes the write lock now, so a competing writer makes begin() fail rather than a
    // write halfway through the group.
    FW_TRY(db.exec("BEGIN IMMEDIATE"));
    return Transaction(&db);
}

Transaction::Transaction(Transaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Transaction::~Transaction() {
    if (db_) (void)db_->exec("ROLLBACK");
}

// A failed COMMIT keeps db_ set, so the destructor still rolls back. Success clears it, so
// commit() must not be called again.
Result<void> Transaction::commit() {
    auto done = db_->exec("COMMIT");
    if (!done) return done;
    db_ = nullptr;
    return {};
}

}  // namespace fw::platform::sqlite
