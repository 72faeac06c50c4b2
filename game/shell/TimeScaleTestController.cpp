/*
 * Start builds a label unless one is assigned, and Update rewrites its text and then polls three
 * keys that set the global time scale. The text is composed before the keys are read, so a new
 * scale shows one frame later. The keys work even when there is no label.
 */
#include "game/shell/TimeScaleTestController.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/shell/DeveloperReadout.h"

ENGINE_REGISTER(TimeScaleTestController) { t.Field("infoText", &TimeScaleTestController::infoText); }

void TimeScaleTestController::Start() {
    if (!engine::Application::isDebugBuild || infoText.Get()) return;
    infoText = engine::Ref<engine::Text>(
        developer_readout::MakeLabel({"TimeScale_Text", 20.f, {0.f, 1.f, 1.f, 1.f}, {10.f, -120.f}, {400.f, 150.f}}));
}

void TimeScaleTestController::Update() {
    if (!engine::Application::isDebugBuild) return;
    // Measured in unscaled time so that the chosen scale does not distort the rate: a smoothed
    // frame of 0.02 s reads 1 / 0.02 = 50 FPS at any scale.
    smoothedFrame_ = developer_readout::Smooth(smoothedFrame_, engine::Time::unscaledDeltaTime);
    if (engine::Text* text = infoText.Get())
        text->text = fmt::format(
            "TimeScale: {:.2f}\nFPS: {:.0f}\n\nKontroller:\nNumpad 1: 0.5x (Yavaş)\nNumpad 2: 1.0x (Normal)\nNumpad 3: "
            "2.0x (Hızlı)",
            engine::Time::timeScale, smoothedFrame_ > 0.f ? 1.f / smoothedFrame_ : 0.f);
    struct Choice {
        engine::KeyCode key;
        float scale;
        const char* log;
    };
    // The choices are tested in order without stopping at a match, so keypad 1 and 3 pressed in
    // the same frame leave the scale at 2.
    for (const Choice& c : {Choice{engine::KeyCode::Keypad1, 0.5f, "TimeScale set to: 0.5x (Slow Motion)"},
                            Choice{engine::KeyCode::Keypad2, 1.f, "TimeScale set to: 1.0x (Normal)"},
                            Choice{engine::KeyCode::Keypad3, 2.f, "TimeScale set to: 2.0x (Fast)"}})
        if (engine::Input::GetKeyDown(c.key)) {
            engine::Time::timeScale = c.scale;
            engine::Log::Info(c.log);
        }
}
