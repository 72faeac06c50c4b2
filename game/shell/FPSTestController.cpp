/*
 * Shows a smoothed frame rate in debug builds and switches the target rate from the keyboard.
 * Start turns off vertical sync and the frame cap and makes a label if none is assigned. Update
 * then refreshes the text and passes key presses to SetTargetFPS.
 */
#include "game/shell/FPSTestController.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/shell/DeveloperReadout.h"

ENGINE_REGISTER(FPSTestController) {
    t.Field("fpsText", &FPSTestController::fpsText).Method("SetTargetFPS", &FPSTestController::SetTargetFPS);
}

void FPSTestController::Start() {
    if (!engine::Application::isDebugBuild) return;
    engine::Application::vSyncCount = 0;
    engine::Application::targetFrameRate = -1;
    if (!fpsText.Get())
        fpsText = engine::Ref<engine::Text>(developer_readout::MakeLabel(
            {"FPS_Text", 24.f, {1.f, 235.f / 255.f, 4.f / 255.f, 1.f}, {10.f, -10.f}, {300.f, 100.f}}));
}

// Has no debug-build check of its own, unlike Start and Update. -1 means no cap and is logged as
// "Unlimited".
void FPSTestController::SetTargetFPS(int targetFPS) {
    currentTargetFPS = targetFPS;
    engine::Application::vSyncCount = 0;
    engine::Application::targetFrameRate = targetFPS;
    engine::Log::Info("Target FPS set to: " + (targetFPS == -1 ? std::string("Unlimited") : std::to_string(targetFPS)));
}

void FPSTestController::Update() {
    if (!engine::Application::isDebugBuild) return;
    // Unscaled time keeps the reading independent of slow motion. The average starts at 0, so
    // early readings run high: with steady 0.016 s frames the first gives 0.0016 s, or 625 FPS,
    // before settling near 62.
    smoothedFrame_ = developer_readout::Smooth(smoothedFrame_, engine::Time::unscaledDeltaTime);
    if (engine::Text* text = fpsText.Get())
        text->text = fmt::format(
            "FPS: {:.0f} (Target: {})\n\nKontroller:\nF1-F5: FPS Değiştir\nF1=30, F2=60, F3=120, F4=300, F5=Unlimited",
            smoothedFrame_ > 0.f ? 1.f / smoothedFrame_ : 0.f,
            currentTargetFPS == -1 ? std::string("Unlimited") : std::to_string(currentTargetFPS));
    struct Choice {
        engine::KeyCode key;
        int fps;
    };
    for (const Choice& c :
         {Choice{engine::KeyCode::F1, 30}, Choice{engine::KeyCode::F2, 60}, Choice{engine::KeyCode::F3, 120},
          Choice{engine::KeyCode::F4, 300}, Choice{engine::KeyCode::F5, -1}})
        if (engine::Input::GetKeyDown(c.key)) SetTargetFPS(c.fps);
}
