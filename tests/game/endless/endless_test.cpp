// The endless mode on the game's own scenes: a run from the realm to a generated floor, the kill
// objective and its single payment, the exit portal, the victory panel and the way back into the
// portal-keeper room, what the room gives back when it is left, a retried floor, the shard shop;
// and the run's numbers (scaling, objective, rewards, seeds), the shards, affixes and perks.
#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/Stores.h"
#include "engine/ui/Button.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/Dungeon/DungeonGenerator.h"
#include "game/Dungeon/DungeonSpawner.h"
#include "game/EndlessDungeon/AffixManager.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/EndlessDungeon/EndlessMetaManager.h"
#include "game/EndlessDungeon/EndlessPerkManager.h"
#include "game/EndlessDungeon/EndlessPortal.h"
#include "game/EndlessDungeon/EndlessRewardManager.h"
#include "game/EndlessDungeon/PortalKeeperManager.h"
#include "game/EndlessDungeon/Shop/EndlessShardShopManager.h"
#include "game/EndlessDungeon/Shop/EndlessShardShopUI.h"
#include "game/EndlessDungeon/UI/EndlessDungeonHUD.h"
#include "game/EndlessDungeon/UI/EndlessVictoryRewardsUI.h"
#include "game/combat/EnemyHealthBarManager.h"
#include "game/Inventory/Inventory.h"
#include "game/player/KameraCevir.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/world/GeceGunduzDongusuManager.h"
#include "tests/game/shell/ShellFlowWorld.h"

using namespace engine;

namespace {

class Endless : public shell_flow::ShellFlowWorld {
protected:
    void SetUp() override {
        ShellFlowWorld::SetUp();
        EndlessRewardManager::ClearCache();
        EndlessDungeonManager::AutoInitialize();
        EndlessMetaManager::AutoInitialize();
    }
    static EndlessDungeonManager* Run() { return EndlessDungeonManager::Instance.Get(); }
    static EndlessMetaManager* Meta() { return EndlessMetaManager::Instance(); }
    void WaitForTransition(const std::string& scene) {
        ASSERT_TRUE(
            RunUntil([&] { return Log::Contains("[GameManager] Async Transition to " + scene + " complete."); }, 8));
        Frames(3);
    }
    // The realm, then the floor of the stored level through the abyss entrance.
    void EnterFloor(int storedLevel) {
        ProgressStore::SetInt("Endless_PlayerLevel", storedLevel);
        EnterRealm();
        ThroughTheAbyssEntrance();
    }
    void ThroughTheAbyssEntrance() {
        Log::Clear();
        Object* entrance = Runtime::Get().Find("EndlessAbyssEntrance");
        ASSERT_NE(entrance, nullptr);
        GameManager::Instance->TeleportPlayerToPosition(entrance->transform().position(), Quat::identity);
        Frames(3);
        InterfaceRealm* hud = InterfaceRealm::Instance.Get();
        ASSERT_EQ(hud->currentInteractionTextKey(), "Zindana Gir");
        hud->OnInteractButtonClick();
        EXPECT_TRUE(Run()->isEndlessRunActive);
        WaitForTransition("EndlessDungeon");
    }
    void TearDown() override {
        Application::isDebugBuild = false;
        ShellFlowWorld::TearDown();
    }
    static const DebugGui::Item* Drawn(const std::string& text) {
        for (const DebugGui::Item& item : DebugGui::Shown())
            if (item.text == text) return &item;
        return nullptr;
    }
    static DungeonGenerator* Built() {
        for (DungeonGenerator* g : Runtime::Get().FindObjectsOfType<DungeonGenerator>())
            if (g->transform().childCount() > 0) return g;
        return nullptr;
    }
    static std::string TextOf(const char* path) {
        Object* o = Runtime::Get().Find(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : std::string("<none>");
    }
};

TEST_F(Endless, AClearedFloorPaysOnceOpensItsPortalAndTheClaimReturnsToTheRoom) {
    EnterFloor(1);
    EndlessDungeonManager* run = Run();
    DungeonGenerator* g = Built();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->generationMode, DungeonGenerationMode::SocketBased);  // odd floor
    EXPECT_EQ(g->seed, 1);
    ASSERT_GT(run->requiredKillsCount, 0);
    EXPECT_EQ(TextOf("EndlessDungeonUI/EndlessDungeonHUD/HUDContainer/ObjectiveText"),
              "0/" + std::to_string(run->requiredKillsCount));

