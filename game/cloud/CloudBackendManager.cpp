/*
 * Signs the device in to the cloud backend and carries save data between it and SaveDataManager.
 * At launch it resumes a stored login or falls back to an anonymous one, reads the profile to
 * learn whether the session has an email address, and then syncs. IsAuthenticated and
 * AuthenticatedEmail gate the transfers: an anonymous session is signed in but neither uploads nor
 * downloads a save. Uploads are asked for by a persisted timer, on pause, on quit and before an
 * email logout.
 */
#include "game/cloud/CloudBackendManager.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content/Register.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/services/CloudBackend.h"
#include "engine/store/Stores.h"
#include "game/cloud/SaveDataManager.h"

ENGINE_REGISTER(CloudBackendManager) {
    t.Field("autoConnect", &CloudBackendManager::autoConnect)
        .Field("enableCompression", &CloudBackendManager::enableCompression)
        .Field("enableEncryption", &CloudBackendManager::enableEncryption)
        .Field("useCloudSave", &CloudBackendManager::useCloudSave)
        .Field("serviceUrl", &CloudBackendManager::serviceUrl)
        .Method("ForceCloudSave", &CloudBackendManager::ForceCloudSave);
}

namespace {
using engine::Log;
using engine::PlainStore;
using Json = nlohmann::json;

// Saving and loading must use the same entity type, or a load would not find what was saved.
constexpr const char* kEntityType = "save_data";
constexpr const char* kTimerKey = "CloudSaveTimer";
// A one-time marker: HandleAuthSuccess removes it when it skips the sync.
constexpr const char* kDebugResetKey = "DebugResetActive";

void Info(const std::string& text) { Log::Info("[CloudBackendManager] " + text); }
void Warn(const std::string& text) { Log::Warning("[CloudBackendManager] " + text); }
void Error(const std::string& text) { Log::Error("[CloudBackendManager] " + text); }

std::string Setting(const char* name) { return engine::BuildSettings::Get(name).value_or(""); }
}  // namespace

CloudBackendManager::CloudBackendManager() = default;
CloudBackendManager::~CloudBackendManager() = default;

void CloudBackendManager::Awake() {
    // A duplicate that fails to claim the instance leaves here, so it is neither detached nor kept
    // across scenes.
    if (!engine::ClaimInstance(Instance, this)) return;
    transform().SetParent(nullptr, true);
    gameObject()->KeepAcrossScenes();
}

void CloudBackendManager::Start() { StartCoroutine(LaunchSignIn()); }

void CloudBackendManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

// Creates the client once and is repeated harmlessly by the sign-in methods, so a login asked for
// before the launch wait is over already has a client. The URL comes from the first source that is
// not empty: the component's field, the environment variable, then the build setting.
void CloudBackendManager::CreateClient() {
    if (client_) return;
    client_ = std::make_unique<engine::CloudBackendClient>();
    std::string url = serviceUrl;
    if (url.empty())
        if (const char* env = std::getenv("ASHGROVE_CLOUD_URL"); env && *env) url = env;
    if (url.empty()) url = Setting("CloudServiceUrl");
    client_->Initialise({Setting("CloudClientName"), url, Setting("CloudAppId"), Setting("CloudAppSecret")});
}

engine::Routine CloudBackendManager::LaunchSignIn() {
    co_await engine::WaitForSeconds(kLaunchWait);
    _cloudSaveTimer = PlainStore::GetFloat(kTimerKey, 0.f);
    // Written as a negated range because every comparison with NaN is false: NaN, -5 and 1e9 all
    // become 0, while 120 is kept.
    if (!(_cloudSaveTimer >= 0.f && _cloudSaveTimer < 1e9f)) _cloudSaveTimer = 0.f;  // a bad stored value
    CreateClient();
    if (!useCloudSave || !autoConnect) co_return;
    if (client_->HasStoredLogin()) {
        Info("Found stored session. Attempting Reconnect...");
        // The reply can arrive after this component is destroyed, so callbacks hold a handle and
        // test it instead of capturing the bare pointer.
        engine::Ref<CloudBackendManager> self(this);
        client_->Reconnect([self](const engine::CloudResult& r) {
            if (!self) return;
            if (r.ok) {
                Info("Reconnect Successful!");
                self->HandleAuthSuccess();
            } else {
                // A stored login that no longer works does not stop the launch: the device goes on
                // with an anonymous session.
                Warn("Reconnect Failed: " + r.error + ". Falling back to Anonymous.");
                self->AuthenticateAnonymous();
            }
        });
    } else {
        AuthenticateAnonymous();
    }
}

