// Cost of a fight's displays: a frame with 20 enemies holding health bars while floating damage
// numbers from the text pool rise and fade: a new number every third frame (20 a second), every
// seventh of them critical.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/store/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/EnemyHealthBarManager.h"
#include "game/combat/FloatingTextPool.h"
#include "game/combat/HasarVer.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "tests/support/BenchScene.h"
#include "tests/support/Build.h"

using namespace engine;
using testing_support::Build;

// Times whole runtime steps while damage feedback is shown for a row of enemies. The setup joins a
// hub, a text pool, a feedback manager and a health bar manager to one HUD, then registers the
// enemies with the bars. In the loop every third frame lowers one enemy's health and reports the
// hit to the feedback manager directly, so no combat code has to run. The step that follows
// advances bars and texts together.
static void BM_FeedbackFightFrame(benchmark::State& state) {
    Runtime& rt = Runtime::Get();
    Object* hud =
        testing_support::FreshSceneWithHud(std::string(ASHGROVE_SOURCE_DIR) + "/tests/fixtures/feedback/content");

    Object* player = Object::Create("Player");
    auto* gm = Object::Create("GameManager")->AddComponent<GameManager>();
    gm->oyuncu = player;
    GameManager::Instance = gm;

    auto* pool = testing_support::DamageTextPool(hud);
    auto* fm = Build<FeedbackManager>("Feedback", [&](FeedbackManager& f) {
        f.floatingTextParent = hud;
        f.floatingTextPool = pool;
    });
    auto* bars = Build<EnemyHealthBarManager>(
        "HealthBars", [](EnemyHealthBarManager& m) { m.healthBarPrefab = Template{"ui/HealthBar"}; });

    std::vector<HasarVer*> enemies;
    for (int i = 0; i < 20; ++i) {
        Object* o = Object::Create("Wolf" + std::to_string(i));
        o->transform().SetPosition({-10.f + static_cast<float>(i), 0.f, 8.f + static_cast<float>(i % 5)});
        enemies.push_back(o->AddComponent<HasarVer>());
    }
    // Two frames pass before the enemies are registered, so their components have started when the
    // bars first read them.
    rt.RunFrames(2);
    for (HasarVer* e : enemies) bars->RegisterEnemy(e);
    rt.RunFrames(60);

    int frame = 0;
    for (auto _ : state) {
        if (frame % 3 == 0) {
            // The hit number is frame / 3. Frame 63 gives hit 21: enemy 21 % 20 = 1, and critical
            // because 21 % 7 is 0. Each enemy is hit once in 60 frames.
            HasarVer* e = enemies[static_cast<size_t>(frame / 3 % 20)];
            e->Can -= 0.5f;
            // Refilled before health can reach zero, so no enemy dies and the number of bars
            // holds.
            if (e->Can <= 1.f) e->Can = e->azamiCan;
            fm->OnEnemyDamaged(e->transform().position() + Vector3(0.f, 2.f, 0.f), 12.f, frame / 3 % 7 == 0);
        }
        rt.Step(1.f / 60.f);
        ++frame;
    }
    state.counters["bars"] = static_cast<double>(bars->GetActiveHealthBarCount());
    state.counters["texts_out"] = static_cast<double>(pool->TotalCount() - pool->AvailableCount());
    rt.Reset();
    Paths::SetContent("");
    Content::ClearCache();
}
BENCHMARK(BM_FeedbackFightFrame)->Unit(benchmark::kMicrosecond);
