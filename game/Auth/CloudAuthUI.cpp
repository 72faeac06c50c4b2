/*
 * Runs the account window as a set of panels under one root, of which ShowPanel leaves at most one
 * visible. Button handlers bound in Start move between the panels; the submit handlers check the
 * typed input locally, then pass a request to CloudBackendManager with callbacks that report the
 * result in the window. Those callbacks hold a Ref to this component and test it first, since a
 * reply can outlive the window. Logout and deletion end in WipeAndReload, which clears local
 * progress and reloads the scene. Awake also installs the hook through which SaveDataManager asks
 * which copy to keep, and pendingChoice_ holds that question until a button answers it.
 */
#include "game/Auth/CloudAuthUI.h"

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/store/Stores.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/cloud/CloudBackendManager.h"

// Show and Hide are registered beside the fields; the click handlers are not, because Start binds
// them in code.
ENGINE_REGISTER(CloudAuthUI) {
    t.Field("authPanel", &CloudAuthUI::authPanel)
        .Field("loggedInPanel", &CloudAuthUI::loggedInPanel)
        .Field("loggedOutSelectionPanel", &CloudAuthUI::loggedOutSelectionPanel)
        .Field("loginFormPanel", &CloudAuthUI::loginFormPanel)
        .Field("registerFormPanel", &CloudAuthUI::registerFormPanel)
        .Field("forgotPasswordPanel", &CloudAuthUI::forgotPasswordPanel)
        .Field("logoutConfirmationPanel", &CloudAuthUI::logoutConfirmationPanel)
        .Field("deleteConfirmationPanel", &CloudAuthUI::deleteConfirmationPanel)
        .Field("selectionLoginButton", &CloudAuthUI::selectionLoginButton)
        .Field("selectionRegisterButton", &CloudAuthUI::selectionRegisterButton)
        .Field("selectionDeleteButton", &CloudAuthUI::selectionDeleteButton)
        .Field("selectionDebugResetButton", &CloudAuthUI::selectionDebugResetButton)
        .Field("selectionCloseButton", &CloudAuthUI::selectionCloseButton)
        .Field("loginEmailInput", &CloudAuthUI::loginEmailInput)
        .Field("loginPasswordInput", &CloudAuthUI::loginPasswordInput)
        .Field("loginSubmitButton", &CloudAuthUI::loginSubmitButton)
        .Field("loginForgotPasswordButton", &CloudAuthUI::loginForgotPasswordButton)
        .Field("loginBackButton", &CloudAuthUI::loginBackButton)
        .Field("loginErrorText", &CloudAuthUI::loginErrorText)
        .Field("regEmailInput", &CloudAuthUI::regEmailInput)
        .Field("regPasswordInput", &CloudAuthUI::regPasswordInput)
        .Field("regConfirmPasswordInput", &CloudAuthUI::regConfirmPasswordInput)
        .Field("regSubmitButton", &CloudAuthUI::regSubmitButton)
        .Field("regBackButton", &CloudAuthUI::regBackButton)
        .Field("registerErrorText", &CloudAuthUI::registerErrorText)
        .Field("forgotEmailInput", &CloudAuthUI::forgotEmailInput)
        .Field("forgotSubmitButton", &CloudAuthUI::forgotSubmitButton)
        .Field("forgotBackButton", &CloudAuthUI::forgotBackButton)
        .Field("forgotWarningText", &CloudAuthUI::forgotWarningText)
        .Field("loggedInEmailText", &CloudAuthUI::loggedInEmailText)
        .Field("logoutButton", &CloudAuthUI::logoutButton)
        .Field("deleteAccountButton", &CloudAuthUI::deleteAccountButton)
        .Field("loggedInCloseButton", &CloudAuthUI::loggedInCloseButton)
        .Field("logoutYesButton", &CloudAuthUI::logoutYesButton)
        .Field("logoutNoButton", &CloudAuthUI::logoutNoButton)
        .Field("logoutCloseButton", &CloudAuthUI::logoutCloseButton)
        .Field("deleteYesButton", &CloudAuthUI::deleteYesButton)
        .Field("deleteNoButton", &CloudAuthUI::deleteNoButton)
        .Field("deleteCloseButton", &CloudAuthUI::deleteCloseButton)
        .Field("statusText", &CloudAuthUI::statusText)
        .Field("copyChoicePanel", &CloudAuthUI::copyChoicePanel)
        .Field("copyChoiceText", &CloudAuthUI::copyChoiceText)
        .Field("keepCloudButton", &CloudAuthUI::keepCloudButton)
        .Field("keepDeviceButton", &CloudAuthUI::keepDeviceButton)
        .Field("logoutOfflinePanel", &CloudAuthUI::logoutOfflinePanel)
        .Field("logoutAnywayButton", &CloudAuthUI::logoutAnywayButton)
        .Field("logoutCancelButton", &CloudAuthUI::logoutCancelButton)
        .Method("Show", &CloudAuthUI::Show)
        .Method("Hide", &CloudAuthUI::Hide);
}

