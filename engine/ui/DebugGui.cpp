/*
 * Collects the labels and buttons drawn during a frame and publishes them as a finished list when
 * the frame ends. One shared system holds both lists, the stack of open areas and the label
 * presses. A host's press is checked against the shown list, waits as pending, moves to the
 * pressed list at the next OnInput and is consumed by a button with that text. Real pointers are
 * tested as soon as a button is drawn.
 */
#include "engine/ui/DebugGui.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Screen.h"

namespace engine {
namespace {

struct Area {
    Rect rect;
    float cursorY = 0.f;  // top of the next row, relative to the area
};

class DebugGuiSystem final : public System {
public:
    void Ensure() { Runtime::Get().AddSystem(this); }

    // A frame ends: what it drew becomes what is shown until the next one ends.
    void OnEndOfFrame() override {
        // Swapping hands over the finished list without copying; the older one is then emptied for
        // the next frame.
        shown_.swap(drawing_);
        drawing_.clear();
        // Areas left open are dropped here, so a missing EndArea cannot shift the rows of the next
        // frame.
        areas_.clear();
        screenCursor_ = 0.f;
        // A press whose button was not drawn this frame expires rather than firing later.
        pressedLabels_.clear();
    }

    // A frame begins: the hosts' label presses since the last one apply to it.
    void OnInput() override {
        pressedLabels_.swap(pendingLabels_);
        pendingLabels_.clear();
    }

    void OnReset() override {
        shown_.clear();
        drawing_.clear();
        areas_.clear();
        screenCursor_ = 0.f;
        pressedLabels_.clear();
        pendingLabels_.clear();
    }

    // Advances the cursor of the innermost area, or that of the screen when none is open. At font
    // size 14 a row is 24 high, so the next one starts 28 lower.
    Rect NextRow(const GuiStyle& style) {
        float h = DebugGui::RowHeight(style);
        if (areas_.empty()) {
            Rect r{0.f, screenCursor_, static_cast<float>(Screen::width()), h};
            screenCursor_ += h + DebugGui::kRowGap;
            return r;
        }
        Area& a = areas_.back();
        Rect r{a.rect.x, a.rect.y + a.cursorY, a.rect.width, h};
        a.cursorY += h + DebugGui::kRowGap;
        return r;
    }

    // Whether a pointer went down inside the rect this frame, or a host pressed this label.
    bool Pressed(const Rect& r, const std::string& text) {
        auto it = std::find(pressedLabels_.begin(), pressedLabels_.end(), text);
        if (it != pressedLabels_.end()) {
            // Removing the entry lets one press trigger one button, even if several share the
            // text.
            pressedLabels_.erase(it);
            return true;
        }
        auto inside = [&](Vector2 bottomLeftOrigin) {
            // Input counts y from the bottom while rects count from the top: on a 1080 high
            // screen, y = 1000 becomes 80. The edges count as inside.
            Vector2 p{bottomLeftOrigin.x, static_cast<float>(Screen::height()) - bottomLeftOrigin.y};
            return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
        };
        if (Input::GetMouseButtonDown(0) && inside(Input::mousePosition())) return true;
        for (const Touch& t : Input::touches())
            if (t.phase == TouchPhase::Began && inside(t.position)) return true;
        return false;
    }

    std::vector<DebugGui::Item> shown_, drawing_;
    std::vector<Area> areas_;
    std::vector<std::string> pressedLabels_, pendingLabels_;
    float screenCursor_ = 0.f;
};

DebugGuiSystem& Sys() {
    static DebugGuiSystem s;
    // Registering on access means that no separate start-up call is needed before drawing.
    s.Ensure();
    return s;
}

}  // namespace

void DebugGui::Label(const Rect& rect, const std::string& text, const GuiStyle& style) {
    Sys().drawing_.push_back({Kind::Label, rect, text, style});
}

bool DebugGui::Button(const Rect& rect, const std::string& text, const GuiStyle& style) {
    DebugGuiSystem& s = Sys();
    s.drawing_.push_back({Kind::Button, rect, text, style});
    return s.Pressed(rect, text);
}

// The rect is in screen pixels even for a nested area, and opening one does not advance the
// enclosing area's cursor.
void DebugGui::BeginArea(const Rect& rect) { Sys().areas_.push_back({rect, 0.f}); }

void DebugGui::EndArea() {
    DebugGuiSystem& s = Sys();
    if (!s.areas_.empty()) s.areas_.pop_back();
}

void DebugGui::Label(const std::string& text, const GuiStyle& style) { Label(Sys().NextRow(style), text, style); }

bool DebugGui::Button(const std::string& text, const GuiStyle& style) {
    // The row is claimed first, then drawn through the fixed-rect version, so both kinds share
    // recording and press handling.
    return Button(Sys().NextRow(style), text, style);
}

const std::vector<DebugGui::Item>& DebugGui::Shown() { return Sys().shown_; }

bool DebugGui::PressLabel(const std::string& text) {
    DebugGuiSystem& s = Sys();
    // Looks at the last finished frame, since the current one may be only partly drawn. Labels
    // with the same text do not count.
    bool drawn = std::any_of(s.shown_.begin(), s.shown_.end(),
                             [&](const Item& i) { return i.kind == Kind::Button && i.text == text; });
    if (drawn) s.pendingLabels_.push_back(text);
    return drawn;
}

}  // namespace engine
