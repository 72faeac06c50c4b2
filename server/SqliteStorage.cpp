#include "server/SqliteStorage.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <set>
#include <optional>
#include <vector>

#include "server/SqlStorage.h"

namespace ashgrove_server {
namespace {

// The schema, one step per version; a file is brought up to the last step at open. Version 1 is
// the layout the first server wrote (its files carry user_version 0 and are upgraded in place).
const char* const kSteps[] = {
    // 1: accounts, sessions, entities, reset tokens
    "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY, email TEXT UNIQUE, password_hash TEXT, "
    "password_salt TEXT, device_id TEXT UNIQUE, device_secret_hash TEXT, created INTEGER);"
    "CREATE TABLE IF NOT EXISTS sessions (token_hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL "
    "REFERENCES users(id) ON DELETE CASCADE, expires INTEGER);"
    "CREATE TABLE IF NOT EXISTS entities (user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE, "
    "type TEXT NOT NULL, version INTEGER NOT NULL, acl TEXT NOT NULL, body TEXT NOT NULL, "
    "PRIMARY KEY (user_id, type));"
    "CREATE TABLE IF NOT EXISTS resets (token_hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL "
    "REFERENCES users(id) ON DELETE CASCADE, expires INTEGER, used INTEGER DEFAULT 0);",
    // 2: ending an account's sessions and deleting an account find their rows without a scan
    "CREATE INDEX IF NOT EXISTS sessions_user ON sessions(user_id);"
    "CREATE INDEX IF NOT EXISTS resets_user ON resets(user_id);",
};
constexpr int kSchemaVersion = static_cast<int>(sizeof kSteps / sizeof kSteps[0]);

class SqliteStorage : public SqlStorage {
public:
    explicit SqliteStorage(std::string path) : path_(std::move(path)) {}
    ~SqliteStorage() override {
        if (db_) sqlite3_close(db_);
    }

    bool Open(std::string* error) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            if (error) *error = db_ ? sqlite3_errmsg(db_) : "cannot open the database";
            return false;
        }
        sqlite3_busy_timeout(db_, 5000);
        try {
            Script("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;");
            Script("BEGIN IMMEDIATE");
            try {
                const int at = std::stoi(Query("PRAGMA user_version", {}).at(0).at(0).value_or("0"));
                CheckSchema(at, kSchemaVersion);
                for (int v = at; v < kSchemaVersion; ++v) Script(kSteps[v]);
                if (at != kSchemaVersion) Script("PRAGMA user_version = " + std::to_string(kSchemaVersion));
                Script("COMMIT");
            } catch (...) {
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        } catch (const std::exception& e) {
            if (error) *error = e.what();
            return false;
        }
        return true;
    }

    int SchemaVersion() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::stoi(Query("PRAGMA user_version", {}).at(0).at(0).value_or("0"));
    }

protected:
    void Run(const std::function<void(Statements&)>& fn) override {
        struct Adapter : Statements {
            SqliteStorage& s;
            explicit Adapter(SqliteStorage& st) : s(st) {}
            std::vector<Row> Query(const std::string& sql, const std::vector<Value>& values) override {
                return s.Query(sql, values);
            }
        } adapter(*this);
        Transaction([&] {
            fn(adapter);
            return 0;
        });
    }
    // A transaction holds the whole file already.
    const char* HoldAccount() const override { return ""; }

private:
    // Runs `fn` in a transaction of its own that commits with the group it joined: operations
    // that arrive while another group is committing run one after another inside one SQLite
    // transaction, each behind a savepoint (a failure undoes only its own changes), and the group
    // commits once, with one sync to disk, before any of them answers. A commit that fails fails
    // every operation of its group, so nothing is acknowledged that is not on the disk.
    template <class Fn>
    auto Transaction(Fn fn) -> decltype(fn()) {
        ++arriving_;
        std::unique_lock<std::mutex> lock(mutex_);
        --arriving_;
        if (!db_) throw StorageUnavailable("the database is not open");
        if (!open_) {
            Script("BEGIN IMMEDIATE");
            open_ = true;
            ++group_;
            members_ = 0;
        }
        const uint64_t mine = group_;
        ++members_;
        std::optional<decltype(fn())> result;
        std::exception_ptr error;
        try {
            Script("SAVEPOINT op");
            result.emplace(fn());
            Script("RELEASE op");
        } catch (...) {
            error = std::current_exception();
            sqlite3_exec(db_, "ROLLBACK TO op; RELEASE op", nullptr, nullptr, nullptr);
            if (sqlite3_get_autocommit(db_)) EndGroup(false);  // SQLite gave up the whole transaction
        }
        if (open_ && group_ == mine && (arriving_ == 0 || members_ >= kGroupLimit)) {
            const bool committed = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
            if (!committed) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            EndGroup(committed);
        }
        ended_.wait(lock, [&] { return done_ >= mine; });
        if (error) std::rethrow_exception(error);
        if (failed_.count(mine)) throw std::runtime_error("the changes could not be written to the database");
        return std::move(*result);
    }

    // Called with the lock held: the open group is over, committed or not.
    void EndGroup(bool committed) {
        open_ = false;
        done_ = group_;
        if (!committed) failed_.insert(group_);
        while (!failed_.empty() && *failed_.begin() + 1000 < group_) failed_.erase(failed_.begin());
        ended_.notify_all();
    }

    void Script(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string text = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            throw std::runtime_error(text);
        }
    }

    // Runs one statement with its values bound; the rows it returns.
    std::vector<Row> Query(const std::string& sql, const std::vector<Value>& values) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
        for (size_t i = 0; i < values.size(); ++i) {
            const int at = static_cast<int>(i) + 1;
            if (values[i])
                sqlite3_bind_text(st, at, values[i]->data(), static_cast<int>(values[i]->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(st, at);
        }
        std::vector<Row> rows;
        for (;;) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db_));
            Row row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_NULL)
                    row.emplace_back();
                else
                    row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    static constexpr int kGroupLimit = 64;
    std::string path_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;  // one connection, one operation at a time
    std::condition_variable ended_;
    std::atomic<int> arriving_{0};   // operations waiting for the lock
    bool open_ = false;              // a group's transaction is open
    uint64_t group_ = 0, done_ = 0;  // the last group begun, the last one ended
    int members_ = 0;
    std::set<uint64_t> failed_;  // recent groups whose commit failed
};

}  // namespace

std::unique_ptr<Storage> MakeSqliteStorage(const std::string& path) { return std::make_unique<SqliteStorage>(path); }

}  // namespace ashgrove_server
