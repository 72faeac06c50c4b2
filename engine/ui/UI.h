#pragma once
// The interface's side of the frame, and what the host, the headless runner and tests use.
//
// The host reports pointers (fingers 0, 1, ... or the mouse as -1) in screen pixels, origin
// bottom-left; they are queued and dispatched in the input phase of the next frame:
//   - down: the element under the pointer takes the press (PointerDown), the pointer enters it;
//   - move: past the drag threshold (10 px) the press turns into a drag (BeginDrag, then Drag on
//     every move) of the nearest object that handles drags; a press handed to a drag on another
//     object is released without a click;
//   - up: PointerUp to the pressed object; PointerClick when the pointer is released over the
//     object it pressed; while dragging, Drop on the element under the pointer, then EndDrag.
//     A finger leaves (PointerExit) when it lifts; the mouse keeps hovering.
// The element under a pointer is found through the active canvases, topmost first (sorting order,
// then hierarchy: later siblings on top), among enabled graphics with raycastTarget whose canvas
// groups block raycasts, inside their masks, and whose raycast filters accept the point. Camera
// and world-space canvases are hit along the ray of their camera (a world-space canvas without a
// camera of its own is seen through the main camera; without any camera it is not hit).
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Object;
class RectTransform;
class Button;
class Text;
class Graphic;
class Canvas;

struct RaycastResult {
    Object* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    int depth = 0;  // draw order within its canvas
};

struct VisibleText {
    Text* text = nullptr;
    std::string shown;  // the text without markup
    std::string path;   // scene path of its object
    Rect screenRect;
};

class UI {
public:
    // The least alpha that still shows: below half a step of an 8-bit channel a fade draws
    // nothing, however long its tail (an eased fade may never reach 0 exactly).
    static constexpr float kLeastVisibleAlpha = 0.5f / 255.f;
    static bool Shows(float alpha) { return alpha >= kLeastVisibleAlpha; }

    // ---- host input ----
    // Fingers (ids 0 and up) also appear in Input::touches; the mouse (-1) does not.
    static void PointerDown(int pointerId, Vector2 screenPos);
    static void PointerMove(int pointerId, Vector2 screenPos);
    static void PointerUp(int pointerId, Vector2 screenPos);
    // Down and up at one point (finger 0 unless given).
    static void Tap(Vector2 screenPos, int pointerId = 0);
    // Down at `from`, moves in `steps` equal steps to `to`, up there (all dispatched next frame).
    static void Drag(Vector2 from, Vector2 to, int steps = 4, int pointerId = 0);

    static inline float dragThreshold = 10.f;  // pixels; an EventSystem's pixelDragThreshold wins

    // ---- queries ----
    // The topmost element under a screen point, or null.
    static Object* Raycast(Vector2 screenPos);
    // Every element under the point, topmost first.
    static void RaycastAll(Vector2 screenPos, std::vector<RaycastResult>& results);
    // Whether that pointer (or any pointer, with -2) is over an element that catches pointers.
    static bool IsPointerOverUI(int pointerId = -2);
    static bool IsPointOverUI(Vector2 screenPos) { return Raycast(screenPos) != nullptr; }

    // The screen rectangle an element covers.
    static Rect ScreenRect(RectTransform& rect);
    // Active, under enabled canvases that are drawn on the screen (overlays, and camera or world
    // canvases with a camera), not faded out by its canvas groups, and (with a rectangle) at
    // least partly on the screen, in front of the camera and inside its masks.
    static bool IsVisible(const Object* object);
    // Texts a player can read now: active and enabled, on enabled canvases, group alpha above 0,
    // colour not transparent, not empty, and on the screen. Topmost canvas first, then in drawing
    // order.
    static std::vector<VisibleText> VisibleTexts();
    // Scene paths of visible objects near the top of each canvas that hold other elements (at most
    // `maxDepth` levels below the canvas): what a dump lists as the open panels.
    static std::vector<std::string> VisiblePanels(int maxDepth = 2);

    // ---- the headless runner ----
    // A visible, interactable button whose label (a Text on it or below it) reads `label` once
    // the markup is removed: an exact match first, else one that matches once both are trimmed.
    // Among several, one whose centre is not covered by another element is preferred.
    static Button* FindButtonByLabel(const std::string& label);
    // Taps the centre of the button when nothing covers it there; false (and no tap) otherwise.
    static bool ClickButton(Button& button);

    // The selected object (the last interactable control pressed), as EventSystem reports it.
    static Object* SelectedObject();
    static void SetSelectedObject(Object* o);

    // Registers the interface with the frame loop (canvases and the input calls do it).
    static void EnsureSystem();
};

}  // namespace engine