namespace {
using engine::Color;

// An unassigned field reads as an empty string, so the empty checks in the submit handlers cover a
// missing input as well.
std::string Typed(const engine::Ref<engine::InputField>& input) { return input ? input->text() : std::string(); }
void Clear(const engine::Ref<engine::InputField>& input) {
    if (input) input->SetText("");
}
// Switches the whole game object that carries the component, and ignores null so that optional
// widgets can be left unassigned.
void SetActive(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
// The style is written on every call, so clearing a text with the default style also removes an
// underline left by an earlier message.
void SetText(engine::Text* t, const std::string& text, engine::FontStyle style = engine::FontStyle::Normal) {
    if (!t) return;
    t->text = text;
    t->fontStyle = style;
}
// Signed in with an e-mail account (an anonymous one counts as signed out here).
bool EmailAccount() {
    // Both the flag and a non-empty address are needed, and having no manager counts as signed
    // out.
    const CloudBackendManager* m = CloudBackendManager::Instance.Get();
    return m && m->IsAuthenticated && !m->AuthenticatedEmail.empty();
}
}  // namespace

// The first instance takes the slot and installs the hook; a later duplicate does neither.
void CloudAuthUI::Awake() {
    if (!Instance) Instance = engine::Ref<CloudAuthUI>(this);
    if (Instance.Get() == this)
        SaveDataManager::askWhichCopy = [](SaveDataManager::CopyChoice c) {
            // Looks the window up at the moment of the question instead of capturing this, so the
            // static hook never holds a raw pointer to a destroyed window.
            if (CloudAuthUI* ui = Instance.Get()) ui->AskWhichCopy(std::move(c));
        };
}

void CloudAuthUI::OnDestroy() {
    // Only the instance in the slot may clear the hook. A duplicate being destroyed would
    // otherwise cut the live window off from SaveDataManager.
    if (Instance.Get() != this) return;
    Instance.Reset();
    SaveDataManager::askWhichCopy = nullptr;
}

// Binds all buttons from one table, so a new button needs one new row here and no further wiring.
void CloudAuthUI::Start() {
    struct Binding {
        // Points at the member Ref itself; the button behind it is looked up in the loop, where
        // unassigned ones are skipped.
        engine::Ref<engine::Button>* button;
        void (CloudAuthUI::*handler)();
    };
    // Some handlers serve several buttons: the three back buttons share OnBackToSelection, and the
    // logout no, close and cancel buttons share OnLogoutConfirmNo.
    const Binding bindings[] = {
        {&selectionLoginButton, &CloudAuthUI::OnSelectionLoginClicked},
        {&selectionRegisterButton, &CloudAuthUI::OnSelectionRegisterClicked},
        {&selectionDeleteButton, &CloudAuthUI::OnSelectionDeleteClicked},
        {&selectionDebugResetButton, &CloudAuthUI::OnSelectionDebugResetClicked},
        {&selectionCloseButton, &CloudAuthUI::Hide},
        {&loggedInCloseButton, &CloudAuthUI::Hide},
        {&loginSubmitButton, &CloudAuthUI::OnLoginSubmit},
        {&regSubmitButton, &CloudAuthUI::OnRegisterSubmit},
        {&forgotSubmitButton, &CloudAuthUI::OnForgotSubmit},
        {&loginBackButton, &CloudAuthUI::OnBackToSelection},
        {&regBackButton, &CloudAuthUI::OnBackToSelection},
        {&forgotBackButton, &CloudAuthUI::OnBackToSelection},
        {&loginForgotPasswordButton, &CloudAuthUI::OnLoginForgotClicked},
        {&logoutButton, &CloudAuthUI::OnLogoutClicked},
        {&deleteAccountButton, &CloudAuthUI::OnDeleteAccountClicked},
        {&logoutYesButton, &CloudAuthUI::OnLogoutConfirmYes},
        {&logoutNoButton, &CloudAuthUI::OnLogoutConfirmNo},
        {&logoutCloseButton, &CloudAuthUI::OnLogoutConfirmNo},
        {&deleteYesButton, &CloudAuthUI::OnDeleteConfirmYes},
        {&deleteNoButton, &CloudAuthUI::OnDeleteConfirmNo},
        {&deleteCloseButton, &CloudAuthUI::OnDeleteConfirmNo},
        {&keepCloudButton, &CloudAuthUI::OnKeepCloudCopy},
        {&keepDeviceButton, &CloudAuthUI::OnKeepDeviceCopy},
        {&logoutAnywayButton, &CloudAuthUI::OnLogoutAnyway},
        {&logoutCancelButton, &CloudAuthUI::OnLogoutConfirmNo},
    };
    for (const Binding& b : bindings)
        if (engine::Button* button = b.button->Get()) {
            // Earlier listeners are dropped first, so that one click runs one handler.
            button->onClick.RemoveAllListeners();
            // Copied into a local for the lambda to capture by value, because the table and b are
            // gone once Start returns.
            auto handler = b.handler;
            button->onClick.AddListener([this, handler] { (this->*handler)(); }, this);
        }
    // The window begins closed with an empty status line, whatever state the scene left them in.
    SetStatus("", kWhite);
    Hide();
}

// Picks the entry panel from the session state on every opening, so a player who signed in earlier
// lands on the profile panel and an anonymous one on the selection.
void CloudAuthUI::Show() {
    if (authPanel) authPanel->SetActive(true);
    SetStatus("", kWhite);
    if (EmailAccount()) {
        ShowPanel(loggedInPanel.Get());
        UpdateProfileText();
    } else {
        ShowPanel(loggedOutSelectionPanel.Get());
    }
    // The password type is set in code on each opening, so it does not depend on how the fields
    // were set up in the scene.
    SetPasswordContentType(loginPasswordInput.Get());
    SetPasswordContentType(regPasswordInput.Get());
    SetPasswordContentType(regConfirmPasswordInput.Get());
}

// Only the root is switched off. The inner panels keep their state until the next Show or
// AskWhichCopy selects one.
void CloudAuthUI::Hide() {
    if (authPanel) authPanel->SetActive(false);
}

// Switches all nine panels off before the chosen one goes on; a null panel leaves none visible. A
// new panel has to be added to this list, or it would stay on behind the next one. The root
// authPanel is not in the list, because Show, Hide and AskWhichCopy control it.
void CloudAuthUI::ShowPanel(engine::Object* panel) {
    for (const engine::Ref<engine::Object>* p :
         {&loggedInPanel, &loggedOutSelectionPanel, &loginFormPanel, &registerFormPanel, &forgotPasswordPanel,
          &logoutConfirmationPanel, &deleteConfirmationPanel, &copyChoicePanel, &logoutOfflinePanel})
        if (*p) (*p)->SetActive(false);
    if (panel) panel->SetActive(true);
}

void CloudAuthUI::UpdateProfileText() {
    if (!loggedInEmailText) return;
    const CloudBackendManager* m = CloudBackendManager::Instance.Get();
    // Without a manager the address stays empty, which gives the same anonymous text as a session
    // that has no e-mail.
    const std::string email = m ? m->AuthenticatedEmail : std::string();
    loggedInEmailText->text = email.empty() ? "Logged In (Anonymous)" : "Logged In as:\n" + email;
}

// Text and colour are written together, so a line made invisible with kClear becomes visible again
// with the next message.
void CloudAuthUI::SetStatus(const std::string& message, const Color& color) {
    if (!statusText) return;
    statusText->text = message;
    statusText->color = color;
}

void CloudAuthUI::SetPasswordContentType(engine::InputField* input) {
    if (input) input->contentType = engine::ContentType::Password;
}

// Puts the message in the form's own error text, or in red on the shared status line when the form
// has none.
void CloudAuthUI::ShowError(engine::Text* widget, const std::string& message, bool underlined) {
    if (!widget) return SetStatus(message, kRed);
    SetText(widget, message, underlined ? engine::FontStyle::Underline : engine::FontStyle::Normal);
    // Each submit hides this text at its start, so it has to be switched back on here.
    widget->gameObject()->SetActive(true);
}

// ---- selection ----

void CloudAuthUI::OnSelectionLoginClicked() {
    ShowPanel(loginFormPanel.Get());
    SetStatus("Please enter your credentials.", kWhite);
    // The reset button stays hidden until OnLoginSubmit gets a failure that it classes as a wrong
    // password.
    SetActive(loginForgotPasswordButton.Get(), false);
    SetActive(loginErrorText.Get(), false);
}

void CloudAuthUI::OnSelectionRegisterClicked() {
    ShowPanel(registerFormPanel.Get());
    SetStatus("Create a new account.", kWhite);
    SetActive(registerErrorText.Get(), false);
}

// Opens the same confirmation as the signed-in delete button; OnDeleteConfirmNo works out which
// panel to go back to.
void CloudAuthUI::OnSelectionDeleteClicked() {
    ShowPanel(deleteConfirmationPanel.Get());
    SetStatus("WARNING: This cannot be undone.", kRed);
}

// Shared by the login, register and reset forms, which are reached from the selection panel either
// directly or by way of the login form.
void CloudAuthUI::OnBackToSelection() {
    ShowPanel(loggedOutSelectionPanel.Get());
    SetStatus("", kWhite);
}

// ---- login, register, reset ----

void CloudAuthUI::OnLoginSubmit() {
    // The result of the last attempt is removed before any check, so an old error cannot be taken
    // for the answer to this one.
    SetText(loginErrorText.Get(), "");
    SetActive(loginErrorText.Get(), false);
    const std::string email = Typed(loginEmailInput), password = Typed(loginPasswordInput);
    // Only emptiness is tested here; whether the address and password are acceptable is left to
    // the service.
    if (email.empty() || password.empty()) return ShowError(loginErrorText.Get(), "Email and Password required.");
    CloudBackendManager* m = CloudBackendManager::Instance.Get();
    if (!m) return SetStatus("Login Error", kRed);
    SetStatus("Logging in...", kYellow);
    // The reply may arrive after a scene change, so the callbacks carry a Ref that they can test
    // instead of a bare this.
    engine::Ref<CloudAuthUI> self(this);
    // The third argument tells the two uses of this call apart: false here to sign in, true in
    // OnRegisterSubmit to create an account.
    m->AuthenticateEmailPassword(
        email, password, false,
        [self] {
            if (!self) return;
            self->SetStatus("Login Successful!", kGreen);
            self->ShowPanel(self->loggedInPanel.Get());
            self->UpdateProfileText();
            // Only the password is wiped from the form; the address stays filled in.
            Clear(self->loginPasswordInput);
        },
        [self](const std::string& error, int code) {
            if (!self) return;
            // Code 40208 is split by its error text. With "Missing profile" in the text,
            // wrongPassword is false and wrongEmail becomes true; with other text it counts as a
            // wrong password. Code 40307 is a wrong password whatever the text, 40206 a wrong
            // e-mail, and other codes end as "Login Error".
            const bool wrongPassword =
                code == 40307 || (code == 40208 && error.find("Missing profile") == std::string::npos);
            const bool wrongEmail = code == 40206 || (code == 40208 && !wrongPassword);
            // For a wrong password the message is an underlined question that goes with the reset
            // button, not a statement of the error.
            const std::string message = wrongPassword ? "Forgot password?"
                                        : wrongEmail  ? "Wrong e-mail address"
                                                      : "Login Error";
            self->ShowError(self->loginErrorText.Get(), message, wrongPassword);
            // Written on every failure, so a wrong address after a wrong password hides the button
            // again.
            SetActive(self->loginForgotPasswordButton.Get(), wrongPassword);
            self->SetStatus("", kClear);
        });
}

// Carries the address typed in the login form over to the reset form, so the player need not enter
// it twice.
void CloudAuthUI::OnLoginForgotClicked() {
    if (forgotEmailInput) forgotEmailInput->SetText(Typed(loginEmailInput));
    ShowPanel(forgotPasswordPanel.Get());
    SetStatus("Enter email to reset password.", kWhite);
}

void CloudAuthUI::OnForgotSubmit() {
    SetText(forgotWarningText.Get(), "");
    SetActive(forgotWarningText.Get(), false);
    const std::string email = Typed(forgotEmailInput);
    // Prefers the form's own text, in white. The shared status line is used only when that text is
    // missing and the caller allows it.
    auto warn = [this](const std::string& message, bool fallbackToStatus) {
        if (forgotWarningText) {
            SetText(forgotWarningText.Get(), message);
            forgotWarningText->color = kWhite;
            forgotWarningText->gameObject()->SetActive(true);
        } else if (fallbackToStatus) {
            SetStatus(message, kRed);
        }
    };
    if (email.empty()) return warn("Email required.", true);
    CloudBackendManager* m = CloudBackendManager::Instance.Get();
    if (!m) return warn("Reset Failed", true);
    SetStatus("Sending Reset Email...", kYellow);
    // warn captures a bare this, so both callbacks must test self before they call it.
    engine::Ref<CloudAuthUI> self(this);
    m->ResetPassword(
        email,
        [self, warn] {
            if (!self) return;
            self->SetStatus("Reset Email Sent! Check Inbox.", kGreen);
            // No fallback here: the green status line already reports success, and the fallback
            // would overwrite it in red.
            warn("We sent you an e-mail to reset your password.", false);
        },
        [self, warn](const std::string&) {
            if (self) warn("Reset Failed", true);
        });
}

void CloudAuthUI::OnRegisterSubmit() {
    SetText(registerErrorText.Get(), "");
    SetActive(registerErrorText.Get(), false);
    const std::string email = Typed(regEmailInput), password = Typed(regPasswordInput),
                      confirm = Typed(regConfirmPasswordInput);
    // The confirmation is not tested for emptiness, since an empty one beside a filled password
    // already fails the comparison below.
    if (email.empty() || password.empty()) return ShowError(registerErrorText.Get(), "All fields required.");
    // Compared on the device, so a typing slip never creates an account with an unintended
    // password.
    if (password != confirm) return ShowError(registerErrorText.Get(), "Passwords do not match!");
    CloudBackendManager* m = CloudBackendManager::Instance.Get();
    if (!m) return SetStatus("Register Error", kRed);
    SetStatus("Creating Account...", kYellow);
    engine::Ref<CloudAuthUI> self(this);
    m->AuthenticateEmailPassword(
        email, password, true,
        [self] {
            if (!self) return;
            self->SetStatus("Account Created!", kGreen);
            self->ShowPanel(self->loggedInPanel.Get());
            self->UpdateProfileText();
            // Both password fields are cleared only on success; after a failure they keep their
            // text for another try.
            Clear(self->regPasswordInput);
            Clear(self->regConfirmPasswordInput);
        },
        [self](const std::string&, int code) {
            if (!self) return;
            // Code 40203 is the only one with its own message; the rest share the general one.
            self->ShowError(self->registerErrorText.Get(), code == 40203 ? "Email already in use" : "Register Error");
            self->SetStatus("", kClear);
        });
}

// ---- logout, deletion, debug reset ----

void CloudAuthUI::OnLogoutClicked() {
    // Only asks the question. Nothing is sent until OnLogoutConfirmYes.
    ShowPanel(logoutConfirmationPanel.Get());
    SetStatus("Are you sure you want to logout?", kYellow);
}

// Also answers the cancel button of the offline question. Going back to the profile panel needs no
// session check, because both logout questions start from there.
void CloudAuthUI::OnLogoutConfirmNo() {
    ShowPanel(loggedInPanel.Get());
    SetStatus("", kWhite);
}

// Success leads to the wipe. Failure deletes nothing and opens the offline question, from which
// OnLogoutAnyway is the only way on to the wipe.
void CloudAuthUI::OnLogoutConfirmYes() {
    CloudBackendManager* m = CloudBackendManager::Instance.Get();
    if (!m) return;
    SetStatus("Logging out...", kYellow);
    engine::Ref<CloudAuthUI> self(this);
    // The wipe comes only after the account holds the device's last progress.
    m->Logout(
        [self] {
            if (self) self->WipeAndReload("Logged Out. Resetting...");
        },
        [self](const std::string&) {
            if (!self) return;
            self->ShowPanel(self->logoutOfflinePanel.Get());
            self->SetStatus("Your progress could not be uploaded. Log out anyway and lose it here?", kRed);
        });
}

// Reached after a failed upload. This call takes a single callback, and the local wipe waits for
// it.
void CloudAuthUI::OnLogoutAnyway() {
    CloudBackendManager* m = CloudBackendManager::Instance.Get();
    if (!m) return;
    SetStatus("Logging out...", kYellow);
    engine::Ref<CloudAuthUI> self(this);
    m->LogoutWithoutUpload([self] {
        if (self) self->WipeAndReload("Logged Out. Resetting...");
    });
}

void CloudAuthUI::OnDeleteAccountClicked() {
    ShowPanel(deleteConfirmationPanel.Get());
    SetStatus("WARNING: This cannot be undone.", kRed);
}

// The deletion question can be opened from the profile or the selection panel, so the way back is
// chosen by the session state.
void CloudAuthUI::OnDeleteConfirmNo() {
    ShowPanel(EmailAccount() ? loggedInPanel.Get() : loggedOutSelectionPanel.Get());
    SetStatus("", kWhite);
}

void CloudAuthUI::OnDeleteConfirmYes() {
    SetStatus("Deleting Account...", kRed);
    CloudBackendManager* m = CloudBackendManager::Instance.Get();
    if (!m) return SetStatus("Delete Failed: Not Authenticated", kRed);
    engine::Ref<CloudAuthUI> self(this);
    // Local progress is wiped only in the success callback, so a failed deletion leaves the
    // device's data as it was.
    m->DeleteAccount(
        [self] {
            if (self) self->WipeAndReload("Account Deleted. Resetting...");
        },
        [self](const std::string& error) {
            if (self) self->SetStatus("Delete Failed: " + error, kRed);
        });
}

// Works without any service call: local progress is wiped, a flag is stored for the next session,
// and the scene is reloaded.
void CloudAuthUI::OnSelectionDebugResetClicked() {
    SetStatus("DEBUG: Wiping Local Data & Resetting...", kMagenta);
    SaveDataManager::ResetLocalProgress();
    engine::PlainStore::SetInt("DebugResetActive", 1);  // after the wipe, so it survives it
    // Saved before the reload, so that the flag is stored by the time the scene starts again.
    engine::PlainStore::Save();
    engine::Log::Warning("[CloudAuthUI] Debug Reset Flag Set. Sync will be skipped next session.");
    SetStatus("Local Data Wiped & Quests Restored. Reloading Scene...", kGreen);
    // The manager's whole object goes, so the reloaded scene does not carry on with the session it
    // held.
    if (CloudBackendManager* m = CloudBackendManager::Instance.Get()) engine::Destroy(m->gameObject());
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name);
}

