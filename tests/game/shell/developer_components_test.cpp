// The developer and test components: they act in a developer build only, in the developer's test
// scene as shipped.
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "game/player/Player.h"
#include "tests/game/shell/ShellFlowWorld.h"

using namespace engine;

namespace {

class DeveloperComponentsTest : public shell_flow::ShellFlowWorld {
protected:
    void TearDown() override {
        Application::isDebugBuild = false;
        ShellFlowWorld::TearDown();
    }
    // The build list as a build with this switch reads it.
    void Build(bool developer) {
        Application::isDebugBuild = developer;
        ASSERT_TRUE(Content::Install());
    }
    void EnterTestScene() {
        ASSERT_TRUE(SceneManager::LoadScene("DeveloperTest")) << [] {
            std::string all;
            for (auto& e : Log::Entries()) all += e.text + "\n";
            return all;
        }();
        Frames(30);  // the test player settles on the terrain
    }
};

TEST_F(DeveloperComponentsTest, OnlyADeveloperBuildListsTheTestSceneAfterTheShippedOnes) {
    Build(false);
    int shipped = SceneManager::sceneCountInBuildSettings();
    for (int i = 0; i < shipped; ++i)
        for (const char* developerOnly : {"DeveloperTest", "DeveloperIntro"})
            EXPECT_NE(SceneManager::GetSceneNameByBuildIndex(i), developerOnly);
    EXPECT_FALSE(SceneManager::LoadScene("DeveloperTest"));
    Build(true);
    ASSERT_EQ(SceneManager::sceneCountInBuildSettings(), shipped + 2);
    EXPECT_EQ(SceneManager::GetSceneNameByBuildIndex(1), "MainMenu");
    EXPECT_EQ(SceneManager::GetSceneNameByBuildIndex(shipped), "DeveloperTest");
    EXPECT_EQ(SceneManager::GetSceneNameByBuildIndex(shipped + 1), "DeveloperIntro");
}

TEST_F(DeveloperComponentsTest, TheTestPlayerWalksOnTheTestScenesTerrain) {
    for (bool developer : {true, false}) {
        SCOPED_TRACE(developer ? "developer" : "release");
        rt().Reset();
        Build(true);  // the scene loads; the switch is what the player reads
        Application::isDebugBuild = developer;
        EnterTestScene();
        Object* o = rt().Find("TestPlayer");
        ASSERT_NE(o, nullptr);
        auto* p = o->GetComponent<Player>();
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->Quest1Taken.Get(), nullptr);
        ASSERT_NE(p->Quest2Taken.Get(), nullptr);
        Vector3 start = o->transform().position();
        Input::KeyDown(KeyCode::W);
        RunFor(1.0);
        Input::KeyUp(KeyCode::W);
        Step();
        EXPECT_NEAR(o->transform().position().z - start.z, developer ? 5.f : 0.f, 0.3f);
        EXPECT_NEAR(o->transform().position().y, start.y, 0.05f) << "it stands on the terrain";
    }
}

}  // namespace