void CloudBackendManager::SetAccount(const std::string& email) {
    // Another account's copy is never "unchanged": the change detector starts over.
    if (email != AuthenticatedEmail) SaveDataManager::ForgetUploadedHash();
    // Assigned after the comparison, which needs the old address. Signing in again to the same
    // account leaves the change detector as it was.
    AuthenticatedEmail = email;
}

// Failure is reported through OnAuthError and not retried here.
void CloudBackendManager::AuthenticateAnonymous() {
    CreateClient();
    Info("Attempting Anonymous Authentication...");
    engine::Ref<CloudBackendManager> self(this);
    client_->AuthenticateAnonymous([self](const engine::CloudResult& r) {
        if (!self) return;
        if (r.ok) {
            Info("Anonymous Auth Successful!");
            self->HandleAuthSuccess();
            return;
        }
        Error(fmt::format("Auth Failed: {} (Code: {})", r.error, r.reasonCode));
        self->IsAuthenticated = false;
        self->OnAuthError.Invoke(r.error);
    });
}

// Shared end of the reconnect and anonymous sign-ins. A successful login alone does not say whose
// session it is, so the profile is read first: its email address decides whether the sync that
// follows can move data. Listeners of OnAuthenticated are called before that sync starts.
void CloudBackendManager::HandleAuthSuccess() {
    IsAuthenticated = true;
    client_->EnableLogging(true);
    engine::Ref<CloudBackendManager> self(this);
    client_->ReadUserState([self](const engine::CloudResult& r) {
        if (!self) return;
        // A failed profile read leaves AuthenticatedEmail as it was, and the launch goes on from
        // there.
        if (!r.ok) {
            Warn("Could not read user state (Email check failed). Continuing...");
            self->OnAuthenticated.Invoke();
            SaveDataManager::SyncWithCloud(nullptr);
            return;
        }
        // With exceptions turned off, malformed text gives a discarded value that is not an
        // object. The email then stays empty and the session is handled as anonymous.
        const Json j = Json::parse(r.json, nullptr, false);
        std::string email;
        if (j.is_object() && j.contains("data") && j["data"].is_object() && j["data"].contains("emailAddress") &&
            j["data"]["emailAddress"].is_string())
            email = j["data"]["emailAddress"].get<std::string>();
        if (!email.empty()) {
            Info("Retrieved Email from Profile: " + email);
            self->SetAccount(email);
        } else {
            // An anonymous session: whatever address was remembered belongs to another session.
            self->SetAccount("");
        }
        // Raised after SetAccount, so listeners already see the address of this session.
        self->OnAuthenticated.Invoke();
        if (PlainStore::HasKey(kDebugResetKey)) {
            Warn("Debug Reset Detected! Skipping Cloud Download to preserve clean state.");
            // Deleted and saved at once so that only this sign-in skips the sync; the next one
            // syncs again.
            PlainStore::DeleteKey(kDebugResetKey);
            PlainStore::Save();
            return;
        }
        SaveDataManager::SyncWithCloud([] { Info("Sync Completed."); });
    });
}

// Signs in with an address and reports back in two stages: OnAuthenticated as soon as the login is
// accepted, onSuccess only after the sync that follows has completed. If this component is gone
// when the reply arrives, neither onSuccess nor onFailure is called.
void CloudBackendManager::AuthenticateEmailPassword(const std::string& email, const std::string& password,
                                                    bool forceCreate, std::function<void()> onSuccess,
                                                    std::function<void(const std::string&, int)> onFailure) {
    CreateClient();
    Info(fmt::format("Authenticating Email: {}, ForceCreate: {}", email, forceCreate));
    engine::Ref<CloudBackendManager> self(this);
    client_->AuthenticateEmailPassword(
        email, password, forceCreate, [self, email, onSuccess, onFailure](const engine::CloudResult& r) {
            if (!self) return;
            if (!r.ok) {
                Error(fmt::format("Email Auth Failed: {} (Code: {})", r.error, r.reasonCode));
                self->IsAuthenticated = false;
                self->OnAuthError.Invoke(r.error);
                if (onFailure) onFailure(r.error, r.reasonCode);
                return;
            }
            Info("Email Auth Successful!");
            self->IsAuthenticated = true;
            // Must come before the sync: LoadGameData and SaveGameData treat an empty address as
            // anonymous and would move nothing.
            self->SetAccount(email);
            self->OnAuthenticated.Invoke();
            self->client_->EnableLogging(true);
            SaveDataManager::SyncWithCloud([onSuccess] {
                Info("Sync Completed after Email Auth.");
                if (onSuccess) onSuccess();
            });
        });
}

