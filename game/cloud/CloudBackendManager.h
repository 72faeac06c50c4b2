#pragma once
// The one component that talks to the cloud save service. It lives from the first scene on and
// survives scene loads; 2.5 s after it starts it reconnects a stored login or signs in
// anonymously (when `useCloudSave` and `autoConnect` are on), and after every sign-in it lets
// SaveDataManager reconcile the device with the account's copy. An anonymous account never reads
// or writes the cloud record. Uploads: every 300 s of unscaled signed-in play (summed across runs
// through "CloudSaveTimer"), on pause and on quit (the quit upload waits a bounded time).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class CloudBackendClient;
}

class CloudBackendManager : public engine::Component {
    ENGINE_COMPONENT(CloudBackendManager)
public:
    static inline engine::Ref<CloudBackendManager> Instance;
    static constexpr float CLOUD_SAVE_INTERVAL = 300.f;
    static constexpr float kLaunchWait = 2.5f;
    // How long quitting waits for its upload, in real seconds.
    static constexpr double kQuitUploadWait = 3.0;

    bool IsAuthenticated = false;
    float _cloudSaveTimer = 0.f;
    bool autoConnect = true;
    bool enableCompression = true;
    bool enableEncryption = true;
    bool useCloudSave = false;
    engine::Event<> OnAuthenticated;
    engine::Event<const std::string&> OnAuthError;
    std::string AuthenticatedEmail;  // empty for an anonymous account
    // The service address; empty: ASHGROVE_CLOUD_URL from the environment, else the build's setting.
    std::string serviceUrl;

    CloudBackendManager();
    ~CloudBackendManager() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void AuthenticateEmailPassword(const std::string& email, const std::string& password, bool forceCreate,
                                   std::function<void()> onSuccess,
                                   std::function<void(const std::string&, int)> onFailure);
    void ResetPassword(const std::string& email, std::function<void()> onSuccess,
                       std::function<void(const std::string&)> onFailure);
    // Uploads first and ends the session only once that upload went through; an upload that fails
    // (offline) reports to onUploadFailed, and LogoutWithoutUpload ends the session anyway.
    void Logout(std::function<void()> onSuccess, std::function<void(const std::string&)> onUploadFailed = nullptr);
    void LogoutWithoutUpload(std::function<void()> onSuccess);
    void DeleteAccount(std::function<void()> onSuccess, std::function<void(const std::string&)> onFailure);
    void ForceCloudSave();
    // onSuccess tells whether the body really reached the service (false: anonymous or cloud off).
    void SaveGameData(const std::string& jsonData, std::function<void(bool sent)> onSuccess,
                      std::function<void(const std::string&)> onFailure);
    void LoadGameData(std::function<void(const std::optional<std::string>&)> onSuccess,
                      std::function<void(const std::string&)> onFailure);

    void AuthenticateAnonymous();
    void HandleAuthSuccess();
    void SaveTimerState();
    // The client, created at the end of the launch wait (none before).
    engine::CloudBackendClient* Client() const { return client_.get(); }
    // Creates the client now (tests and the launch routine).
    void CreateClient();
    bool SignedInWithEmail() const { return useCloudSave && IsAuthenticated && !AuthenticatedEmail.empty(); }

private:
    engine::Routine LaunchSignIn();
    void SetAccount(const std::string& email);
    std::unique_ptr<engine::CloudBackendClient> client_;
};
