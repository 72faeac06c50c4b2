// The inventory store and its records, the equipment totals, loot bags and consumables, on a hub
// and a hero built in code with definitions made in the test.
#include "tests/game/items/ItemsWorld.h"

using namespace items_test;

namespace {

// ---- adding, stacking, tabs ----

TEST_F(ItemsWorld, AddingTopsUpStacksThenFillsEmptySlotsAndReportsWhatDidNotFit) {
    // The 25 pieces go 3 into slot 4, which held 7 of 10, then 10 into slot 0, 10 into slot 1 and
    // 2 into slot 2. The return value is the last slot filled, here 2, not the first one touched.
    Inventory* inv = MakeInventory();
    Place(inv, 4, ore, 7);  // slot 4 holds 7 of it, slots 0 to 3 are empty
    int notAdded = -1;
    EXPECT_EQ(inv->AddItemToInventory(ore, true, 25, &notAdded), 2);
    EXPECT_EQ(notAdded, 0);
    EXPECT_EQ(inv->stackCountsInTheInventory[4], 10);
    EXPECT_EQ(inv->stackCountsInTheInventory[0], 10);
    EXPECT_EQ(inv->stackCountsInTheInventory[1], 10);
    EXPECT_EQ(inv->stackCountsInTheInventory[2], 2);
    EXPECT_FALSE(inv->itemsInTheInventory[3]);

    // Full but for 2 pieces of stack room: 5 fill the 2, the other 3 are reported back.
    for (int i = 0; i < 30; ++i) inv->TakeItemFromInventory(i);
    // Swords do not stack, so 30 of them take every slot of the one open tab.
    for (int i = 0; i < 30; ++i) ASSERT_NE(inv->AddItemToInventory(sword, false, 1), -1);
    inv->TakeItemFromInventory(7);
    Place(inv, 7, ore, 8);
    // The result is -1 although 2 pieces were stored. A caller that reads -1 as nothing added
    // would duplicate those 2, so it must go by notAdded.
    EXPECT_EQ(inv->AddItemToInventory(ore, false, 5, &notAdded), -1);
    EXPECT_EQ(notAdded, 3);
    EXPECT_EQ(inv->stackCountsInTheInventory[7], 10);
    EXPECT_TRUE(engine::Log::Contains("[Inventory] Inventory is full!"));
    EXPECT_TRUE(engine::Log::Contains("[AnalyticsManager] LogEvent: inventory_full_warning"));
}

// There are 3 tabs of 30 slots, and a new game opens only the first. Absolute indices run through
// all tabs, so tab 1 covers slots 30 to 59.
TEST_F(ItemsWorld, LockedTabsAreNeverFilledAndUnlockForGemsOrASavedItem) {
    Inventory* inv = MakeInventory();
    for (int i = 0; i < 30; ++i) ASSERT_EQ(inv->AddItemToInventory(sword, false, 1), i);
    EXPECT_EQ(inv->AddItemToInventory(sword, false, 1), -1);
    EXPECT_TRUE(inv->IsInventoryFull());
    // This query counts the 60 empty slots of the locked tabs as well, even while IsInventoryFull
    // says true. GetEmptySlotCount leaves locked tabs out, so the two cannot be swapped.
    EXPECT_EQ(inv->GetEmptyInventorySlotCount(), 60);

    record->GemInt = 150;
    // A refusal must not take any gems, which is why the balance is checked again after it.
    EXPECT_FALSE(inv->TryUnlockTab(2));  // 300 gems
    EXPECT_EQ(record->GemInt, 150);
    EXPECT_TRUE(inv->TryUnlockTab(1));  // 100 gems
    EXPECT_EQ(record->GemInt, 50);
    EXPECT_EQ(inv->AddItemToInventory(sword, false, 1), 30);

    // A saved item lying in a locked tab unlocks that tab at the next load.
    ProgressStore::DeleteKey("InventoryTab_1_Unlocked");
    std::string text = R"({"slots":[)";
    // Builds a record of all 90 slots with one sword at index 45. The comma goes before every
    // entry but the first, as JSON allows none at the end.
    for (int i = 0; i < 90; ++i)
        text += std::string(i ? "," : "") +
                (i == 45 ? R"({"itemName":"Sword_Iron","stackCount":1})" : R"({"itemName":"","stackCount":1})");
    ProgressStore::SetString("ItemsInTheInventory", text + "]}");
    Inventory* reloaded = MakeInventory();
    EXPECT_TRUE(reloaded->IsTabUnlocked(1));
    // Only the tab that holds the item opens. Tab 2 lies behind it and stays locked.
    EXPECT_FALSE(reloaded->IsTabUnlocked(2));
    EXPECT_EQ(reloaded->itemsInTheInventory[45], sword);
}

// Two definitions share an itemName but differ in asset name. Stacks are kept apart by asset name,
// while counting, HasItem and removal treat both as the same item.
TEST_F(ItemsWorld, QueriesCompareTheItemNameAndStackingTheAssetName) {
    Inventory* inv = MakeInventory();
    auto ore2 = Def("IronOre_Mined", true, 10);
    ore2->itemName = ore->itemName;  // another asset of the same item
    inv->AddItemToInventory(ore, false, 4);
    inv->AddItemToInventory(ore2, false, 3);
    EXPECT_EQ(inv->stackCountsInTheInventory[0], 4);  // two stacks, not one
    EXPECT_EQ(inv->stackCountsInTheInventory[1], 3);
    EXPECT_EQ(inv->GetItemCount(ore), 7);
    EXPECT_TRUE(inv->HasItem(ore2));
    // Removal works from the lowest slot up, whichever definition is passed. It takes all 4 from
    // slot 0 and 1 of the 3 in slot 1, which leaves 2.
    EXPECT_TRUE(inv->RemoveItemFromInventory(ore2, 5));
    EXPECT_FALSE(inv->itemsInTheInventory[0]);
    EXPECT_EQ(inv->stackCountsInTheInventory[1], 2);
    // Asking for 9 when 2 are left returns false, yet those 2 are gone afterwards. Code that needs
    // all or nothing must check GetItemCount first.
    EXPECT_FALSE(inv->RemoveItemFromInventory(ore, 9));
    EXPECT_EQ(inv->GetItemCount(ore), 0);
    // Valid indices are 0 to 89, so 90 is the first one outside. It gives null and a log line, not
    // an exception.
    EXPECT_EQ(inv->TakeItemFromInventory(90), nullptr);
    EXPECT_TRUE(engine::Log::Contains("Inventory absolute index out of range: 90"));
}

// ---- records ----

TEST_F(ItemsWorld, BothRecordsRoundTripByteForByteAndKeepUnknownNames) {
    // Saving, loading and saving again must give the same bytes, including names that no longer
    // have a definition. Otherwise a player would lose such items just by starting the game.
    Inventory* inv = MakeInventory();
    inv->SaveInventory();
    inv->SaveEquippedItems();
    const std::string emptyRecord = ProgressStore::GetString("ItemsInTheInventory");
    // An empty slot is written with an empty name and a stack count of 1, not 0. Comparing the
    // start of the text pins the key order and the spacing too.
    EXPECT_EQ(emptyRecord.rfind(R"({"slots":[{"itemName":"","stackCount":1},)", 0), 0u);
    EXPECT_EQ(ProgressStore::GetString("EquippedItems"), R"({"items":["","","","","","","","","","","",""]})");

    // 13 pieces make a stack of 10 in slot 0 and one of 3 in slot 1, so the sword lands in slot 2.
    inv->AddItemToInventory(ore, false, 13);
    inv->AddItemToInventory(sword, true, 1);
    Place(inv, 5, ItemInfo::Unknown("RetiredItem"), 4);  // a definition that left the game
    // Written straight into the array, so neither equip rules nor model changes get in the way of
    // the record being tested.
    inv->equippedItems[static_cast<size_t>(Slot::Head)] = helmet;
    inv->equippedItems[static_cast<size_t>(Slot::Ring)] = ItemInfo::Unknown("OldRing", Slot::Ring);
    inv->SaveInventory();
    inv->SaveEquippedItems();
    const std::string items = ProgressStore::GetString("ItemsInTheInventory");
    const std::string worn = ProgressStore::GetString("EquippedItems");
    EXPECT_NE(items.find(R"({"itemName":"RetiredItem","stackCount":4})"), std::string::npos);

    // A restart: a fresh cache and inventory read the records and write them back unchanged.
    Inventory::ResetItemInfoCache();
    Inventory* again = MakeInventory();
    EXPECT_EQ(again->equippedItems[static_cast<size_t>(Slot::Head)], helmet);
    // Slots 0, 1, 2 and 5 are taken, which leaves 26 of 30. If the unknown item were dropped on
    // loading this would be 27.
    EXPECT_EQ(again->GetEmptySlotCount(), 26);  // the unknown item still holds its slot
    // Slot 3 is the first free one. The sword is taken out again at once, so the contents match
    // the saved record before the comparison.
    EXPECT_EQ(again->AddItemToInventory(sword, false, 1), 3);
    again->TakeItemFromInventory(3);
    again->SaveEquippedItems();
    EXPECT_EQ(ProgressStore::GetString("ItemsInTheInventory"), items);
    EXPECT_EQ(ProgressStore::GetString("EquippedItems"), worn);
}

// Each case breaks both records in its own way: text that is not JSON, a missing name, a count too
// large for an int, a number in place of a list, a list cut short and an entry of the wrong type.
// The game must still start, with the old text kept under a second key.
TEST_F(ItemsWorld, UnreadableRecordsAreKeptAsideAndCostNothingElse) {
    const struct {
        const char* inventory;
        const char* equipped;
    } cases[] = {{"not json", "{\"items\": 7}"},
                 {"{\"slots\": [{\"stackCount\": 2}]}", "[1, 2"},
                 {"{\"slots\": [{\"itemName\": \"Lockpick\", \"stackCount\": 1e30}]}", "{\"items\": [3]}"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inventory);
        ProgressStore::SetString("ItemsInTheInventory", c.inventory);
        ProgressStore::SetString("EquippedItems", c.equipped);
        // A value under another key, which shows that a bad inventory record does not harm the
        // rest of the progress.
        ProgressStore::SetInt("SkorInt", 1234);
        Inventory* inv = MakeInventory();
        // The third case names a valid item with an impossible count. All 30 slots are still
        // empty, so the record is rejected as a whole and not read in part.
        EXPECT_EQ(inv->GetEmptySlotCount(), 30);
        for (const ItemInfoPtr& w : inv->equippedItems) EXPECT_FALSE(w);
        EXPECT_EQ(ProgressStore::GetString("ItemsInTheInventory_Unreadable"), c.inventory);
        EXPECT_EQ(ProgressStore::GetString("EquippedItems_Unreadable"), c.equipped);
        EXPECT_EQ(ProgressStore::GetInt("SkorInt"), 1234);
        EXPECT_TRUE(engine::Log::Contains("[Inventory] Load Error: "));
        // Removes this inventory before the next case writes its records, so that two of them do
        // not live side by side.
        engine::Destroy(inv->gameObject());
        Step();
    }
}

// The gift is guarded by a stored flag. The second inventory loads the ten saved picks and must
// not add another ten, which would show as 20.
TEST_F(ItemsWorld, TheFirstRunGivesTenLockpicksOnce) {
    engine::PlainStore::SetInt("InitialLockpicksGiven", 0);
    Inventory* inv = MakeInventory();
    EXPECT_EQ(inv->GetItemCount(lockpick), 10);
    EXPECT_EQ(engine::PlainStore::GetInt("InitialLockpicksGiven"), 1);
    Inventory* again = MakeInventory();
    EXPECT_EQ(again->GetItemCount(lockpick), 10);
}

// ---- equipment ----

TEST_F(ItemsWorld, WornItemsFeedTheTotalsAndRescaleHealthKeepingItsShare) {
    Inventory* inv = MakeInventory();
    EXPECT_FLOAT_EQ(inv->GetTotalAttackDamage(), 10.f);
    EXPECT_FLOAT_EQ(inv->GetTotalDefense(), 0.f);
    EXPECT_FLOAT_EQ(inv->GetTotalAbilityDamageMultiplier(), 1.f);
    stats->saldiriHasariLeveli = 5;
    stats->staminaLeveli = 3;
    stats->staminaYenilenmeLeveli = 3;
    // Half health is chosen so that the share can be seen. The helmet adds 50 to the maximum, and
    // 50 of 100 becomes 75 of 150. Keeping the plain number would leave 50, and adding the bonus
    // would give 100.
    record->OyuncuAzamiCani = 100.f;
    record->OyuncuCani = 50.f;
    const int swordSlot = inv->AddItemToInventory(sword, false, 1);
    const int helmetSlot = inv->AddItemToInventory(helmet, false, 1);
    inv->EquipItemViaDragDrop(inv->GetInventoryItemSlot(swordSlot)->item.Get());
    EXPECT_FLOAT_EQ(inv->GetTotalAttackDamage(), 19.f);
    EXPECT_FLOAT_EQ(record->OyuncuAzamiStaminasi, 120.f);
    EXPECT_FLOAT_EQ(record->staminaYenilemeKatsayisi, 6.f);
    inv->EquipItem(inv->GetInventoryItemSlot(helmetSlot)->item.Get());
    inv->TakeItemFromInventory(helmetSlot);
    EXPECT_FLOAT_EQ(record->OyuncuAzamiCani, 150.f);
    EXPECT_FLOAT_EQ(record->OyuncuCani, 75.f);
    // The record holds one name per slot in slot order, with empty names for bare slots. Its order
    // must not change, as saved games depend on it.
    EXPECT_EQ(ProgressStore::GetString("EquippedItems"),
              R"({"items":["Helmet_Iron","","","","","","","","","","Sword_Iron",""]})");
    // A restart wears the same items.
    Inventory* again = MakeInventory();
    EXPECT_FLOAT_EQ(again->GetTotalAttackDamage(), 19.f);
    EXPECT_FLOAT_EQ(again->GetBonusHealthFromEquipments(), 50.f);
}

// Builds a skeleton of two bones with one default head part, then puts on a helmet from the real
// content. This checks that the new mesh is bound by bone name and that the old part goes away.
TEST_F(ItemsWorld, ArmourIsBoundToTheSkeletonByBoneNameAndAMissingPartIsOnlyLogged) {
    Object* model = Object::Create("Model");
    auto* changer = model->AddComponent<SkinnedMeshChanger>();
    Object* hips = Object::Create("Hips", &model->transform());
    Object* head = Object::Create("Head", &hips->transform());
    changer->characterBones = {engine::Ref<Object>(hips), engine::Ref<Object>(head)};
    Object* body = Object::Create("Body", &model->transform());
    changer->newParent = engine::Ref<Object>(body);
    Object* part = Object::Create("DefaultHead", &body->transform());
    auto* partMesh = part->AddComponent<engine::SkinnedMeshRenderer>();
    partMesh->rootBone = engine::Ref<Object>(hips);
    auto defaultHead = Def("Default_Head");
    auto* partEquipment = part->AddComponent<Equipment>();
    // Marks the default head as the part now worn, so that equipping a helmet has something to
    // replace.
    partEquipment->itemInfo = defaultHead;
    changer->wornEquipments = {engine::Ref<Equipment>(partEquipment)};
    Step();

    // The helmet's template comes from the shipped content; its bone list names bones this
    // skeleton lacks, which stay empty.
    auto shipped = ItemInfo::Load("Items/Helmet_Iron");
    ASSERT_TRUE(shipped);
    const engine::Ref<Object> replaced(part);
    changer->EquipArmor(shipped);
    // Destroyed objects leave at the end of the frame, so the old part can only be checked after a
    // Step.
    Step();
    ASSERT_FALSE(replaced);
    // Exactly one child means the old part has gone and one new part has come. Anything else gives
    // null and stops the test at the next assertion.
    auto* worn = body->transform().childCount() == 1 ? body->transform().GetChild(0)->gameObject() : nullptr;
    ASSERT_TRUE(worn);
    auto* mesh = worn->GetComponent<engine::SkinnedMeshRenderer>();
    const auto& names = worn->GetComponent<BoneNameCollector>()->boneNames;
    // Bones the skeleton lacks keep an empty entry. Leaving them out would shift the later ones,
    // and the mesh refers to its bones by index.
    ASSERT_EQ(mesh->bones.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        if (names[i] == "Hips")
            EXPECT_EQ(mesh->bones[i].Get(), hips);
        else if (names[i] == "Head")
            EXPECT_EQ(mesh->bones[i].Get(), head);
        else
            EXPECT_FALSE(mesh->bones[i]);
    }
    EXPECT_EQ(mesh->rootBone.Get(), hips);
    EXPECT_EQ(worn->layer, engine::LayerMask::NameToLayer("Oyuncu"));
    // No part is worn in this slot, and the call throws rather than doing nothing. Callers have to
    // check or catch.
    EXPECT_THROW(changer->UnequipArmor(Slot::Necklace), std::out_of_range);

    // The inventory keeps an item worn when its model part cannot be put on.
    Inventory* inv = MakeInventory();
    inv->_skinnedMeshChanger = engine::Ref<SkinnedMeshChanger>(changer);
    // Takes the renderer away from the worn part, so the next swap has no mesh to work from and
    // fails.
    engine::Destroy(worn->GetComponent<engine::SkinnedMeshRenderer>());
    Step();
    const int at = inv->AddItemToInventory(shipped, false, 1);
    // The failure must stay inside the inventory: it is logged, and the item still counts as worn.
    // An exception that got out here would fail the test.
    inv->EquipItem(inv->GetInventoryItemSlot(at)->item.Get());
    EXPECT_EQ(inv->equippedItems[static_cast<size_t>(Slot::Head)], shipped);
    EXPECT_TRUE(engine::Log::Contains("[Inventory] Equipment visual equip failed: "));
}

// ---- loot ----

TEST_F(ItemsWorld, AKillDropsCoinsInRangeAndItemsInDrawOrder) {
    const struct {
        int gold, low, high;
    } ranges[] = {{0, 1, 2},   {3, 1, 2},    {5, 1, 3},     {10, 2, 4},
                  {30, 8, 12}, {50, 14, 20}, {100, 26, 40}, {300, 80, 120}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(r.gold);
        EXPECT_EQ(LootManager::CoinRange(r.gold), std::make_pair(r.low, r.high));
    }

    MakeInventory();
    // An empty template means no bag can be made. CreateLoot must log that and return, and a null
    // drop list is accepted as well.
    loot->lootPrefab = engine::Template{};
    loot->CreateLoot({0, 0, 0}, nullptr, 30);
    EXPECT_TRUE(engine::Log::Contains("[LootManager] No loot bag template is set"));
    loot->lootPrefab = engine::Template{"items/LootBag"};
    auto coin = Def("Coin", true);
    coin->itemType = ItemInfo::ItemType::Coin;
    loot->defaultCoinItem = coin;
    // The null item and the 0 percent sword must both drop out. Coins, ore, helmet and six
    // lockpicks would make 9 entries, and the bag keeps the first 6 of them in order.
    std::vector<LootManager::DroppableItem> drops{{ore, 100}, {nullptr, 100}, {sword, 0}, {helmet, 100}};
    for (int i = 0; i < 6; ++i) drops.push_back({lockpick, 100});
    engine::Random::InitState(7);
    loot->CreateLoot({1, 2, 3}, &drops, 30);
    // The same draws, made by hand: coins, then per valid entry its roll and a stack's quantity.
    engine::Random::InitState(7);
    // The upper end is exclusive, so this gives the 8 to 12 coins that belong to 30 gold.
    const int coins = engine::Random::Range(8, 13);
    // The ore's chance roll from 1 to 100. At 100 percent it cannot fail, but it must be drawn to
    // keep the sequence in step.
    engine::Random::Range(1, 101);
    const int oreCount = engine::Random::Range(1, 6);
    Step();
    Loot* bag = engine::Runtime::Get().FindObjectOfType<Loot>();
    ASSERT_TRUE(bag);
    EXPECT_EQ(bag->transform().position(), engine::Vector3(1, 2, 3));
    ASSERT_EQ(bag->droppedItems.size(), 6u);  // what the window can show
    EXPECT_EQ(bag->droppedItems[0], coin);
    EXPECT_EQ(bag->itemQuantities[0], coins);
    EXPECT_GE(coins, 8);
    EXPECT_LE(coins, 12);
    EXPECT_EQ(bag->droppedItems[1], ore);
    EXPECT_EQ(bag->itemQuantities[1], oreCount);
    EXPECT_EQ(bag->droppedItems[2], helmet);
    EXPECT_EQ(bag->droppedItems[3], lockpick);
    // A bag nobody takes removes itself, within 61 seconds here.
    RunFor(61.0);
    EXPECT_EQ(engine::Runtime::Get().FindObjectOfType<Loot>(), nullptr);
}

// The bonus is a percentage, and halves round to the even number: 15 with 10 percent is 16.5 and
// pays 16, while 14 with 25 percent is 17.5 and pays 18. 17 with 10 percent is 18.7 and pays 19.
TEST_F(ItemsWorld, TakingStopsTimeRefusesItemsWhenFullAndStillPaysCoinsWithTheGoldFind) {
    Inventory* inv = MakeInventory();
    auto* talents = Object::Create("Talents")->AddComponent<TalentManager>();
    auto coin = Def("Coin", true);
    coin->itemType = ItemInfo::ItemType::Coin;
    const struct {
        float bonus;
        int coins, paid;
    } pays[] = {{10.f, 17, 19}, {10.f, 15, 16}, {25.f, 14, 18}, {0.f, 9, 9}};
    for (const auto& p : pays) {
        SCOPED_TRACE(p.coins);
        talents->currentGoldFindBonus = p.bonus;
        record->SkorInt = 0;
        auto* bag = Object::Create("Bag")->AddComponent<Loot>();
        std::vector<int> q{p.coins};
        bag->Init({coin}, &q);
        loot->OpenLootContainer(bag);
        EXPECT_EQ(engine::Time::timeScale, 0.f);
        loot->OnClick_LootItemSlot(0);
        EXPECT_EQ(record->SkorInt, p.paid);
        // The gold is saved as it is taken, not at some later save.
        EXPECT_EQ(ProgressStore::GetInt("SkorInt"), p.paid);
        EXPECT_EQ(engine::Time::timeScale, 1.f);  // the last entry closes the window
        Step();
    }
    // Without a bonus the 5 coins below pay exactly 5.
    talents->currentGoldFindBonus = 0.f;

    // Fills the open tab, so the sword has no place while the coins, which need no slot, can still
    // be paid.
    for (int i = 0; i < 30; ++i) inv->AddItemToInventory(helmet, false, 1);
    auto* bag = Object::Create("Bag")->AddComponent<Loot>();
    std::vector<int> q{5, 1};
    bag->Init({coin, sword}, &q);
    loot->OpenLootContainer(bag);
    record->SkorInt = 0;
    loot->OnClick_LootAllItems();
    EXPECT_EQ(record->SkorInt, 5);
    // A taken entry is emptied and not erased, so the sword keeps index 1. The window's slots rely
    // on these positions.
    EXPECT_FALSE(bag->droppedItems[0]);
    EXPECT_EQ(bag->droppedItems[1], sword);  // kept, the window stays open
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    EXPECT_TRUE(engine::Log::Contains("[LootManager] Cannot loot Item_Sword_Iron - Inventory is full!"));

    // Frees one slot, and the second attempt puts the sword there. With nothing left in the bag
    // the window closes and the bag is destroyed, which the Ref shows after a Step.
    inv->TakeItemFromInventory(3);
    const engine::Ref<Loot> shown(bag);
    loot->OnClick_LootAllItems();
    EXPECT_EQ(inv->itemsInTheInventory[3], sword);
    EXPECT_EQ(engine::Time::timeScale, 1.f);
    Step();
    EXPECT_FALSE(shown);
}

// ---- consumables ----

TEST_F(ItemsWorld, AConsumableTakesOnePieceAndFoodRefreshesItsBuffs) {
    Inventory* inv = MakeInventory();
    auto potion = Def("HealthPotion", true, 20);
    potion->itemType = ItemInfo::ItemType::Consumable;
    potion->healthBonus = 50;
    auto fish = Def("CookedFish", true, 20);
    fish->itemType = ItemInfo::ItemType::Food;
    fish->isFood = true;
    fish->healthBuff = 20;
    fish->damageBuff = 5;
    fish->buffDuration = 30.f;
    auto* handler = record->gameObject()->AddComponent<ConsumableHandler>();
    // The handler gets its BuffSystem in its first frame, so it cannot be read before this Step.
    Step();
    BuffSystem* buffs = handler->buffSystem.Get();
    ASSERT_TRUE(buffs);

    inv->AddItemToInventory(potion, true, 10);
    record->OyuncuAzamiCani = 100.f;
    record->OyuncuCani = 100.f;
    // Health and mana are both full, so there is nothing at all to restore and the potion must be
    // kept.
    record->OyuncuManasi = record->OyuncuAzamiManasi;
    handler->OnItemUsed(potion);  // nothing to restore: kept
    EXPECT_EQ(inv->GetItemCount(potion), 10);
    record->OyuncuCani = 80.f;
    handler->OnItemUsed(potion);
    // 80 plus 50 would be 130, so the result is held at the maximum of 100.
    EXPECT_FLOAT_EQ(record->OyuncuCani, 100.f);
    EXPECT_EQ(inv->GetItemCount(potion), 9);
    EXPECT_EQ(inv->GetStackCountAtSlot(0), 9);

    inv->AddItemToInventory(fish, true, 2);
    record->OyuncuCani = 50.f;
    handler->OnItemUsed(fish);
    EXPECT_FLOAT_EQ(record->OyuncuCani, 70.f);  // a health buff gives its effect when added
    // One buff for health and one for damage.
    EXPECT_EQ(buffs->activeBuffs.size(), 2u);
    EXPECT_EQ(buffs->GetTotalBuffValue(BuffType::Damage), 5);
    RunFor(10.0);
    // Read again after the 10 seconds, so the comparison covers the second meal alone.
    const float before = record->OyuncuCani;
    handler->OnItemUsed(fish);
    EXPECT_FLOAT_EQ(record->OyuncuCani, before);  // refreshed, not given again
    ASSERT_EQ(buffs->activeBuffs.size(), 2u);
    // 20 seconds were left. The second fish sets the time back to the full 30 and does not add up
    // to 50.
    EXPECT_FLOAT_EQ(buffs->activeBuffs[0].remainingTime, 30.f);
    EXPECT_EQ(inv->GetItemCount(fish), 0);
    RunFor(31.0);
    EXPECT_TRUE(buffs->activeBuffs.empty());

    handler->OnItemUsed(sword);
    EXPECT_TRUE(engine::Log::Contains("Item Item_Sword_Iron is not consumable"));
}

// ---- shipped definitions ----

TEST(ShippedItems, EveryDefinitionLoadsAndIsNamedAndDescribedInEveryLanguage) {
    std::vector<std::string> assets;
    for (const std::string& path : engine::Resources::List("Items/")) {
        const engine::Json* j = engine::Resources::LoadJson(path);
        // The folder may hold other JSON as well, so the kind decides what counts as an item. The
        // pointer is checked first in case a file does not load.
        if (j && j->value("kind", std::string()) == ItemInfo::kKind) assets.push_back(path);
    }
    // Guards against a wrong content path. With an empty list the loops below would check nothing
    // and pass.
    ASSERT_GT(assets.size(), 60u);
    const std::filesystem::path folder = std::filesystem::path(engine::Paths::Content()) / "Resources/Localization";
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(file.path());
        std::set<std::string> keys;
        // The key is whatever stands before the first " = ", so a text may contain that sequence
        // itself. Lines without it are skipped.
        for (std::string line; std::getline(in, line);)
            if (size_t at = line.find(" = "); at != std::string::npos) keys.insert(line.substr(0, at));
        for (const std::string& path : assets) {
            SCOPED_TRACE(file.path().filename().string() + " " + path);
            ItemInfoPtr item = ItemInfo::Load(path);
            ASSERT_TRUE(item);
            EXPECT_TRUE(keys.count(item->itemName));
            EXPECT_TRUE(keys.count(item->itemName + "_description"));
            // The lookup by name has to return the very same object as the load by path. Two items
            // with the same asset name in different folders would fail here.
            EXPECT_EQ(ItemInfo::FindByAssetName(item->name), item);
        }
    }
    // Names never reach outside the item folders.
    for (const char* name : {"../Items/Sword_Iron", "Items/Sword_Iron", "Localization/ENGLISH", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ItemInfo::FindByAssetName(name));
    }
}

}  // namespace
