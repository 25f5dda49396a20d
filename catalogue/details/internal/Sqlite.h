#pragma once

// The few parts of SQLite the details store uses, each owning what SQLite hands out: the
// database, a prepared statement with bound values, a transaction that rolls back unless it is
// committed. Every call is checked; a failure throws a FileError where SQLite names the
// system's error (a full disk, a file it may not write) and a CatalogueError with SQLite's
// words otherwise.

#include <sqlite3.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kwo::sqlite {

class Database {
  public:
    enum class Access { ReadOnly, ReadWrite, Create };
    Database(const std::string& path, Access access);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs statements that take no values (the schema, a pragma).
    void Execute(const char* sql);
    // Whether the database holds a table, or an index, of that name.
    bool HasTable(const char* name) const;
    bool HasIndex(const char* name) const;
    sqlite3* Handle() const { return db_; }
    // Throws for `code` (a result of SQLite's that is not OK) with the database's message.
    [[noreturn]] void Fail(int code) const;

  private:
    bool Holds(const char* type, const char* name) const;
    sqlite3* db_ = nullptr;
};

class Statement {
  public:
    Statement(const Database& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Values from 1, as SQLite counts them. Texts and blobs are copied by SQLite.
    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, std::string_view text);
    Statement& BindBlob(int index, std::span<const char> bytes);
    Statement& BindNull(int index);

    // Steps once: true while it gives a row.
    bool Step();
    // Runs it to the end, for a statement that gives no rows, and makes it ready again.
    void Run();
    // Makes it ready to run again, its values cleared.
    void Reset();

    std::int64_t Integer(int column) const;
    bool IsNull(int column) const;
    std::string Text(int column) const;
    std::span<const char> Blob(int column) const;

  private:
    const Database& db_;
    sqlite3_stmt* statement_ = nullptr;
};

// BEGIN IMMEDIATE (the write lock taken at once, so that a change never waits half done),
// rolled back when left without Commit.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

  private:
    Database& db_;
    bool open_ = true;
};

}  // namespace kwo::sqlite
