// Chest items: their content roll, the space rule, the staged opening with its reveal and fly-in,
// and the chest leaving the inventory, on a hub and a hero built in code.
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Inventory/ChestOpeningController.h"
#include "game/Inventory/LootAnimationController.h"
#include "game/Inventory/LootItemUI.h"
#include "game/Inventory/UILootTrail.h"
#include "game/world/GeceGunduzDongusuManager.h"
#include "game/shell/InterfaceRealm.h"
#include "tests/game/items/ItemsWorld.h"

using namespace items_test;

namespace {

class ChestItems : public ItemsWorld {
protected:
    void SetUp() override {
        ItemsWorld::SetUp();
        coin = Def("Coin", true);
        coin->itemType = ItemInfo::ItemType::Coin;
        chest = Def("WoodenChest");
        chest->itemType = ItemInfo::ItemType::Chest;
        // Lowest count, highest count, then the candidates. Equal counts fix how many items drop,
        // so this chest holds two ore and one sword unless a test replaces the tables.
        chest->commonLoot = {2, 2, {ore}};
        chest->rareLoot = {1, 1, {sword}};
    }

    // The opening rig: the controller, and a reveal panel whose row has no layout element.
    ChestOpeningController* MakeRig(bool withReveal = true) {
        Object* hudObject = Object::Create("InterfaceRealm");
        hud = hudObject->AddComponent<InterfaceRealm>();
        // The hub exists only after MakeInventory, so a test has to call that before MakeRig.
        hub->interfaceRealm = hud;
        hud->GamePanel = Object::Create("GamePanel", &hudObject->transform());
        indicator = Object::Create("Indicator", &hudObject->transform());
        hud->InventoryNotificationIndicator = indicator;

        Object* o = Object::Create("ChestOpening");
        auto* rig = o->AddComponent<ChestOpeningController>();
        rig->confirmUnlockButton = Object::Create("Unlock", &o->transform());
        rig->completeButton = Object::Create("Complete", &o->transform());
        rig->chestSpawnPoint = Object::Create("Spawn", &o->transform());
        // Without the reveal the rig has no animation controller, and the fixture's reveal and
        // button pointers stay null.
        if (withReveal) {
            Object* r = Object::Create("Reveal", &o->transform());
            reveal = r->AddComponent<LootAnimationController>();
            Object* panel = Object::Create("Panel", &r->transform());
            panel->AddComponent<engine::RectTransform>();
            reveal->lootContainer = panel;
            reveal->lootStartPoint = Object::Create("Start", &panel->transform());
            reveal->lootItemPrefab = engine::Template{"items/ChestLootEntry"};
            button = Object::Create("BtnInventory", &hudObject->transform())->AddComponent<engine::RectTransform>();
            reveal->inventoryButtonUI = button;
            rig->lootAnimationController = reveal;
        }
        Step();
        return rig;
    }

    // A chest item in the inventory, in the slot it landed in.
    InventoryItem* ChestItemIn(Inventory* inv, int count = 1) {
        // This changes the shared definition, so a stack of chests becomes possible just for tests
        // that ask for more than one.
        chest->isStackable = count > 1;
        const int slot = inv->AddItemToInventory(chest, false, count);
        return inv->GetInventoryItemSlot(slot)->item.Get();
    }

    // Helmets do not stack, so each one added uses up exactly one slot and the loop ends at the
    // requested number. Ore would pile up in a slot instead. Nothing happens if there are already
    // fewer empty slots.
    void FillSlotsLeaving(Inventory* inv, int empty) {
        while (inv->GetEmptySlotCount() > empty) inv->AddItemToInventory(helmet, false, 1);
    }

