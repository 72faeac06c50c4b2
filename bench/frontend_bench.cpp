// Cost of drawing one frame in the desktop front end under the software renderer: a scene of a few
// hundred primitives with lights and fog, and a HUD of panels, bars and texts. Run it on a display
// (under Xvfb: xvfb-run -a ./bench --benchmark_filter=Frontend); LIBGL_ALWAYS_SOFTWARE=1 forces Mesa's
// software rasteriser where a GPU exists.
#ifdef ASHGROVE_FRONTEND_BENCH

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/frontend/App.h"
#include "app/frontend/Gl.h"
#include "app/runner/Runner.h"
#include "engine/core/Scene.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "game/shell/InterfaceRealm.h"
#include "game/world/MountSystem/MountCollectionUI.h"

using namespace engine;

namespace {

// Measures drawing alone: the timed loops call Draw and never step the runtime, so they redraw a
// world that stands still. One benchmark draws a synthetic scene of primitives, lights and HUD
// panels whose size is its argument; the others boot the real game and draw a realm, with or
// without the mount shop. All share one window, match the screen resolution to it before building
// or loading anything, advance some frames, and draw once untimed before measuring.
void BuildScene(int primitives) {
    Object* cam = Object::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 12, -30});
    cam->transform().LookAt(Vector3(0, 0, 10));
    cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::Skybox;
    Object* sun = Object::Create("Sun");
    sun->transform().SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>()->type = LightType::Directional;
    // Four lamps 10 apart, at x = -15, -5, 5 and 15, with range 12, so neighbouring lights
    // overlap.
    for (int i = 0; i < 4; ++i) {
        Object* lamp = Object::Create("Lamp");
        lamp->transform().SetPosition({-15.f + 10.f * static_cast<float>(i), 2, 5});
        auto* l = lamp->AddComponent<Light>();
        l->type = LightType::Point;
        l->range = 12;
        l->color = {1, 0.6f, 0.3f, 1};
    }
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogEndDistance = 120;
    Object* ground = Object::Create("Ground");
    ground->transform().SetLocalScale({8, 1, 8});
    ground->AddComponent<MeshRenderer>()->primitive = PrimitiveType::Plane;
    const PrimitiveType kinds[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                   PrimitiveType::Cylinder};
    // Rows of 20, 3 apart. Primitive 45 lands at x = -30 + 3 * 5 = -15, z = -5 + 3 * 2 = 1, turned
    // by 1665 % 360 = 225 degrees. More primitives add rows away from the camera.
    for (int i = 0; i < primitives; ++i) {
        Object* o = Object::Create("Thing");
        o->transform().SetPosition(
            {-30.f + 3.f * static_cast<float>(i % 20), 1, -5.f + 3.f * static_cast<float>(i / 20)});
        o->transform().SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
        auto* r = o->AddComponent<MeshRenderer>();
        // Shape repeats after 4, red after 3 and blue after 5, so a shape and colour pair returns
        // only after 60 primitives and neighbours differ.
        r->primitive = kinds[i % 4];
        r->color = {0.3f + 0.7f * static_cast<float>(i % 3) / 2.f, 0.5f, 0.8f - 0.1f * static_cast<float>(i % 5), 1};
    }
    Object* hud = Object::Create("HUD");
    hud->AddComponent<RectTransform>();
    hud->AddComponent<Canvas>();
    hud->AddComponent<CanvasScaler>();
    // Eight columns and three rows: x runs from -840 to 840, y takes 470, 380 and 290. Each panel
    // brings its own image, a filled bar and a text, 72 drawn elements in all.
    for (int i = 0; i < 24; ++i) {
        Object* panel = Object::Create("Panel", &hud->transform());
        auto* rt = panel->AddComponent<RectTransform>();
        rt->SetSizeDelta({220, 70});
        rt->SetAnchoredPosition({-840.f + 240.f * static_cast<float>(i % 8), 470.f - 90.f * static_cast<float>(i / 8)});
        panel->AddComponent<Image>()->color = {0.08f, 0.1f, 0.16f, 0.85f};
        Object* bar = Object::Create("Bar", &panel->transform());
        bar->AddComponent<RectTransform>()->SetSizeDelta({200, 12});
        auto* fill = bar->AddComponent<Image>();
        fill->type = ImageType::Filled;
        fill->fillMethod = FillMethod::Horizontal;
        fill->SetFillAmount(0.6f);
        fill->color = {0.2f, 0.9f, 0.2f, 1};
        Object* label = Object::Create("Label", &panel->transform());
        label->AddComponent<RectTransform>()->Stretch();
        auto* t = label->AddComponent<Text>();
        // The tags split each label into plain, bold and coloured runs, and the number differs per
        // panel, so the texts are not identical.
        t->text = "Gold <b>" + std::to_string(300 + i) + "</b> <color=#FFD040>Lv 3</color>";
        t->fontSize = 28;
        t->alignment = TextAnchor::UpperCenter;
    }
}

