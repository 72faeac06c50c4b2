// Cost of a frame of a thunderstorm over 30 enemies: every enemy's spell receiver measures its
// distance to the hero and the meteor blast, those in reach take the storm's rings with their
// strikes, and the storm's orbs and aura follow the hero. Goal: well under 0.5 ms a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/store/Paths.h"
#include "game/combat/HasarVer.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/spells/SkillBuyuEfektiKontrol.h"
#include "game/spells/SkillHasarVer.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"

using namespace engine;

static void BM_ThunderstormOverThirtyEnemies(benchmark::State& state) {
    Runtime& rt = Runtime::Get();
    rt.Reset();
    Paths::SetContent(std::string(ASHGROVE_SOURCE_DIR) + "/content");
    Content::ClearCache();
    Content::Install();

    Object* ground = Object::Create("Ground");
    ground->transform().SetPosition({0.f, -0.5f, 0.f});
    ground->AddComponent<BoxCollider>()->size = {100.f, 1.f, 100.f};
    Object* book = Object::Create("SkillEkraniKontrol");
    book->tag = "SkillSecmeButonu";
    auto* spells = book->AddComponent<SkillSecmeEkraniKontrol>();
    spells->thunderStormManaCostlari = std::vector<float>(30, 0.f);
    spells->thunderStormSkillPowerlari_1 = std::vector<float>(30, 1.f);
    spells->thunderStormSkillPowerlari_2 = std::vector<float>(30, 1.f);

    Object* player = Object::Create("Player");
    player->tag = "Player";
    player->AddComponent<CharacterController>()->center = {0.f, 1.f, 0.f};
    auto* stats = player->AddComponent<OyuncuUI>();
    player->AddComponent<OyuncuMekanikleriUI>();
    auto* effects = player->AddComponent<SkillBuyuEfektiKontrol>();
    effects->listSkillEnchant = {Template{"fx/ThunderStrike"}, Template{"fx/ThunderOrbs"}};

    // Thirty enemies on two rings: half within the storm's reach, half beyond it.
    std::vector<HasarVer*> enemies;
    for (int i = 0; i < 30; ++i) {
        const float a = static_cast<float>(i) * 0.4189f;
        const float r = i % 2 == 0 ? 6.f : 14.f;
        Object* o = Object::Create("Wolf" + std::to_string(i));
        o->layer = 15;
        o->transform().SetPosition({std::sin(a) * r, 0.f, std::cos(a) * r});
        o->AddComponent<CharacterController>()->center = {0.f, 1.f, 0.f};
        auto* h = o->AddComponent<HasarVer>();
        h->azamiCan = h->Can = 1e7f;
        o->AddComponent<SkillHasarVer>();
        enemies.push_back(h);
    }
    rt.RunFrames(2);
    stats->OyuncuCani = stats->OyuncuAzamiCani;
    SkillEvents::TriggerSkillEffectSpawn(
        SkillEventData("ThunderStorm", player->transform().position(), player->transform().forward(), nullptr, -1));
    rt.RunFrames(120);  // into the storm's second phase, every strike made once

    float dealt = 0.f;
    for (auto _ : state) {
        rt.Step(1.f / 60.f);
        state.PauseTiming();
        for (HasarVer* e : enemies) {
            dealt += e->azamiCan - e->Can;
            e->Can = e->azamiCan;
        }
        effects->efektOzelSaldiri_2_2_OlustuMu = true;  // the storm never ends here
        state.ResumeTiming();
    }
    state.counters["damage_per_frame"] = static_cast<double>(dealt) / static_cast<double>(state.iterations());
    rt.Reset();
    Paths::SetContent("");
    Content::ClearCache();
}
BENCHMARK(BM_ThunderstormOverThirtyEnemies)->Unit(benchmark::kMicrosecond);
