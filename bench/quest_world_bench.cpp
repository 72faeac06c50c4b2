// The quest world in "Realm1" as the menu leaves it: one frame with the quest trail drawn along its
// full 65 m (the beacon 120 m away over the realm's navigation mesh) and 20 villagers walking their
// routes near the player, each with a screen indicator, beside the realm's own givers and merchant.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/Stores.h"
#include "game/QuestSystem/NPC/NPCIndicatorController.h"
#include "game/QuestSystem/NPC/NpcSpawner.h"
#include "game/QuestSystem/QuestPathTrailEffect.h"
#include "game/combat/DolanmaBilgileri.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"
#include "tests/support/TestWorld.h"

namespace {
using namespace engine;

void BM_Realm1_TrailAnd20Villagers(benchmark::State& state) {
    Runtime::Get().Reset();
    static auto dir = testing_support::MakeTempDir("ashgrove-quest-world-bench");
    ::setenv("ASHGROVE_DATA_DIR", dir.c_str(), 1);
    PlainStore::Reload();
    ProgressStore::Reload();
    static bool installed = Content::Install();
    DungeonStateManager::Initialize();
    if (!installed || !SceneManager::LoadScene("Realm1")) {
        state.SkipWithError("Realm1 did not load");
        return;
    }
    Runtime::Get().RunFrames(2, 1.f / 60.f);
    GameManager* hub = GameManager::Instance.Get();
    Object* player = hub ? hub->oyuncu.Get() : nullptr;
    if (!player || !hub->HolyShine) {
        state.SkipWithError("no player or beacon");
        return;
    }
    const Vector3 at = player->transform().position();
    // The beacon far enough that the trail runs its whole length.
    hub->HolyShine->transform().SetPosition(at + Vector3(90.f, 0.f, 80.f));
    // Twenty villagers in four groups around the player, each walking a loop of three points.
    for (int g = 0; g < 4; ++g) {
        Object* s = Object::Create("BenchVillagers");
        const float a = static_cast<float>(g) * 1.57f;
        s->transform().SetPosition(at + Vector3(std::cos(a) * 12.f, 0.f, std::sin(a) * 12.f));
        Runtime::Get().BeginConstruction();
        auto* spawner = s->AddComponent<NpcSpawner>();
        spawner->SpawnerMesafesi = 200.f;
        for (int v = 0; v < 5; ++v) {
            Object* slot = Object::Create("S", &s->transform());
            slot->transform().SetLocalPosition({static_cast<float>(v) * 1.5f, 0.f, 0.f});
            const Vector3 p = slot->transform().position();
            slot->AddComponent<DolanmaBilgileri>()->dolanmaNoktalari = {p, p + Vector3(6.f, 0.f, 0.f),
                                                                         p + Vector3(3.f, 0.f, 5.f)};
            spawner->Npcler.push_back(Template{"world/Koylu"});
            spawner->NpcSlotlari.emplace_back(slot);
        }
        Runtime::Get().EndConstruction();
    }
    Runtime::Get().RunFrames(2, 1.f / 60.f);
    for (NpcSpawner* sp : Runtime::Get().FindObjectsOfType<NpcSpawner>())
        for (Transform* child : sp->transform().children())
            if (child->gameObject()->tag == "BasibosNpc" && !child->gameObject()->GetComponent<NPCIndicatorController>()) {
                auto* indicator = child->gameObject()->AddComponent<NPCIndicatorController>();
                indicator->npcType = NPCType::Custom;
                indicator->npcName = "Koylu_Selam_1";
            }
    Runtime::Get().RunFor(2.0);
    auto* trail = Runtime::Get().FindObjectOfType<QuestPathTrailEffect>();
    for (auto _ : state) {
        if (auto* stats = player->GetComponent<OyuncuUI>()) stats->OyuncuCani = stats->OyuncuAzamiCani = 1e9f;
        Runtime::Get().Step(1.f / 60.f);
    }
    state.counters["trail particles"] =
        trail ? static_cast<double>(trail->GetComponent<ParticleSystem>()->particleCount()) : 0.0;
    state.counters["villagers"] = static_cast<double>(Runtime::Get().FindObjectsOfType<NPCIndicatorController>().size());
    Runtime::Get().Reset();
}
BENCHMARK(BM_Realm1_TrailAnd20Villagers)->Unit(benchmark::kMicrosecond);

}  // namespace