    std::shared_ptr<ItemInfo> coin, chest;
    InterfaceRealm* hud = nullptr;
    Object* indicator = nullptr;
    LootAnimationController* reveal = nullptr;
    engine::RectTransform* button = nullptr;
};

TEST(ChestContent, TablesRollTheirCountThenTheirPicksAndAnEmptyTableDrawsNothing) {
    auto item = std::make_shared<ItemInfo>();
    ItemInfo chestInfo;
    chestInfo.commonLoot = {2, 2, {item}};
    std::vector<ItemInfoPtr> drops = ChestOpeningController::CalculateDrops(chestInfo);
    EXPECT_EQ(drops, (std::vector<ItemInfoPtr>{item, item}));

    // The same seed is set twice. If the empty table had drawn even its count between 1 and 3, the
    // next value would no longer match the first value of a fresh sequence.
    engine::Random::InitState(7);
    ItemInfo empty;
    empty.rareLoot = {1, 3, {}};
    EXPECT_TRUE(ChestOpeningController::CalculateDrops(empty).empty());
    const float next = engine::Random::value();
    engine::Random::InitState(7);
    EXPECT_EQ(next, engine::Random::value());
}

// The chest's own slot counts as space, because opening frees it: five drops fit into 4 + 1 slots
// but not into 3 + 1. The roll is stored on the item even when the opening is refused, so trying
// again cannot change the content.
TEST_F(ChestItems, FiveDropsOpenWithFourEmptySlotsAndARefusedChestKeepsItsRoll) {
    Inventory* inv = MakeInventory();
    chest->commonLoot = {5, 5, {ore, sword, helmet}};
    chest->rareLoot = {};
    ChestOpeningController* rig = MakeRig();
    InventoryItem* item = ChestItemIn(inv);
    FillSlotsLeaving(inv, 3);
    EXPECT_FALSE(rig->OpenChest(item));
    const std::vector<ItemInfoPtr> rolled = item->PersistedLoot;
    ASSERT_EQ(rolled.size(), 5u);
    // Takes out one helmet, which raises the empty slots from three to four and leaves the chest
    // where it is.
    for (int i = 0; i < Inventory::kSlotCount; ++i)
        if (inv->itemsInTheInventory[static_cast<size_t>(i)] == helmet) {
            inv->TakeItemFromInventory(i);
            break;
        }
    ASSERT_EQ(inv->GetEmptySlotCount(), 4);
    EXPECT_TRUE(rig->OpenChest(item));
    EXPECT_EQ(item->PersistedLoot, rolled);
    EXPECT_FALSE(rig->OpenChest(item));  // one opening at a time
}

TEST_F(ChestItems, TheOpeningRevealsACentredRowAddsEachEntryAndFliesThemHome) {
    Inventory* inv = MakeInventory();
    // Three drops of the same ore still appear as three entries in the row, although they may
    // share a stack in the inventory.
    chest->commonLoot = {3, 3, {ore}};
    chest->rareLoot = {};
    chest->chestModelTemplate = engine::Template{"items/chests/WoodenChestModel"};
    ChestOpeningController* rig = MakeRig();
    auto* clock = Object::Create("DayNight")->AddComponent<GeceGunduzDongusuManager>();
    // An evening hour with the clock running, so that both the borrowed light and its later return
    // can be seen.
    clock->timeOfDay = 21.f;
    clock->geceGunduzDongusuCalissinMi = true;
    Step();
    InventoryItem* item = ChestItemIn(inv);
    ASSERT_TRUE(rig->OpenChest(item));
    Frames(3);
    // The close-up is lit by a stopped mid-morning clock.
    EXPECT_FLOAT_EQ(clock->timeOfDay, 10.f);
    EXPECT_FALSE(clock->geceGunduzDongusuCalissinMi);
    EXPECT_FALSE(hud->GamePanel->activeSelf());
    EXPECT_TRUE(rig->confirmUnlockButton->activeSelf());
    // Kept as a Ref, so that the last check can tell that the model was destroyed.
    const engine::Ref<Object> model = rig->currentChestModel;
    ASSERT_TRUE(model);
    Object* burst = model->transform().Find("Burst")->gameObject();
    EXPECT_FALSE(burst->activeSelf());

    rig->OnClick_ConfirmOpen();
    // Long enough for the burst but short of the last landing, so at least one entry must still be
    // trailing dots.
    RunFor(4.0);  // shakes, squash, pulses, burst
    EXPECT_TRUE(burst->activeSelf());
    auto trailsEmitting = [&] {
        int n = 0;
        // An entry can be empty or lack a trail; both count as not emitting.
        for (const auto& entry : reveal->activeLootItems)
            if (UILootTrail* trail = entry ? entry->GetComponent<UILootTrail>() : nullptr) n += trail->isEmitting();
        return n;
    };
    // The entries come one after another, each trailing dots while it flies in.
    EXPECT_GE(trailsEmitting(), 1);
    RunFor(1.0);
    // The chest is gone and the ore already counted before OnClick_Complete, so the items do not
    // wait for the flight home.
    EXPECT_EQ(inv->GetItemCount(chest), 0);
    EXPECT_EQ(inv->GetItemCount(ore), 3);
    ASSERT_EQ(reveal->activeLootItems.size(), 3u);
    // Entries stand 150 apart and the row is centred: entry i of three sits at (i - 1) * 150.
    const float xs[] = {-150.f, 0.f, 150.f};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(reveal->activeLootItems[i]->transform().localPosition().x, xs[i], 1e-3f);
    }
    RunFor(1.5);
    EXPECT_TRUE(rig->completeButton->activeSelf());
    EXPECT_EQ(trailsEmitting(), 0);  // all landed

