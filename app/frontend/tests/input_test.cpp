// Keyboard and mouse turned into journal lines, and what those lines do to the game.
#include <gtest/gtest.h>

#include "app/frontend/InputMap.h"
#include "app/runner/Script.h"
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/input/TouchControls.h"
#include "engine/store/Files.h"
#include "engine/store/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using ashgrove::frontend::InputMap;
using Lines = std::vector<std::string>;

namespace {

// Fixture without a window: tests feed key and mouse events to the map and compare the lines it
// writes to out_. Where the effect matters too, Apply carries the lines out in the world, and the
// test looks at touches, axes or clicks.
class InputMapping : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Screen();
    }
    // Puts the screen's centre at (500, 250), from which the button positions in the expected
    // lines follow.
    static void Screen() { Application::screenWidth = 1000, Application::screenHeight = 500; }
    // Carries the lines out, as the front end does before a frame, and runs the frame.
    void Apply(Lines& lines) {
        for (const std::string& l : lines) {
            std::string error;
            // On a refused line the assertion leaves Apply at once, with the lines kept and no
            // frame run.
            ASSERT_TRUE(ashgrove::ExecuteInstant(l, error)) << l << ": " << error;
        }
        lines.clear();
        Step();
    }
    // A canvas one unit to the pixel with a button at `at` (from the screen's centre).
    Button* MakeButton(const std::string& name, Vector2 at) {
        // The canvas is made with the first button and shared by later ones, so a button made
        // later lies over an earlier one at the same place.
        if (!canvas_) {
            canvas_ = Object::Create("HUD");
            canvas_->AddComponent<RectTransform>();
            canvas_->AddComponent<Canvas>();
            canvas_->AddComponent<CanvasScaler>()->uiScaleMode = ScaleMode::ConstantPixelSize;
        }
        Object* o = Object::Create(name, &canvas_->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetSizeDelta({100, 50});
        rt->SetAnchoredPosition(at);
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->onClick.AddListener([this] { ++clicks_; });
        // Runs a frame so that the button is laid out before the map looks for it on the screen.
        Step();
        return b;
    }

    // Remembers held keys, fingers and the drag between calls, so the order of events in a test
    // matters.
    InputMap map_;
    Lines out_;
    Object* canvas_ = nullptr;
    int clicks_ = 0;
};

TEST_F(InputMapping, MovementKeysHoldTheJoystickAndStillReachTheGame) {
    map_.KeyDown(KeyCode::W, out_);
    EXPECT_EQ(out_, (Lines{"hold Joystick 0 1", "keydown W"}));
    out_.clear();
    map_.KeyDown(KeyCode::RightArrow, out_);
    // Up and right add to (1, 1), of length 1.414; divided by that length, both parts become
    // 0.7071.
    EXPECT_EQ(out_, (Lines{"hold Joystick 0.7071 0.7071", "keydown RightArrow"}));
    Apply(out_);
    Vector2 v = TouchControls::GetAxes("Joystick");
    EXPECT_NEAR(glm::length(v), 1.f, 1e-3f) << "a diagonal is as fast as a straight line";
    map_.KeyUp(KeyCode::W, out_);
    // On release the key's own line comes first and the joystick follows; on a press it is the
    // other way round.
    EXPECT_EQ(out_, (Lines{"keyup W", "hold Joystick 1 0"}));
    out_.clear();
    map_.KeyDown(KeyCode::LeftArrow, out_);  // left and right together cancel
    // Opposite keys add to zero, which lets go of the joystick instead of holding it at 0 0.
    // Letting go of one of them brings the other's direction back.
    EXPECT_EQ(out_, (Lines{"release Joystick", "keydown LeftArrow"}));
    out_.clear();
    map_.KeyUp(KeyCode::LeftArrow, out_);
    map_.KeyUp(KeyCode::RightArrow, out_);
    EXPECT_EQ(out_, (Lines{"keyup LeftArrow", "hold Joystick 1 0", "keyup RightArrow", "release Joystick"}));
}

TEST_F(InputMapping, AHudKeyPressesItsButtonWithAFingerOfItsOwnWhileHeld) {
    MakeButton("TemelSaldiriButton", {200, -100});  // centre at (700, 150)
    MakeButton("BtnZipla", {-200, 0});              // centre at (300, 250)
    map_.KeyDown(KeyCode::K, out_);
    map_.KeyDown(KeyCode::Space, out_);
    // Fingers are numbered from 1 in the order of the presses, as 0 belongs to the left mouse
    // button. No keydown line is written, since the button has taken the key.
    EXPECT_EQ(out_, (Lines{"down 700 150 1", "down 300 250 2"}));
    Apply(out_);
    EXPECT_EQ(clicks_, 0) << "held, not yet released";
    EXPECT_EQ(Input::touchCount(), 2);
    map_.KeyUp(KeyCode::K, out_);
    map_.KeyUp(KeyCode::Space, out_);
    EXPECT_EQ(out_, (Lines{"up 700 150 1", "up 300 250 2"}));
    Apply(out_);
    EXPECT_EQ(clicks_, 2);
}

