#pragma once
// A small interface to test against: a 1920 x 1080 screen, overlay canvases without scaling (so
// canvas units are screen pixels), and elements placed by their screen rectangle.
#include <string>

#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "tests/support/TestWorld.h"

namespace ui_test {

using namespace engine;

class UiWorld : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        savedW_ = Application::screenWidth;
        savedH_ = Application::screenHeight;
        Screen::SetResolution(1920, 1080);
    }
    void TearDown() override {
        TestWorld::TearDown();
        Application::screenWidth = savedW_;
        Application::screenHeight = savedH_;
    }

    static Object* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        Object* o = Object::Create(name);
        o->AddComponent<RectTransform>();
        o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    // An element covering the screen rectangle (x, y, w, h) when its parent covers the screen
    // from the origin (anchored and pivoted at its parent's lower left corner).
    static Object* MakeRect(Object* parent, const std::string& name, float x, float y, float w, float h) {
        Object* o = Object::Create(name, &parent->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors(Vector2(0.f), Vector2(0.f));
        rt->SetPivot(Vector2(0.f));
        rt->SetSizeDelta({w, h});
        rt->SetAnchoredPosition({x, y});
        return o;
    }
    static Object* MakeImage(Object* parent, const std::string& name, float x, float y, float w, float h) {
        Object* o = MakeRect(parent, name, x, y, w, h);
        o->AddComponent<Image>();
        return o;
    }
    // A button with an image and a label child stretched over it.
    static Button* MakeButton(Object* parent, const std::string& name, float x, float y, float w, float h,
                              const std::string& label) {
        Object* o = MakeImage(parent, name, x, y, w, h);
        auto* b = o->AddComponent<Button>();
        Object* l = Object::Create("Text", &o->transform());
        l->AddComponent<RectTransform>()->Stretch();
        auto* t = l->AddComponent<Text>();
        t->text = label;
        t->raycastTarget = false;
        return b;
    }
    static Vector2 Centre(Object* o) { return UI::ScreenRect(*o->GetComponent<RectTransform>()).center(); }

private:
    int savedW_ = 1920, savedH_ = 1080;
};

}  // namespace ui_test
