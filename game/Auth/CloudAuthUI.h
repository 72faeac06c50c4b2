#pragma once
// The cloud-account window of the gameplay HUD: sign in with an e-mail and password, create an
// account, ask for a password-reset e-mail, log out, delete the account, and a debug reset that
// wipes the device. Every service call goes through CloudBackendManager; texts are fixed English.
//
// Two questions of its own keep progress safe: which copy to keep when the device's progress
// belongs to another account than the one signing in, and whether to log out although the last
// upload failed (logging out wipes the device).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/cloud/SaveDataManager.h"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

class CloudAuthUI : public engine::Component {
    ENGINE_COMPONENT(CloudAuthUI)
public:
    static inline engine::Ref<CloudAuthUI> Instance;

    engine::Ref<engine::Object> authPanel, loggedInPanel, loggedOutSelectionPanel, loginFormPanel, registerFormPanel,
        forgotPasswordPanel, logoutConfirmationPanel, deleteConfirmationPanel;
    engine::Ref<engine::Button> selectionLoginButton, selectionRegisterButton, selectionDeleteButton,
        selectionDebugResetButton, selectionCloseButton;
    engine::Ref<engine::InputField> loginEmailInput, loginPasswordInput;
    engine::Ref<engine::Button> loginSubmitButton, loginForgotPasswordButton, loginBackButton;
    engine::Ref<engine::Text> loginErrorText;
    engine::Ref<engine::InputField> regEmailInput, regPasswordInput, regConfirmPasswordInput;
    engine::Ref<engine::Button> regSubmitButton, regBackButton;
    engine::Ref<engine::Text> registerErrorText;
    engine::Ref<engine::InputField> forgotEmailInput;
    engine::Ref<engine::Button> forgotSubmitButton, forgotBackButton;
    engine::Ref<engine::Text> forgotWarningText;
    engine::Ref<engine::Text> loggedInEmailText;
    engine::Ref<engine::Button> logoutButton, deleteAccountButton, loggedInCloseButton;
    engine::Ref<engine::Button> logoutYesButton, logoutNoButton, logoutCloseButton, deleteYesButton, deleteNoButton,
        deleteCloseButton;
    engine::Ref<engine::Text> statusText;
    // The questions that protect progress.
    engine::Ref<engine::Object> copyChoicePanel;
    engine::Ref<engine::Text> copyChoiceText;
    engine::Ref<engine::Button> keepCloudButton, keepDeviceButton;
    engine::Ref<engine::Object> logoutOfflinePanel;
    engine::Ref<engine::Button> logoutAnywayButton, logoutCancelButton;

    static constexpr engine::Color kWhite{1.f, 1.f, 1.f, 1.f}, kRed{1.f, 0.f, 0.f, 1.f}, kGreen{0.f, 1.f, 0.f, 1.f},
        kYellow{1.f, 235.f / 255.f, 4.f / 255.f, 1.f}, kMagenta{1.f, 0.f, 1.f, 1.f}, kClear{0.f, 0.f, 0.f, 0.f};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Show();
    void Hide();
    void ShowPanel(engine::Object* panel);
    void UpdateProfileText();
    void SetStatus(const std::string& message, const engine::Color& color);
    static void SetPasswordContentType(engine::InputField* input);

    void OnSelectionLoginClicked();
    void OnSelectionRegisterClicked();
    void OnSelectionDeleteClicked();
    void OnSelectionDebugResetClicked();
    void OnBackToSelection();
    void OnLoginSubmit();
    void OnLoginForgotClicked();
    void OnForgotSubmit();
    void OnRegisterSubmit();
    void OnLogoutClicked();
    void OnLogoutConfirmYes();
    void OnLogoutConfirmNo();
    void OnLogoutAnyway();
    void OnDeleteAccountClicked();
    void OnDeleteConfirmYes();
    void OnDeleteConfirmNo();
    void OnKeepCloudCopy();
    void OnKeepDeviceCopy();
    // Puts the question of a sync to the player (SaveDataManager asks through it).
    void AskWhichCopy(SaveDataManager::CopyChoice choice);

private:
    void ShowError(engine::Text* widget, const std::string& message, bool underlined = false);
    void WipeAndReload(const std::string& status);
    SaveDataManager::CopyChoice pendingChoice_;
};