// Needs no session, only an address. The callback touches no member, so it holds no handle to this
// component and answers even if the component is gone.
void CloudBackendManager::ResetPassword(const std::string& email, std::function<void()> onSuccess,
                                        std::function<void(const std::string&)> onFailure) {
    if (email.empty()) {
        if (onFailure) onFailure("Email empty");
        return;
    }
    CreateClient();
    client_->ResetEmailPassword(email, [email, onSuccess, onFailure](const engine::CloudResult& r) {
        if (r.ok) {
            Info("Password Reset Email Sent to " + email);
            if (onSuccess) onSuccess();
            return;
        }
        Error(fmt::format("Reset Password Failed: {} ({})", r.error, r.reasonCode));
        if (onFailure) onFailure(r.error);
    });
}

// An email session uploads first and logs out only from the upload's success callback. If the
// upload fails, the session stays signed in and onUploadFailed gets the reason, so the caller can
// offer a retry or call LogoutWithoutUpload. Other sessions have no cloud copy to update and log
// out directly.
void CloudBackendManager::Logout(std::function<void()> onSuccess,
                                 std::function<void(const std::string&)> onUploadFailed) {
    if (!SignedInWithEmail()) return LogoutWithoutUpload(std::move(onSuccess));
    // The account keeps the device's last progress before the device forgets it.
    engine::Ref<CloudBackendManager> self(this);
    SaveDataManager::SaveToCloud(
        [self, onSuccess] {
            if (self) self->LogoutWithoutUpload(onSuccess);
        },
        [onUploadFailed](const std::string& why) {
            Warn("Logout waits: the last upload failed: " + why);
            if (onUploadFailed) onUploadFailed(why);
        },
        true);
}

void CloudBackendManager::LogoutWithoutUpload(std::function<void()> onSuccess) {
    CreateClient();
    engine::Ref<CloudBackendManager> self(this);
    client_->Logout(true, [self, onSuccess](const engine::CloudResult& r) {
        // The local session is cleared before the result is checked, so a failed logout also
        // leaves the device signed out locally; onSuccess still runs only when the backend
        // confirmed.
        if (self) {
            self->IsAuthenticated = false;
            self->SetAccount("");
        }
        if (!r.ok) {
            Error("Logout Failed: " + r.error);
            return;
        }
        Info("Logout Successful");
        if (onSuccess) onSuccess();
    });
}

// Requires a signed-in session, which also means client_ exists, since the sign-ins create it
// first. Local account state is cleared only after the backend confirms, so a failed deletion
// leaves the session usable.
void CloudBackendManager::DeleteAccount(std::function<void()> onSuccess,
                                        std::function<void(const std::string&)> onFailure) {
    if (!IsAuthenticated) {
        if (onFailure) onFailure("Not Authenticated");
        return;
    }
    engine::Ref<CloudBackendManager> self(this);
    client_->DeleteUser([self, onSuccess, onFailure](const engine::CloudResult& r) {
        if (!r.ok) {
            Error("Delete User Failed: " + r.error);
            if (onFailure) onFailure(r.error);
            return;
        }
        Info("Account Deleted Successfully");
        if (self) {
            self->IsAuthenticated = false;
            self->SetAccount("");
        }
        if (onSuccess) onSuccess();
    });
}

// The flag given to onSuccess tells whether data reached the backend: true after an accepted
// upload, false when cloud saving is off or the session is anonymous and nothing was sent. A
// caller must not take false as proof of a cloud copy. Not being signed in at all is a failure
// instead.
void CloudBackendManager::SaveGameData(const std::string& jsonData, std::function<void(bool)> onSuccess,
                                       std::function<void(const std::string&)> onFailure) {
    if (!useCloudSave) {
        Info("Cloud Save Disabled. Acting as success.");
        if (onSuccess) onSuccess(false);
        return;
    }
    if (!IsAuthenticated) {
        if (onFailure) onFailure("Not Authenticated");
        return;
    }
    if (AuthenticatedEmail.empty()) {
        Info("Save Blocked: Anonymous User. Behaving as success.");
        if (onSuccess) onSuccess(false);
        return;
    }
    Info(fmt::format("Sending Entity Data: {} characters", jsonData.size()));
    client_->UpdateSingletonEntity(kEntityType, jsonData, Json{{"other", 0}}.dump(), -1,
                                   [onSuccess, onFailure](const engine::CloudResult& r) {
                                       if (r.ok) {
                                           Info("Save Successful: " + r.json);
                                           if (onSuccess) onSuccess(true);
                                           return;
                                       }
                                       Error("Save Failed: " + r.error);
                                       if (onFailure) onFailure(r.error);
                                   });
}

