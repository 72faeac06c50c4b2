/*
 * Turns cloud save operations into JSON requests and hands each result to a callback. The public
 * operations build a path and body and go through Call, which adds the headers, sends the request
 * and converts the response with ToResult. Successful sign-ins pass through KeepSession, which
 * stores the new token before the caller's callback runs. Initialise must come first: until it
 * accepts an address, Call answers with an error and sends nothing.
 */
#include "engine/services/CloudBackend.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/services/Crypto.h"
#include "engine/services/Http.h"
#include "engine/store/DataFolder.h"
#include "engine/store/Files.h"
#include "engine/store/Paths.h"

namespace engine {
namespace {

using Json = nlohmann::json;

[[maybe_unused]] const bool kFileRegistered = DataFolder::RegisterOwnFile(CloudBackendClient::kLoginFileName);

std::string LoginPath() { return Paths::PersistentData() + "/" + CloudBackendClient::kLoginFileName; }

// The answer of the service as a result: its JSON on success; status, reason code and text on
// failure (also for an answer that is not the service's).
CloudResult ToResult(const HttpResponse& r) {
    CloudResult out;
    out.status = r.responseCode;
    if (r.Succeeded()) {
        out.ok = true;
        // An empty body becomes an empty object, so callers can parse json without a special case.
        out.json = r.text.empty() ? "{}" : r.text;
        return out;
    }
    out.error = r.error.empty() ? "Request failed" : r.error;
    // Only this kind of failure has its body searched for a reason code and message. The parse
    // reports bad input as a discarded value instead of throwing, so an HTML error page, for
    // instance, keeps the general error text.
    if (r.result == HttpResult::ProtocolError) {
        const Json j = Json::parse(r.text, nullptr, false);
        if (j.is_object()) {
            if (j.contains("reasonCode") && j["reasonCode"].is_number_integer())
                out.reasonCode = j["reasonCode"].get<int>();
            if (j.contains("message") && j["message"].is_string()) out.error = j["message"].get<std::string>();
        }
    }
    return out;
}

}  // namespace

// Held by shared_ptr so that completion handlers can watch it through a weak_ptr. The client must
// stay its only lasting owner, or handlers would take a destroyed client for a live one.
struct CloudBackendClient::State {
    Settings settings;
    bool ready = false;
    std::string sessionToken;  // the stored login
    std::string deviceId, deviceSecret;
    int pending = 0;
};

CloudBackendClient::CloudBackendClient() : state_(std::make_shared<State>()) {}
CloudBackendClient::~CloudBackendClient() = default;

// The prefix tests are case-sensitive, and https needs at least one character after the scheme.
// For http the host is cut out first: "localhost:8787/v1" after the scheme becomes
// "localhost:8787" at the slash and "localhost" at the colon, which is accepted.
bool CloudBackendClient::IsAllowedServiceUrl(const std::string& url) {
    if (url.rfind("https://", 0) == 0) return url.size() > 8;
    if (url.rfind("http://", 0) != 0) return false;
    std::string host = url.substr(7);
    host = host.substr(0, host.find('/'));
    // A bracketed IPv6 host contains colons, so it is cut after the bracket instead. With no
    // closing bracket, npos + 1 wraps to 0 and the host becomes empty, which is refused.
    if (!host.empty() && host[0] == '[')
        host = host.substr(0, host.find(']') + 1);
    else
        host = host.substr(0, host.find(':'));
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// Request paths begin with a slash, so trailing ones are taken off the address. The stored login
// is read even when the address is refused, so HasStoredLogin can be true although this returns
// false.
bool CloudBackendClient::Initialise(Settings settings) {
    while (!settings.serviceUrl.empty() && settings.serviceUrl.back() == '/') settings.serviceUrl.pop_back();
    state_->settings = std::move(settings);
    state_->ready = IsAllowedServiceUrl(state_->settings.serviceUrl);
    if (!state_->ready)
        Log::Error("[CloudBackendClient] Refusing the service address: plain http is only spoken to loopback.");
    std::string text;
    if (Files::ReadAll(LoginPath(), text)) {
        const Json j = Json::parse(text, nullptr, false);
        if (j.is_object()) {
            state_->sessionToken = j.value("session", "");
            state_->deviceId = j.value("deviceId", "");
            state_->deviceSecret = j.value("deviceSecret", "");
        } else {
            Log::Warning("[CloudBackendClient] The stored login cannot be read; it is kept aside.");
            // Moved away so that the next SaveLogin does not overwrite the unreadable content.
            Files::MoveAside(LoginPath());
        }
    }
    return state_->ready;
}

bool CloudBackendClient::HasStoredLogin() const { return !state_->sessionToken.empty(); }

int CloudBackendClient::Pending() const { return state_->pending; }

// Writes all three fields each time, so a cleared one is stored as empty text. The outcome goes to
// DataFolder, not to the caller.
void CloudBackendClient::SaveLogin() {
    const Json j = {
        {"session", state_->sessionToken}, {"deviceId", state_->deviceId}, {"deviceSecret", state_->deviceSecret}};
    const std::string path = LoginPath();
    const bool ok = Files::WriteAtomic(path, j.dump());
    if (ok) ::chmod(path.c_str(), 0600);
    DataFolder::ReportSave(kLoginFileName, ok, ok ? "" : "the stored login could not be written");
}

// onOk runs before done, only on success and only while the client exists. done runs whatever the
// result, even after the client is gone, so it must not rely on the client being there.
void CloudBackendClient::Call(const std::string& method, const std::string& path, const std::string& body,
                              bool withSession, CloudCallback done, std::function<void(const CloudResult&)> onOk) {
    auto finish = [done](const CloudResult& r) {
        if (done) done(r);
    };
    if (!state_->ready) {
        CloudResult r;
        r.error = "Cloud service not available";
        // Reported on the next frame, like an answer, never inside the call.
        MainThread::Post([finish, r] { finish(r); });
        return;
    }
    HttpRequest request;
    request.method = method;
    request.url = state_->settings.serviceUrl + path;
    request.body = body;
    request.timeoutSeconds = state_->settings.timeoutSeconds;
    // With redirects followed, the secret headers and the body could be sent on to an address that
    // Initialise never checked.
    request.followRedirects = false;
    request.headers = {"Content-Type: application/json", "Accept: application/json",
                       "X-App-Id: " + state_->settings.appId, "X-App-Secret: " + state_->settings.appSecret,
                       "X-Client: " + state_->settings.instanceName};
    if (withSession && !state_->sessionToken.empty())
        request.headers.push_back("Authorization: Bearer " + state_->sessionToken);
    auto op = Http::Send(std::move(request));
    ++state_->pending;
    std::weak_ptr<State> weak = state_;
    const bool logging = logging_;
    // Captures op so that the response is still there to convert, and logging as a value so that
    // the handler need not touch the client.
    op->OnCompleted([op, weak, finish, onOk, method, path, logging](AsyncOperation&) {
        if (auto s = weak.lock()) --s->pending;
        CloudResult r = ToResult(*op);
        if (logging) Log::Info("[CloudBackendClient] " + method + " " + path + " -> " + std::to_string(r.status));
        if (r.ok && onOk && weak.lock()) onOk(r);
        finish(r);
    });
}

// A sign-in's answer holds the new session, which becomes the stored login.
namespace {
// Expects {"data":{"session":"..."}}. Any other shape leaves the stored login as it was, though
// done still receives the successful result.
std::function<void(const CloudResult&)> KeepSession(std::weak_ptr<void> owner, std::function<void(std::string)> keep) {
    return [owner, keep](const CloudResult& r) {
        const Json j = Json::parse(r.json, nullptr, false);
        if (j.is_object() && j.contains("data") && j["data"].is_object() && j["data"].contains("session") &&
            j["data"]["session"].is_string())
            keep(j["data"]["session"].get<std::string>());
    };
}
}  // namespace

void CloudBackendClient::Reconnect(CloudCallback done) {
    std::weak_ptr<State> weak = state_;
    Call("POST", "/v1/auth/reconnect", Json{{"session", state_->sessionToken}}.dump(), false, std::move(done),
         KeepSession(state_, [this, weak](std::string token) {
             // The captured this may be used only once the weak pointer has shown that the client
             // is alive.
             if (!weak.lock()) return;
             state_->sessionToken = std::move(token);
             SaveLogin();
         }));
}

void CloudBackendClient::AuthenticateAnonymous(CloudCallback done) {
    if (state_->deviceId.empty() || state_->deviceSecret.empty()) {
        // The 16 and 32 random bytes become 32 and 64 hex digits. If either draw fails, nothing is
        // stored and no request is sent.
        auto id = Crypto::RandomBytes(16), secret = Crypto::RandomBytes(32);
        if (!id || !secret) {
            CloudResult r;
            r.error = "No random source for the device identity";
            MainThread::Post([done, r] {
                if (done) done(r);
            });
            return;
        }
        state_->deviceId = Crypto::Hex(*id);
        state_->deviceSecret = Crypto::Hex(*secret);
        // Saved before the request goes out, so a retry after a failed sign-in presents the same
        // identity.
        SaveLogin();
    }
    std::weak_ptr<State> weak = state_;
    Call("POST", "/v1/auth/anonymous",
         Json{{"deviceId", state_->deviceId}, {"deviceSecret", state_->deviceSecret}}.dump(), false, std::move(done),
         KeepSession(state_, [this, weak](std::string token) {
             if (!weak.lock()) return;
             state_->sessionToken = std::move(token);
             SaveLogin();
         }));
}

void CloudBackendClient::AuthenticateEmailPassword(const std::string& email, const std::string& password,
                                                   bool forceCreate, CloudCallback done) {
    std::weak_ptr<State> weak = state_;
    Call("POST", "/v1/auth/email", Json{{"email", email}, {"password", password}, {"create", forceCreate}}.dump(),
         false, std::move(done), KeepSession(state_, [this, weak](std::string token) {
             if (!weak.lock()) return;
             state_->sessionToken = std::move(token);
             SaveLogin();
         }));
}

void CloudBackendClient::ReadUserState(CloudCallback done) { Call("GET", "/v1/user", "", true, std::move(done)); }

void CloudBackendClient::ReadSingletonEntity(const std::string& entityType, CloudCallback done) {
    Call("GET", "/v1/entities/" + entityType, "", true, std::move(done));
}

void CloudBackendClient::UpdateSingletonEntity(const std::string& entityType, const std::string& jsonBody,
                                               const std::string& aclJson, int version, CloudCallback done) {
    // Both texts are parsed so that they nest as JSON values rather than quoted strings:
    // {"gold":5} with acl {} and version -1 sends {"acl":{},"data":{"gold":5},"version":-1}. Empty
    // text does not parse and is refused without a request.
    const Json data = Json::parse(jsonBody, nullptr, false), acl = Json::parse(aclJson, nullptr, false);
    if (data.is_discarded() || acl.is_discarded()) {
        CloudResult r;
        r.error = "The entity is not JSON";
        MainThread::Post([done, r] {
            if (done) done(r);
        });
        return;
    }
    Call("PUT", "/v1/entities/" + entityType, Json{{"data", data}, {"acl", acl}, {"version", version}}.dump(), true,
         std::move(done));
}

void CloudBackendClient::ResetEmailPassword(const std::string& email, CloudCallback done) {
    Call("POST", "/v1/auth/reset", Json{{"email", email}}.dump(), false, std::move(done));
}

void CloudBackendClient::Logout(bool forgetStoredLogin, CloudCallback done) {
    // Comes before the token is cleared, because Call copies it into the Authorization header at
    // once; the other order would send the logout without a session.
    Call("POST", "/v1/auth/logout", "{}", true, std::move(done));
    // The session ends here whatever the answer: a failed logout must not leave it stored.
    if (forgetStoredLogin) {
        // The device identity stays, so a later anonymous sign-in uses the same one.
        state_->sessionToken.clear();
        SaveLogin();
    }
}

void CloudBackendClient::DeleteUser(CloudCallback done) {
    std::weak_ptr<State> weak = state_;
    // The local login is cleared only after the service reports success. The device identity goes
    // too, so the next anonymous sign-in creates a new one.
    Call("DELETE", "/v1/user", "", true, std::move(done), [this, weak](const CloudResult&) {
        if (!weak.lock()) return;
        state_->sessionToken.clear();
        state_->deviceId.clear();
        state_->deviceSecret.clear();
        SaveLogin();
    });
}

}  // namespace engine
