#pragma once
// A thin owner of one SQLite connection and its statements. The quest tables are opened read-write
// and never created: a missing file fails the open instead of leaving an empty database behind
// (the copier would never replace it). Every value goes in as a bound parameter. Failures throw
// SqliteError with SQLite's message; the owners release statement and connection on every path.
#include <sqlite3.h>

#include <stdexcept>
#include <string>

class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqliteStatement;

class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return db_; }
    // Rows changed by the last statement that ran.
    int changes() const { return sqlite3_changes(db_); }

private:
    sqlite3* db_ = nullptr;
};

class SqliteStatement {
public:
    SqliteStatement(SqliteConnection& db, const std::string& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Positions start at 1.
    void Bind(int position, int value);
    void Bind(int position, const std::string& value);
    // True while a result row is ready; false when done.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();
    // Makes the statement ready to run again with new values.
    void Reset();

    // Columns start at 0. Integers must fit 16 bits, as the quest table's format says; a NULL or an
    // out-of-range value is an error of the read.
    bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    int Int16(int column) const;
    // A 32-bit integer (the cloud snapshot reads ids this wide).
    int Int32(int column) const;
    std::string Text(int column) const;

private:
    void Check(int rc, const char* what) const;
    sqlite3_int64 Integer(int column, sqlite3_int64 lowest, sqlite3_int64 highest, const char* width) const;
    SqliteConnection& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN on construction; rolled back on destruction unless Commit ran, so an error part-way
// through leaves every row as it was.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void Commit();

private:
    SqliteConnection& db_;
    bool open_ = false;
};