    OyuncuUI* stats = OyuncuUI::Instance.Get();
    const int gold = stats->SkorInt, shards = Meta()->AbyssShards();
    int completions = 0;
    const int handle = EndlessDungeonManager::OnFloorCompleted.Add([&] { ++completions; });
    for (int i = 0; i < run->requiredKillsCount; ++i) run->NotifyEnemyKilled(false);
    run->NotifyEnemyKilled(false);  // one more after completion: score only
    EndlessDungeonManager::OnFloorCompleted.Remove(handle);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(run->isFloorCompleted);
    EXPECT_EQ(ProgressStore::GetInt("Endless_PlayerLevel"), 2);
    EXPECT_EQ(stats->SkorInt, gold + 350);
    EXPECT_EQ(Meta()->AbyssShards(), shards + 15);
    EXPECT_EQ(run->currentScore, (run->requiredKillsCount + 1) * 25);
    EXPECT_EQ(TextOf("EndlessDungeonUI/EndlessDungeonHUD/HUDContainer/ObjectiveText"),
              "<color=#00FF7F>AÇILDI!</color>");

    // The portal stands in the farthest room, open, with the quest target and beacon on it.
    EndlessPortal* portal = Runtime::Get().FindObjectOfType<EndlessPortal>();
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->portalType, EndlessPortalType::SafeExit);
    Frames(2);
    Object* beacon = GameManager::Instance->HolyShine.Get();
    ASSERT_NE(beacon, nullptr);
    const Vector3 b = beacon->transform().position(), p = portal->transform().position();
    EXPECT_LT(Vec3::Distance({b.x, 0.f, b.z}, {p.x, 0.f, p.z}), 0.5f);
    EXPECT_GT(b.y, -500.f);

    // Through the portal: the panel shows the paid record, the claim pays nothing more.
    GameManager::Instance->TeleportPlayerToPosition(portal->transform().position(), Quat::identity);
    Frames(3);
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    ASSERT_EQ(hud->currentInteractionTextKey(), "Şehre Dön (Portal Odası)");
    hud->OnInteractButtonClick();
    EndlessVictoryRewardsUI* victory = EndlessVictoryRewardsUI::Instance.Get();
    ASSERT_NE(victory, nullptr);
    EXPECT_EQ(victory->_pendingRewards.gems, run->floorRewards.gems);
    EXPECT_EQ(TextOf("EndlessDungeonUI/EndlessVictoryRewardsUI/HUDContainer/GemsText"),
              "+" + std::to_string(run->floorRewards.gems));
    EXPECT_EQ(TextOf("EndlessDungeonUI/EndlessVictoryRewardsUI/HUDContainer/LevelClearedText"),
              "DUNGEON LEVEL 1 CLEARED");
    const int gems = stats->GemInt;
    Log::Clear();
    ASSERT_TRUE(Click("Return to the Portal Room"));
    victory->OnClaimAndReturnClicked();  // a second press before the scene changes
    WaitForTransition("Realm1");
    RunFor(0.5);
    stats = OyuncuUI::Instance.Get();
    EXPECT_EQ(stats->SkorInt, gold + 350);
    EXPECT_EQ(stats->GemInt, gems);
    EXPECT_EQ(Meta()->AbyssShards(), shards + 15);
    EXPECT_FALSE(run->isEndlessRunActive);
    EXPECT_EQ(PlainStore::GetInt("ReturnToPortalRoom", 0), 0);
    PortalKeeperManager* room = PortalKeeperManager::Instance.Get();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->IsInPortalRoom());
    EXPECT_EQ(TextOf("PortalKeeperUI/PortalKeeperPanel/DungeonLevelText"), "Dungeon Level: 2");
    Object* spawn = Runtime::Get().Find("PortalKeeperRoomSpawnPoint");
    EXPECT_LT(Vec3::Distance(GameManager::Instance->oyuncu->transform().position(), spawn->transform().position()),
              0.1f);

    // Out of the room and into the abyss entrance again: the camera rig hung in the room's scene
    // while he stood there, and must come along into the floor with the pivot his movement steers by.
    ASSERT_TRUE(Click("Leave"));
    Object* rig = GameManager::Instance->KameraCark.Get();
    ASSERT_NE(rig, nullptr);
    EXPECT_TRUE(rig->keptAcrossScenes());
    ThroughTheAbyssEntrance();
    EXPECT_TRUE(GameManager::Instance->KameraCark);
    EXPECT_TRUE(GameManager::Instance->OyuncuHareketYardimci);
}

