#pragma once
// Keyboard and mouse as a phone's touch screen, expressed as input-journal lines (see
// app/runner/Script.h) that the front end carries out and records, so a recording replays exactly:
//   - the left mouse button is finger 0 on the interface: "down", "move" (once a frame), "up";
//   - a right-button drag is the camera's touch pad: "hold Touchpad1 dx dy" with the frame's
//     movement in pixels, "release Touchpad1" when the button goes up;
//   - W A S D and the arrow keys hold the "Joystick" ("hold Joystick x y", "release Joystick");
//   - the keys of the HUD map press their button with a finger of their own while they are held,
//     when the button is on screen and nothing covers it; otherwise, like every other key, they
//     reach the game as keys ("keydown", "keyup").
// Positions are screen pixels, origin bottom-left.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace ashgrove::frontend {

// A HUD button a key presses: the objects tried, by name, path or label, in order.
struct HudKey {
    engine::KeyCode key;
    const char* action;
    std::vector<std::string> buttons;
};
const std::vector<HudKey>& HudKeys();

class InputMap {
public:
    void MouseDown(int button, engine::Vector2 position, std::vector<std::string>& out);
    void MouseUp(int button, engine::Vector2 position, std::vector<std::string>& out);
    // The pointer moved to `position`, by `delta` (y up).
    void MouseMove(engine::Vector2 position, engine::Vector2 delta, std::vector<std::string>& out);
    void KeyDown(engine::KeyCode key, std::vector<std::string>& out);
    void KeyUp(engine::KeyCode key, std::vector<std::string>& out);
    // Once before every frame: the pointer's latest place and the touch pad's movement.
    void BeforeFrame(std::vector<std::string>& out);
    // Lets go of everything held (the window lost the keyboard).
    void ReleaseAll(std::vector<std::string>& out);

    // While set (an ad covers the screen), new presses of the left button do not reach the game.
    bool blockPointer = false;

private:
    struct HeldKey {
        engine::KeyCode key;
        int finger;  // 0: sent to the game as a key
        engine::Vector2 at;
    };
    void Joystick(std::vector<std::string>& out);
    bool PressHud(const HudKey& k, std::vector<std::string>& out);

    bool leftDown_ = false;
    engine::Vector2 pointer_{0.f}, sentPointer_{0.f};
    bool rightDown_ = false;
    engine::Vector2 drag_{0.f}, sentDrag_{0.f};
    bool dragSent_ = false;
    int up_ = 0, down_ = 0, left_ = 0, right_ = 0;
    engine::Vector2 stick_{0.f};
    std::vector<HeldKey> held_;
};

// "down 12 34", "hold Joystick 0.7071 0.7071" and the like.
std::string PointLine(const char* command, engine::Vector2 p, int finger);
std::string HoldLine(const char* control, engine::Vector2 v);

}  // namespace ashgrove::frontend
