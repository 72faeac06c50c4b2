// Cost of the interface: an idle frame of a large HUD, a tap through it, and a visible-text dump.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"

using namespace engine;

namespace {

// `panels` panels of 10 buttons (image, button, label) each, a few of them open, one laid out by
// a vertical group: about 30 elements per panel.
Button* BuildHud(int panels) {
    Object* canvas = Object::Create("HUD");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    // The last button made, returned to the caller; it stays null when panels is 0.
    Button* last = nullptr;
    for (int p = 0; p < panels; ++p) {
        Object* panel = Object::Create("Panel" + std::to_string(p), &canvas->transform());
        panel->AddComponent<RectTransform>()->Stretch();
        if (p == 0) {
            auto* v = panel->AddComponent<VerticalLayoutGroup>();
            v->childControlHeight = false;
        }
        for (int b = 0; b < 10; ++b) {
            Object* o = Object::Create("Btn" + std::to_string(b), &panel->transform());
            auto* rt = o->AddComponent<RectTransform>();
            rt->SetSizeDelta({160, 60});
            // Ten buttons make a row, 170 apart from x -800 to 730, and each panel's row sits 40
            // higher. The height wraps after 20 panels: panel 23 gets y -280, the same as panel 3.
            rt->SetAnchoredPosition(
                {-800.f + 170.f * static_cast<float>(b), -400.f + 40.f * static_cast<float>(p % 20)});
            o->AddComponent<Image>();
            last = o->AddComponent<Button>();
            Object* l = Object::Create("Text", &o->transform());
            l->AddComponent<RectTransform>()->Stretch();
            l->AddComponent<Text>()->text = "<b>Button</b> " + std::to_string(b);
        }
        // Closed only once its children are built. Three panels stay open whatever the argument,
        // so going from 10 to 40 panels adds closed ones alone.
        if (p > 2) panel->SetActive(false);
    }
    // Brings the canvases up to date before any timing starts; BM_UiVisibleTexts steps no frame of
    // its own and relies on this.
    Canvas::ForceUpdateCanvases();
    return last;
}

}  // namespace

static void BM_UiIdleFrame(benchmark::State& state) {
    Runtime& rt = Runtime::Get();
    rt.Reset();
    BuildHud(static_cast<int>(state.range(0)));
    // A few frames run untimed, so work done just once after building stays out of the measured
    // loop.
    rt.RunFrames(3);
    for (auto _ : state) rt.Step(1.f / 60.f);
    rt.Reset();
}
BENCHMARK(BM_UiIdleFrame)->Arg(10)->Arg(40);

static void BM_UiTapFrame(benchmark::State& state) {
    Runtime& rt = Runtime::Get();
    rt.Reset();
    BuildHud(static_cast<int>(state.range(0)));
    rt.RunFrames(3);
    for (auto _ : state) {
        // The tap and the frame after it are timed together, at the same point every time.
        UI::Tap({1000, 300});
        rt.Step(1.f / 60.f);
    }
    rt.Reset();
}
BENCHMARK(BM_UiTapFrame)->Arg(10)->Arg(40);

static void BM_UiVisibleTexts(benchmark::State& state) {
    Runtime& rt = Runtime::Get();
    rt.Reset();
    BuildHud(static_cast<int>(state.range(0)));
    // DoNotOptimize keeps the unused result alive, so the compiler can't drop the work being
    // measured.
    for (auto _ : state) benchmark::DoNotOptimize(UI::VisibleTexts());
    rt.Reset();
}
BENCHMARK(BM_UiVisibleTexts)->Arg(10)->Arg(40);