TEST_F(Endless, LeavingTheRoomGivesBackTheWorldAfterTheDoubleEntryOfAReturn) {
    EnterRealm();
    GeceGunduzDongusuManager* clock = GeceGunduzDongusuManager::Instance.Get();
    ASSERT_NE(clock, nullptr);
    clock->timeOfDay = 15.5f;
    clock->geceGunduzDongusuCalissinMi = true;
    RenderSettings::fog = true;
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    cam->farClipPlane = 600.f;
    Object* rig = GameManager::Instance->KameraCark.Get();
    ASSERT_NE(rig, nullptr);
    Transform* rigParent = rig->transform().parent();
    KameraCevir* follow = rig->GetComponentInChildren<KameraCevir>(true);
    const Vector3 camLocal = cam->transform().localPosition();

    // A return: the loader's entry, then the room's own after the loading panel.
    PlainStore::SetInt("ReturnToPortalRoom", 1);
    PortalKeeperManager* room = PortalKeeperManager::Instance.Get();
    room->CheckReturnToPortalRoom();
    room->TeleportToPortalKeeperRoom();
    RunFor(0.5);
    EXPECT_EQ(PlainStore::GetInt("ReturnToPortalRoom", 1), 0);
    EXPECT_TRUE(room->IsInPortalRoom());
    EXPECT_EQ(clock->timeOfDay, 0.f);
    EXPECT_FALSE(clock->geceGunduzDongusuCalissinMi);
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_EQ(cam->farClipPlane, 1000.f);
    EXPECT_EQ(rig->transform().parent(), &Runtime::Get().Find("PortalKeeperRoomCameraPoint")->transform());
    EXPECT_NEAR(cam->transform().localPosition().z, -12.f, 1e-4f);
    if (follow) {
        EXPECT_FALSE(follow->enabled());
    }

    ASSERT_TRUE(Click("Leave"));
    EXPECT_FALSE(room->IsInPortalRoom());
    EXPECT_NEAR(clock->timeOfDay, 15.5f, 0.01f);
    EXPECT_TRUE(clock->geceGunduzDongusuCalissinMi);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(cam->farClipPlane, 600.f);
    // The rig is back out of the room and follows the player again (the follow camera's reset
    // takes it to the top of the scene).
    EXPECT_NE(rig->transform().parent(), &Runtime::Get().Find("PortalKeeperRoomCameraPoint")->transform());
    EXPECT_TRUE(rig->transform().parent() == rigParent || rig->transform().parent() == nullptr);
    EXPECT_EQ(cam->transform().localPosition(), camLocal);
    if (follow) {
        EXPECT_TRUE(follow->enabled());
    }
    // Out at the realm's portal spawn point, not where the player stood when the room took him in.
    Object* exit = Runtime::Get().Find("PortalSpawnPoint");
    EXPECT_LT(Vec3::Distance(GameManager::Instance->oyuncu->transform().position(), exit->transform().position()),
              0.1f);
}

TEST_F(Endless, AFloorRetriedWithinTheMemoryCountsOnlyTheEnemiesThatCanStillAppear) {
    EnterFloor(2);
    DungeonGenerator* g = Built();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->generationMode, DungeonGenerationMode::GridBased);
    const int total = Run()->totalFloorEnemies;
    // Died after three kills: their points are stored dead for the dungeon's memory.
    int marked = 0;
    for (DungeonSpawner* s : Runtime::Get().FindObjectsOfType<DungeonSpawner>())
        for (size_t i = 0; i < s->spawnPoints.size() && marked < 3; ++i)
            if (s->gameObject()->activeInHierarchy() && s->prefabToSpawn.valid() && s->spawnPoints[i]) {
                DungeonStateManager::Instance->SaveObjectState(s->PointStateId(static_cast<int>(i)), "DEAD");
                ++marked;
            }
    ASSERT_EQ(marked, 3);
    // The same floor again: the same layout from its seed, three enemies fewer.
    Run()->_floorGeneratedForCurrentScene = false;
    Run()->OnGeneratorStarted(g);
    RunFor(0.2);
    EXPECT_EQ(Run()->totalFloorEnemies, total - 3);
    EXPECT_LE(Run()->requiredKillsCount, Run()->totalFloorEnemies);
}

