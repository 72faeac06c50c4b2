#include "game/QuestSystem/SqliteDb.h"

SqliteConnection::SqliteConnection(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError("cannot open " + path + ": " + message);
    }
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

int SqliteStatement::Int16(int column) const {
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL)
        throw SqliteError("column " + std::to_string(column) + " is NULL");
    sqlite3_int64 v = sqlite3_column_int64(stmt_, column);
    if (v < -32768 || v > 32767) throw SqliteError("column " + std::to_string(column) + " is outside 16 bits");
    return static_cast<int>(v);
}

std::string SqliteStatement::Text(int column) const {
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL)
        throw SqliteError("column " + std::to_string(column) + " is NULL");
    const unsigned char* p = sqlite3_column_text(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}
