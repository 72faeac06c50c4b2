#pragma once
// The cloud save service: accounts (an anonymous device credential, or an e-mail address with a
// password), sessions, one singleton entity per account and type, password-reset e-mails written
// to an outbox file, logout and deletion. JSON over HTTP; underneath an SQLite file (one process)
// or a PostgreSQL database that several processes share (server/Storage.h).
//
// Every failure answers {"status", "reasonCode", "message"}. Passwords are kept as salted
// PBKDF2-HMAC-SHA256; sessions, device secrets and reset tokens are random and kept only as
// SHA-256 hashes, so the database never holds a usable secret. Nothing secret is logged.
#include <memory>
#include <string>

namespace ashgrove_server {

struct ServerOptions {
    // The storage's connection string: an SQLite file path (or "sqlite:PATH") or a
    // "postgresql://" address.
    std::string database = "ashgrove-cloud.db";
    std::string outboxPath = "ashgrove-cloud-outbox.jsonl";
    std::string appId;      // required of every request when not empty
    std::string appSecret;  // likewise
    int passwordIterations = 100000;
    size_t maxBodyBytes = size_t{1} << 20;
    int sessionDays = 90;
    int resetTokenMinutes = 60;
    int threads = 0;  // request threads (and PostgreSQL connections); 0 picks one per core, at least 8
};

class CloudServer {
public:
    explicit CloudServer(ServerOptions options);
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // Opens (or creates) the storage and brings its schema up to date; false with the reason when
    // it cannot.
    bool Open(std::string* error = nullptr);
    // Serves plain HTTP on a loopback address in a background thread; port 0 picks a free one.
    // Returns the port, or -1.
    int StartOnLoopback(int port = 0);
    // Binds any address, with TLS when both files are given (required off loopback); port 0 picks
    // a free one. Returns the port, or -1. Serve then answers requests until Stop.
    int Bind(const std::string& host, int port, const std::string& certFile, const std::string& keyFile);
    bool Serve();
    void Stop();

    static bool IsLoopback(const std::string& host);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ashgrove_server