TEST_F(Endless, TheShopGivesTheRareChestForItsPriceAndAFullInventoryRefusesWithoutSpending) {
    ProgressStore::SetInt("Endless_AbyssShards", 149);
    EnterRealm();
    Meta()->LoadMetaData();
    PortalKeeperManager* room = PortalKeeperManager::Instance.Get();
    room->TeleportToPortalKeeperRoom();
    ASSERT_TRUE(Click("Shop"));
    EndlessShardShopUI* shop = EndlessShardShopUI::Instance.Get();
    ASSERT_NE(shop, nullptr);
    EXPECT_FALSE(shop->_talentPointBuyButton->interactable);
    EXPECT_TRUE(shop->_rareChestBuyButton->interactable);
    EXPECT_EQ(shop->_legendaryChestPriceText->text, "750");
    Inventory* bag = GameManager::Instance->inventory.Get();
    ASSERT_NE(bag, nullptr);
    const int freeSlots = bag->GetEmptySlotCount();

    ASSERT_TRUE(UI::ClickButton(*shop->_rareChestBuyButton.Get()));
    Frames(2);
    EXPECT_EQ(Meta()->AbyssShards(), 49);
    EXPECT_EQ(bag->GetEmptySlotCount(), freeSlots - 1);
    EXPECT_TRUE(bag->HasItem(ItemInfo::FindByAssetName("RareChest")));
    EXPECT_EQ(ProgressStore::GetInt("Endless_AbyssShards"), 49);
    EXPECT_FALSE(shop->_hpPotionBuyButton->interactable);  // 50 > 49

    // A full inventory: the chest is refused and nothing is spent; potions still sell.
    Meta()->AddShards(1000);
    ItemInfoPtr sword = ItemInfo::FindByAssetName("Sword_Steel");
    ASSERT_NE(sword, nullptr);
    while (bag->GetEmptySlotCount() > 0) bag->AddItemToInventory(sword, false, 1);
    EndlessShardShopManager* manager = EndlessShardShopManager::Instance.Get();
    const int before = Meta()->AbyssShards();
    EXPECT_FALSE(
        manager->TryPurchaseOffer(manager->FindOffer(ShardShopOfferType::LegendaryChest, "offer_legendary_chest")));
    EXPECT_EQ(Meta()->AbyssShards(), before);
    // Bought with none left: the HUD's slot shows the new count where it showed the "+" to buy more.
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    ASSERT_NE(hud, nullptr);
    OyuncuUI::Instance->healPotMiktari = 0;
    hud->UpdatePotionIndicators(0, OyuncuUI::Instance->manaPotMiktari);
    EXPECT_TRUE(
        manager->TryPurchaseOffer(manager->FindOffer(ShardShopOfferType::HealthPotionPack, "offer_hp_potions")));
    EXPECT_EQ(OyuncuUI::Instance->healPotMiktari, 10);
    EXPECT_EQ(ProgressStore::GetInt("HealPotMiktari"), 10);
    EXPECT_EQ(hud->HealPotMiktariText->text, "10");
    EXPECT_TRUE(hud->HealPotMiktariText->enabled());
    EXPECT_FALSE(hud->HealPotAddIndicator->activeSelf());
    EXPECT_EQ(Meta()->AbyssShards(), before - 50);
}