    rig->OnClick_Complete();
    EXPECT_TRUE(hud->GamePanel->activeSelf());
    RunFor(0.1);
    // Checked 0.1 s after the click, while the entries are still in flight; by 0.8 s they have
    // been cleared.
    EXPECT_TRUE(engine::Tweens::IsTweening(&reveal->activeLootItems[0]->transform()));
    EXPECT_EQ(trailsEmitting(), 3);  // flying home
    RunFor(0.7);
    EXPECT_FALSE(rig->isOpening);
    EXPECT_NEAR(clock->timeOfDay, 21.f, 0.2f);  // the realm's own hour, and its clock runs again
    EXPECT_TRUE(clock->geceGunduzDongusuCalissinMi);
    EXPECT_TRUE(reveal->activeLootItems.empty());
    EXPECT_FALSE(model);
}

// ShowLoot is called directly, without a chest, and still puts the items into the inventory. One
// item that is not a coin is enough to bounce the indicator.
TEST_F(ChestItems, CoinsAloneDoNotBounceTheInventoryIndicator) {
    Inventory* inv = MakeInventory();
    MakeRig();
    reveal->ShowLoot({coin, coin}, nullptr);
    RunFor(2.0);
    reveal->AnimateLootCollection(nullptr);
    // About the same moment at which the mixed loot below is seen bouncing; at a much earlier or
    // later time a still indicator would say nothing about coins.
    RunFor(0.7);
    EXPECT_FALSE(engine::Tweens::IsTweening(&indicator->transform()));
    EXPECT_EQ(inv->GetItemCount(coin), 2);

    reveal->ShowLoot({coin, ore}, nullptr);
    RunFor(2.0);
    reveal->AnimateLootCollection(nullptr);
    RunFor(0.65);
    EXPECT_TRUE(engine::Tweens::IsTweening(&indicator->transform()));
}

TEST_F(ChestItems, AStackOpensOneChestAndAModelLessChestStillCompletes) {
    Inventory* inv = MakeInventory();
    chest->commonLoot = {1, 1, {ore}};
    // Removes the sword from the fixture's default content, so that the single ore is the whole
    // drop.
    chest->rareLoot = {};
    ChestOpeningController* rig = MakeRig();
    InventoryItem* item = ChestItemIn(inv, 3);
    ASSERT_TRUE(rig->OpenChest(item));
    Frames(3);
    rig->OnClick_ConfirmOpen();  // no model: no shakes, the burst comes at once
    RunFor(3.0);
    // One of the three chests is used up: 3 - 1 = 2.
    EXPECT_EQ(inv->GetItemCount(chest), 2);  // the others stay, and will roll their own content
    EXPECT_EQ(inv->GetItemCount(ore), 1);
    EXPECT_TRUE(rig->completeButton->activeSelf());
    rig->OnClick_Complete();
    RunFor(1.0);
    EXPECT_FALSE(rig->isOpening);
}

TEST_F(ChestItems, AOneEntryChestLandsInTheSlotTheChestFrees) {
    Inventory* inv = MakeInventory();
    chest->commonLoot = {1, 1, {sword}};
    chest->rareLoot = {};
    ChestOpeningController* rig = MakeRig(false);  // no reveal: the content goes in at the burst
    InventoryItem* item = ChestItemIn(inv);
    // No slot is empty, so the one sword fits only if the chest leaves the inventory before its
    // content is added: 0 + 1 slots for one drop.
    FillSlotsLeaving(inv, 0);
    ASSERT_TRUE(rig->OpenChest(item));
    Frames(3);
    rig->OnClick_ConfirmOpen();
    RunFor(1.0);
    EXPECT_EQ(inv->GetItemCount(chest), 0);
    EXPECT_EQ(inv->GetItemCount(sword), 1);
    EXPECT_TRUE(rig->completeButton->activeSelf());
}

}  // namespace
