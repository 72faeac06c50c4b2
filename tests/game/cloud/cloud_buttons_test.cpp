// The options menu's cloud buttons in the shipped first realm, against the cloud save service on
// loopback: an anonymous player is asked to sign in, a signed-in one sees the save go through, and a
// failure shows its reason.
#include <cstdlib>

#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/shell/DungeonStateManager.h"
#include "tests/game/cloud/CloudWorld.h"

using namespace engine;

namespace {

// The scene brings its own manager, so SetUp waits for its first sync and takes it from Instance
// in place of calling MakeManager.
class CloudButtonsTest : public cloud_testing::CloudWorld {
protected:
    void SetUp() override {
        // The base SetUp starts the server and fills in the port, which the URL below needs. The
        // variable has to be in place before the scene loads, so that its manager finds the
        // loopback service.
        CloudWorld::SetUp();
        ::setenv("ASHGROVE_CLOUD_URL", ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
        ASSERT_TRUE(Content::Install());
        DungeonStateManager::Initialize();
        ASSERT_TRUE(SceneManager::LoadScene("Realm1"));
        ASSERT_TRUE(Until([] { return Log::Contains("Sync Completed."); }));
        manager = CloudBackendManager::Instance.Get();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(Click("II"));
        ASSERT_TRUE(Click("Options"));
    }
    void TearDown() override {
        ::unsetenv("ASHGROVE_CLOUD_URL");
        CloudWorld::TearDown();
    }
    // Returns false when no button carries the label or the click is not taken. On success two
    // frames pass, so the effect can be on screen for the caller's next check.
    [[nodiscard]] bool Click(const std::string& label) {
        Button* b = UI::FindButtonByLabel(label);
        if (!b || !UI::ClickButton(*b)) return false;
        Frames(2);
        return true;
    }
    // A floating text on screen that starts with this text.
    static bool Shown(const std::string& start) {
        // Searching with rfind from position 0 matches only at the start, so "Save Failed: " is
        // found whatever reason follows it.
        for (Text* t : Runtime::Get().FindObjectsOfType<Text>())
            if (t->gameObject()->activeInHierarchy() && t->text.rfind(start, 0) == 0) return true;
        return false;
    }
    CloudBackendManager* manager = nullptr;
};

TEST_F(CloudButtonsTest, AnAnonymousPlayerIsOnlyAskedToSignIn) {
    ASSERT_TRUE(manager->AuthenticatedEmail.empty());
    for (const char* button : {"Cloud Save", "Cloud Load"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(Click(button));
        EXPECT_TRUE(Shown("Login Required!"));
        EXPECT_FALSE(Shown("Saving to Cloud..."));
        EXPECT_FALSE(Shown("Loading from Cloud..."));
        // Floating texts last 4 s, so this clears the first button's message before the second is
        // tried.
        RunFor(4.0);
    }
}

TEST_F(CloudButtonsTest, SignedInTheSaveGoesThroughOrShowsWhyNot) {
    ASSERT_TRUE(SignIn(manager, "ada@example.org", "first-pass", true));
    ASSERT_TRUE(Click("Cloud Save"));
    EXPECT_TRUE(Shown("Saving to Cloud..."));
    EXPECT_TRUE(Until([] { return Shown("Cloud Save Success!"); }));
    RunFor(4.0);

    server->Stop();
    ASSERT_TRUE(Click("Cloud Save"));
    ASSERT_TRUE(Until([] { return Shown("Save Failed: "); }));
    // After 3.5 s the text is still up; one more second makes 4.5 s, past its 4 s.
    RunFor(3.5);
    EXPECT_TRUE(Shown("Save Failed: ")) << "shown for 4 s";
    RunFor(1.0);
    EXPECT_FALSE(Shown("Save Failed: "));
}

}  // namespace
