#pragma once
// The cloud save service: accounts (an anonymous device credential, or an e-mail address with a
// password), sessions, one singleton entity per account and type, password-reset e-mails written
// to an outbox file, logout and deletion. JSON over HTTP, SQLite underneath, one process.
//
// Every failure answers {"status", "reasonCode", "message"}. Passwords are kept as salted
// PBKDF2-HMAC-SHA256; sessions, device secrets and reset tokens are random and kept only as
// SHA-256 hashes, so the database never holds a usable secret. Nothing secret is logged.
#include <memory>
#include <string>

namespace ashgrove_server {

struct ServerOptions {
    std::string databasePath = "ashgrove-cloud.db";
    std::string outboxPath = "ashgrove-cloud-outbox.jsonl";
    std::string appId;      // required of every request when not empty
    std::string appSecret;  // likewise
    int passwordIterations = 100000;
    size_t maxBodyBytes = size_t{1} << 20;
    int sessionDays = 90;
    int resetTokenMinutes = 60;
};

class CloudServer {
public:
    explicit CloudServer(ServerOptions options);
    ~CloudServer();
    CloudServer(const CloudServer&) = delete;
    CloudServer& operator=(const CloudServer&) = delete;

    // Opens (or creates) the database; false with the reason when it cannot.
    bool Open(std::string* error = nullptr);
    // Serves plain HTTP on a loopback address in a background thread; port 0 picks a free one.
    // Returns the port, or -1.
    int StartOnLoopback(int port = 0);
    // Serves on any address, with TLS when both files are given (required off loopback); blocks.
    bool Listen(const std::string& host, int port, const std::string& certFile, const std::string& keyFile);
    void Stop();

    static bool IsLoopback(const std::string& host);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ashgrove_server
