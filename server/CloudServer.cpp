#include "server/CloudServer.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace ashgrove_server {
namespace {

using Json = nlohmann::json;

// ---- secrets ----

std::string Hex(const unsigned char* p, size_t n) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += d[p[i] >> 4];
        out += d[p[i] & 15];
    }
    return out;
}

std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> b(bytes);
    if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) throw std::runtime_error("no random source");
    return Hex(b.data(), b.size());
}

std::string Sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_sha256(), nullptr);
    return Hex(digest, n);
}

std::string PasswordHash(const std::string& password, const std::string& saltHex, int iterations) {
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(saltHex.data()), static_cast<int>(saltHex.size()),
                          iterations, EVP_sha256(), sizeof out, out) != 1)
        throw std::runtime_error("password hashing failed");
    return Hex(out, sizeof out);
}

bool SameSecret(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool ValidEmail(const std::string& e) {
    const auto at = e.find('@');
    if (e.size() > 254 || at == std::string::npos || at == 0 || e.find('@', at + 1) != std::string::npos) return false;
    const auto dot = e.find('.', at);
    if (dot == std::string::npos || dot == at + 1 || dot + 1 >= e.size()) return false;
    return std::none_of(e.begin(), e.end(), [](unsigned char c) { return c <= ' ' || c == 127; });
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// ---- SQLite, every value bound ----

class Db {
public:
    ~Db() {
        if (db_) sqlite3_close(db_);
    }
    bool Open(const std::string& path, std::string* error) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            if (error) *error = db_ ? sqlite3_errmsg(db_) : "cannot open the database";
            return false;
        }
        sqlite3_busy_timeout(db_, 2000);
        try {
            Exec("PRAGMA journal_mode=WAL");
            Exec("PRAGMA foreign_keys=ON");
            Exec(
                "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY, email TEXT UNIQUE, "
                "password_hash TEXT, password_salt TEXT, device_id TEXT UNIQUE, device_secret_hash TEXT, created "
                "INTEGER)");
            Exec(
                "CREATE TABLE IF NOT EXISTS sessions (token_hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL "
                "REFERENCES users(id) ON DELETE CASCADE, expires INTEGER)");
            Exec(
                "CREATE TABLE IF NOT EXISTS entities (user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE, "
                "type TEXT NOT NULL, version INTEGER NOT NULL, acl TEXT NOT NULL, body TEXT NOT NULL, "
                "PRIMARY KEY (user_id, type))");
            Exec(
                "CREATE TABLE IF NOT EXISTS resets (token_hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL "
                "REFERENCES users(id) ON DELETE CASCADE, expires INTEGER, used INTEGER DEFAULT 0)");
        } catch (const std::exception& e) {
            if (error) *error = e.what();
            return false;
        }
        return true;
    }
    void Exec(const std::string& sql) { Query(sql, {}); }

    using Value = std::optional<std::string>;  // none is NULL
    using Row = std::vector<Value>;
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
    int64_t LastId() const { return sqlite3_last_insert_rowid(db_); }

private:
    sqlite3* db_ = nullptr;
};

struct Failure {
    int status;
    int reasonCode;
    std::string message;
};

void Answer(httplib::Response& res, const Json& data) {
    res.status = 200;
    res.set_content(Json{{"data", data}}.dump(), "application/json");
}

void Refuse(httplib::Response& res, const Failure& f) {
    res.status = f.status;
    res.set_content(Json{{"status", f.status}, {"reasonCode", f.reasonCode}, {"message", f.message}}.dump(),
                    "application/json");
}

}  // namespace

struct CloudServer::Impl {
    ServerOptions options;
    Db db;
    std::mutex mutex;  // one connection, one writer at a time
    std::unique_ptr<httplib::Server> server;
    std::thread thread;

    std::string NewSession(int64_t userId) {
        const std::string token = RandomHex(32);
        db.Query("INSERT INTO sessions (token_hash, user_id, expires) VALUES (?, ?, ?)",
                 {Sha256Hex(token), std::to_string(userId), std::to_string(Now() + options.sessionDays * 86400)});
        return token;
    }

