// Chests, lock picking and the appearance shop in the game's own scenes: the realm's chests and the
// shop's looks at the start, and the hero picking the locked chest at the dungeon's entrance,
// emptying it and finding it gone when he comes back within ten minutes.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "game/Inventory/EquipmentBilgileri.h"
#include "game/Inventory/EquipmentKontrol.h"
#include "game/Inventory/LockpickMinigameUI.h"
#include "game/Inventory/RealmChestSpawner.h"
#include "game/Inventory/TreasureChest.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/OyuncuUI.h"
#include "game/player/SilahBuyuEfektiKontrol.h"
#include "game/shell/GameManager.h"
#include "tests/game/shell/ShellFlowWorld.h"

namespace {

class ChestScenes : public shell_flow::ShellFlowWorld {
protected:
    static int ErrorsLogged() {
        int n = 0;
        for (const auto& e : engine::Log::Entries())
            if (e.level == engine::LogLevel::Error) ++n;
        return n;
    }
    static TreasureChest* ChestNamed(const std::string& name) {
        for (TreasureChest* c : engine::Runtime::Get().FindObjectsOfType<TreasureChest>(true))
            if (c->gameObject()->name == name) return c;
        return nullptr;
    }
};

TEST_F(ChestScenes, TheRealmStartsWithFiveChestsALockPanelAndTheShopsFirstLooks) {
    engine::Log::Clear();
    EnterRealm();
    EXPECT_EQ(ErrorsLogged(), 0);
    auto spawners = engine::Runtime::Get().FindObjectsOfType<RealmChestSpawner>();
    ASSERT_EQ(spawners.size(), 1u);
    EXPECT_GT(spawners[0]->spawnPoints.size(), 5u);
    EXPECT_EQ(spawners[0]->activeChestIndices.size(), 5u);
    EXPECT_EQ(engine::Runtime::Get().FindObjectsOfType<TreasureChest>().size(), 5u);

    LockpickMinigameUI* lock = LockpickMinigameUI::Instance.Get();
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock->lockpickItem && lock->lockpickItem->name == "Lockpick");
    EXPECT_TRUE(lock->uiPanel && lock->tensionButtonRect && lock->picklockCountText && lock->tutorialPanel);

    auto shops = engine::Runtime::Get().FindObjectsOfType<EquipmentKontrol>();
    ASSERT_EQ(shops.size(), 1u);
    EquipmentKontrol* shop = shops[0];
    for (engine::Object* worn : {shop->kusanilmisWeapon.Get(), shop->kusanilmisBoot.Get()}) {
        ASSERT_TRUE(worn);
        EXPECT_EQ(worn->GetComponent<EquipmentBilgileri>()->ItemIndexi, 0);
        EXPECT_TRUE(worn->transform().IsChildOf(&GameManager::Instance->oyuncu->transform()));
    }
    EXPECT_FALSE(shop->kusanilmisChest);
    EXPECT_EQ(shop->Weapons.size(), 3u);
    auto* glow = GameManager::Instance->oyuncu->GetComponentInChildren<SilahBuyuEfektiKontrol>(true);
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->EquipmentKontrol.Get(), shop->gameObject());
}

TEST_F(ChestScenes, TheHeroPicksTheLockedEntranceChestEmptiesItAndFindsItGoneOnReEntry) {
    EnterRealm();
    GameManager::Instance->ChangeScene("Dungeon1", "Dungeon1_Entrance");
    ASSERT_TRUE(RunUntilScene("Dungeon1", 5));
    RunFor(2.5);  // the loading panel goes
    TreasureChest* chest = ChestNamed("Chest_Giris");
    ASSERT_TRUE(chest);
    EXPECT_EQ(chest->GetRuntimeId(), "Giris_120_0_-240");
    ASSERT_TRUE(chest->isLocked);  // authored locked; a roll below Expert keeps it

    // He walks up to it: the prompt offers lock picking.
    engine::Object* hero = GameManager::Instance->oyuncu.Get();
    hero->transform().SetPosition(chest->transform().position() + engine::Vector3(0.f, 0.f, -1.5f));
    Frames(3);
    ASSERT_TRUE(chest->playerInRange());
    ASSERT_TRUE(Click("Unlock"));
    LockpickMinigameUI* lock = LockpickMinigameUI::Instance.Get();
    ASSERT_TRUE(lock->isPlaying());
    EXPECT_EQ(engine::Time::timeScale, 0.f);

    // Steers the pick onto the sweet spot and holds the tension button.
    const float pixels = (180.f - chest->lockSweetSpot) / 0.6f;
    engine::Input::TouchDown(5, {100.f, 100.f});
    Step();
    engine::Input::TouchMove(5, {100.f + pixels, 100.f});
    Step();
    engine::Input::TouchUp(5, {100.f + pixels, 100.f});
    Step();
    EXPECT_NEAR(lock->pickAngle(), chest->lockSweetSpot, 0.01f);
    lock->OnTensionButtonDown();
    RunFor(1.0);
    EXPECT_FALSE(lock->isPlaying());
    RunFor(0.6);  // the success delay, then the lid turns and the window opens
    EXPECT_FALSE(chest->isLocked);
    ASSERT_TRUE(RunUntil([&] { return engine::Time::timeScale == 0.f; }, 2));
    const int gold = GameManager::Instance->oyuncuUI->SkorInt;
    ASSERT_TRUE(Click("Take All"));
    EXPECT_GT(GameManager::Instance->oyuncuUI->SkorInt, gold);
    RunFor(1.2);
    EXPECT_FALSE(ChestNamed("Chest_Giris"));

    // Back within ten minutes: the emptied chest stays away.
    GameManager::Instance->ChangeScene("Realm1", "Realm1_Village");
    ASSERT_TRUE(RunUntilScene("Realm1", 5));
    Frames(2);
    GameManager::Instance->ChangeScene("Dungeon1", "Dungeon1_Entrance");
    ASSERT_TRUE(RunUntilScene("Dungeon1", 5));
    Frames(2);
    TreasureChest* again = ChestNamed("Chest_Giris");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->gameObject()->activeSelf());
    ASSERT_TRUE(ChestNamed("Chest_Kripta"));
    EXPECT_TRUE(ChestNamed("Chest_Kripta")->gameObject()->activeSelf());
}

}  // namespace
