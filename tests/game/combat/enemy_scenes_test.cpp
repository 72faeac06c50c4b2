// The enemies of the game's own realm and dungeon scenes: placed, on their navigation meshes from
// the first frame, and a dungeon remembering its dead.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "game/combat/EnemyOptimization.h"
#include "game/combat/HasarVer.h"
#include "game/combat/OyuncuHasarAl.h"
#include "game/combat/Spawner.h"
#include "game/shell/GameManager.h"
#include "tests/game/shell/ShellFlowWorld.h"

namespace {

class EnemyScenes : public shell_flow::ShellFlowWorld {
protected:
    struct Census {
        int total = 0, near = 0, offMesh = 0;
    };
    // Living enemies, those within `radius` of `at`, and the awake walkers of the navigation mesh
    // standing off it (a sleeping enemy's agent is off; some kinds walk by their controller).
    static Census Count(const engine::Vector3& at, float radius) {
        Census c;
        for (const auto& ref : HasarVer::AllEnemies) {
            HasarVer* h = ref.Get();
            if (!h || h->olduMu || !h->gameObject()->activeInHierarchy()) continue;
            ++c.total;
            if (engine::Vec3::Distance(h->transform().position(), at) <= radius) ++c.near;
            auto* agent = h->GetComponent<engine::NavMeshAgent>();
            auto* sleep = h->GetComponent<EnemyOptimization>();
            if (agent && !(sleep && sleep->isSleeping) && !agent->isOnNavMesh()) ++c.offMesh;
        }
        return c;
    }
    static int ErrorsLogged() {
        int n = 0;
        for (const auto& e : engine::Log::Entries())
            if (e.level == engine::LogLevel::Error) ++n;
        return n;
    }
    void ChangeAndWait(const std::string& scene, const std::string& spawn) {
        engine::Log::Clear();
        GameManager::Instance->ChangeScene(scene, spawn);
        ASSERT_TRUE(RunUntil(
            [&] { return engine::Log::Contains("[GameManager] Async Transition to " + scene + " complete."); }, 5));
    }
    static Spawner* SpawnerNamed(const std::string& name) {
        for (const auto& ref : Spawner::ActiveSpawners)
            if (ref && ref->gameObject()->name == name) return ref.Get();
        return nullptr;
    }
};

TEST_F(EnemyScenes, TheRealmStartsOutOfReachOfEveryEnemyWithALoneOneAheadAndAPairBeyond) {
    engine::Log::Clear();
    DungeonStateManager::Initialize();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Realm1"));
    Frames(1);
    EXPECT_EQ(ErrorsLogged(), 0);
    // The spawn point and the village's respawn points: nothing within chase distance of them.
    for (const engine::Vector3 at : {engine::Vector3{-821.f, 16.f, 816.f}, engine::Vector3{-816.f, 17.f, 813.f},
                                     engine::Vector3{-805.f, 17.f, 800.f}}) {
        SCOPED_TRACE(at.z);
        EXPECT_EQ(Count(at, 26.f).near, 0);
    }
    Spawner* lone = SpawnerNamed("Wolf_Yalniz");
    ASSERT_TRUE(lone && lone->moblar.size() == 1 && lone->moblar[0]);
    EXPECT_EQ(Count(lone->moblar[0]->transform().position(), 25.f).near, 1);  // alone where it waits
    Census c = Count({-821.f, 16.f, 816.f}, 40.f);
    EXPECT_EQ(c.near, 3);
    EXPECT_GT(c.total, 10);
    EXPECT_EQ(c.offMesh, 0);
}

TEST_F(EnemyScenes, TheSecondRealmSpawnsTheEnemiesItsQuestsSendThePlayerAfter) {
    engine::Log::Clear();
    DungeonStateManager::Initialize();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Realm2"));
    Frames(1);
    EXPECT_EQ(ErrorsLogged(), 0);
    std::set<std::string> tags;
    for (const auto& ref : HasarVer::AllEnemies)
        if (HasarVer* h = ref.Get(); h && !h->olduMu && h->gameObject()->activeInHierarchy()) {
            tags.insert(h->gameObject()->tag);
            auto* agent = h->GetComponent<engine::NavMeshAgent>();
            // A sleeping enemy (far from the player) has its agent switched off.
            if (auto* sleep = h->GetComponent<EnemyOptimization>(); sleep && sleep->isSleeping) continue;
            EXPECT_TRUE(agent && agent->isOnNavMesh()) << h->gameObject()->name << " stands off the mesh";
        }
    EXPECT_EQ(tags, (std::set<std::string>{"DarkElf", "Golem", "Skeleton", "Spider"}));
}

TEST_F(EnemyScenes, TheDungeonIsPeopledAroundItsEntranceFromItsFirstFrame) {
    EnterRealm();
    engine::Log::Clear();
    GameManager::Instance->ChangeScene("Dungeon1", "Dungeon1_Entrance");
    ASSERT_TRUE(RunUntilScene("Dungeon1", 5));
    Frames(1);
    EXPECT_EQ(ErrorsLogged(), 0);
    Census c = Count({12.f, 0.f, -30.f}, 35.f);
    EXPECT_GE(c.near, 2);
    EXPECT_GT(c.total, c.near);
    EXPECT_EQ(c.offMesh, 0);
}

TEST_F(EnemyScenes, AnEnemyKilledInTheDungeonStaysAwayUntilTheDungeonResets) {
    EnterRealm();
    ChangeAndWait("Dungeon1", "Dungeon1_Entrance");
    Spawner* s = SpawnerNamed("Skeletons_Giris");
    ASSERT_TRUE(s && s->moblar.size() == 3 && s->moblar[0]);
    s->moblar[0]->GetComponent<HasarVer>()->Can = 0.f;
    RunFor(5.5);
    ASSERT_FALSE(s->olusturulabilirMi[0]);

    // Minutes since the entry that last reset the dungeon (the first one), and whether the killed
    // enemy's slot is living again after entering once more.
    struct Visit {
        double minutes;
        bool slotLiving;
    };
    for (const Visit v : {Visit{9, false}, Visit{11, true}}) {
        SCOPED_TRACE(v.minutes);
        engine::Clock::Set(engine::DateTime::FromUnixSeconds(1'800'000'000.0 + v.minutes * 60.0), 3 * 3600);
        ChangeAndWait("Realm1", "Realm1_Village");
        ChangeAndWait("Dungeon1", "Dungeon1_Entrance");
        s = SpawnerNamed("Skeletons_Giris");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->olusturulabilirMi[0], v.slotLiving);
        EXPECT_EQ(s->moblar[0] && s->moblar[0]->activeInHierarchy(), v.slotLiving);
        EXPECT_TRUE(s->olusturulabilirMi[1] && s->moblar[1] && s->moblar[1]->activeInHierarchy());
    }
}

// The hero stands still a little inside the lone wolf's chase distance; the wolf runs in and bites.
class WolfArrives : public EnemyScenes {
protected:
    void SetUp() override {
        EnemyScenes::SetUp();
        EnterRealm();
        Spawner* s = SpawnerNamed("Wolf_Yalniz");
        ASSERT_TRUE(s && s->moblar.size() == 1 && s->moblar[0]);
        wolf = s->moblar[0];
        hero = GameManager::Instance->oyuncu.Get();
        ASSERT_NE(hero, nullptr);
        hero->transform().SetPosition(wolf->transform().position() + engine::Vector3(0.f, 0.f, -15.f));
        Frames(2);
    }
    engine::Object* wolf = nullptr;
    engine::Object* hero = nullptr;
};

TEST_F(WolfArrives, AndKeepsBitingAHeroWhoStandsStill) {
    auto* hit = wolf->GetComponent<OyuncuHasarAl>();
    int swings = 0;
    bool landed = false;
    for (int i = 0; i < 12 * 60; ++i) {
        Step();
        if (hit->saldirilanKisiHasarAldiMi && !landed) ++swings;
        landed = hit->saldirilanKisiHasarAldiMi;
    }
    // It runs in, stands within reach and lands a swing every attack clip plus pause (about 4 s),
    // instead of sliding back to the edge of its reach after the first.
    EXPECT_GE(swings, 2);
}

TEST_F(WolfArrives, WithoutShovingTheHero) {
    const engine::Vector3 standing = hero->transform().position();
    float closest = 1e9f, drift = 0.f;
    for (int i = 0; i < 6 * 60; ++i) {
        Step();
        closest = std::min(closest, engine::Vec3::Distance(wolf->transform().position(), hero->transform().position()));
        engine::Vector3 d = hero->transform().position() - standing;
        d.y = 0.f;
        drift = std::max(drift, engine::Vec3::Magnitude(d));
    }
    EXPECT_LT(closest, 2.5f);  // it did come up to him
    EXPECT_LT(drift, 0.05f);
}

TEST_F(EnemyScenes, AKilledEnemyKeepsNoHitCollider) {
    EnterRealm();
    Spawner* s = SpawnerNamed("Wolf_Yalniz");
    ASSERT_TRUE(s && s->moblar.size() == 1 && s->moblar[0]);
    engine::Object* wolf = s->moblar[0];
    auto hitColliders = [&] {
        std::vector<engine::BoxCollider*> out;
        for (engine::BoxCollider* box : wolf->GetComponentsInChildren<engine::BoxCollider>(true))
            if (box->CompareTag("YardimciCollider")) out.push_back(box);
        return out;
    };
    ASSERT_FALSE(hitColliders().empty());
    for (engine::BoxCollider* box : hitColliders()) EXPECT_TRUE(box->enabled());
    auto* health = wolf->GetComponent<HasarVer>();
    health->Can = 0.f;
    Frames(3);
    ASSERT_TRUE(health->olduMu);
    for (engine::BoxCollider* box : hitColliders()) EXPECT_FALSE(box->enabled()) << box->gameObject()->name;
}

}  // namespace
