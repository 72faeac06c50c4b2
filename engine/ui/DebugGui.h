#pragma once
// A small immediate-mode interface for developer aids (prototype dialogues, debug buttons).
//
// Nothing persists between frames: a component draws what it wants shown by calling these functions
// from Update (or LateUpdate) every frame, and a button reports true in the frame it is pressed.
//
// Coordinates are screen pixels from the top-left corner, y down (the way such layouts are written);
// the rest of the engine's screen points have their origin at the bottom-left.
//
//   engine::DebugGui::BeginArea({500, 600, 400, 400});
//   engine::DebugGui::Label(question);
//   if (engine::DebugGui::Button(answer)) Accept();
//   engine::DebugGui::EndArea();
//
//   engine::GuiStyle style;  style.fontSize = 13;  style.bold = true;
//   if (engine::DebugGui::Button({x, 140, 195, 38}, "+1 Kill", style)) AddKill();
//
// A press is a primary mouse button or a touch that went down this frame inside the button's rect,
// or a host's PressLabel. Hosts draw Shown() over everything else; the runner's dump lists it.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct GuiStyle {
    int fontSize = 14;
    bool bold = false;
};

class DebugGui {
public:
    enum class Kind { Label, Button };
    struct Item {
        Kind kind = Kind::Label;
        Rect rect;  // top-left origin, y down
        std::string text;
        GuiStyle style;
    };

    // ---- drawn by components, every frame ----
    // At a fixed rect.
    static void Label(const Rect& rect, const std::string& text, const GuiStyle& style = {});
    static bool Button(const Rect& rect, const std::string& text, const GuiStyle& style = {});
    // Laid out top-down inside the current area (the whole screen outside one), one row each, as wide
    // as the area. Areas nest; an EndArea without a BeginArea is ignored.
    static void BeginArea(const Rect& rect);
    static void EndArea();
    static void Label(const std::string& text, const GuiStyle& style = {});
    static bool Button(const std::string& text, const GuiStyle& style = {});

    // Height of a laid-out row for a style, and the gap between rows.
    static float RowHeight(const GuiStyle& style) { return static_cast<float>(style.fontSize) + 10.f; }
    static constexpr float kRowGap = 4.f;

    // ---- read and fed by hosts ----
    // What the last complete frame drew, in drawing order.
    static const std::vector<Item>& Shown();
    // Presses, in the next frame, the button with exactly this text if the last frame drew one (false
    // and nothing pressed otherwise).
    static bool PressLabel(const std::string& text);
};

}  // namespace engine