    std::optional<int64_t> SessionUser(const httplib::Request& req) {
        const std::string auth = req.get_header_value("Authorization");
        if (auth.rfind("Bearer ", 0) != 0) return std::nullopt;
        const auto rows = db.Query("SELECT user_id FROM sessions WHERE token_hash = ? AND expires > ?",
                                   {Sha256Hex(auth.substr(7)), std::to_string(Now())});
        if (rows.empty() || !rows[0][0]) return std::nullopt;
        return std::stoll(*rows[0][0]);
    }

    // Parses the body as a JSON object, or refuses.
    static std::optional<Json> Body(const httplib::Request& req, httplib::Response& res) {
        Json j = Json::parse(req.body, nullptr, false);
        if (!j.is_object()) {
            Refuse(res, {400, 40001, "The request is not a JSON object"});
            return std::nullopt;
        }
        return j;
    }
    static std::string Text(const Json& j, const char* key) {
        return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
    }

    void Handle(const httplib::Request& req, httplib::Response& res,
                const std::function<void(const httplib::Request&, httplib::Response&)>& fn, bool needsSession,
                int64_t* userId) {
        if (!options.appId.empty() && (!SameSecret(req.get_header_value("X-App-Id"), options.appId) ||
                                       !SameSecret(req.get_header_value("X-App-Secret"), options.appSecret)))
            return Refuse(res, {401, 40100, "Unknown application"});
        std::lock_guard<std::mutex> lock(mutex);
        try {
            if (needsSession) {
                auto user = SessionUser(req);
                if (!user) return Refuse(res, {401, 40102, "Not authenticated"});
                *userId = *user;
            }
            fn(req, res);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "[ashgrove-cloud] %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), e.what());
            Refuse(res, {500, 50000, "Internal error"});
        }
    }

