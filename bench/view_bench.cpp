// Frame cost of the player's view: the camera rig (follow turned by the touch pad, wall guard
// probing a walled yard, shake on the camera, minimap camera following the player) and the HUD's
// toast and pickup texts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/KameraCevir.h"
#include "game/player/KameraEfekti.h"
#include "game/player/MinimapKameraKontrol.h"
#include "game/player/ProtectCameraFromWallClip.h"
#include "game/player/VornKamera.h"
#include "game/shell/GameManager.h"
#include "game/shell/WarningUI.h"
#include "game/shell/YaziyiAsagiKaydir.h"
#include "game/shell/YaziyiAsagiyaKaydirTecrube.h"

using namespace engine;

namespace {

// A walled yard of `walls` boxes, the player in it, and the rig behind him.
struct ViewScene {
    Object* player = nullptr;
    Object* rig = nullptr;
    VornKamera* shake = nullptr;
    // Stays null after BuildRig; BuildHud fills it in.
    WarningUI* toast = nullptr;
};

ViewScene BuildRig(int walls) {
    ViewScene s;
    Object* hub = Object::Create("GameManager");
    auto* gm = hub->AddComponent<GameManager>();
    s.player = Object::Create("Hero");
    s.player->tag = "Player";
    gm->oyuncu = Ref<Object>(s.player);
    for (int i = 0; i < walls; ++i) {
        Object* w = Object::Create("Wall" + std::to_string(i));
        // Spreads the walls evenly over a full turn on a circle of radius 9. With 16 walls, wall 4
        // gets a quarter turn and stands at about (0, 2, 9). With no walls the loop never runs, so
        // the division by walls is never reached.
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(walls);
        w->transform().SetPosition({std::cos(a) * 9.f, 2.f, std::sin(a) * 9.f});
        // No rotation is set, so every box keeps its 2-unit side along x wherever it stands on the
        // circle.
        w->AddComponent<BoxCollider>()->size = {2.f, 4.f, 0.5f};
    }
    s.rig = Object::Create("KameraCark");
    s.rig->transform().SetPosition({0.f, 4.5f, 0.f});
    s.rig->AddComponent<KameraCevir>();
    s.rig->AddComponent<ProtectCameraFromWallClip>();
    gm->KameraCark = Ref<Object>(s.rig);
    Object* cam = Object::Create("Main Camera", &s.rig->transform());
    cam->tag = "MainCamera";
    // Twelve units behind the rig, farther out than the walls at radius 9, so the ring passes
    // between the two as seen from above.
    cam->transform().SetLocalPosition({0.f, 0.f, -12.f});
    cam->AddComponent<Camera>();
    s.shake = cam->AddComponent<VornKamera>();
    Object* minimap = Object::Create("MinimapCamera");
    minimap->transform().SetPosition({0.f, 60.f, 0.f});
    minimap->AddComponent<Camera>()->orthographic = true;
    minimap->AddComponent<MinimapKameraKontrol>();
    return s;
}

void BuildHud(ViewScene& s, int pickups) {
    Object* canvas = Object::Create("HUD");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    // The canvas is off while WarningUI is added and wired. It is switched on again only after
    // warningText and warningPanel are set, so the component never runs in an active object with
    // those references empty.
    canvas->SetActive(false);
    s.toast = canvas->AddComponent<WarningUI>();
    Object* panel = Object::Create("WarningPanel", &canvas->transform());
    panel->AddComponent<RectTransform>();
    Object* label = Object::Create("Text", &panel->transform());
    label->AddComponent<RectTransform>();
    s.toast->warningText = Ref<Text>(label->AddComponent<Text>());
    s.toast->warningPanel = Ref<Object>(panel);
    panel->SetActive(false);
    canvas->SetActive(true);
    for (int i = 0; i < pickups; ++i) {
        Object* t = Object::Create("Pickup" + std::to_string(i), &canvas->transform());
        t->AddComponent<RectTransform>();
        t->AddComponent<Text>();
        // Alternates the two kinds of pickup text. With 10 pickups there are five of each, and the
        // amounts run from 10 to 19.
        if (i % 2)
            t->AddComponent<YaziyiAsagiKaydir>()->altinMiktari = 10 + i;
        else
            t->AddComponent<YaziyiAsagiyaKaydirTecrube>()->tecrubeMiktari = 10 + i;
    }
}

}  // namespace

// The player walks in a circle among the walls while the camera shakes now and then.
static void BM_CameraRigFrame(benchmark::State& state) {
    Runtime& rt = Runtime::Get();
    rt.Reset();
    ViewScene s = BuildRig(static_cast<int>(state.range(0)));
    rt.RunFrames(3);
    int frame = 0;
    for (auto _ : state) {
        // The angle grows 0.02 radians a frame, so a lap takes about 314 frames. The radius of 4
        // keeps the player well inside the walls at 9.
        const float a = 0.02f * static_cast<float>(frame);
        s.player->transform().SetPosition({std::cos(a) * 4.f, 0.f, std::sin(a) * 4.f});
        // Set before Step, so the frame being measured already sees this turn. The second axis
        // runs at 0.7 of the first one's rate, so the pair doesn't simply repeat with each lap.
        TouchControls::SetAxis("Touchpad1", std::sin(a) * 3.f, std::cos(a * 0.7f));
        // True on frames 0, 90, 180 and so on, which is every 1.5 seconds of stepped time.
        if (frame % 90 == 0) {
            KameraEfekti::Sars({0.f, 1.f, 0.f});
            s.shake->kameraSarsilsinMi = true;
        }
        rt.Step(1.f / 60.f);
        ++frame;
    }
    // The axis is held through static calls rather than by an object in the scene, so it is let go
    // explicitly.
    TouchControls::ReleaseAxis("Touchpad1");
    rt.Reset();
}
BENCHMARK(BM_CameraRigFrame)->Arg(16)->Arg(64);

// The rig plus the HUD: a toast replaced every second and a screenful of pickup texts.
static void BM_ViewFrame(benchmark::State& state) {
    Runtime& rt = Runtime::Get();
    rt.Reset();
    // The wall count is fixed here, so the benchmark's argument varies the pickup texts alone.
    ViewScene s = BuildRig(32);
    BuildHud(s, static_cast<int>(state.range(0)));
    rt.RunFrames(3);
    int frame = 0;
    for (auto _ : state) {
        // Frame 0 shows "Lock picked", frame 60 "Inventory full", frame 120 "Lock picked" again,
        // so each toast differs from the one it replaces.
        if (frame % 60 == 0) s.toast->ShowInfo(frame % 120 ? "Inventory full" : "Lock picked");
        rt.Step(1.f / 60.f);
        ++frame;
    }
    rt.Reset();
}
BENCHMARK(BM_ViewFrame)->Arg(10)->Arg(40);
