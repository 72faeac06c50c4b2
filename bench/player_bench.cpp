// One headless frame of a realm-like scene with the hero running: a ground, 200 rocks and trees,
// the movement pivot, and the player object with its stats record, action controller, movement,
// character controller, animation state machine (the shipped asset) and a few renderers. The
// joystick turns slowly, so the hero runs in a wide circle among the obstacles.
//
// And one frame of the shipped "Realm1" with the hero walking: the scene as content builds it,
// with the gameplay hub, the HUD hub, the camera rig and the full player template.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"
#include "engine/store/Stores.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Realm {
    Object* hero = nullptr;
    int frame = 0;

    Realm() {
        Runtime::Get().Reset();
        Random::InitState(7);
        Object* ground = Object::Create("Ground");
        ground->transform().SetPosition({0.f, -0.5f, 0.f});
        ground->AddComponent<BoxCollider>()->size = {600.f, 1.f, 600.f};
        for (int i = 0; i < 200; ++i) {
            // Outside the circle the hero runs, so the frame measures running, not pushing.
            float angle = Random::Range(0.f, 2.f * Mathf::PI);
            float r = Random::Range(40.f, 250.f);
            Object* rock = Object::Create("Rock" + std::to_string(i));
            rock->transform().SetPosition({r * std::cos(angle), 1.f, r * std::sin(angle)});
            rock->AddComponent<BoxCollider>()->size = {2.f, 2.f, 2.f};
            rock->AddComponent<MeshRenderer>();
        }
        Object* pivot = Object::Create("OyuncuHareketYardimci");

        hero = Object::Create("Player");
        hero->tag = "Player";
        hero->AddComponent<CharacterController>()->center = {0.f, 1.f, 0.f};
        hero->AddComponent<OyuncuUI>();
        hero->AddComponent<OyuncuMekanikleriUI>();
        hero->AddComponent<OyuncuHareket>()->OyuncuHareketYardimci = pivot;
        hero->AddComponent<Animator>()->controller = "Player";
        for (const char* part : {"Body", "Head", "Weapon", "Shield"})
            Object::Create(part, &hero->transform())->AddComponent<MeshRenderer>();
        Object* voice = Object::Create("Voice", &hero->transform());
        voice->AddComponent<AudioSource>()->playOnAwake = false;

        // The first frames (starts, first queries) are not what is measured.
        for (int i = 0; i < 10; ++i) Step();
    }
    ~Realm() {
        TouchControls::ReleaseAxis("Joystick");
        Runtime::Get().Reset();
    }

    void Step() {
        ++frame;
        float a = static_cast<float>(frame) * 0.5f / 60.f;  // half a radian per second
        TouchControls::SetAxis("Joystick", std::sin(a), std::cos(a));
        Runtime::Get().Step(1.f / 60.f);
    }
};

void BM_PlayerRunningFrame(benchmark::State& state) {
    Realm realm;
    for (auto _ : state) realm.Step();
    state.counters["speed"] = realm.hero->GetComponent<OyuncuMekanikleriUI>()->speedYedek;
}
BENCHMARK(BM_PlayerRunningFrame)->Unit(benchmark::kMicrosecond);

// "Realm1" loaded from content, the joystick held and turning slowly so the hero walks a wide circle.
struct ShippedRealm {
    std::filesystem::path dir = testing_support::MakeTempDir("ashgrove-bench");
    int frame = 0;

    ShippedRealm() {
        ::setenv("ASHGROVE_DATA_DIR", dir.c_str(), 1);
        Runtime::Get().Reset();
        PlainStore::Reload();
        ProgressStore::Reload();
        Content::Install();
        DungeonStateManager::Initialize();
        SceneManager::LoadScene("Realm1");
        // The first frames (starts, first queries, pools filling) are not what is measured.
        for (int i = 0; i < 10; ++i) Step();
    }
    ~ShippedRealm() {
        TouchControls::ReleaseAxis("Joystick");
        Runtime::Get().Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void Step() {
        ++frame;
        float a = static_cast<float>(frame) * 0.3f / 60.f;
        TouchControls::SetAxis("Joystick", std::sin(a), std::cos(a));
        Runtime::Get().Step(1.f / 60.f);
        if (frame % 600 == 0) Log::Clear();
    }
};

void BM_Realm1WalkingFrame(benchmark::State& state) {
    ShippedRealm realm;
    GameManager* hub = GameManager::Instance.Get();
    Object* hero = hub ? hub->oyuncu.Get() : nullptr;
    if (!hero) {
        state.SkipWithError("Realm1 has no player");
        return;
    }
    const Vector3 start = hero->transform().position();
    for (auto _ : state) realm.Step();
    state.counters["walked"] = Vec3::Distance(start, hero->transform().position());
}
BENCHMARK(BM_Realm1WalkingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
