/*
 * Wraps SQLite calls so that a failing result code becomes an exception. A statement is prepared
 * on a connection, gets its values through Bind, is advanced by Step and read by column, and can
 * be Reset for another round. Statements and transactions hold a reference to their connection, so
 * it must outlive them.
 */
#include "game/QuestSystem/SqliteDb.h"

#include <cstdint>

SqliteConnection::SqliteConnection(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // The message is copied before the close because its text belongs to the handle. The
        // handle itself can be null when SQLite could not allocate it, hence the fallback to the
        // code's general text.
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        // A constructor that throws gets no destructor call, so the handle has to be released
        // here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError("cannot open " + path + ": " + message);
    }
    // Waits up to 1000 ms for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(db_, 1000);
}

SqliteConnection::~SqliteConnection() {
    if (db_) sqlite3_close(db_);
}

SqliteStatement::SqliteStatement(SqliteConnection& db, const std::string& sql) : db_(db) {
    Check(sqlite3_prepare_v2(db_.handle(), sql.c_str(), -1, &stmt_, nullptr), "prepare");
}

SqliteStatement::~SqliteStatement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

void SqliteStatement::Check(int rc, const char* what) const {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    throw SqliteError(std::string(what) + ": " + sqlite3_errmsg(db_.handle()));
}

void SqliteStatement::Bind(int position, int value) { Check(sqlite3_bind_int(stmt_, position, value), "bind"); }

void SqliteStatement::Bind(int position, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so `value` may be gone before the statement
    // runs.
    Check(sqlite3_bind_text(stmt_, position, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT), "bind");
}

bool SqliteStatement::Step() {
    int rc = sqlite3_step(stmt_);
    Check(rc, "step");
    return rc == SQLITE_ROW;
}

void SqliteStatement::Run() {
    while (Step()) {
    }
}

void SqliteStatement::Reset() {
    // The reset comes first, since SQLite refuses new bindings on a statement that is still
    // running. Clearing then makes a parameter that is not bound again NULL instead of keeping its
    // last value.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

sqlite3_int64 SqliteStatement::Integer(int column, sqlite3_int64 lowest, sqlite3_int64 highest,
                                       const char* width) const {
    // SQLite would read NULL as 0, so it has to be told apart before the value is fetched.
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL)
        throw SqliteError("column " + std::to_string(column) + " is NULL");
    sqlite3_int64 v = sqlite3_column_int64(stmt_, column);
    // The range is checked at 64 bits, before the callers narrow: 40000 throws in Int16 but passes
    // in Int32.
    if (v < lowest || v > highest) throw SqliteError("column " + std::to_string(column) + " is outside " + width);
    return v;
}

int SqliteStatement::Int16(int column) const { return static_cast<int>(Integer(column, -32768, 32767, "16 bits")); }

int SqliteStatement::Int32(int column) const {
    return static_cast<int>(Integer(column, INT32_MIN, INT32_MAX, "32 bits"));
}

std::string SqliteStatement::Text(int column) const {
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL)
        throw SqliteError("column " + std::to_string(column) + " is NULL");
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    // Asked for after the text, as fetching the text may convert the value and change its byte
    // count.
    int n = sqlite3_column_bytes(stmt_, column);
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

namespace {
void Exec(SqliteConnection& db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db.handle(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db.handle());
        sqlite3_free(message);
        throw SqliteError(std::string(sql) + ": " + text);
    }
}
}  // namespace

SqliteTransaction::SqliteTransaction(SqliteConnection& db) : db_(db) {
    Exec(db_, "BEGIN");
    open_ = true;
}

SqliteTransaction::~SqliteTransaction() {
    if (open_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::Commit() {
    // If COMMIT throws, `open_` is still true and the destructor rolls back.
    Exec(db_, "COMMIT");
    open_ = false;
}
