#pragma once
// Tools of the server's tests and its load tool: one request as the game's client sends it, and
// ashgrove-cloud run as a process of its own (so that it can be killed), on loopback only.
#include <sys/types.h>

#include <memory>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace ashgrove_server {

struct Reply {
    int status = 0;  // 0 when no answer came
    nlohmann::json body;
    int ReasonCode() const { return body.is_object() ? body.value("reasonCode", 0) : 0; }
    const nlohmann::json& Data() const { return body.at("data"); }
};

// Sends one request with a JSON body (none for GET and DELETE) and the session as bearer token.
Reply Call(httplib::Client& client, const std::string& method, const std::string& path,
           const nlohmann::json& body = nlohmann::json::object(), const std::string& session = {});

class ServerProcess {
public:
    // Starts `executable` on 127.0.0.1 (port 0: a free one) over `database`, without an
    // application id; none with the reason when it does not come up. What it writes to its error
    // output goes to OUTBOX.log.
    static std::unique_ptr<ServerProcess> Start(const std::string& executable, const std::string& database,
                                                const std::string& outbox, int port, int threads, std::string* why);
    ~ServerProcess();  // ends it (SIGTERM) when still running
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return port_; }
    // The processor time it has used so far, in seconds (user and system).
    double CpuSeconds() const;
    // Whether the process is still alive (has not exited or crashed).
    bool Running();
    // Sends the signal and waits for the process to end.
    void Kill(int signal);

private:
    ServerProcess() = default;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace ashgrove_server