TEST_F(InputMapping, EveryHudKeyNamesAButtonOfTheShippedHud) {
    std::string hud;
    ASSERT_TRUE(Files::ReadAll(Paths::Content() + "/templates/shell/InterfaceRealm.json", hud));
    for (const auto& k : ashgrove::frontend::HudKeys()) {
        // One name from the key's list is enough. The file is searched as plain text, so the match
        // depends on the spacing between "name" and its value.
        bool found = false;
        for (const std::string& name : k.buttons)
            found = found || hud.find("\"name\": \"" + name + "\"") != std::string::npos;
        EXPECT_TRUE(found) << "the " << k.action << " key names no button of the HUD";
    }
}

TEST_F(InputMapping, AHudKeyWhoseButtonIsMissingOrCoveredIsAKey) {
    map_.KeyDown(KeyCode::K, out_);
    map_.KeyUp(KeyCode::K, out_);
    EXPECT_EQ(out_, (Lines{"keydown K", "keyup K"})) << "no such button";
    out_.clear();

    Button* attack = MakeButton("TemelSaldiriButton", {0, 0});
    MakeButton("Cover", {0, 0});  // a later sibling lies over it
    map_.KeyDown(KeyCode::K, out_);
    EXPECT_EQ(out_, (Lines{"keydown K"}));
    out_.clear();
    // Lets go of K so that the next press counts as a new one; the lines of this release are not
    // what is tested.
    map_.KeyUp(KeyCode::K, out_);
    out_.clear();

    // With the cover gone, being inactive is the one reason left for the button not to take the
    // key.
    Destroy(Runtime::Get().Find("HUD/Cover"));
    Step();
    attack->gameObject()->SetActive(false);
    map_.KeyDown(KeyCode::K, out_);
    EXPECT_EQ(out_, (Lines{"keydown K"})) << "an inactive button is not on screen";
}

TEST_F(InputMapping, TheLeftButtonIsFingerZeroAndMovesOncePerFrame) {
    MakeButton("Play", {0, 0});
    map_.MouseDown(1, {500.3f, 249.6f}, out_);
    map_.MouseMove({505, 250}, {4.7f, 0.4f}, out_);
    map_.MouseMove({510, 251}, {5, 1}, out_);
    map_.BeforeFrame(out_);
    map_.BeforeFrame(out_);  // no movement since: nothing more
    // Positions are rounded to whole pixels, 500.3 and 249.6 to 500 and 250. The two moves become
    // one line with the last position, written by BeforeFrame and not by MouseMove.
    EXPECT_EQ(out_, (Lines{"down 500 250", "move 510 251"}));
    Apply(out_);
    map_.MouseUp(1, {510, 251}, out_);
    EXPECT_EQ(out_, (Lines{"up 510 251"}));
    Apply(out_);
    EXPECT_EQ(clicks_, 1);

    map_.blockPointer = true;  // an ad covers the screen
    map_.MouseDown(1, {500, 250}, out_);
    map_.MouseUp(1, {500, 250}, out_);
    EXPECT_TRUE(out_.empty());
}

TEST_F(InputMapping, ARightDragIsTheFramesMovementOnTheTouchPad) {
    map_.MouseDown(3, {100, 100}, out_);
    map_.MouseMove({103, 104}, {3, 4}, out_);
    map_.MouseMove({104.6f, 104}, {1.6f, 0}, out_);
    map_.BeforeFrame(out_);
    // The movements of the frame are summed and then rounded: 3 + 1.6 = 4.6 gives 5, and the -0.4
    // left over goes to the next frame.
    EXPECT_EQ(out_, (Lines{"hold Touchpad1 5 4"}));
    Apply(out_);
    EXPECT_EQ(TouchControls::GetAxes("Touchpad1"), Vector2(5, 4));
    map_.BeforeFrame(out_);  // still, but what was below a pixel is carried: -0.4 rounds to 0
    map_.BeforeFrame(out_);
    // A hold stays in force until changed, so a still frame has to write zero once; the second
    // still frame adds nothing.
    EXPECT_EQ(out_, (Lines{"hold Touchpad1 0 0"}));
    out_.clear();
    map_.MouseUp(3, {104, 104}, out_);
    EXPECT_EQ(out_, (Lines{"release Touchpad1"}));
}

TEST_F(InputMapping, LosingTheKeyboardLetsGoOfEverything) {
    MakeButton("TemelSaldiriButton", {0, 0});
    map_.KeyDown(KeyCode::A, out_);
    map_.KeyDown(KeyCode::K, out_);
    map_.MouseDown(1, {10, 10}, out_);
    map_.MouseDown(3, {10, 10}, out_);
    out_.clear();
    map_.ReleaseAll(out_);
    // The button's finger goes up first, then the key, the joystick and the left mouse button. The
    // right button was down too, but without movement the touch pad was never held, so it has no
    // line.
    EXPECT_EQ(out_, (Lines{"up 500 250 1", "keyup A", "release Joystick", "up 10 10"}));
}

}  // namespace