TEST_F(Endless, TheRunsNumbers) {
    EndlessDungeonManager* run = Run();
    struct Case {
        int floor;
        float health, damage;
        bool boss;
        int enemies, required;
    };
    const Case cases[] = {{1, 1.f, 1.f, false, 6, 5},
                          {4, 1.45f, 1.15f, false, 20, 15},
                          {5, 2.4f, 1.38f, true, 12, 1},
                          {2, 1.15f, 1.05f, false, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floor);
        run->currentFloor = c.floor;
        EXPECT_NEAR(run->GetHealthMultiplier(), c.health, 1e-4f);
        EXPECT_NEAR(run->GetDamageMultiplier(), c.damage, 1e-3f);
        EXPECT_EQ(run->isBossFloor(), c.boss);
        run->RegisterFloorEnemies(c.enemies);
        EXPECT_EQ(run->requiredKillsCount, c.required);
        EXPECT_EQ(run->GetFloorSeed(c.floor), c.floor);
    }
    // A stored level of 0 or below starts on floor 1.
    ProgressStore::SetInt("Endless_PlayerLevel", -3);
    run->StartEndlessRun();
    EXPECT_EQ(run->currentFloor, 1);
    // A boss floor's other kills never complete it; kills outside a run count nothing.
    run->currentFloor = 5;
    run->RegisterFloorEnemies(8);
    for (int i = 0; i < 8; ++i) run->NotifyEnemyKilled(false);
    EXPECT_FALSE(run->isFloorCompleted);
    run->EndEndlessRun(false);
    const int killed = run->killedFloorEnemies;
    run->NotifyEnemyKilled(true);
    EXPECT_EQ(run->killedFloorEnemies, killed);
    EXPECT_EQ(ProgressStore::GetInt("Endless_PlayerLevel"), -3);  // leaving before clearing keeps it

    struct Reward {
        int floor;
        int shards, gold, exp;
        const char* chest;
    };
    const Reward rewards[] = {{1, 15, 350, 200, "Rare Chest"},          {2, 31, 735, 420, "Rare Chest"},
                              {3, 50, 1155, 660, "Rare Chest"},         {5, 90, 2100, 1200, "Epic Chest"},
                              {10, 218, 5075, 2900, "Legendary Chest"}, {20, 585, 13650, 7800, "Legendary Chest"},
                              {0, 15, 350, 200, "Rare Chest"}};
    for (const Reward& r : rewards) {
        SCOPED_TRACE(r.floor);
        const EndlessRewardData d =
            EndlessRewardManager::CalculateFloorRewards(r.floor, 1.f + 0.05f * static_cast<float>(r.floor - 1));
        EXPECT_EQ(d.abyssShards, r.shards);
        EXPECT_EQ(d.gold, r.gold);
        EXPECT_EQ(d.exp, r.exp);
        EXPECT_EQ(d.chestName, r.chest);
        EXPECT_TRUE(d.gems == 3 || d.gems == 4);
        ASSERT_NE(d.chestItem, nullptr);
    }
    // A name with a space still finds the item by the scan of the definitions.
    EndlessRewardManager::ClearCache();
    ItemInfoPtr spaced = EndlessRewardManager::GetChestItem("Rare Chest");
    ASSERT_NE(spaced, nullptr);
    EXPECT_EQ(spaced->name, "RareChest");
}

TEST_F(Endless, ShardsAffixesAndPerks) {
    EndlessMetaManager* meta = Meta();
    int events = 0;
    const int handle = EndlessMetaManager::OnShardsChanged.Add([&](int) { ++events; });
    meta->AddShards(0);
    meta->AddShards(-5);
    EXPECT_TRUE(meta->SpendShards(0));
    EXPECT_EQ(events, 0);
    meta->AddShards(1500);
    EXPECT_FALSE(meta->SpendShards(1501));
    EXPECT_TRUE(meta->SpendShards(1500));
    EXPECT_EQ(meta->AbyssShards(), 0);
    meta->AddShards(3000);
    EXPECT_TRUE(meta->UpgradeReroll());   // 500
    EXPECT_TRUE(meta->UpgradeReroll());   // 1000
    EXPECT_TRUE(meta->UpgradeReroll());   // 1500
    EXPECT_FALSE(meta->UpgradeReroll());  // the fourth, with 0 left anyway
    meta->AddShards(5000);
    EXPECT_FALSE(meta->UpgradeReroll());  // capped at 3 whatever the balance
    EXPECT_EQ(ProgressStore::GetInt("Endless_Meta_RerollLvl"), 3);
    EndlessMetaManager::OnShardsChanged.Remove(handle);

    Object* o = Object::Create("Endless");
    auto* affixes = o->AddComponent<AffixManager>();
    auto* perks = o->AddComponent<EndlessPerkManager>();
    for (const char* a : {"Volcanic", "ShadowFog", "GreedRealm"})
        affixes->affixPool.push_back(Resources::Load<DungeonAffixSO>(std::string("Endless/Affixes/") + a));
    for (int floor : {2, 3, 6, 7}) {
        affixes->SelectAffixesForFloor(floor);
        EXPECT_EQ(affixes->activeAffixes.size(), floor > 6 ? 2u : floor >= 3 ? 1u : 0u) << floor;
    }
    perks->perkPool = {Resources::Load<EndlessPerkSO>("Endless/Perks/Fury"),
                       Resources::Load<EndlessPerkSO>("Endless/Perks/Haste")};
    EXPECT_EQ(perks->GetRandomPerks(3).size(), 2u);
    perks->ApplyPerk(perks->perkPool[0]);
    perks->ApplyPerk(perks->perkPool[0]);
    EXPECT_NEAR(perks->GetTotalBonus(EndlessPerkType::Damage), 0.3f, 1e-5f);
    Run()->StartEndlessRun();
    Run()->EndEndlessRun(false);
    EXPECT_TRUE(perks->activePerks.empty());
}

