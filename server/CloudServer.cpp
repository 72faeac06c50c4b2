/*
 * Serves accounts, sessions and versioned save entities as JSON over HTTP on top of a Storage.
 * Open must succeed before requests are served, because the handlers use db directly. Then either
 * StartOnLoopback runs the listen loop on its own thread, or Bind prepares the socket and Serve
 * runs the loop on the caller's thread. A request goes through the wrapper made in Routes to
 * Handle, which checks the application and, where asked, the session, and turns exceptions into
 * refusals. Session tokens go to the client in plain form and to the storage as hashes.
 */
#include "server/CloudServer.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/Storage.h"

namespace ashgrove_server {
namespace {

using Json = nlohmann::json;

// ---- secrets ----

std::string Hex(const unsigned char* p, size_t n) {
    static const char* d = "0123456789abcdef";
    std::string out;
    // High half first, two digits per byte: 0x3f gives '3' (0x3f >> 4) and then 'f' (0x3f & 15).
    for (size_t i = 0; i < n; ++i) {
        out += d[p[i] >> 4];
        out += d[p[i] & 15];
    }
    return out;
}

// The text is twice as long as the byte count, so RandomHex(32) gives 64 characters. A failing
// random source throws, since the buffer would otherwise still hold its initial zeros and become a
// predictable token.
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

// The salt enters as the characters of its hex text, not as decoded bytes, so a 16-byte salt
// counts as 32 characters. Checking a password must repeat the salt text and iteration count its
// stored hash was made with, or the right password no longer matches.
std::string PasswordHash(const std::string& password, const std::string& saltHex, int iterations) {
    unsigned char out[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(saltHex.data()), static_cast<int>(saltHex.size()),
                          iterations, EVP_sha256(), sizeof out, out) != 1)
        throw std::runtime_error("password hashing failed");
    return Hex(out, sizeof out);
}

// CRYPTO_memcmp takes the same time wherever the first difference lies, so the timing does not
// tell how much of a guess was right. Only unequal lengths return early.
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
    // Refuses spaces, line breaks and other control characters. Taking c as unsigned keeps bytes
    // above 127 from turning negative and failing the <= ' ' test.
    return std::none_of(e.begin(), e.end(), [](unsigned char c) { return c <= ' ' || c == 127; });
}

