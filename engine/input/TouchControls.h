#pragma once
// The on-screen touch controls, read by name: "Joystick" (movement), "Touchpad" (camera drag) and
// any other name the content gives a control.
//
// Each control has a horizontal and a vertical axis. The joystick and other controls report values
// in [-1, 1] (larger values are clamped); the touch pads report the raw drag of the frame in
// pixels, which can be well beyond 1 — the game clamps what it reads (the camera keeps "Touchpad1"
// within ±15 itself).
//
// "Touchpad1" is another name of the control "Touchpad": the camera reads it while the menus switch
// "Touchpad" off and on, and both must mean the one touch pad on the screen.
//
// A control can be switched off as a whole and each of its axes on its own; an axis reads 0 while
// either is off. Unknown names read 0 and are never an error. Named on-screen buttons report held,
// pressed this frame and released this frame; their presses and releases, like the keyboard's, are
// applied in the input phase of the next frame.
#include <string>

#include "engine/core/Math.h"

namespace engine {

class TouchControls {
public:
    // ---- read by the game ----
    static float GetHorizontal(const std::string& control);
    static float GetVertical(const std::string& control);
    static Vector2 GetAxes(const std::string& control);
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonUp(const std::string& name);

    // ---- switched by the game ----
    static void SetEnabled(const std::string& control, bool on);
    static bool IsEnabled(const std::string& control);
    static void SetAxisEnabled(const std::string& control, bool horizontal, bool on);
    static bool IsAxisEnabled(const std::string& control, bool horizontal);
    // Both axes and the control itself (what the menus do when they open and close).
    static void SetAllEnabled(const std::string& control, bool on);

    // ---- fed by the host ----
    // Holds the values until they are set again (a thumb resting on the joystick).
    static void SetAxis(const std::string& control, float x, float y);
    // Holds the values for `seconds` of real time, then returns the axes to 0 (scripts).
    static void HoldAxis(const std::string& control, float x, float y, float seconds);
    static void ReleaseAxis(const std::string& control);
    static void PressButton(const std::string& name);
    static void ReleaseButton(const std::string& name);
    static void TapButton(const std::string& name);  // press, release a frame later

    // The name a control is kept under ("Touchpad1" -> "Touchpad").
    static std::string CanonicalName(const std::string& control);
    // True for controls that report raw per-frame drags rather than [-1, 1].
    static bool IsTouchpad(const std::string& control);
};

}  // namespace engine
