// Cost of the tutorial over the HUD: one frame while a pausing step spotlights the attack button,
// the button and the frame pulse, the hand beats, and the dimming ring is rebuilt around the hole.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/content/Content.h"
#include "engine/content/Resources.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/VertexHelper.h"
#include "game/Tutorial/TutorialManager.h"
#include "game/Tutorial/TutorialOverlayUI.h"
#include "game/shell/InterfaceRealm.h"
#include "tests/support/BenchScene.h"

using namespace engine;

namespace {

// The shipped HUD with its overlay and a tutorial manager, with or without a step shown.
TutorialManager* HudWithTutorial(bool showStep) {
    Runtime& rt = Runtime::Get();
    testing_support::FreshSceneWithHud(std::string(ASHGROVE_SOURCE_DIR) + "/content");
    auto* manager = Object::Create("Tutorial")->AddComponent<TutorialManager>();
    manager->enableIdleAutoAdvance = false;  // the step stays up however many frames are measured
    Object* hud = Instantiate(Template{"shell/InterfaceRealm"});
    manager->overlayUI = Ref<TutorialOverlayUI>(hud->GetComponentInChildren<TutorialOverlayUI>(true));
    rt.Step(1.f / 60.f);
    if (showStep) manager->StartTutorial(Resources::Load<TutorialStep>("Tutorial/AttackEnemy"));
    rt.RunFor(1.0);  // past the fade-in
    return manager;
}

}  // namespace

// The HUD's own frame, for the share the tutorial adds to it.
static void BM_HudFrameWithoutStep(benchmark::State& state) {
    HudWithTutorial(false);
    for (auto _ : state) Runtime::Get().Step(1.f / 60.f);
    Runtime::Get().Reset();
}
BENCHMARK(BM_HudFrameWithoutStep)->Unit(benchmark::kMicrosecond);

static void BM_TutorialStepOverHudFrame(benchmark::State& state) {
    TutorialManager* manager = HudWithTutorial(true);
    Graphic* ring = manager->overlayUI->maskImage.Get();
    for (auto _ : state) Runtime::Get().Step(1.f / 60.f);
    const VertexHelper* built = GraphicMeshes::Mesh(*ring);
    state.counters["ring_vertices"] = built ? built->currentVertCount() : 0;
    state.counters["time_scale"] = Time::timeScale;
    state.SetLabel(manager->CurrentStepID());
    Runtime::Get().Reset();
}
BENCHMARK(BM_TutorialStepOverHudFrame)->Unit(benchmark::kMicrosecond);