// Has three outcomes that callers must keep apart: the save as JSON text, nullopt when there is no
// save to load, and onFailure when the answer is unknown or unreadable. Reporting a failed request
// as nullopt would make an existing account look new.
void CloudBackendManager::LoadGameData(std::function<void(const std::optional<std::string>&)> onSuccess,
                                       std::function<void(const std::string&)> onFailure) {
    auto none = [onSuccess] {
        if (onSuccess) onSuccess(std::nullopt);
    };
    if (!useCloudSave) {
        Info("Cloud Load Disabled. Acting as no data.");
        return none();
    }
    if (!IsAuthenticated) {
        if (onFailure) onFailure("Not Authenticated");
        return;
    }
    if (AuthenticatedEmail.empty()) {
        Info("Load Blocked: Anonymous User. Treating as no data.");
        return none();
    }
    client_->ReadSingletonEntity(kEntityType, [onSuccess, onFailure, none](const engine::CloudResult& r) {
        auto fail = [onFailure](const std::string& why) {
            if (onFailure) onFailure(why);
        };
        if (!r.ok) {
            // A missing entity is the normal state of a new account, recognised by either the code
            // or the message, so it counts as no data and not as an error.
            if (r.reasonCode == 404 || r.error.find("Entity missing") != std::string::npos) {
                Info("No cloud save found (New User).");
                return none();
            }
            Error("Load Failed: " + r.error);
            return fail(r.error);
        }
        Info("Load Successful");
        const Json j = Json::parse(r.json, nullptr, false);
        if (!j.is_object() || !j.contains("data")) return fail("Invalid Data Structure");
        const Json& wrapper = j["data"];
        if (wrapper.is_null()) {
            Info("Cloud Save exists but is empty/null. Treating as new.");
            return none();
        }
        // The reply nests the save twice: the outer data is the entity, the inner one its content.
        // If the inner data is an object with level 3, only that object's text is passed on. An
        // outer null means a new account, while an outer object without inner data is a failure.
        if (wrapper.is_object() && wrapper.contains("data") && !wrapper["data"].is_null()) {
            if (onSuccess) onSuccess(wrapper["data"].dump());
            return;
        }
        Warn("'data' key missing or null in dataWrapper. Raw Response: " + r.json);
        fail("Invalid Data Structure");
    });
}

// Time counts only during an email session; otherwise the timer stands still and keeps its value.
void CloudBackendManager::Update() {
    if (!SignedInWithEmail()) return;
    _cloudSaveTimer += engine::Time::unscaledDeltaTime;  // runs on while a menu holds the game still
    if (_cloudSaveTimer >= CLOUD_SAVE_INTERVAL) {
        Info(fmt::format("Auto-Save (Periodic) Triggered. Timer: {}", _cloudSaveTimer));
        ForceCloudSave();
    }
}

// The timer returns to zero before the upload and whatever its result, so Update does not ask
// again next frame and a failed periodic save waits a full interval. Storing the zero at once
// keeps a restart from resuming the old count.
void CloudBackendManager::ForceCloudSave() {
    if (!SignedInWithEmail()) return;
    _cloudSaveTimer = 0.f;
    PlainStore::SetFloat(kTimerKey, 0.f);
    PlainStore::Save();
    SaveDataManager::SaveToCloud([] {}, nullptr, true);
}

// LaunchSignIn reads this value back, so play time adds up across sessions: quitting with 200
// seconds on the timer makes the next launch continue from 200. Without it, sessions shorter than
// the interval would never reach a periodic save.
void CloudBackendManager::SaveTimerState() {
    PlainStore::SetFloat(kTimerKey, _cloudSaveTimer);
    PlainStore::Save();
    Info(fmt::format("Saved Timer State: {}", _cloudSaveTimer));
}

void CloudBackendManager::OnApplicationPause(bool paused) {
    if (!paused) return;
    // Stored before the sign-in check and the upload, because the system may end a paused app
    // without a further call. The upload that follows does not reset the timer.
    SaveTimerState();
    if (!SignedInWithEmail()) return;
    Info("Application Paused - Saving to Cloud...");
    SaveDataManager::SaveToCloud(nullptr, nullptr, true);
}

// Uploads a last time and holds the quit until there is an answer or the time runs out.
void CloudBackendManager::OnApplicationQuit() {
    SaveTimerState();
    if (!SignedInWithEmail()) return;
    Info("Application Quitting - Saving to Cloud...");
    bool finished = false;
    // Both outcomes set the flag: the wait needs an answer, not a success.
    SaveDataManager::SaveToCloud([&finished] { finished = true; }, [&finished](const std::string&) { finished = true; },
                                 true);
    // The process ends after this: give the upload a bounded time to land, answering it here.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kQuitUploadWait);
    while (!finished && client_ && client_->Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        // The normal frame loop does not run during this wait, so replies queued for the main
        // thread are handled here; without this call the flag could stay false until the deadline.
        // The short sleep keeps the loop from spinning at full load.
        engine::MainThread::Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!finished) Warn("The quit upload did not finish in time.");
}
