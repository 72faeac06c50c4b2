#include "app/runner/Driver.h"

#include <set>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Button.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"

namespace ashgrove::driver {

bool Click(const std::string& target, std::string& error) {
    engine::Button* b = engine::UI::FindButtonByLabel(target);
    if (!b) {
        engine::Object* o = engine::Runtime::Get().Find(target);
        if (o) b = o->GetComponent<engine::Button>();
        if (!b && o) {
            if (auto* rt = o->GetComponent<engine::RectTransform>()) {
                engine::UI::Tap(engine::UI::ScreenRect(*rt).center());
                return true;
            }
        }
    }
    // Developer aids draw their buttons through the immediate-mode layer.
    if (!b && engine::DebugGui::PressLabel(target)) return true;
    if (!b) {
        error = "no visible button or object with that label or path";
        return false;
    }
    if (!engine::UI::ClickButton(*b)) {
        error = "the button is covered by another element";
        return false;
    }
    return true;
}

void Tap(float x, float y) { engine::UI::Tap({x, y}); }
void SetAxis(const std::string& name, float x, float y) { engine::TouchControls::SetAxis(name, x, y); }
void ReleaseAxis(const std::string& name) { engine::TouchControls::ReleaseAxis(name); }

namespace {
std::set<engine::KeyCode>& Held() {
    static std::set<engine::KeyCode> h;
    return h;
}
}  // namespace

bool PressKey(const std::string& name, std::string& error) {
    engine::KeyCode k = engine::KeyCodeFromName(name);
    if (k == engine::KeyCode::None) {
        error = "unknown key";
        return false;
    }
    engine::Input::KeyDown(k);
    Held().insert(k);
    return true;
}

void ReleaseKeys() {
    for (auto k : Held()) engine::Input::KeyUp(k);
    Held().clear();
}

bool TextVisible(const std::string& text) {
    for (auto& t : engine::UI::VisibleTexts())
        if (t.shown.find(text) != std::string::npos) return true;
    for (auto& i : engine::DebugGui::Shown())
        if (i.text.find(text) != std::string::npos) return true;
    return false;
}

void DumpScreen(std::ostream& out) {
    out << "panels:\n";
    for (auto& p : engine::UI::VisiblePanels()) out << "  " << p << "\n";
    out << "texts:\n";
    for (auto& t : engine::UI::VisibleTexts()) {
        std::string s = t.shown;
        for (auto& c : s)
            if (c == '\n') c = ' ';
        out << "  \"" << s << "\"  (" << t.path << ")\n";
    }
    const auto& debug = engine::DebugGui::Shown();
    if (!debug.empty()) {
        out << "debug interface:\n";
        for (auto& i : debug)
            out << "  " << (i.kind == engine::DebugGui::Kind::Button ? "button" : "label") << " \"" << i.text << "\"\n";
    }
}

}  // namespace ashgrove::driver
