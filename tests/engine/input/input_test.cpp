/*
 * Feeds reports of keys, mouse buttons, touches and on-screen controls into Input and
 * TouchControls and checks what game code reads back. Key, mouse, touch and button reports are
 * read after the next Step, which also moves the one-frame down and up edges along, while values
 * given to SetAxis can be read at once. A press and release that arrive before the same frame are
 * spread over two frames, so neither edge is lost. The state is global, so a check that needs a
 * clean start resets the runtime first.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/TouchControls.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace engine;

class InputTest : public testing_support::TestWorld {};

// Packs the three key queries into one string: D for the down edge, H for held, U for the up edge,
// and a dash for each that is false. A fresh press reads "DH-".
std::string KeyState(KeyCode k) {
    return std::string(Input::GetKeyDown(k) ? "D" : "-") + (Input::GetKey(k) ? "H" : "-") +
           (Input::GetKeyUp(k) ? "U" : "-");
}

TEST_F(InputTest, KeyEdgesLastOneFrame) {
    struct Frame {
        std::vector<std::pair<KeyCode, bool>> before;  // reported by the host before the frame
        const char* state;                             // of KeyCode::J after the frame
    };
    const std::vector<Frame> frames = {
        {{}, "---"},
        {{{KeyCode::J, true}}, "DH-"},
        {{}, "-H-"},
        {{{KeyCode::J, true}}, "-H-"},  // a repeated report is no new press
        {{{KeyCode::J, false}}, "--U"},
        {{}, "---"},
        // Down and up before one frame: held for that frame, released in the next.
        {{{KeyCode::J, true}, {KeyCode::J, false}}, "DH-"},
        {{}, "--U"},
        {{}, "---"},
    };
    // The frames build on each other: the key state left by one row is the starting point of the
    // next, so rows cannot be reordered freely.
    for (size_t i = 0; i < frames.size(); ++i) {
        for (auto& [k, down] : frames[i].before) down ? Input::KeyDown(k) : Input::KeyUp(k);
        Step();
        EXPECT_EQ(KeyState(KeyCode::J), frames[i].state) << "frame " << i;
        // K is never reported, so a change here would mean that one key's report leaks into
        // another.
        EXPECT_EQ(KeyState(KeyCode::K), "---") << "frame " << i;
    }
}

TEST_F(InputTest, PressKeyAndAnyKey) {
    // PressKey stands for a press and its release together, which is why F5 reads as released
    // after the second Step with no KeyUp in between. The mouse button has no such release and
    // stays held.
    Input::PressKey(KeyCode::F5);
    Input::MouseButtonDown(1);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F5));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::F5));
    // The held mouse button is no new press, so it counts for anyKey but not for anyKeyDown.
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_TRUE(Input::anyKey()) << "the mouse button is still held";
    Input::MouseButtonUp(1);
    Step();
    EXPECT_FALSE(Input::anyKey());
    EXPECT_FALSE(Input::GetMouseButton(7));  // out of range reads as up
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
}

TEST_F(InputTest, KeyNamesRoundTrip) {
    for (KeyCode k : {KeyCode::A, KeyCode::Alpha0, KeyCode::Keypad2, KeyCode::F5, KeyCode::Space, KeyCode::Escape,
                      KeyCode::Return, KeyCode::Tab, KeyCode::UpArrow, KeyCode::RightArrow})
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k);
    // A name that matches no key gives None.
    EXPECT_EQ(KeyCodeFromName("NoSuchKey"), KeyCode::None);
    EXPECT_EQ(KeyCodeFromName(""), KeyCode::None);
}

TEST_F(InputTest, TouchPhasesAcrossFrames) {
    Input::TouchDown(0, {100, 100});
    Input::TouchDown(1, {500, 500});
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::TouchMove(0, {110, 100});
    // Both moves fall into one frame, so the delta is taken from the last frame's position: (130,
    // 105) - (100, 100) = (30, 5).
    Input::TouchMove(0, {130, 105});
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, 5));
    // Finger 1 sent no report in this frame, which makes it Stationary.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    Input::TouchUp(0, {130, 105});
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch stays listed for the one frame that reports its end. After this Step it is
    // gone and finger 1 moves to index 0, so an index is not a finger id.
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    // The default touch has the same id as a real finger 0, so the id alone does not tell whether
    // an index was valid.
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range gives a default touch";
    // A quick tap is seen as a touch that began, then as one that ended.
    Input::TouchDown(2, {10, 10});
    Input::TouchUp(2, {10, 10});
    Step();
    // Finger 1 is still down at index 0, so the new finger 2 is found at index 1.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Step();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
}

// Pins both limits of a tap. 15 frames are 15/60 = 0.25 s and still count, 16 do not. A move by
// (6, 8) is 10 pixels long and still counts, one of 11 does not.
TEST_F(InputTest, ShortTapGesture) {
    struct Case {
        const char* name;
        int holdFrames;  // frames between down and up, at 1/60 s
        Vector2 moveTo;
        bool tap;
    } cases[] = {
        {"quick and still", 1, {200, 200}, true}, {"a quarter second", 15, {200, 200}, true},
        {"held too long", 16, {200, 200}, false}, {"moved ten pixels", 3, {206, 208}, true},
        {"moved too far", 3, {211, 200}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        std::vector<Vector2> taps;
        // The handler refers to this iteration's taps, so it must not be called once the iteration
        // is over.
        Input::onShortTap.Add([&](Vector2 p) { taps.push_back(p); });
        Input::TouchDown(0, {200, 200});
        Step();
        // One Step has already passed since the touch went down, so the loop starts at 1 to make
        // holdFrames steps in all.
        for (int i = 1; i < c.holdFrames; ++i) Step();
        Input::TouchMove(0, c.moveTo);
        // The finger is lifted where it landed, so the 11 pixel case fails only if the move on the
        // way counts, not just the end point.
        Input::TouchUp(0, {200, 200});
        Step();
        ASSERT_EQ(taps.size(), c.tap ? 1u : 0u);
    }
}

TEST_F(InputTest, TouchAxesSwitchedOffReadZero) {
    TouchControls::SetAxis("Joystick", 0.5f, -0.75f);
    EXPECT_EQ(TouchControls::GetAxes("Joystick"), Vector2(0.5f, -0.75f));
    // The second argument picks the axis: true is horizontal, false is vertical.
    TouchControls::SetAxisEnabled("Joystick", true, false);
    EXPECT_EQ(TouchControls::GetHorizontal("Joystick"), 0.f);
    EXPECT_EQ(TouchControls::GetVertical("Joystick"), -0.75f);
    TouchControls::SetAxisEnabled("Joystick", false, false);
    EXPECT_EQ(TouchControls::GetAxes("Joystick"), Vector2(0.f));
    // No new SetAxis is needed to get the values back, because a switch hides the stored position
    // without erasing it.
    TouchControls::SetAllEnabled("Joystick", true);
    EXPECT_EQ(TouchControls::GetAxes("Joystick"), Vector2(0.5f, -0.75f));
    TouchControls::SetEnabled("Joystick", false);
    EXPECT_EQ(TouchControls::GetAxes("Joystick"), Vector2(0.f));
    EXPECT_TRUE(TouchControls::IsAxisEnabled("Joystick", true)) << "the control is off, its axes keep their switches";
    TouchControls::SetEnabled("Joystick", true);

    // The camera's "Touchpad1" is the touch pad the menus switch as "Touchpad"; its drags are raw.
    TouchControls::SetAxis("Touchpad", 40.f, -3.f);
    EXPECT_EQ(TouchControls::GetAxes("Touchpad1"), Vector2(40.f, -3.f));
    TouchControls::SetAllEnabled("Touchpad", false);
    // Switching under one name must show under the other, as both lead to the same pad.
    EXPECT_EQ(TouchControls::GetAxes("Touchpad1"), Vector2(0.f));
    EXPECT_FALSE(TouchControls::IsEnabled("Touchpad1"));

    // The joystick stays within [-1, 1]; an unknown control reads nothing.
    TouchControls::SetAxis("Joystick", 3.f, -2.f);
    EXPECT_EQ(TouchControls::GetAxes("Joystick"), Vector2(1.f, -1.f));
    EXPECT_EQ(TouchControls::GetAxes("NoSuchPad"), Vector2(0.f));
    // A name that was never switched off counts as enabled, even if no such control exists.
    EXPECT_TRUE(TouchControls::IsEnabled("NoSuchPad"));

    // The reset has to clear the stored positions and also turn the pad, switched off above, back
    // on.
    rt().Reset();
    EXPECT_EQ(TouchControls::GetAxes("Joystick"), Vector2(0.f));
    EXPECT_TRUE(TouchControls::IsEnabled("Touchpad"));
}

TEST_F(InputTest, HeldAxisReturnsToRestAfterItsTime) {
    // The last argument is the hold time: 0.5 s at 60 frames per second is 30 frames. The loop
    // runs for 60, so it would also notice a hold that lasts too long.
    TouchControls::HoldAxis("Joystick", 0.f, 1.f, 0.5f);
    int held = 0;
    for (int i = 0; i < 60; ++i) {
        Step();
        if (TouchControls::GetVertical("Joystick") == 1.f) ++held;
    }
    EXPECT_EQ(held, 30);
    EXPECT_EQ(TouchControls::GetVertical("Joystick"), 0.f);
}

TEST_F(InputTest, OnScreenButtonEdges) {
    TouchControls::PressButton("btnKalkanTut");
    Step();
    EXPECT_TRUE(TouchControls::GetButtonDown("btnKalkanTut"));
    EXPECT_TRUE(TouchControls::GetButton("btnKalkanTut"));
    Step();
    EXPECT_FALSE(TouchControls::GetButtonDown("btnKalkanTut"));
    EXPECT_TRUE(TouchControls::GetButton("btnKalkanTut"));
    // The release shows only after the next Step, as an up edge that lasts for that one frame.
    TouchControls::ReleaseButton("btnKalkanTut");
    Step();
    EXPECT_TRUE(TouchControls::GetButtonUp("btnKalkanTut"));
    EXPECT_FALSE(TouchControls::GetButton("btnKalkanTut"));
    Step();
    EXPECT_FALSE(TouchControls::GetButtonUp("btnKalkanTut"));
    // A tap is held for one frame and released in the next.
    TouchControls::TapButton("btnKalkanTut");
    Step();
    EXPECT_TRUE(TouchControls::GetButtonDown("btnKalkanTut"));
    EXPECT_FALSE(TouchControls::GetButtonUp("btnKalkanTut"));
    Step();
    EXPECT_TRUE(TouchControls::GetButtonUp("btnKalkanTut"));
    // A button that was never reported reads as up.
    EXPECT_FALSE(TouchControls::GetButton("NoSuchButton"));
}

}  // namespace
