// Cost of a melee fight frame: the hero holds the attack button and swings his four-step combo
// into a group of 20 enemies standing inside his reach, each with its health bar; every swing
// strikes all of them (one main target, the rest at 30 %), rolls their criticals, raises their
// damage numbers and hit effects, and leaves its slash in the world.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Content.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/store/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/EnemyHealthBarManager.h"
#include "game/combat/FloatingTextPool.h"
#include "game/combat/HasarVer.h"
#include "game/Inventory/Inventory.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/SlashEffectController.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "tests/support/BenchScene.h"
#include "tests/support/Build.h"

using namespace engine;
using testing_support::Build;

// Times whole runtime steps of a sustained melee attack. The setup wires a hero with attack
// controls, animator and slash controller to the hub, the feedback texts and the health bars, then
// places the enemies and holds the attack button down for the rest of the run. From there each
// step drives the combo, the hits and their effects by itself. Between steps, with the timer
// paused, the damage is added up and the enemies are healed, so the load stays the same however
// long the run lasts.
static void BM_MeleeSwingIntoTwentyEnemies(benchmark::State& state) {
    Runtime& rt = Runtime::Get();
    Object* hud = testing_support::FreshSceneWithHud(std::string(ASHGROVE_SOURCE_DIR) + "/content");

    Object* ground = Object::Create("Ground");
    ground->transform().SetPosition({0.f, -0.5f, 0.f});
    ground->AddComponent<BoxCollider>()->size = {100.f, 1.f, 100.f};

    Object* player = Object::Create("Player");
    player->tag = "Player";
    player->AddComponent<CharacterController>()->center = {0.f, 1.f, 0.f};
    auto* actions = player->AddComponent<OyuncuMekanikleriUI>();
    player->AddComponent<Animator>()->controller = "Player";
    auto* slash = player->AddComponent<SlashEffectController>();
    // Must name the layer given to the enemies and their hit colliders below, or the swings would
    // find no one.
    slash->dusmanLayer = LayerMask::GetMask("Dusman");
    slash->hitEffectTemplate = Template{"fx/MeleeHit"};
    Object* model = Object::Create("Model", &player->transform());
    // One effect for each step of the combo: the conditional picks the field that belongs to n, so
    // fx/SlashEffect_3 goes into slashEffect_3.
    for (int n = 1; n <= 4; ++n) {
        Object* fx = Instantiate(Template{"fx/SlashEffect_" + std::to_string(n)}, &model->transform());
        (n == 1   ? slash->slashEffect_1
         : n == 2 ? slash->slashEffect_2
         : n == 3 ? slash->slashEffect_3
                  : slash->slashEffect_4) = fx;
    }
    Object* hub = Object::Create("GameManager");
    auto* gm = hub->AddComponent<GameManager>();
    gm->oyuncu = player;
    gm->inventory = hub->AddComponent<Inventory>();
    GameManager::Instance = gm;

    auto* pool = testing_support::DamageTextPool(hud);
    Build<FeedbackManager>("Feedback", [&](FeedbackManager& f) {
        f.floatingTextParent = hud;
        f.floatingTextPool = pool;
    });
    auto* bars = Build<EnemyHealthBarManager>(
        "HealthBars", [](EnemyHealthBarManager& m) { m.healthBarPrefab = Template{"ui/EnemyHealthBar"}; });

    // Twenty enemies on an arc in front of the hero, all within his reach and cone.
    std::vector<HasarVer*> enemies;
    const int dusman = LayerMask::NameToLayer("Dusman");
    // Angles run from -50 to 45 degrees in steps of 5 and distances from 1.5 to 2.45. Enemy 10
    // stands straight ahead: angle 0, distance 2, position (0, 0, 2).
    for (int i = 0; i < 20; ++i) {
        const float a = (-50.f + 5.f * static_cast<float>(i)) * 3.14159265f / 180.f;
        const float r = 1.5f + 0.05f * static_cast<float>(i);
        Object* o = Object::Create("Wolf" + std::to_string(i));
        o->tag = "Wolf";
        o->layer = dusman;
        o->transform().SetPosition({std::sin(a) * r, 0.f, std::cos(a) * r});
        auto* h = o->AddComponent<HasarVer>();
        // Far more health than a frame's hits should take, so the enemies live from one refill to
        // the next.
        h->azamiCan = h->Can = 1e5f;
        Object* hit = Object::Create("HitCollider", &o->transform());
        hit->tag = "YardimciCollider";
        hit->layer = dusman;
        // Centred 1 above the enemy's origin with height 2, the box reaches from the ground to y =
        // 2.
        hit->transform().SetLocalPosition({0.f, 1.f, 0.f});
        hit->AddComponent<BoxCollider>()->size = {0.6f, 2.f, 0.6f};
        enemies.push_back(h);
    }
    rt.RunFrames(2);
    // Health is set again after the first two frames, so each bar is registered with an enemy at
    // its full value.
    for (HasarVer* e : enemies) {
        e->Can = e->azamiCan;
        bars->RegisterEnemy(e);
    }
    // Never released, so the combo keeps repeating through the warm-up and the measured loop.
    actions->BtnTemelSaldiri_Down();
    rt.RunFrames(240);  // every pool and buffer has reached its working size

    float dealt = 0.f;
    for (auto _ : state) {
        rt.Step(1.f / 60.f);
        // The bookkeeping is not part of a fight frame, so it is kept out of the time.
        state.PauseTiming();
        for (HasarVer* e : enemies) {
            // Since health was full before the step, what is missing now is that step's damage
            // alone: 99880 left of 100000 adds 120.
            dealt += e->azamiCan - e->Can;
            e->Can = e->azamiCan;
        }
        state.ResumeTiming();
    }
    // An average over all iterations; frames between strikes pull it below the damage of a single
    // swing.
    state.counters["damage_per_frame"] = static_cast<double>(dealt) / static_cast<double>(state.iterations());
    state.counters["bars"] = static_cast<double>(bars->GetActiveHealthBarCount());
    // The counters above are taken first, because the reset clears the world they read from.
    rt.Reset();
    Paths::SetContent("");
    Content::ClearCache();
}
BENCHMARK(BM_MeleeSwingIntoTwentyEnemies)->Unit(benchmark::kMicrosecond);
