/*
 * Drives the account window's buttons and fields against a save service on loopback and checks
 * texts, panels and stored progress. A press starts a request and its answer arrives on later
 * frames, so the tests wait with Until before they read such a result. SetUp creates the manager
 * first, then the canvas and the window beneath it. Logout, account deletion and the debug reset
 * end with the manager gone, so a test that goes on after them makes a new one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/services/Http.h"
#include "engine/store/Stores.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/Auth/CloudAuthUI.h"
#include "tests/game/cloud/CloudWorld.h"

namespace {

using engine::ProgressStore;

// The shipped window on a canvas, driven through its widgets as a player would.
class AccountWindowTest : public cloud_testing::CloudWorld {
protected:
    void SetUp() override {
        CloudWorld::SetUp();
        manager = MakeManager();
        engine::Object* canvas = engine::Instantiate(engine::Template{"ui/Canvas"});
        engine::Object* window = engine::Instantiate(engine::Template{"ui/CloudAuthWindow"}, &canvas->transform());
        ui = window->GetComponent<CloudAuthUI>();
        ASSERT_TRUE(ui);
        Step();
    }
    void Type(engine::Ref<engine::InputField>& field, const std::string& text) { field->SetText(text); }
    bool Press(engine::Ref<engine::Button>& button) { return button->Press(); }
    std::string Status() const { return ui->statusText->text; }
    bool Shown(const engine::Ref<engine::Object>& panel) const { return panel->activeInHierarchy(); }
    // Fills both password fields alike, so the form's own comparison passes, and returns as soon
    // as submit is pressed; the caller waits for the outcome.
    void Register(const std::string& email, const std::string& password) {
        ui->Show();
        Press(ui->selectionRegisterButton);
        Type(ui->regEmailInput, email);
        Type(ui->regPasswordInput, password);
        Type(ui->regConfirmPasswordInput, password);
        Press(ui->regSubmitButton);
    }
    void Login(const std::string& email, const std::string& password) {
        ui->Show();
        Press(ui->selectionLoginButton);
        Type(ui->loginEmailInput, email);
        Type(ui->loginPasswordInput, password);
        Press(ui->loginSubmitButton);
    }

    // Ends the session without the window (its logout would wipe the device).
    void SignOut() {
        manager->LogoutWithoutUpload(nullptr);
        ASSERT_TRUE(Until([&] { return !manager->IsAuthenticated; }));
    }

    CloudBackendManager* manager = nullptr;
    CloudAuthUI* ui = nullptr;
};

TEST_F(AccountWindowTest, RegisterSignInAndTheLoginErrorsOfTheForm) {
    EXPECT_FALSE(Shown(ui->authPanel));
    Register("ada@example.org", "pw-1");
    EXPECT_EQ(Status(), "Creating Account...");
    ASSERT_TRUE(Until([&] { return Status() == "Account Created!"; }));
    EXPECT_TRUE(Shown(ui->loggedInPanel));
    EXPECT_EQ(ui->loggedInEmailText->text, "Logged In as:\nada@example.org");
    EXPECT_EQ(ui->regPasswordInput->text(), "");

    SignOut();
    Register("ada@example.org", "pw-1");
    ASSERT_TRUE(Until([&] { return ui->registerErrorText->text == "Email already in use"; }));
    // Register submits a matching pair; the confirm field is then changed and submitted again. The
    // mismatch is found within the press itself, so no wait is needed.
    Register("ada@example.org", "pw-2x");
    Type(ui->regConfirmPasswordInput, "other");
    Press(ui->regSubmitButton);
    EXPECT_EQ(ui->registerErrorText->text, "Passwords do not match!");

    struct Case {
        const char* name;
        std::string email, password, message;
        bool forgotShown;
    };
    // Of these cases only the wrong password leads to the reset button, and its message is
    // underlined. An unknown address and a malformed one share the same text.
    const Case cases[] = {
        {"empty password", "ada@example.org", "", "Email and Password required.", false},
        {"wrong password", "ada@example.org", "bad", "Forgot password?", true},
        {"unknown e-mail", "bob@example.org", "pw-1", "Wrong e-mail address", false},
        {"malformed e-mail", "bob", "pw-1", "Wrong e-mail address", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Login(c.email, c.password);
        ASSERT_TRUE(Until([&] { return ui->loginErrorText->text == c.message; }));
        EXPECT_EQ(ui->loginForgotPasswordButton->gameObject()->activeSelf(), c.forgotShown);
        EXPECT_EQ(ui->loginErrorText->fontStyle == engine::FontStyle::Underline, c.forgotShown);
    }
    Login("ada@example.org", "pw-1");
    ASSERT_TRUE(Until([&] { return Status() == "Login Successful!"; }));
    ui->Show();
    EXPECT_TRUE(Shown(ui->loggedInPanel));
}

TEST_F(AccountWindowTest, APasswordResetMailsAOneTimeTokenThatSetsANewPassword) {
    Register("ada@example.org", "old-pass");
    ASSERT_TRUE(Until([&] { return Status() == "Account Created!"; }));
    SignOut();
    Login("ada@example.org", "wrong");
    ASSERT_TRUE(Until([&] { return ui->loginErrorText->text == "Forgot password?"; }));
    Press(ui->loginForgotPasswordButton);
    EXPECT_EQ(ui->forgotEmailInput->text(), "ada@example.org");
    Press(ui->forgotSubmitButton);
    ASSERT_TRUE(Until([&] { return Status() == "Reset Email Sent! Check Inbox."; }));
    EXPECT_EQ(ui->forgotWarningText->text, "We sent you an e-mail to reset your password.");
    // The outbox file takes the place of a mailbox: OutboxToken reads the token from its last
    // line, which is why the test first waits until the window reports the mail as sent.
    const std::string token = OutboxToken();
    ASSERT_FALSE(token.empty());

    // Sends the confirmation straight to the service, outside the window, and blocks for the
    // response code, so no frames have to be stepped.
    auto confirm = [&](const std::string& password) {
        engine::HttpRequest r;
        r.method = "POST";
        r.url = "http://127.0.0.1:" + std::to_string(port) + "/v1/auth/reset/confirm";
        r.headers = {"Content-Type: application/json", "X-App-Id: ", "X-App-Secret: "};
        r.body = nlohmann::json{{"token", token}, {"password", password}}.dump();
        return engine::Http::SendBlocking(r).responseCode;
    };
    EXPECT_EQ(confirm("new-pass"), 200);
    EXPECT_EQ(confirm("third-pass"), 400);  // one use only
    // This login shows that the password from the first confirmation holds and that the refused
    // second one changed nothing.
    Login("ada@example.org", "new-pass");
    ASSERT_TRUE(Until([&] { return Status() == "Login Successful!"; }));
}

TEST_F(AccountWindowTest, LogoutUploadsFirstAndAsksWhenItCannot) {
    Register("ada@example.org", "pw");
    ASSERT_TRUE(Until([&] { return Status() == "Account Created!"; }));
    ProgressStore::SetInt("SkorInt", 640);
    Press(ui->logoutButton);
    EXPECT_EQ(Status(), "Are you sure you want to logout?");
    // With the server stopped the upload fails, and logout has to halt there: wiping now would
    // lose the only copy of the 640.
    server->Stop();  // offline
    Press(ui->logoutYesButton);
    ASSERT_TRUE(Until([&] { return Shown(ui->logoutOfflinePanel); }));
    EXPECT_EQ(ProgressStore::GetInt("SkorInt"), 640);  // nothing wiped
    Press(ui->logoutCancelButton);
    EXPECT_TRUE(Shown(ui->loggedInPanel));

    // The manager's serviceUrl was built with this port, so the server has to come back on the
    // same one and not on whichever is free, as 0 would give.
    ASSERT_GT(server->StartOnLoopback(port), 0);
    Press(ui->logoutButton);
    Press(ui->logoutYesButton);
    ASSERT_TRUE(Until([&] { return !CloudBackendManager::Instance; }));
    EXPECT_EQ(ProgressStore::GetInt("SkorInt", -1), -1);  // wiped after the upload

    // The account kept the progress: a new device gets it back.
    SwitchDevice("device-b");
    // The first device is wiped and its manager gone, so the old pointer must not be used again.
    // The 640 can now come only from the server, since device-b starts with an empty folder.
    manager = MakeManager();
    SaveDataManager::askWhichCopy = [](SaveDataManager::CopyChoice c) { c.answer(true); };
    ASSERT_TRUE(SignIn(manager, "ada@example.org", "pw", false));
    EXPECT_EQ(ProgressStore::GetInt("SkorInt"), 640);
}

TEST_F(AccountWindowTest, DeletionRemovesTheAccountAndWipesTheDevice) {
    Register("ada@example.org", "pw");
    ASSERT_TRUE(Until([&] { return Status() == "Account Created!"; }));
    Press(ui->deleteAccountButton);
    EXPECT_EQ(Status(), "WARNING: This cannot be undone.");
    Press(ui->deleteNoButton);
    EXPECT_TRUE(Shown(ui->loggedInPanel));
    Press(ui->deleteAccountButton);
    Press(ui->deleteYesButton);
    ASSERT_TRUE(Until([&] { return !CloudBackendManager::Instance; }));
    EXPECT_FALSE(ProgressStore::HasKey(SaveDataManager::PREFS_KEY_VERSION));

    manager = MakeManager();
    // Zero stays in place unless the failure callback runs, so 40208 shows that the sign-in was
    // answered with an error and did not merely time out.
    int code = 0;
    EXPECT_FALSE(SignIn(manager, "ada@example.org", "pw", false, &code));
    EXPECT_EQ(code, 40208);
}

TEST_F(AccountWindowTest, AnAnonymousPlayerOpensOnTheSelectionAndTheDebugResetMarksTheNextStart) {
    manager->AuthenticateAnonymous();
    ASSERT_TRUE(Until([&] { return engine::Log::Contains("Sync Completed."); }));
    ui->Show();
    EXPECT_TRUE(Shown(ui->loggedOutSelectionPanel));
    ProgressStore::SetInt("SkorInt", 3);
    Press(ui->selectionDebugResetButton);
    EXPECT_EQ(ProgressStore::GetInt("SkorInt", -1), -1);
    // The marker lives in PlainStore, apart from the wiped progress, so it is still there for the
    // next start.
    EXPECT_EQ(engine::PlainStore::GetInt("DebugResetActive"), 1);
    Step();
    EXPECT_FALSE(CloudBackendManager::Instance);

    // The next start signs in, reads the user state, drops the marker and skips its sync.
    engine::Log::Clear();
    // With autoConnect on, the new manager signs in by itself. The log was cleared just before, so
    // messages from the first session's sync cannot reach the checks below.
    manager = MakeManager(true);
    ASSERT_TRUE(Until([&] { return engine::Log::Contains("Debug Reset Detected!"); }));
    EXPECT_FALSE(engine::PlainStore::HasKey("DebugResetActive"));
    EXPECT_FALSE(engine::Log::Contains("Starting Cloud Sync"));
}

}  // namespace