    void Routes(httplib::Server& s) {
        s.set_payload_max_length(options.maxBodyBytes);
        auto route = [this](bool needsSession, auto fn) {
            return [this, needsSession, fn](const httplib::Request& req, httplib::Response& res) {
                int64_t user = 0;
                Handle(
                    req, res, [&](const httplib::Request& q, httplib::Response& r) { fn(q, r, user); }, needsSession,
                    &user);
            };
        };

        s.Post("/v1/auth/anonymous", route(false, [this](const httplib::Request& req, httplib::Response& res, int64_t) {
                   auto j = Body(req, res);
                   if (!j) return;
                   const std::string id = Text(*j, "deviceId"), secret = Text(*j, "deviceSecret");
                   if (id.size() < 16 || secret.size() < 32)
                       return Refuse(res, {400, 40002, "A device credential is required"});
                   const auto rows = db.Query("SELECT id, device_secret_hash FROM users WHERE device_id = ?", {id});
                   int64_t user;
                   if (rows.empty()) {
                       db.Query("INSERT INTO users (device_id, device_secret_hash, created) VALUES (?, ?, ?)",
                                {id, Sha256Hex(secret), std::to_string(Now())});
                       user = db.LastId();
                   } else {
                       if (!rows[0][1] || !SameSecret(*rows[0][1], Sha256Hex(secret)))
                           return Refuse(res, {403, 40303, "Invalid device credential"});
                       user = std::stoll(*rows[0][0]);
                   }
                   Answer(res, {{"session", NewSession(user)}, {"userId", user}});
               }));

        s.Post(
            "/v1/auth/email", route(false, [this](const httplib::Request& req, httplib::Response& res, int64_t) {
                auto j = Body(req, res);
                if (!j) return;
                const std::string email = Lower(Text(*j, "email")), password = Text(*j, "password");
                const bool create = j->contains("create") && (*j)["create"].is_boolean() && (*j)["create"].get<bool>();
                if (!ValidEmail(email)) return Refuse(res, {400, 40206, "Invalid e-mail address"});
                if (password.empty() || password.size() > 1024)
                    return Refuse(res, {400, 40209, "A password is required"});
                const auto rows =
                    db.Query("SELECT id, password_hash, password_salt FROM users WHERE email = ?", {email});
                if (rows.empty()) {
                    if (!create) return Refuse(res, {404, 40208, "Missing profile: no account with this e-mail"});
                    const std::string salt = RandomHex(16);
                    db.Query(
                        "INSERT INTO users (email, password_hash, password_salt, created) VALUES (?, ?, ?, ?)",
                        {email, PasswordHash(password, salt, options.passwordIterations), salt, std::to_string(Now())});
                    const int64_t user = db.LastId();
                    return Answer(res, {{"session", NewSession(user)}, {"userId", user}, {"created", true}});
                }
                if (create) return Refuse(res, {409, 40203, "Email already in use"});
                if (!rows[0][1] || !rows[0][2] ||
                    !SameSecret(*rows[0][1], PasswordHash(password, *rows[0][2], options.passwordIterations)))
                    return Refuse(res, {403, 40307, "Wrong password"});
                const int64_t user = std::stoll(*rows[0][0]);
                Answer(res, {{"session", NewSession(user)}, {"userId", user}});
            }));

        s.Post("/v1/auth/reconnect", route(false, [this](const httplib::Request& req, httplib::Response& res, int64_t) {
                   auto j = Body(req, res);
                   if (!j) return;
                   const std::string hash = Sha256Hex(Text(*j, "session"));
                   const auto rows = db.Query("SELECT user_id FROM sessions WHERE token_hash = ? AND expires > ?",
                                              {hash, std::to_string(Now())});
                   if (rows.empty() || !rows[0][0]) return Refuse(res, {401, 40102, "Session expired"});
                   db.Query("DELETE FROM sessions WHERE token_hash = ?", {hash});  // one use per session
                   const int64_t user = std::stoll(*rows[0][0]);
                   Answer(res, {{"session", NewSession(user)}, {"userId", user}});
               }));

        s.Get("/v1/user", route(true, [this](const httplib::Request&, httplib::Response& res, int64_t user) {
                  const auto rows = db.Query("SELECT email FROM users WHERE id = ?", {std::to_string(user)});
                  Json data = {{"userId", user}};
                  if (!rows.empty() && rows[0][0]) data["emailAddress"] = *rows[0][0];
                  Answer(res, data);
              }));

        s.Delete("/v1/user", route(true, [this](const httplib::Request&, httplib::Response& res, int64_t user) {
                     db.Query("DELETE FROM users WHERE id = ?", {std::to_string(user)});  // cascades
                     Answer(res, Json::object());
                 }));

        s.Post("/v1/auth/logout", route(true, [this](const httplib::Request& req, httplib::Response& res, int64_t) {
                   db.Query("DELETE FROM sessions WHERE token_hash = ?",
                            {Sha256Hex(req.get_header_value("Authorization").substr(7))});
                   Answer(res, Json::object());
               }));

        s.Get(R"(/v1/entities/([A-Za-z0-9_]{1,64}))",
              route(true, [this](const httplib::Request& req, httplib::Response& res, int64_t user) {
                  const std::string type = req.matches[1];
                  const auto rows = db.Query("SELECT version, acl, body FROM entities WHERE user_id = ? AND type = ?",
                                             {std::to_string(user), type});
                  if (rows.empty()) return Refuse(res, {404, 404, "Entity missing"});
                  Answer(res, {{"entityType", type},
                               {"version", std::stoll(rows[0][0].value_or("0"))},
                               {"acl", Json::parse(rows[0][1].value_or("{}"), nullptr, false)},
                               {"data", Json::parse(rows[0][2].value_or("null"), nullptr, false)}});
              }));

        s.Put(R"(/v1/entities/([A-Za-z0-9_]{1,64}))",
              route(true, [this](const httplib::Request& req, httplib::Response& res, int64_t user) {
                  auto j = Body(req, res);
                  if (!j) return;
                  const std::string type = req.matches[1];
                  if (!j->contains("data") || !(*j)["data"].is_object())
                      return Refuse(res, {400, 40003, "The entity's data is not a JSON object"});
                  const Json acl = j->contains("acl") ? (*j)["acl"] : Json{{"other", 0}};
                  if (!acl.is_object() || !acl.contains("other") || acl["other"] != 0)
                      return Refuse(res, {400, 40004, "Only owner access is supported"});
                  const int64_t wanted = j->contains("version") && (*j)["version"].is_number_integer()
                                             ? (*j)["version"].get<int64_t>()
                                             : -1;
                  const auto rows = db.Query("SELECT version FROM entities WHERE user_id = ? AND type = ?",
                                             {std::to_string(user), type});
                  const int64_t current = rows.empty() ? 0 : std::stoll(rows[0][0].value_or("0"));
                  if (wanted != -1 && wanted != current) return Refuse(res, {409, 40901, "Version mismatch"});
                  db.Query(
                      "INSERT INTO entities (user_id, type, version, acl, body) VALUES (?, ?, ?, ?, ?) "
                      "ON CONFLICT(user_id, type) DO UPDATE SET version = excluded.version, acl = excluded.acl, "
                      "body = excluded.body",
                      {std::to_string(user), type, std::to_string(current + 1), acl.dump(), (*j)["data"].dump()});
                  Answer(res, {{"entityType", type}, {"version", current + 1}});
              }));

        s.Post("/v1/auth/reset", route(false, [this](const httplib::Request& req, httplib::Response& res, int64_t) {
                   auto j = Body(req, res);
                   if (!j) return;
                   const std::string email = Lower(Text(*j, "email"));
                   if (!ValidEmail(email)) return Refuse(res, {400, 40206, "Invalid e-mail address"});
                   const auto rows = db.Query("SELECT id FROM users WHERE email = ?", {email});
                   // The same answer with or without an account, so the service tells no one who plays.
                   if (!rows.empty()) {
                       const std::string token = RandomHex(24);
                       db.Query(
                           "INSERT INTO resets (token_hash, user_id, expires) VALUES (?, ?, ?)",
                           {Sha256Hex(token), *rows[0][0], std::to_string(Now() + options.resetTokenMinutes * 60)});
                       std::ofstream out(options.outboxPath, std::ios::app);
                       out << Json{{"to", email},
                                   {"subject", "Reset your Ashgrove password"},
                                   {"token", token},
                                   {"reset", "POST /v1/auth/reset/confirm {\"token\", \"password\"}"}}
                                  .dump()
                           << "\n";
                       out.flush();
                       if (!out) throw std::runtime_error("the outbox cannot be written");
                   }
                   Answer(res, Json::object());
               }));

        s.Post("/v1/auth/reset/confirm",
               route(false, [this](const httplib::Request& req, httplib::Response& res, int64_t) {
                   auto j = Body(req, res);
                   if (!j) return;
                   const std::string hash = Sha256Hex(Text(*j, "token")), password = Text(*j, "password");
                   if (password.empty() || password.size() > 1024)
                       return Refuse(res, {400, 40209, "A password is required"});
                   const auto rows =
                       db.Query("SELECT user_id FROM resets WHERE token_hash = ? AND used = 0 AND expires > ?",
                                {hash, std::to_string(Now())});
                   if (rows.empty()) return Refuse(res, {400, 40310, "Invalid or expired reset token"});
                   const std::string salt = RandomHex(16);
                   db.Query("UPDATE users SET password_hash = ?, password_salt = ? WHERE id = ?",
                            {PasswordHash(password, salt, options.passwordIterations), salt, *rows[0][0]});
                   db.Query("UPDATE resets SET used = 1 WHERE token_hash = ?", {hash});
                   db.Query("DELETE FROM sessions WHERE user_id = ?", {*rows[0][0]});  // every device signs in again
                   Answer(res, Json::object());
               }));
    }
};

