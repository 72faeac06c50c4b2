#pragma once
// Keyboard, mouse buttons and raw touches as the game reads them, fed by the host.
//
// The host (desktop front end, headless runner, tests) reports key, button and touch changes at any
// time; they are applied in the input phase of the next frame, so "down this frame" and "up this
// frame" hold for exactly one frame. A key, button or touch changes state at most once per frame: a
// release reported in the same frame as its press is applied in the following frame, so a quick
// tap is still seen as held for one frame and no edge is lost.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

// clang-format off
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space, Escape, Return, Tab, Backspace,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift,
    Count
};
// clang-format on

// "A", "Alpha1", "Keypad2", "F5", "Space", "Escape", "Return", "UpArrow", ... (None when unknown).
KeyCode KeyCodeFromName(std::string_view name);
const char* KeyCodeName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.f};       // screen pixels, origin bottom-left
    Vector2 deltaPosition{0.f};  // movement since the previous frame
    Vector2 startPosition{0.f};
    TouchPhase phase = TouchPhase::Began;
    float deltaTime = 0.f;  // real time since the touch last changed
};

class Input {
public:
    // ---- read by the game ----
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);    // went up this frame
    static bool anyKey();                 // any key or mouse button held
    static bool anyKeyDown();             // any key or mouse button went down this frame

    static bool GetMouseButton(int button);  // 0 primary, 1 secondary, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static Vector2 mousePositionDelta();  // movement since the previous frame

    static int touchCount();
    // Out of range gives a default touch (and no failure).
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // A short tap anywhere on the screen: a touch that went down and up within kTapMaxSeconds of
    // real time and never strayed more than kTapMaxDistance pixels from where it went down.
    static inline Event<Vector2> onShortTap;
    static constexpr float kTapMaxSeconds = 0.25f;
    static constexpr float kTapMaxDistance = 10.f;

    // ---- fed by the host ----
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    static void PressKey(KeyCode key);  // down, then up a frame later
    static void MouseButtonDown(int button);
    static void MouseButtonUp(int button);
    static void MouseMove(Vector2 screenPosition);
    static void TouchDown(int fingerId, Vector2 screenPosition);
    static void TouchMove(int fingerId, Vector2 screenPosition);
    static void TouchUp(int fingerId, Vector2 screenPosition);
    static void TouchCancel(int fingerId);
};

}  // namespace engine
