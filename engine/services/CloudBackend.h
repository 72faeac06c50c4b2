#pragma once
// The client of the cloud save service (server/ of this project): sign-ins, the user state, one
// singleton entity per type, the password-reset e-mail, logout and deletion, spoken as JSON over
// HTTP. Every call returns at once; its result arrives on the main thread.
//
// Rules a reader must keep:
// - Plain http is spoken only to a loopback address; any other host needs https.
// - Passwords and tokens never reach the log: request logging writes method, path and status.
// - The stored login (the session token and the device's anonymous credential) lives in its own
//   file in the data folder, "cloud_login.json", written atomically and readable by the owner only.
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct CloudResult {
    bool ok = false;
    long status = 0;     // HTTP status; 0 when no answer came
    int reasonCode = 0;  // the service's reason code on failure (0 without one)
    std::string error;   // the service's text on failure
    std::string json;    // the response's JSON text on success
};
using CloudCallback = std::function<void(const CloudResult&)>;

class CloudBackendClient {
public:
    static constexpr const char* kLoginFileName = "cloud_login.json";

    struct Settings {
        std::string instanceName;
        std::string serviceUrl;  // "http://127.0.0.1:8787", "https://saves.example.org"
        std::string appId;
        std::string appSecret;
        double timeoutSeconds = 15;
    };

    CloudBackendClient();
    ~CloudBackendClient();
    CloudBackendClient(const CloudBackendClient&) = delete;
    CloudBackendClient& operator=(const CloudBackendClient&) = delete;

    // Reads the stored login. False (logged) for an address the client refuses to use.
    bool Initialise(Settings settings);
    bool HasStoredLogin() const;
    void Reconnect(CloudCallback done);
    // Signs in with the device's anonymous identity, made (and stored) on first use.
    void AuthenticateAnonymous(CloudCallback done);
    void AuthenticateEmailPassword(const std::string& email, const std::string& password, bool forceCreate,
                                   CloudCallback done);
    void ReadUserState(CloudCallback done);
    void ReadSingletonEntity(const std::string& entityType, CloudCallback done);
    // Creates or replaces the entity: `jsonBody` and `aclJson` are JSON texts; version -1 replaces
    // whatever version is stored.
    void UpdateSingletonEntity(const std::string& entityType, const std::string& jsonBody, const std::string& aclJson,
                               int version, CloudCallback done);
    void ResetEmailPassword(const std::string& email, CloudCallback done);
    // Ends the session; with forgetStoredLogin the next start signs in anonymously.
    void Logout(bool forgetStoredLogin, CloudCallback done);
    void DeleteUser(CloudCallback done);
    void EnableLogging(bool on) { logging_ = on; }
    // Requests sent and not answered yet.
    int Pending() const;

    // Whether the address may be used: https anywhere, http only on loopback.
    static bool IsAllowedServiceUrl(const std::string& url);

private:
    struct State;
    void Call(const std::string& method, const std::string& path, const std::string& body, bool withSession,
              CloudCallback done, std::function<void(const CloudResult&)> onOk = nullptr);
    void SaveLogin();
    std::shared_ptr<State> state_;
    bool logging_ = false;
};

}  // namespace engine
