/*
 * Shared fixture for the tutorial tests. SetUp() builds a canvas with one button, the overlay and
 * a manager that knows the button as "Btn"; tests then start steps made by Step(), or call the
 * overlay directly, and read the outcome through the accessors and HitAt().
 */
#pragma once
// A small interface for the tutorial: a 1920 x 1080 screen whose canvas units are pixels, the
// shipped overlay, a tutorial manager driving it, and elements to point at.
#include <memory>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventTrigger.h"
#include "game/Tutorial/TutorialManager.h"
#include "game/Tutorial/TutorialMaskClickFilter.h"
#include "game/Tutorial/TutorialOverlayUI.h"
#include "game/Tutorial/TutorialStep.h"
#include "tests/engine/ui/UiTestWorld.h"
#include "tests/support/TutorialProgress.h"

namespace tutorial_test {

using namespace engine;

class TutorialWorld : public ui_test::UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        // Clears stored progress before the manager exists, so that no test depends on what an
        // earlier one completed.
        testing_support::ForgetTutorial();
        ASSERT_TRUE(Content::Install());
        canvas = MakeCanvas("HUD");
        // A button of 200 x 80 centred at (960, 300), the overlay above everything.
        button = MakeButton(canvas, "Btn", 860, 260, 200, 80, "Press");
        Object* overlayObject = Instantiate(Template{"tutorial/TutorialOverlay"}, &canvas->transform());
        overlay = overlayObject->GetComponent<TutorialOverlayUI>();
        mask = overlayObject->transform().Find("Mask")->gameObject()->GetComponent<TutorialMaskClickFilter>();
        Object* m = Object::Create("TutorialManager");
        manager = m->AddComponent<TutorialManager>();
        manager->overlayUI = Ref<TutorialOverlayUI>(overlay);
        manager->RegisterTarget("Btn", button->GetComponent<RectTransform>());
        // The first frame comes after the wiring, so the manager starts with its overlay and
        // target in place.
        Frames(1);
    }
    void TearDown() override {
        // The time scale is global, and a step may leave it lowered for the next test.
        Time::timeScale = 1.f;
        UiWorld::TearDown();
    }

    // With input and target left empty the step has no spotlight and advances on a tap. Each call
    // returns a new step, which tests can link through nextStep.
    static std::shared_ptr<TutorialStep> Step(const std::string& id, const std::string& input = "",
                                              const std::string& target = "") {
        auto s = std::make_shared<TutorialStep>();
        s->stepID = id;
        s->instructionText = "Key_" + id;
        s->requiredInput = input;
        s->targetUIElementID = target;
        return s;
    }
    RectTransform* Frame() const { return overlay->spotlightFrame.Get(); }
    Object* Hand() const { return overlay->handPointer.Get(); }
    Object* Arrow() const { return overlay->arrowPointer.Get(); }
    // The top element under a screen point.
    static std::string HitAt(Vector2 p) {
        Object* o = UI::Raycast(p);
        return o ? o->name : "";
    }

    // Set in SetUp(); the fixture does not delete what these point to.
    Object* canvas = nullptr;
    Button* button = nullptr;
    TutorialOverlayUI* overlay = nullptr;
    TutorialMaskClickFilter* mask = nullptr;
    TutorialManager* manager = nullptr;
};

}  // namespace tutorial_test