// Common end of both logout paths and of account deletion, called only from their success
// callbacks. The wipe comes before the reload so that the new scene does not start from the old
// progress. Unlike the debug reset, it sets no flag.
void CloudAuthUI::WipeAndReload(const std::string& status) {
    SetStatus(status, kGreen);
    SaveDataManager::ResetLocalProgress();
    if (CloudBackendManager* m = CloudBackendManager::Instance.Get()) engine::Destroy(m->gameObject());
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name);
}

// ---- which copy to keep ----

void CloudAuthUI::AskWhichCopy(SaveDataManager::CopyChoice choice) {
    // The question is kept as a member because the answer comes later, from a button click.
    pendingChoice_ = std::move(choice);
    // The question can come while the window is closed, so the root is opened here. Show would
    // choose a panel by session state instead.
    if (authPanel) authPanel->SetActive(true);
    ShowPanel(copyChoicePanel.Get());
    // Reads the account from pendingChoice_, since choice has already been moved from.
    if (copyChoiceText)
        copyChoiceText->text =
            "The account " + pendingChoice_.account +
            " already holds progress. Keep the account's progress, or replace it with this device's?";
    SetStatus("Choose which progress to keep.", kYellow);
}

// Answers true to keep the account's progress. The callback is moved out and the pending question
// cleared before the call, so a new question raised from inside the answer is not erased, and a
// second click finds nothing to call.
void CloudAuthUI::OnKeepCloudCopy() {
    auto answer = std::move(pendingChoice_.answer);
    pendingChoice_ = {};
    if (answer) answer(true);
}

// Answers false, so the device's progress replaces the account's; the order of steps matters as in
// OnKeepCloudCopy.
void CloudAuthUI::OnKeepDeviceCopy() {
    auto answer = std::move(pendingChoice_.answer);
    pendingChoice_ = {};
    if (answer) answer(false);
}