// One window for every case: the first case opens it.
ashgrove::frontend::Display* OpenDisplay(benchmark::State& state) {
    // Kept for the life of the process. The benchmark library may call a case several times while
    // it settles the iteration count, and those calls reuse the window too.
    static ashgrove::frontend::Display* display = nullptr;
    static bool opened = false;
    if (!display) {
        display = new ashgrove::frontend::Display();
        std::string error;
        opened = display->Open(1280, 720, true, error);
        if (!opened) state.SkipWithError(("no window (run under xvfb-run): " + error).c_str());
    }
    return opened ? display : nullptr;
}

void BM_FrontendFrame(benchmark::State& state) {
    ashgrove::frontend::Display* display = OpenDisplay(state);
    if (!display) return;
    Runtime::Get().Reset();
    int w = 0, h = 0;
    display->DrawableSize(w, h);
    // The drawable size can differ from the 1280 by 720 asked for, so the real size is set before
    // the HUD is built and laid out.
    Screen::SetResolution(w, h);
    BuildScene(static_cast<int>(state.range(0)));
    // Two frames let the new components start and the layout settle, since the loop below runs no
    // frames of its own.
    Runtime::Get().RunFrames(2);
    display->Draw();  // rasterises the glyphs once
    for (auto _ : state) {
        display->Draw();
        // Draw may return while the commands are still queued. Waiting for them puts the rendering
        // itself inside the measured time and keeps work from piling up across iterations.
        ashgrove::gl::Finish();
    }
    // The counters are read after the loop and describe the last frame drawn, not a sum over the
    // iterations.
    state.counters["instances"] = display->sceneStats().instances;
    state.counters["drawCalls"] = display->sceneStats().drawCalls;
    Runtime::Get().Reset();
}

// "Realm1" as the game ships it, with its HUD, the hero and the wolves by the spawn point, a second
// after arriving; with the mount shop open, its preview camera also draws the turning horse into
// the shop's picture.
void RealmFrame(benchmark::State& state, const char* dataFolder, bool shopOpen) {
    ashgrove::frontend::Display* display = OpenDisplay(state);
    if (!display) return;
    Runtime::Get().Reset();
    int w = 0, h = 0;
    display->DrawableSize(w, h);
    Screen::SetResolution(w, h);
    ashgrove::Options o;
    o.fresh = true;
    o.dataDir = (std::filesystem::temp_directory_path() / dataFolder).string();
    // The scene is loaded only if booting succeeded; either failure ends the case with one error.
    if (!ashgrove::Boot(o) || !SceneManager::LoadScene("Realm1")) {
        state.SkipWithError("the game did not boot into Realm1");
        return;
    }
    Runtime::Get().RunFrames(60);
    if (shopOpen) {
        // Both the realm's interface and its shop must exist before the shop can be opened;
        // otherwise the case is skipped instead of timing a frame without it.
        InterfaceRealm* hud = InterfaceRealm::Instance;
        if (!hud || !hud->mountCollectionUI) {
            state.SkipWithError("no mount shop on the HUD");
            return;
        }
        hud->OpenMountStore();
        // Gives the opened shop two frames to become active before the first draw.
        Runtime::Get().RunFrames(2);
    }
    // The first draw of the realm carries one-time work, so it stays outside the loop.
    display->Draw();
    for (auto _ : state) {
        display->Draw();
        ashgrove::gl::Finish();
    }
    state.counters["instances"] = display->sceneStats().instances;
    state.counters["drawCalls"] = display->sceneStats().drawCalls;
    // Counted apart from the main scene, for what is drawn into render targets such as the shop's
    // preview.
    state.counters["targetInstances"] = display->targetStats().instances;
    Runtime::Get().Reset();
}

}  // namespace

// Each case names its own data folder, so the two do not share saved data.
void BM_FrontendFirstFightFrame(benchmark::State& state) { RealmFrame(state, "ashgrove-bench-fight", false); }
void BM_FrontendMountShopFrame(benchmark::State& state) { RealmFrame(state, "ashgrove-bench-shop", true); }

// 300 primitives make 15 rows and 1000 make 50, while lights and HUD stay the same, so the
// difference between the two shows the cost of the primitives.
BENCHMARK(BM_FrontendFrame)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrontendFirstFightFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrontendMountShopFrame)->Unit(benchmark::kMillisecond);

#endif
