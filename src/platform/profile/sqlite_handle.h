#pragma once
// Thin owners of a SQLite connection and its prepared statements, so the profile's storage code
// never leaks a handle on an early return and every failure becomes a Result.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace fw::platform::sqlite {

class Statement;

class Connection {
public:
    static Result<Connection> open(const std::string& path, bool create);

    Connection() = default;
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // Runs one or more statements without parameters or rows.
    Result<void> exec(std::string_view sql);
    Result<Statement> prepare(std::string_view sql);
    // The text of the most recent error, with its SQLite code for the log.
    std::string lastError() const;
    int lastCode() const;

    sqlite3* raw() const { return db_; }

private:
    explicit Connection(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

// One prepared statement. bind* take 1-based parameter indexes; step() returns true while a row is
// available; reset() makes the statement ready for its next use and clears its bindings.
class Statement {
public:
    Statement() = default;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view text);
    Statement& bindBlob(int index, std::span<const std::uint8_t> bytes);

    Result<bool> step();
    // Steps a statement that returns no rows and resets it, whatever the outcome.
    Result<void> run();
    void reset();

    enum class ColumnKind { Integer, Real, Text, Blob, Null };
    ColumnKind kind(int column) const;
    std::int64_t integer(int column) const;
    std::string text(int column) const;
    std::span<const std::uint8_t> blob(int column) const;

private:
    friend class Connection;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs a group of statements as one transaction: commits on commit(), rolls back otherwise.
class Transaction {
public:
    static Result<Transaction> begin(Connection& db);
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    Result<void> commit();

private:
    explicit Transaction(Connection* db) : db_(db) {}
    Connection* db_ = nullptr;
};

}  // namespace fw::platform::sqlite