CloudServer::CloudServer(ServerOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

CloudServer::~CloudServer() { Stop(); }

bool CloudServer::Open(std::string* error) { return impl_->db.Open(impl_->options.databasePath, error); }

bool CloudServer::IsLoopback(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

int CloudServer::StartOnLoopback(int port) {
    impl_->server = std::make_unique<httplib::Server>();
    impl_->Routes(*impl_->server);
    const int bound = port == 0 ? impl_->server->bind_to_any_port("127.0.0.1")
                                : (impl_->server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound < 0) return -1;
    impl_->thread = std::thread([s = impl_->server.get()] { s->listen_after_bind(); });
    // Bound already, so requests queue until the loop runs; wait for it anyway so Stop never races it.
    for (int i = 0; i < 500 && !impl_->server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return bound;
}

bool CloudServer::Listen(const std::string& host, int port, const std::string& certFile, const std::string& keyFile) {
    if (!certFile.empty() && !keyFile.empty())
        impl_->server = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
    else if (IsLoopback(host))
        impl_->server = std::make_unique<httplib::Server>();
    else
        return false;  // passwords and sessions never cross a network in the clear
    if (!impl_->server->is_valid()) return false;
    impl_->Routes(*impl_->server);
    return impl_->server->listen(host, port);
}

void CloudServer::Stop() {
    if (impl_ && impl_->server) impl_->server->stop();
    if (impl_ && impl_->thread.joinable()) impl_->thread.join();
}

}  // namespace ashgrove_server
