// Idle wandering on the navigation mesh, the waypoint walk of controller-moved enemies, and the
// distance sleep.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/DolanmaBilgileri.h"
#include "game/combat/EnemyOptimization.h"
#include "game/combat/EnemyOptimizationManager.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Saldir.h"
#include "game/combat/Spawner.h"
#include "game/combat/dolan.h"
#include "game/combat/dolan2.h"
#include "game/shell/GameManager.h"
#include "tests/engine/nav/nav_test_support.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vector3;

class Wandering : public testing_support::TestWorld {
protected:
    // Lays a walkable square of 120 m and builds the navigation mesh. Tests call it before making
    // an enemy, so that its agent has a mesh to stand on when it starts.
    void Floor() {
        nav_test::Geometry g;
        g.Floor(-60.f, -60.f, 60.f, 60.f);
        nav_test::BuildSurface(g);
    }
    // A wandering enemy; with `points`, placed by a spawner whose only spawn point carries them.
    dolan* MakeWanderer(const Vector3& at, const std::vector<Vector3>* points = nullptr) {
        engine::Transform* parent = nullptr;
        if (points) {
            engine::Object* s = engine::Object::Create("Spawner");
            Spawner* spawner = s->AddComponent<Spawner>();
            // Switched off so that it spawns nothing itself and only offers its spawn points to
            // the enemy placed under it.
            spawner->SetEnabled(false);
            engine::Object* p = engine::Object::Create("P0", &s->transform());
            p->AddComponent<DolanmaBilgileri>()->dolanmaNoktalari = *points;
            spawner->SpawnerKonumu = {p};
            parent = &s->transform();
        }
        engine::Object* e = engine::Object::Create("Wolf", parent);
        e->transform().SetPosition(at);
        // Index 0 in SpawnerKonumu is the point P0, which links this enemy to the patrol given
        // there.
        e->AddComponent<HasarVer>()->dizidekiSirasi = 0;
        e->AddComponent<engine::NavMeshAgent>();
        dolan* d = e->AddComponent<dolan>();
        Frames(2);
        return d;
    }
};

TEST_F(Wandering, APatrolVisitsItsPointsInOrderAndASinglePointIsKept) {
    Floor();
    const std::vector<Vector3> loop = {{8.f, 0.f, 0.f}, {8.f, 0.f, 8.f}, {0.f, 0.f, 8.f}};
    dolan* d = MakeWanderer({0.f, 0.f, 0.f}, &loop);
    std::vector<int> order;
    // The limit of 3600 steps makes a patrol that gets stuck fail the comparison below instead of
    // running forever. Only changes of the index are recorded: it starts at 0, so the first entry
    // is 1, and after 2 it wraps to 0.
    for (int i = 0; i < 60 * 60 && order.size() < 5; ++i) {
        int before = d->istikametSirasi;
        Step();
        if (d->istikametSirasi != before) order.push_back(d->istikametSirasi);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1, 2}));

    const std::vector<Vector3> one = {{-10.f, 0.f, -10.f}};
    dolan* stayer = MakeWanderer({-20.f, 0.f, -20.f}, &one);
    // The single point lies about 14 m from the start. Thirty seconds leave time to arrive and
    // then to wander off, which the distance check would show.
    RunFor(30.0);
    Vector3 p = stayer->transform().position();
    EXPECT_LE(std::hypot(p.x + 10.f, p.z + 10.f), stayer->dolanmaNoktasinaMinimumUzaklik + 0.5f);
}

TEST_F(Wandering, WithoutAPatrolItPausesAtHomeThenWandersWithinFifteenMetres) {
    Floor();
    dolan* d = MakeWanderer({5.f, 0.f, 5.f});
    EXPECT_NEAR(engine::Vec3::Distance(d->yardimciVektor, {5.f, 0.f, 5.f}), 0.f, 0.1f);  // home first
    EXPECT_TRUE(d->idleOynasinMi);
    EXPECT_GE(d->yardimciRandomInt, 3);
    EXPECT_LE(d->yardimciRandomInt, 6);
    for (int leg = 0; leg < 6; ++leg) {
        Vector3 before = d->yardimciVektor;
        // Steps until a new target is chosen, for at most 1800 steps. The assertion after it tells
        // a real change from a loop that ran out.
        for (int i = 0; i < 60 * 30 && d->yardimciVektor == before; ++i) Step();
        ASSERT_NE(d->yardimciVektor, before) << "leg " << leg;
        Vector3 t = d->yardimciVektor;
        // The distance is taken from home at (5, 5), not from the previous target, so the enemy
        // may not drift further away leg by leg. The extra 0.01 allows for rounding.
        EXPECT_LE(std::hypot(t.x - 5.f, t.z - 5.f), 15.01f) << "leg " << leg;
    }
}