std::string Lower(std::string s) {
    // The inner cast is needed because tolower is undefined for negative values other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Several refusals share one HTTP status, so reasonCode is what tells them apart: 40206 and 40209
// both come with 400.
struct Failure {
    int status;
    int reasonCode;
    std::string message;
};

// A success nests its payload under "data", while Refuse puts its fields at the top level.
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

// The listening thread uses a raw pointer to server, so it has to be joined before these members
// go. Destroying a std::thread that is still joinable would also end the program.
struct CloudServer::Impl {
    ServerOptions options;
    std::unique_ptr<Storage> db;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    socket_t listenSocket = INVALID_SOCKET;

    // The library listens with a backlog of 5: devices connecting together beyond that would
    // have their connection attempts dropped and retried a second later. Listening again on the
    // bound socket only lengthens the queue.
    int Deepen(int port) {
        // Works only after a bind, when the socket callback set in Routes has filled listenSocket.
        // A failed bind arrives as -1 and is passed on unchanged.
        if (port > 0 && listenSocket != INVALID_SOCKET) ::listen(listenSocket, 1024);
        return port;
    }

    int Threads() const {
        if (options.threads > 0) return options.threads;
        // hardware_concurrency may return 0 when the count is unknown; the minimum of 8 covers
        // that too. 4 cores give 8 threads, 16 give 16.
        return static_cast<int>(std::max(8u, std::thread::hardware_concurrency()));
    }

    // The expiry is an absolute time in seconds: with the default 90 days, Now() plus 7,776,000.
    std::string NewSession(int64_t userId) {
        const std::string token = RandomHex(32);
        db->AddSession(Sha256Hex(token), userId, Now() + options.sessionDays * 86400);
        return token;
    }

    // The hash of the request's bearer token, or empty without one.
    static std::string SessionHash(const httplib::Request& req) {
        const std::string auth = req.get_header_value("Authorization");
        // rfind from position 0 can match only at the start, which makes it a prefix test. A size
        // of 7 means "Bearer " with no token behind it.
        if (auth.rfind("Bearer ", 0) != 0 || auth.size() == 7) return {};
        return Sha256Hex(auth.substr(7));
    }

    std::optional<int64_t> SessionUser(const httplib::Request& req) {
        const std::string hash = SessionHash(req);
        // Without a token the storage is not asked at all.
        if (hash.empty()) return std::nullopt;
        return db->SessionUser(hash, Now());
    }

    // Parses the body as a JSON object, or refuses.
    static std::optional<Json> Body(const httplib::Request& req, httplib::Response& res) {
        // The false makes malformed text come back as a discarded value instead of an exception.
        // That value is not an object, so broken JSON and a valid array such as [1] get the same
        // refusal.
        Json j = Json::parse(req.body, nullptr, false);
        if (!j.is_object()) {
            Refuse(res, {400, 40001, "The request is not a JSON object"});
            return std::nullopt;
        }
        return j;
    }
    // A missing key and a value of another type both give an empty string, so callers cannot tell
    // them apart. The contains test must come first, as [] on a const Json requires the key to
    // exist.
    static std::string Text(const Json& j, const char* key) {
        return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
    }

    void Handle(const httplib::Request& req, httplib::Response& res,
                const std::function<void(const httplib::Request&, httplib::Response&)>& fn, bool needsSession,
                int64_t* userId) {
        // Comes before the session lookup and the handler, so a request with wrong application
        // headers never touches the storage.
        if (!options.appId.empty() && (!SameSecret(req.get_header_value("X-App-Id"), options.appId) ||
                                       !SameSecret(req.get_header_value("X-App-Secret"), options.appSecret)))
            return Refuse(res, {401, 40100, "Unknown application"});
        try {
            // The lookup sits inside the try because it reads the storage too: an outage at this
            // point must also become a 503.
            if (needsSession) {
                auto user = SessionUser(req);
                if (!user) return Refuse(res, {401, 40102, "Not authenticated"});
                *userId = *user;
            }
            fn(req, res);
        } catch (const StorageUnavailable& e) {
            // An outage has its own catch ahead of the general one, so the client gets a 503 that
            // invites a retry rather than a 500. The log line takes the method, path and exception
            // text, not the headers or body, which carry tokens and passwords.
            std::fprintf(stderr, "[ashgrove-cloud] %s %s: %s\n", req.method.c_str(), req.path.c_str(), e.what());
            Refuse(res, {503, 50300, "The save storage is unavailable, try again later"});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "[ashgrove-cloud] %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), e.what());
            Refuse(res, {500, 50000, "Internal error"});
        }
    }

    // Has to run before the server binds: the socket callback installed here is what records the
    // listening socket for Deepen.
    void Routes(httplib::Server& s) {
        s.set_payload_max_length(options.maxBodyBytes);
        // Each request thread holds one database connection while it works (PostgreSQL's pool
        // has as many), and a kept-alive client holds its thread between requests.
        s.new_task_queue = [n = Threads()] { return new httplib::ThreadPool(static_cast<size_t>(n)); };
        // Answers go out as they are written: the header and the body leave in separate writes,
        // and Nagle's wait on the second for the client's delayed acknowledgement cost ~40 ms.
        s.set_tcp_nodelay(true);
        // Setting a callback replaces the library's own, so the default options are applied by
        // hand first.
        s.set_socket_options([this](socket_t sock) {
            httplib::default_socket_options(sock);
            listenSocket = sock;
        });
        // Adapts a handler that takes a user id to the library's two-argument form. The id is a
        // local of each call, so parallel requests do not share it. The inner lambda holds it by
        // reference and reads it only once Handle has filled it in; without needsSession it stays
        // 0.
        auto route = [this](bool needsSession, auto fn) {
            return [this, needsSession, fn](const httplib::Request& req, httplib::Response& res) {
                int64_t user = 0;
                Handle(
                    req, res, [&](const httplib::Request& q, httplib::Response& r) { fn(q, r, user); }, needsSession,
                    &user);
            };
        };

        // Sign-up and sign-in in one step: DeviceUser returns the account of this device id and
        // reports through created whether it has just been made.
        s.Post("/v1/auth/anonymous", route(false, [this](const httplib::Request& req, httplib::Response& res, int64_t) {
                   auto j = Body(req, res);
                   if (!j) return;
                   const std::string id = Text(*j, "deviceId"), secret = Text(*j, "deviceSecret");
                   if (id.size() < 16 || secret.size() < 32)
                       return Refuse(res, {400, 40002, "A device credential is required"});
                   const std::string secretHash = Sha256Hex(secret);
                   const DeviceAccount account = db->DeviceUser(id, secretHash, Now());
                   // A new account was made with this very hash, so there is nothing to compare.
                   // For an existing one, knowing the device id alone is not enough.
                   if (!account.created && !SameSecret(account.secretHash, secretHash))
                       return Refuse(res, {403, 40303, "Invalid device credential"});
                   Answer(res, {{"session", NewSession(account.userId)}, {"userId", account.userId}});
               }));

        s.Post("/v1/auth/email", route(false, [this](const httplib::Request& req, httplib::Response& res, int64_t) {
                   auto j = Body(req, res);
                   if (!j) return;
                   const std::string email = Lower(Text(*j, "email")), password = Text(*j, "password");
                   // Only the JSON boolean true asks for a new account; the string "true" or the
                   // number 1 means signing in.
                   const bool create =
                       j->contains("create") && (*j)["create"].is_boolean() && (*j)["create"].get<bool>();
                   if (!ValidEmail(email)) return Refuse(res, {400, 40206, "Invalid e-mail address"});
                   // Checked ahead of the lookup and the deliberately slow hash, so a refused
                   // password costs neither.
                   if (password.empty() || password.size() > 1024)
                       return Refuse(res, {400, 40209, "A password is required"});
                   const auto account = db->FindEmailUser(email);
                   if (!account) {
                       if (!create) return Refuse(res, {404, 40208, "Missing profile: no account with this e-mail"});
                       const std::string salt = RandomHex(16);
                       // Two sign-ups of one address at once: the database keeps the first.
                       const auto user = db->CreateEmailUser(
                           email, PasswordHash(password, salt, options.passwordIterations), salt, Now());
                       // Empty when another request took the address after FindEmailUser had found
                       // it free.
                       if (!user) return Refuse(res, {409, 40203, "Email already in use"});
                       return Answer(res, {{"session", NewSession(*user)}, {"userId", *user}, {"created", true}});
                   }
                   if (create) return Refuse(res, {409, 40203, "Email already in use"});
                   // An account lacking a stored hash or salt is refused before any hashing, so it
                   // cannot be entered with a password.
                   if (account->passwordHash.empty() || account->passwordSalt.empty() ||
                       !SameSecret(account->passwordHash,
                                   PasswordHash(password, account->passwordSalt, options.passwordIterations)))
                       return Refuse(res, {403, 40307, "Wrong password"});
                   Answer(res, {{"session", NewSession(account->userId)}, {"userId", account->userId}});
               }));

        s.Post("/v1/auth/reconnect", route(false, [this](const httplib::Request& req, httplib::Response& res, int64_t) {
                   auto j = Body(req, res);
                   if (!j) return;
                   // One use per session, decided by the database: of two reconnects with one
                   // token (on any server) one gets the new session.
                   const auto user = db->TakeSession(Sha256Hex(Text(*j, "session")), Now());
                   if (!user) return Refuse(res, {401, 40102, "Session expired"});
                   Answer(res, {{"session", NewSession(*user)}, {"userId", *user}});
               }));

        s.Get("/v1/user", route(true, [this](const httplib::Request&, httplib::Response& res, int64_t user) {
                  Json data = {{"userId", user}};
                  // The field is left out, not sent empty, when the account has no address.
                  if (const auto email = db->UserEmail(user)) data["emailAddress"] = *email;
                  Answer(res, data);
              }));

        s.Delete("/v1/user", route(true, [this](const httplib::Request&, httplib::Response& res, int64_t user) {
                     // The id comes from the session and not from the request, so a caller can
                     // delete only their own account.
                     db->DeleteUser(user);
                     Answer(res, Json::object());
                 }));

        s.Post("/v1/auth/logout", route(true, [this](const httplib::Request& req, httplib::Response& res, int64_t) {
                   // The hash cannot be empty here, as Handle has already accepted the same
                   // header.
                   db->EndSession(SessionHash(req));
                   Answer(res, Json::object());
               }));

        // A type is 1 to 64 letters, digits or underscores. Any other path matches no route and
        // never reaches the handler.
        s.Get(R"(/v1/entities/([A-Za-z0-9_]{1,64}))",
              route(true, [this](const httplib::Request& req, httplib::Response& res, int64_t user) {
                  const std::string type = req.matches[1];
                  const auto entity = db->ReadEntity(user, type);
                  if (!entity) return Refuse(res, {404, 404, "Entity missing"});
                  // The storage keeps acl and body as text; parsing them puts them into the answer
                  // as nested JSON instead of quoted strings.
                  Answer(res, {{"entityType", type},
                               {"version", entity->version},
                               {"acl", Json::parse(entity->acl, nullptr, false)},
                               {"data", Json::parse(entity->body, nullptr, false)}});
              }));

        // The session is checked by the write itself, in its transaction.
        s.Put(R"(/v1/entities/([A-Za-z0-9_]{1,64}))",
              route(false, [this](const httplib::Request& req, httplib::Response& res, int64_t) {
                  const std::string session = SessionHash(req);
                  // Catches only a missing token. One the storage does not accept comes back from
                  // WriteEntity as NoSession.
                  if (session.empty()) return Refuse(res, {401, 40102, "Not authenticated"});
                  auto j = Body(req, res);
                  if (!j) return;
                  const std::string type = req.matches[1];
                  if (!j->contains("data") || !(*j)["data"].is_object())
                      return Refuse(res, {400, 40003, "The entity's data is not a JSON object"});
                  // A body without "acl" is stored with {"other": 0}, the same owner-only setting
                  // that a body with one has to state.
                  const Json acl = j->contains("acl") ? (*j)["acl"] : Json{{"other", 0}};
                  if (!acl.is_object() || !acl.contains("other") || acl["other"] != 0)
                      return Refuse(res, {400, 40004, "Only owner access is supported"});
                  // A missing version, or one that is not an integer such as "3", is passed on as
                  // -1.
                  const int64_t wanted = j->contains("version") && (*j)["version"].is_number_integer()
                                             ? (*j)["version"].get<int64_t>()
                                             : -1;
                  const EntityWrite w = db->WriteEntity(session, Now(), type, wanted, acl.dump(), (*j)["data"].dump());
                  if (w.outcome == EntityWrite::NoSession) return Refuse(res, {401, 40102, "Not authenticated"});
                  // Versions rise by one: the load tool sends 0 with its first upload and is
                  // answered 1, which it sends with the second. A 409 tells the client its number
                  // does not fit the stored record.
                  if (w.outcome == EntityWrite::VersionMismatch) return Refuse(res, {409, 40901, "Version mismatch"});
                  Answer(res, {{"entityType", type}, {"version", w.version}});
              }));

        s.Post("/v1/auth/reset", route(false, [this](const httplib::Request& req, httplib::Response& res, int64_t) {
                   auto j = Body(req, res);
                   if (!j) return;
                   const std::string email = Lower(Text(*j, "email"));
                   if (!ValidEmail(email)) return Refuse(res, {400, 40206, "Invalid e-mail address"});
                   const auto account = db->FindEmailUser(email);
                   // The same answer with or without an account, so the service tells no one who plays.
                   if (account) {
                       // The storage gets the hash and an expiry, 3600 s ahead with the default 60
                       // minutes; the plain token leaves only through the outbox line.
                       const std::string token = RandomHex(24);
                       db->AddReset(Sha256Hex(token), account->userId, Now() + options.resetTokenMinutes * 60);
                       // Appends one JSON object per line. dump escapes line breaks inside
                       // strings, so a record cannot spill onto a second line.
                       std::ofstream out(options.outboxPath, std::ios::app);
                       out << Json{{"to", email},
                                   {"subject", "Reset your Ashgrove password"},
                                   {"token", token},
                                   {"reset", "POST /v1/auth/reset/confirm {\"token\", \"password\"}"}}
                                  .dump()
                           << "\n";
                       // Without the flush, a failed write could stay unnoticed in the buffer
                       // until the stream closes, after the test below. The exception makes Handle
                       // answer 500.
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
                   // Refused before ConfirmReset, so an unusable password does not use up the
                   // token.
                   if (password.empty() || password.size() > 1024)
                       return Refuse(res, {400, 40209, "A password is required"});
                   // Each new password gets its own salt, so equal passwords do not share a stored
                   // hash.
                   const std::string salt = RandomHex(16);
                   // Sets the password, uses the token up and ends every session in one transaction.
                   if (!db->ConfirmReset(hash, Now(), PasswordHash(password, salt, options.passwordIterations), salt))
                       return Refuse(res, {400, 40310, "Invalid or expired reset token"});
                   Answer(res, Json::object());
               }));
    }
};

// Only stores the options; storage and sockets wait for Open and for StartOnLoopback or Bind.
CloudServer::CloudServer(ServerOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

CloudServer::~CloudServer() { Stop(); }

bool CloudServer::Open(std::string* error) {
    // The storage is told the same thread count as the request pool, so the two sizes stay in
    // step. A null result skips Open and returns false.
    impl_->db = MakeStorage(impl_->options.database, impl_->Threads(), error);
    return impl_->db && impl_->db->Open(error);
}

bool CloudServer::IsLoopback(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

int CloudServer::StartOnLoopback(int port) {
    impl_->server = std::make_unique<httplib::Server>();
    impl_->Routes(*impl_->server);
    // bind_to_any_port returns the port itself, bind_to_port only a bool, which is turned into the
    // port or -1.
    const int bound = impl_->Deepen(port == 0 ? impl_->server->bind_to_any_port("127.0.0.1")
                                              : (impl_->server->bind_to_port("127.0.0.1", port) ? port : -1));
    if (bound < 0) return -1;
    // The thread starts only once the bind has succeeded. Its raw pointer stays good because Stop
    // joins the thread before server is destroyed.
    impl_->thread = std::thread([s = impl_->server.get()] { s->listen_after_bind(); });
    // Bound already, so requests queue until the loop runs; wait for it anyway so Stop never races it.
    for (int i = 0; i < 500 && !impl_->server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The wait above ends after 500 rounds of 2 ms, about a second, and the port is returned even
    // then.
    return bound;
}

int CloudServer::Bind(const std::string& host, int port, const std::string& certFile, const std::string& keyFile) {
    // One file without the other does not give TLS; it falls through to the loopback test.
    if (!certFile.empty() && !keyFile.empty())
        impl_->server = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
    else if (IsLoopback(host))
        impl_->server = std::make_unique<httplib::Server>();
    else
        return -1;  // passwords and sessions never cross a network in the clear
    // A TLS server is invalid when its certificate or key could not be loaded, so this comes
    // before any routes or binding.
    if (!impl_->server->is_valid()) return -1;
    impl_->Routes(*impl_->server);
    if (port == 0) return impl_->Deepen(impl_->server->bind_to_any_port(host));
    return impl_->Deepen(impl_->server->bind_to_port(host, port) ? port : -1);
}

// Blocks the calling thread until the loop ends, so Stop has to come from another one. Without a
// server it returns false at once.
bool CloudServer::Serve() { return impl_->server && impl_->server->listen_after_bind(); }

// The order matters: joining before stop would wait for a loop nobody has ended. After Bind and
// Serve there is no thread to join, and a repeated call finds none either.
void CloudServer::Stop() {
    if (impl_ && impl_->server) impl_->server->stop();
    if (impl_ && impl_->thread.joinable()) impl_->thread.join();
}

}  // namespace ashgrove_server
