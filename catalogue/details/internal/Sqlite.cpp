/*
 * Wraps a SQLite connection, its prepared statements and its transactions, so that destructors
 * release them and a failure to open, prepare, bind or step becomes an exception. The Database
 * turns errors into exceptions for the others: a Statement hands its result code to Fail, which
 * reads the message from the connection. Statements and transactions keep a reference to their
 * Database, so it must outlive them. A statement is prepared, bound, stepped and read, in that
 * order, and needs Reset before it is bound for another run.
 */
#include "catalogue/details/internal/Sqlite.h"

#include <cerrno>

#include "catalogue/file/CatalogueError.h"

namespace kwo::sqlite {

Database::Database(const std::string& path, Access access) {
    const int flags = access == Access::ReadOnly    ? SQLITE_OPEN_READONLY
                      : access == Access::ReadWrite ? SQLITE_OPEN_READWRITE
                                                    : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // No mutexes of SQLite's own: a store is used by one thread at a time.
    const int code = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually gives a connection even when opening fails, and none only when memory
        // runs out. The error and its message are read before the close frees it.
        const int error = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
        const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        // Closed here because the destructor does not run for a constructor that throws.
        sqlite3_close(db_);
        db_ = nullptr;
        if (error != 0) {
            ThrowForErrno(error);
        }
        throw CatalogueError(message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // A writer that finds another's transaction waits for it a while instead of failing.
    sqlite3_busy_timeout(db_, 10000);
}

Database::~Database() {
    sqlite3_close(db_);
}

void Database::Execute(const char* sql) {
    const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        Fail(code);
    }
}

bool Database::HasTable(const char* name) const {
    return Holds("table", name);
}

bool Database::HasIndex(const char* name) const {
    return Holds("index", name);
}

bool Database::Holds(const char* type, const char* name) const {
    Statement found(*this, "SELECT 1 FROM sqlite_master WHERE type = ?1 AND name = ?2");
    found.Bind(1, type).Bind(2, name);
    return found.Step();
}

void Database::Fail(int code) const {
    const int error = sqlite3_system_errno(db_);
    // An extended code keeps its primary code in the low byte: SQLITE_IOERR_WRITE is 778, and 778
    // & 0xFF is 10, SQLITE_IOERR.
    const int primary = code & 0xFF;
    if (primary == SQLITE_FULL) {
        ThrowForErrno(ENOSPC);
    }
    // The system's error is that of the last file operation that failed on this connection, so it
    // counts only for results that concern the file. Otherwise a broken constraint could be
    // reported with an old error.
    if ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY ||
         primary == SQLITE_PERM) &&
        error != 0) {
        ThrowForErrno(error);
    }
    // Reached without a system error, as when a connection opened read-only is asked to write.
    if (primary == SQLITE_READONLY || primary == SQLITE_PERM) {
        ThrowForErrno(EACCES);
    }
    throw CatalogueError(std::string("The details file: ") + sqlite3_errmsg(db_));
}

Statement::Statement(const Database& db, const char* sql) : db_(db) {
    const int code = sqlite3_prepare_v2(db.Handle(), sql, -1, &statement_, nullptr);
    if (code != SQLITE_OK) {
        db.Fail(code);
    }
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

Statement& Statement::Bind(int index, std::int64_t value) {
    const int code = sqlite3_bind_int64(statement_, index, value);
    if (code != SQLITE_OK) {
        db_.Fail(code);
    }
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    const int code = sqlite3_bind_text64(statement_, index, text.data(), text.size(),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
    if (code != SQLITE_OK) {
        db_.Fail(code);
    }
    return *this;
}

Statement& Statement::BindBlob(int index, std::span<const char> bytes) {
    const int code =
        sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    if (code != SQLITE_OK) {
        db_.Fail(code);
    }
    return *this;
}

Statement& Statement::BindNull(int index) {
    const int code = sqlite3_bind_null(statement_, index);
    if (code != SQLITE_OK) {
        db_.Fail(code);
    }
    return *this;
}

bool Statement::Step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    // Ends the failed run before the throw. SQLite keeps the run's error through the reset, so
    // Fail still finds its message.
    sqlite3_reset(statement_);
    db_.Fail(code);
}

void Statement::Run() {
    while (Step()) {
    }
    Reset();
}

void Statement::Reset() {
    sqlite3_reset(statement_);
    // A reset alone keeps the bound values. Once cleared they read as NULL, so each run must bind
    // all it needs.
    sqlite3_clear_bindings(statement_);
}

std::int64_t Statement::Integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

std::string Statement::Text(int column) const {
    // The text is asked for before its size, since the call may convert the value and so change
    // its byte count.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text != nullptr
               ? std::string(text,
                             static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
               : std::string();
}

// The span points into SQLite's memory: it holds only until the next Step, Reset or the
// statement's end, so a caller that needs the bytes longer must copy them.
std::span<const char> Statement::Blob(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return {bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

Transaction::Transaction(Database& db) : db_(db) {
    db_.Execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (open_) {
        // Not through Execute, which throws, as a destructor must not.
        sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Transaction::Commit() {
    db_.Execute("COMMIT");
    // Set only after COMMIT succeeds, so that one that throws still leaves the rollback to the
    // destructor.
    open_ = false;
}

}  // namespace kwo::sqlite
