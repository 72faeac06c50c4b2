// An enemy's damage number when the feedback service is missing: a pooled label on the enemy's own
// canvas, else a copy of the player's label template; both rise and go after a second.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/combat/AlinanHasarHareket.h"
#include "game/combat/HasarVer.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/GameManager.h"
#include "tests/game/feedback/FeedbackWorld.h"

namespace {

class DamageLabelTest : public FeedbackWorld {
protected:
    HasarVer* enemy = nullptr;
    engine::Object* enemyCanvas = nullptr;
    void SetUp() override {
        FeedbackWorld::SetUp();
        engine::Object* player = engine::Object::Create("Player");
        auto* controller = player->AddComponent<OyuncuMekanikleriUI>();
        controller->DusmanAlinanHasarText = engine::Template{"ui/EnemyDamageLabel"};
        auto* hub = engine::Object::Create("GameManager")->AddComponent<GameManager>();
        hub->oyuncu = player;
        GameManager::Instance = hub;
        // An enemy with the older bar on its own canvas, as in a scene without the bar manager.
        rt().BeginConstruction();
        engine::Object* body = engine::Object::Create("Wolf");
        body->transform().SetPosition({0.f, 0.f, 10.f});
        enemyCanvas = engine::Object::Create("DusmanCanvas", &body->transform());
        enemyCanvas->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
        enemy = body->AddComponent<HasarVer>();
        enemy->useNewHealthBarSystem = false;
        enemy->Can = enemy->azamiCan = 100.f;
        rt().EndConstruction();
        Frames(2);
        ASSERT_EQ(enemy->DusmanCanvas.Get(), enemyCanvas);
    }
    // The labels on the enemy's canvas that are showing.
    std::vector<engine::Text*> Labels() const {
        std::vector<engine::Text*> out;
        for (auto* t : enemyCanvas->GetComponentsInChildren<engine::Text>(false)) out.push_back(t);
        return out;
    }
};

TEST_F(DamageLabelTest, WithoutTheFeedbackServiceAPooledLabelRisesOnTheEnemyAndGoesBack) {
    FloatingTextPool* pool = MakeTextPool();
    const int free = pool->AvailableCount();
    enemy->OlusturAlinanHasarText(12.5f, false);
    auto labels = Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->text, "12.5");
    EXPECT_EQ(pool->AvailableCount(), free - 1);
    const float y = labels[0]->transform().localPosition().y;
    RunFor(0.5);
    EXPECT_NEAR(labels[0]->transform().localPosition().y - y, 0.5f, 0.05f);  // one unit a second
    RunFor(0.6);
    EXPECT_TRUE(Labels().empty());
    EXPECT_EQ(pool->AvailableCount(), free);
}

TEST_F(DamageLabelTest, WithoutAPoolEitherACopyOfThePlayersLabelRisesAndIsDestroyed) {
    engine::Log::Clear();
    enemy->OlusturAlinanHasarText(30.f, false);
    EXPECT_TRUE(LogHas("FloatingTextPool not found! Using slow Instantiate/Destroy method."));
    auto labels = Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->text, "30");
    EXPECT_NE(labels[0]->GetComponent<AlinanHasarHareket>(), nullptr);
    EXPECT_EQ(labels[0]->transform().localPosition(), engine::Vector3(0.f));
    RunFor(0.5);
    EXPECT_GT(labels[0]->transform().localPosition().y, 0.4f);
    RunFor(0.6);
    EXPECT_TRUE(Labels().empty());
}

TEST_F(DamageLabelTest, TheFeedbackServiceTakesTheNumberWhenItIsThere) {
    FloatingTextPool* pool = MakeTextPool();
    MakeFeedback(pool);
    enemy->OlusturAlinanHasarText(30.f, false);
    EXPECT_TRUE(Labels().empty());
    EXPECT_EQ(pool->AvailableCount(), pool->TotalCount() - 1);  // the service's number, on the HUD
}

}  // namespace
