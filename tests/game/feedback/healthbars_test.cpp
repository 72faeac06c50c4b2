/*
 * Runs the floating health bars and the large target bar inside a small built world and checks
 * what they show. The manager holds the bars: an enemy or companion is either tracked, so that a
 * later range check decides about its bar, or registered, which gives it a bar at once. Tests
 * advance game time with Step or RunFor and then ask the manager for the bar of that character.
 * The target bar works without the manager: SetTarget and ClearTarget drive it directly.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/combat/EnemyHealthBarManager.h"
#include "game/combat/EnemyHealthBarUI.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Spawner.h"
#include "game/combat/TargetEnemyHealthBarUI.h"
#include "game/shell/GameManager.h"
#include "game/world/Yoldas.h"
#include "tests/game/feedback/FeedbackWorld.h"

using engine::Object;
using engine::Vector3;

// The player is never moved after creation, so in the tests below an enemy's z coordinate also
// serves as its distance.
class HealthBarTest : public FeedbackWorld {
protected:
    Object* player = nullptr;
    EnemyHealthBarManager* manager = nullptr;

    void SetUp() override {
        FeedbackWorld::SetUp();
        player = Object::Create("Player");
        auto* gm = Object::Create("GameManager")->AddComponent<GameManager>();
        gm->oyuncu = player;
        GameManager::Instance = gm;
        manager = Build<EnemyHealthBarManager>(
            "HealthBars", [](EnemyHealthBarManager& m) { m.healthBarPrefab = engine::Template{"ui/HealthBar"}; });
    }

    // Sets current and maximum health to the same value. Tests that need other numbers run a frame
    // first and write them afterwards, so that nothing done in the enemy's first frame can replace
    // them.
    HasarVer* Enemy(const Vector3& at, float health = 100.f) {
        Object* o = Object::Create("Wolf");
        o->transform().SetPosition(at);
        auto* e = o->AddComponent<HasarVer>();
        e->azamiCan = e->Can = health;
        return e;
    }
};

// The limit is exclusive: at 29.9 an enemy gets a bar, at exactly 30 it does not. Leaving the
// range must also clear the flag on the enemy itself, not just the manager's entry.
TEST_F(HealthBarTest, BarsOnlyStrictlyUnderThirtyMetres) {
    HasarVer* near = Enemy({0, 0, 29.9f});
    HasarVer* edge = Enemy({0, 0, 30.f});
    manager->TrackEnemy(near);
    manager->TrackEnemy(edge);
    // Tracking alone creates no bar, so game time has to pass for the range check to run.
    RunFor(0.55);
    EXPECT_NE(manager->BarOf(near), nullptr);
    EXPECT_EQ(manager->BarOf(edge), nullptr);
    EXPECT_EQ(manager->GetActiveHealthBarCount(), 1);

    near->transform().SetPosition({0, 0, 45});  // walks out of range
    RunFor(0.55);
    EXPECT_EQ(manager->BarOf(near), nullptr);
    EXPECT_FALSE(near->registeredToHealthBarManager);
    EXPECT_EQ(manager->GetActiveHealthBarCount(), 0);
}

// The enemy stands at 10, well inside the range, so the stopped clock is the one reason it has no
// bar after two seconds.
TEST_F(HealthBarTest, NoRangeCheckWhileTimeStands) {
    HasarVer* e = Enemy({0, 0, 10});
    manager->TrackEnemy(e);
    engine::Time::timeScale = 0.f;
    RunFor(2.0);
    EXPECT_EQ(manager->BarOf(e), nullptr);
}

TEST_F(HealthBarTest, BarFadesWithCameraDistance) {
    struct Case {
        Vector3 at;
        float alpha;
    };
    // Full strength up to 30, then a linear fade that reaches zero at 50: at 40 that gives (50 -
    // 40) / 20 = 0.5. The last case is just 10 away but on the negative side of z, and is hidden
    // all the same.
    const Case cases[] = {{{0, 0, 20}, 1.f}, {{0, 0, 30}, 1.f}, {{0, 0, 40}, 0.5f},
                          {{0, 0, 50}, 0.f}, {{0, 0, 60}, 0.f}, {{0, 0, -10}, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.z);
        HasarVer* e = Enemy(c.at);
        // Registering skips the range check, which is what lets the cases at 40, 50 and 60 have a
        // bar to measure.
        manager->RegisterEnemy(e);
        EnemyHealthBarUI* bar = manager->BarOf(e);
        ASSERT_NE(bar, nullptr);
        Step();
        EXPECT_NEAR(bar->CurrentAlpha(), c.alpha, 1e-4f);
        manager->UnregisterEnemy(e, true);
    }
}

TEST_F(HealthBarTest, BarShowsHealthAndName) {
    HasarVer* e = Enemy({0, 0, 10}, 120.f);
    Step();
    // The fraction is cut off, not rounded: 57.9 must read 57.
    e->Can = 57.9f;
    manager->RegisterEnemy(e);
    EnemyHealthBarUI* bar = manager->BarOf(e);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->healthText->text, "57 / 120");
    EXPECT_EQ(bar->enemyNameText->text, "Entity") << "no spawner: the localized fallback key";
}

// The enemies share one position and are registered directly, so distance cannot decide who goes
// without. The pool stops at 150 and the newcomer is refused; no earlier holder loses its bar to
// it.
TEST_F(HealthBarTest, TheHundredAndFiftyFirstBarIsRefused) {
    std::vector<HasarVer*> enemies;
    for (int i = 0; i < 151; ++i) enemies.push_back(Enemy({0, 0, 5}));
    for (HasarVer* e : enemies) manager->RegisterEnemy(e);
    EXPECT_EQ(manager->GetTotalPoolSize(), 150);
    EXPECT_EQ(manager->BarOf(enemies.back()), nullptr);
    EXPECT_NE(manager->BarOf(enemies.front()), nullptr) << "those holding bars keep them";
    EXPECT_TRUE(LogHas("❌ CRITICAL: Max pool size reached (150)! Cannot show more health bars."));
}

// Both conditions are needed: a dead companion gets no bar even while travelling, and a living one
// gets none when he is not with the player.
TEST_F(HealthBarTest, CompanionsGetBarsWhileAliveAndTravelling) {
    struct Case {
        bool dead, travelling;
        bool bar;
    };
    for (const Case c : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
        Object* o = Object::Create("Companion");
        o->transform().SetPosition({0, 0, 5});
        auto* y = o->AddComponent<Yoldas>();
        y->yoldasID = 4;
        y->oldumu = c.dead;
        y->oyuncuylaBirlikteMi = c.travelling;
        manager->TrackYoldas(y);
        RunFor(0.55);
        EXPECT_EQ(manager->BarOf(y) != nullptr, c.bar);
        if (EnemyHealthBarUI* bar = manager->BarOf(y)) {
            EXPECT_EQ(bar->enemyNameText->text, "YOLDAS");
        }
        manager->UntrackYoldas(y);
    }
}

class TargetBarTest : public HealthBarTest {};

TEST_F(TargetBarTest, BossStyling) {
    auto* bar = Build<TargetEnemyHealthBarUI>("TargetBar", {}, &canvas->transform());
    struct Case {
        float maxHealth;
        const char* spawnerName;
        bool isBoss;
        bool boss;
    };
    // Each boss row meets a single condition: maximum health above 500 (501 counts, 500 does not),
    // a telling word in the spawner's name whatever its case, or the flag. The plain Wolf row
    // follows two bosses on the same bar, so it also proves that the scale returns to 1.
    const Case cases[] = {{501, "Forest Wolf", false, true}, {500, "Goblin King", false, true},
                          {500, "Wolf", false, false},       {100, "", true, true},
                          {100, "Ancient DRAGON", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spawnerName);
        HasarVer* e = Enemy({0, 0, 5});
        Step();
        e->azamiCan = e->Can = c.maxHealth;
        e->isBoss = c.isBoss;
        if (*c.spawnerName) {
            auto* s = Build<Spawner>("Spawner", [&](Spawner& sp) { sp.mobAdi = c.spawnerName; });
            // Disabled, so that it serves here as the source of the name and does no spawning work
            // of its own.
            s->SetEnabled(false);
            e->spawner = s;
        }
        bar->SetTarget(e);
        EXPECT_EQ(bar->transform().localScale(), c.boss ? Vector3(1.5f, 1.5f, 1.f) : Vector3(1.f));
        EXPECT_TRUE(bar->IsVisible());
    }
}

// The bar rests at y = 500 while hidden and near 147 while shown. The target is set before time
// stops, so the slide is already requested and must wait for the clock.
TEST_F(TargetBarTest, SlidesInAndOutInGameTime) {
    auto* bar = Build<TargetEnemyHealthBarUI>("TargetBar", {}, &canvas->transform());
    EXPECT_EQ(bar->transform().localPosition().y, 500.f);
    HasarVer* e = Enemy({0, 0, 5});
    Step();
    bar->SetTarget(e);
    engine::Time::timeScale = 0.f;
    RunFor(1.0);
    EXPECT_EQ(bar->transform().localPosition().y, 500.f) << "no slide while time stands";
    engine::Time::timeScale = 1.f;
    RunFor(1.0);
    EXPECT_NEAR(bar->transform().localPosition().y, 147.f, 0.2f);
    EXPECT_GT(bar->GetComponent<engine::CanvasGroup>()->alpha, 0.99f);
    bar->ClearTarget();
    // Visibility ends at once with the target, while the slide back to 500 still needs game time.
    EXPECT_FALSE(bar->IsVisible());
    RunFor(1.0);
    EXPECT_NEAR(bar->transform().localPosition().y, 500.f, 0.2f);
}

TEST_F(TargetBarTest, AKilledTargetShowsAnEmptyBarAndTheMissingTutorialIsReportedOnce) {
    auto* label = Build<engine::Text>("Value", {}, &canvas->transform());
    auto* bar = Build<TargetEnemyHealthBarUI>(
        "TargetBar", [&](TargetEnemyHealthBarUI& b) { b.healthText = label; }, &canvas->transform());
    HasarVer* e = Enemy({0, 0, 5});
    Step();
    e->azamiCan = 120.f;
    e->Can = -7.f;  // the killing blow overshoots
    // Cleared after the setup frame, so that the count below covers just the sixty SetTarget
    // calls.
    engine::Log::Clear();
    for (int i = 0; i < 60; ++i) {  // set every frame while he fights it
        bar->SetTarget(e);
        Step();
    }
    EXPECT_EQ(label->text, "0 / 120");
    int reports = 0;
    for (const auto& entry : engine::Log::Entries())
        if (entry.text.find("TutorialTriggerHandler.Instance is NULL") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}