// In a developer build the HUD draws its two test buttons through the immediate-mode layer during
// a run, at the screen's right edge; they count a kill and complete the floor. A player's build
// draws neither, nor does a developer build outside a run.
TEST_F(Endless, TheImmediateModeTestButtonsAreDrawnDuringADevelopersRunOnly) {
    EnterFloor(1);
    EndlessDungeonManager* run = Run();
    const char* kill = EndlessDungeonHUD::kDebugKillLabel;
    const char* complete = EndlessDungeonHUD::kDebugCompleteLabel;
    Frames(2);
    EXPECT_EQ(Drawn(kill), nullptr);
    EXPECT_FALSE(DebugGui::PressLabel(kill));

    Application::isDebugBuild = true;
    Frames(2);
    const DebugGui::Item* k = Drawn(kill);
    const DebugGui::Item* c = Drawn(complete);
    ASSERT_NE(k, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(k->kind, DebugGui::Kind::Button);
    EXPECT_FLOAT_EQ(k->rect.x, static_cast<float>(Screen::width()) - 210.f);
    EXPECT_FLOAT_EQ(k->rect.y, 140.f);
    EXPECT_FLOAT_EQ(c->rect.y, 184.f);
    EXPECT_FLOAT_EQ(c->rect.width, 195.f);
    EXPECT_FLOAT_EQ(c->rect.height, 38.f);
    EXPECT_EQ(k->style.fontSize, 13);
    EXPECT_TRUE(k->style.bold);

    ASSERT_TRUE(DebugGui::PressLabel(kill));
    Frames(2);
    EXPECT_EQ(run->killedFloorEnemies, 1);
    ASSERT_TRUE(DebugGui::PressLabel(complete));
    Frames(2);
    EXPECT_TRUE(run->isFloorCompleted);
    EXPECT_EQ(run->killedFloorEnemies, run->requiredKillsCount);

    ASSERT_TRUE(Click("Leave Dungeon"));
    ASSERT_TRUE(Click("Leave"));
    WaitForTransition("Realm1");
    EXPECT_FALSE(run->isEndlessRunActive);
    EXPECT_EQ(Drawn(kill), nullptr);
    EXPECT_EQ(Drawn(complete), nullptr);
}

// The HUD outlives the floor: the bars it gave the floor's enemies go back to the pool when they
// are destroyed with their scene, and none stays on screen in the room.
TEST_F(Endless, TheFloorsHealthBarsLeaveWithItsEnemies) {
    EnterFloor(1);
    RunFor(1);
    EnemyHealthBarManager* bars = EnemyHealthBarManager::Instance.Get();
    ASSERT_NE(bars, nullptr);
    ASSERT_GT(bars->GetActiveHealthBarCount(), 0);
    ASSERT_TRUE(Click("Leave Dungeon"));
    ASSERT_TRUE(Click("Leave"));
    WaitForTransition("Realm1");
    RunFor(1);
    bars = EnemyHealthBarManager::Instance.Get();
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->GetActiveHealthBarCount(), 0);
}

}  // namespace