TEST_F(Wandering, WaypointsLeadToTheirSuccessorsWithEqualChance) {
    // The successors are looked up by name, so all 25 waypoints must exist before the first draw.
    for (int i = 0; i < 25; ++i) engine::Object::Create("BosAraNoktaYardimcisi_" + std::to_string(i));
    engine::Object* zero = engine::Runtime::Get().Find("BosAraNoktaYardimcisi_0");
    std::map<std::string, int> seen;
    const int draws = 7000;
    for (int i = 0; i < draws; ++i) ++seen[dolan2::NextWaypoint(zero)->name];
    ASSERT_EQ(seen.size(), 7u);
    // Each of the seven should come up about 7000 / 7 = 1000 times. The standard deviation is
    // about 29, so a margin of 120 is some four deviations: chance hardly ever fails it, but a
    // clearly uneven choice does.
    for (int n : {19, 2, 1, 18, 9, 8, 3})
        EXPECT_NEAR(seen["BosAraNoktaYardimcisi_" + std::to_string(n)], draws / 7, 120) << n;
    engine::Object* twentyTwo = engine::Runtime::Get().Find("BosAraNoktaYardimcisi_22");
    for (int i = 0; i < 20; ++i) EXPECT_EQ(dolan2::NextWaypoint(twentyTwo)->name, "BosAraNoktaYardimcisi_21");
    engine::Object* stranger = engine::Object::Create("Tree");
    // An object that is not one of the waypoints has no successor and is returned itself, so the
    // caller never gets null for it.
    EXPECT_EQ(dolan2::NextWaypoint(stranger), stranger);
}

TEST_F(Wandering, AControllerMovedEnemyWalksToAWaypointAndPausesThere) {
    auto* ground = engine::Object::Create("Ground")->AddComponent<engine::BoxCollider>();
    ground->size = Vector3(100.f, 1.f, 100.f);
    // The box is 1 m high, so a centre at -0.5 puts its top at y = 0, the height at which the
    // enemy starts.
    ground->center = Vector3(0.f, -0.5f, 0.f);
    // Waypoint 22 leads only to 21, so the goal of the walk does not depend on chance.
    engine::Object* a = engine::Object::Create("BosAraNoktaYardimcisi_22");
    engine::Object* b = engine::Object::Create("BosAraNoktaYardimcisi_21");
    b->transform().SetPosition({12.f, 0.f, 0.f});
    engine::Object* e = engine::Object::Create("Bear");
    e->AddComponent<engine::CharacterController>();
    dolan2* w = e->AddComponent<dolan2>();
    w->oAnkiAranokta = a;
    w->speed = 6.f;
    Step();
    // 12 m at speed 6 takes 2 s at most, so 2.5 s leaves time to arrive and begin the pause.
    RunFor(2.5);
    EXPECT_EQ(w->oAnkiAranokta.Get(), b);
    EXPECT_TRUE(w->idleMi);
    // The enemy counts as arrived some way before the point, so the check allows about 3 m.
    EXPECT_LT(std::abs(e->transform().position().x - 12.f), 3.1f);
}

TEST_F(Wandering, FarEnemiesSleepAtTheNextCheckAndWakeWhenThePlayerComesNear) {
    engine::Object* player = engine::Object::Create("Player");
    engine::Object::Create("GameManager")->AddComponent<GameManager>()->oyuncu = player;
    engine::Object* e = engine::Object::Create("Enemy");
    // Sleep begins at about 100 m from the player: 100.5 lies just outside and 99.5, used below,
    // just inside.
    e->transform().SetPosition({100.5f, 0.f, 0.f});
    // The renderer sits on a child and Saldir on the enemy itself, so sleep has to reach both.
    auto* look = engine::Object::Create("Model", &e->transform())->AddComponent<engine::MeshRenderer>();
    Saldir* fight = e->AddComponent<Saldir>();
    auto* sleep = e->AddComponent<EnemyOptimization>();
    Step();
    EXPECT_TRUE(sleep->isSleeping);  // decided at registration
    EXPECT_FALSE(look->enabled());
    EXPECT_FALSE(fight->enabled());

    e->transform().SetPosition({99.5f, 0.f, 0.f});
    RunFor(0.5);
    EXPECT_TRUE(sleep->isSleeping);  // not before the next check
    // The checks come about once a second. At 0.5 s none has come yet, and at 1.1 s one has, which
    // wakes the enemy.
    RunFor(0.6);
    EXPECT_FALSE(sleep->isSleeping);
    EXPECT_TRUE(look->enabled());
    EXPECT_TRUE(fight->enabled());

    // Just past the limit again, this time along z, so that the distance is not measured on x
    // alone.
    e->transform().SetPosition({0.f, 0.f, 100.6f});
    RunFor(1.05);
    EXPECT_TRUE(sleep->isSleeping);
    // Switching the enemy off has to take it out of the manager's list, or later checks would go
    // on handling an inactive enemy.
    e->SetActive(false);
    EXPECT_TRUE(EnemyOptimizationManager::Instance->registeredEnemies.empty());
}

}  // namespace
