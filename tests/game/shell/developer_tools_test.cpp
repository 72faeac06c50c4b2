// The developer aids of the developer's test scene: readouts with their keys, the skinned mesh
// rebinding, the mesh toggle, the hidden player canvas, the prototype dialogue, the certificate
// picture and the intro scene. Each acts in a developer build only.
#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/store/Paths.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTextureReadback.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/Text.h"
#include "game/player/Player.h"
#include "game/shell/FPSTestController.h"
#include "game/shell/TimeScaleTestController.h"
#include "game/shell/Villager.h"
#include "game/shell/renderImage2d.h"
#include "tests/game/shell/ShellFlowWorld.h"

using namespace engine;

namespace {

// The tests here write process-wide statics such as the build switch, the time scale and the
// render texture reader, which outlive a scene load.
class DeveloperToolsTest : public shell_flow::ShellFlowWorld {
protected:
    // Puts those statics back before the base class tears down. Without this a time scale of 0.5
    // or an installed reader would carry over into the next test.
    void TearDown() override {
        Application::isDebugBuild = false;
        Time::timeScale = 1.f;
        Application::targetFrameRate = -1;
        SetRenderTextureReader(nullptr);
        ShellFlowWorld::TearDown();
    }
    // Content is installed with the switch on, because the developer scenes are listed in a
    // developer build alone. The switch then takes the wanted value before the scene loads, so a
    // release run can enter the same scene and its components read false. The log is cleared in
    // between, so later log checks see lines from this load onwards.
    void Enter(bool developer, const std::string& scene = "DeveloperTest") {
        rt().Reset();
        Application::isDebugBuild = true;
        ASSERT_TRUE(Content::Install());
        Application::isDebugBuild = developer;
        Log::Clear();
        ASSERT_TRUE(SceneManager::LoadScene(scene));
        Frames(3);
    }
    void Press(KeyCode k) {
        Input::PressKey(k);
        Frames(2);
    }
    // Compares whole texts, so a shown text that merely contains the wanted one does not count.
    static bool Drawn(const std::string& text) {
        for (const auto& i : DebugGui::Shown())
            if (i.text == text) return true;
        return false;
    }
};

// Runs the same scene and keys under both switches. Comparing each result with the switch itself
// makes the release pass fail as soon as an aid does act there.
TEST_F(DeveloperToolsTest, KeysAndLogLinesExistOnlyInADeveloperBuild) {
    for (bool developer : {true, false}) {
        SCOPED_TRACE(developer ? "developer" : "release");
        Enter(developer);
        EXPECT_EQ(rt().Find("TimeScale_Text") != nullptr, developer);
        EXPECT_EQ(rt().Find("FPS_Text") != nullptr, developer);
        EXPECT_EQ(Log::Contains("SourcesSmr bones length= "), developer);
        EXPECT_EQ(Log::Contains("TargetSmr bones length= "), developer);

        Press(KeyCode::Keypad1);
        EXPECT_EQ(Time::timeScale, developer ? 0.5f : 1.f);
        EXPECT_EQ(Log::Contains("TimeScale set to: 0.5x (Slow Motion)"), developer);
        Press(KeyCode::Keypad3);
        EXPECT_EQ(Log::Contains("TimeScale set to: 2.0x (Fast)"), developer);
        // In the developer pass this comes down from 2.0, so it shows that the key sets the scale.
        // In the release pass the scale never left 1.
        Press(KeyCode::Keypad2);
        EXPECT_EQ(Time::timeScale, 1.f);

        Press(KeyCode::F2);
        EXPECT_EQ(Log::Contains("Target FPS set to: 60"), developer);
        EXPECT_EQ(Application::targetFrameRate, developer ? 60 : -1);
        Press(KeyCode::F5);
        EXPECT_EQ(Log::Contains("Target FPS set to: Unlimited"), developer);

        auto* box = rt().Find("ToggledBox")->GetComponent<MeshRenderer>();
        // X hides the box through its renderer, not by deactivating the object. In a release build
        // the key does nothing, so the renderer stays enabled and the expected value is the
        // inverse of the switch.
        Press(KeyCode::X);
        EXPECT_EQ(box->enabled(), !developer);
        Press(KeyCode::C);
        EXPECT_TRUE(box->enabled());

        // No key is involved here: the first child of Dummy is already inactive in a developer
        // build and stays active in a release build.
        EXPECT_EQ(rt().Find("Dummy")->transform().GetChild(0)->gameObject()->activeSelf(), !developer);
    }
}

TEST_F(DeveloperToolsTest, TheReadoutsShowTheTimeScaleAndTheTarget) {
    Enter(true);
    Press(KeyCode::F1);
    const std::string fps = rt().Find("FPS_Text")->GetComponent<Text>()->text;
    // Searched for as a part of the text, because the measured rate around it differs from run to
    // run.
    EXPECT_NE(fps.find("(Target: 30)"), std::string::npos) << fps;
    EXPECT_NE(fps.find("F1=30, F2=60, F3=120, F4=300, F5=Unlimited"), std::string::npos);
    const std::string scale = rt().Find("TimeScale_Text")->GetComponent<Text>()->text;
    // Asking rfind for position 0 tests for a prefix, which leaves the changing frame rate after
    // "FPS: " out of the comparison.
    EXPECT_EQ(scale.rfind("TimeScale: 1.00\nFPS: ", 0), 0u) << scale;
    EXPECT_NE(scale.find("Numpad 3: 2.0x (Hızlı)"), std::string::npos);
    EXPECT_EQ(rt().Find("TimeScale_Text")->GetComponent<Text>()->fontSize, 20.f);
}

// Upper must end up with the mesh and root bone of Head. The bone lists are compared by length
// alone, so a change in bone order would not show here.
TEST_F(DeveloperToolsTest, TheSkinnedMeshTakesTheOtherSkeleton) {
    Enter(true);
    auto* head = rt().Find("Character/Head")->GetComponent<SkinnedMeshRenderer>();
    auto* upper = rt().Find("Character/Upper")->GetComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(upper->sharedMesh, head->sharedMesh);
    EXPECT_EQ(upper->rootBone.Get(), head->rootBone.Get());
    EXPECT_EQ(upper->bones.size(), head->bones.size());
}

// Walks the dialogue in order: q[0] and a[0] lead to q[1], a[1] accepts the quest, and q[2] is
// what a later visit shows. The quest flag lives on the player, while the open or closed state
// lives on the villager.
TEST_F(DeveloperToolsTest, TheVillagersDialogueGivesThePrototypeQuest) {
    Enter(true);
    auto* villager = rt().Find("Villager")->GetComponent<Villager>();
    auto* player = rt().Find("TestPlayer")->GetComponent<Player>();
    const auto& q = villager->Questions;
    const auto& a = villager->answerButtons;
    // Near enough, F opens it; the first phase leads on to the second.
    Input::KeyDown(KeyCode::F);
    Frames(2);
    Input::KeyUp(KeyCode::F);
    ASSERT_TRUE(Drawn(q[0]));
    ASSERT_TRUE(DebugGui::PressLabel(a[0]));
    Frames(2);
    EXPECT_TRUE(Drawn(q[1]));
    EXPECT_FALSE(Drawn(q[0]));
    ASSERT_TRUE(DebugGui::PressLabel(a[1]));
    Frames(2);
    EXPECT_TRUE(player->villager1ToElderQuest);
    EXPECT_FALSE(villager->displayDialog);
    EXPECT_TRUE(player->Quest1Taken.Get()->activeSelf());
    // The two runs bracket the 5 s limit: the notice is still up after about 4.5 s and gone after
    // about 5.5 s.
    RunFor(4.5);
    EXPECT_TRUE(player->Quest1Taken.Get()->activeSelf());
    RunFor(1.0);
    EXPECT_FALSE(player->Quest1Taken.Get()->activeSelf()) << "5 s of game time";
    // Taken, the dialogue only reminds; far away it closes.
    Input::KeyDown(KeyCode::F);
    Frames(2);
    Input::KeyUp(KeyCode::F);
    EXPECT_TRUE(Drawn(q[2]));
    // Moving the player 30 units along x with the dialogue open must close it without any key.
    player->transform().SetPosition({30.f, 0.5f, 0.f});
    Frames(3);
    EXPECT_FALSE(villager->displayDialog);
    EXPECT_FALSE(Drawn(q[2]));
}

TEST_F(DeveloperToolsTest, TheCertificateIsWrittenUnderTheDataFolderWhenThereIsAPicture) {
    Enter(true);
    // A picture left by an earlier run would make the existence checks below meaningless.
    std::filesystem::remove(renderImage2d::CertificatePath());
    Press(KeyCode::A);
    EXPECT_TRUE(Log::Contains("[renderImage2d] The render texture has no picture in this run."));
    EXPECT_FALSE(std::filesystem::exists(renderImage2d::CertificatePath()));
    // Stands in for the graphics readback with a solid red picture of exactly width times height
    // pixels. TearDown takes it out again.
    SetRenderTextureReader([](const RenderTexture& t) {
        return std::optional<std::vector<Color>>(
            std::vector<Color>(static_cast<size_t>(t.width * t.height), {1, 0, 0, 1}));
    });
    Press(KeyCode::A);
    ASSERT_TRUE(std::filesystem::exists(renderImage2d::CertificatePath()));
    EXPECT_EQ(renderImage2d::CertificatePath().rfind(Paths::PersistentData(), 0), 0u);
    // Binary mode matters, since the signature holds \r\n and a text stream may translate line
    // ends on some platforms.
    std::ifstream in(renderImage2d::CertificatePath(), std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    // These eight bytes open every PNG file, so the check covers the file type and not the picture
    // in it.
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
}

TEST(CertificatePicture, FillInClearReplacesOnlyTransparentBlack) {
    Texture2D t(2, 1, TextureFormat::RGBA32, false);
    t.SetPixel(0, 0, {0, 0, 0, 0});
    t.SetPixel(1, 0, {0, 0, 0, 0.5f});
    renderImage2d::FillInClear(t, {1, 1, 1, 1});
    EXPECT_EQ(t.GetPixel(0, 0), Color(1, 1, 1, 1));
    EXPECT_EQ(t.GetPixel(1, 0).r, 0.f) << "not transparent: kept";
    // The tolerance is for 8-bit channels: 0.5 has no exact step and comes back as 127/255 or
    // 128/255, about 0.498 or 0.502.
    EXPECT_NEAR(t.GetPixel(1, 0).a, 0.5f, 0.01f);
}

// No key is pressed: the intro has to reach the Loading scene by itself.
TEST_F(DeveloperToolsTest, TheLegacyIntroGoesOnToLoading) {
    Enter(true, "DeveloperIntro");
    EXPECT_TRUE(RunUntilScene("Loading", 1));
}

}  // namespace
