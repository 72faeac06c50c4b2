// The developer and test components: they act in a developer build only, in the developer's test
// scene as shipped.
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/player/Player.h"
#include "game/player/TouchCamera.h"
#include "game/shell/XLocalize.h"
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

TEST_F(DeveloperComponentsTest, TheTestScenesMapCameraFollowsAFingerAndTheKitLabelShowsItsKey) {
    Build(true);
    EnterTestScene();
    Object* cam = rt().Find("TouchMapCamera");
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(cam->GetComponent<TouchCamera>(), nullptr);
    auto* camera = cam->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    ASSERT_GT(camera->pixelHeight(), 0);
    // A finger drawn down the screen by a tenth of its height slides the view the other way by a
    // fifth of the camera's size (two sizes span the height), along the camera's own up axis.
    const Vector3 start = cam->transform().position();
    const float h = static_cast<float>(camera->pixelHeight());
    Input::TouchDown(0, {100.f, h * 0.6f});
    Step();
    Input::TouchMove(0, {100.f, h * 0.5f});
    Step();
    Input::TouchUp(0, {100.f, h * 0.5f});
    Step();
    const Vector3 moved = cam->transform().position() - start;
    const Vector3 up = cam->transform().TransformDirection({0.f, 1.f, 0.f});
    EXPECT_NEAR(glm::dot(moved, up), camera->orthographicSize * 0.2f, 0.05f);
    EXPECT_NEAR(cam->transform().position().y, start.y, 0.01f) << "an orthographic pan keeps its height";

    // The kit's table is never loaded, so its label shows the key it was given, once.
    Object* label = rt().Find("KitLabel");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->GetComponent<XLocalize>(), nullptr);
    EXPECT_EQ(label->GetComponent<Text>()->text, "KitLabel");
}

}  // namespace
