// The inventory screen and its tabs, the item details and disenchanting, merchants and trades, and
// the reward flights, on the item tests' hub with a screen built in code.
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/store/Stores.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Inventory/CoinAnimationManager.h"
#include "game/Inventory/InventoryTabButton.h"
#include "game/Inventory/InventoryTabLockOverlay.h"
#include "game/Inventory/ItemAnimationManager.h"
#include "game/Inventory/ItemDetailsPanel.h"
#include "game/Inventory/Merchant.h"
#include "game/Inventory/MerchantItemSlot.h"
#include "game/Inventory/MerchantPanel.h"
#include "game/Inventory/MerchantWarningUI.h"
#include "game/Inventory/UILootTrail.h"
#include "game/Professions/CraftingManager.h"
#include "game/Professions/CraftingRecipe.h"
#include "game/Professions/ProfessionManager.h"
#include "game/shell/InterfaceRealm.h"
#include "tests/game/items/ItemsWorld.h"

using namespace items_test;
using engine::ProgressStore;

namespace {

// Creates a UI object with its RectTransform in place. A null parent gives a root object, and
// active = false gives one that starts hidden.
engine::Object* Child(engine::Object* parent, const std::string& name, bool active = true) {
    engine::Object* o = Object::Create(name, parent ? &parent->transform() : nullptr);
    o->AddComponent<engine::RectTransform>();
    o->SetActive(active);
    return o;
}
engine::Text* NewText(engine::Object* parent, const std::string& name) {
    return Child(parent, name)->AddComponent<engine::Text>();
}
// The button starts hidden, so a test that later finds it shown knows that the code under test
// turned it on.
engine::Button* NewButton(engine::Object* parent, const std::string& name) {
    engine::Object* o = Child(parent, name, false);
    o->AddComponent<engine::Image>();
    NewText(o, "Label");
    return o->AddComponent<engine::Button>();
}
// An empty reference counts as not shown. It asks for the button's own flag, so a hidden parent
// does not matter.
bool Shown(const engine::Ref<engine::Button>& b) { return b && b->gameObject()->activeSelf(); }

// MakeScreen fills the pointers at the end of the class and must run before a test uses them. They
// point into the same objects the Inventory refers to, so a test can act on one side and check the
// other.
class ScreenWorld : public ItemsWorld {
protected:
    void TearDown() override {
        // Touch controls are global, and opening the inventory turns the joystick off. They are
        // turned on again here in case a test ends with the screen open.
        engine::TouchControls::SetAllEnabled("Touchpad", true);
        engine::TouchControls::SetAllEnabled("Joystick", true);
        ItemsWorld::TearDown();
    }

    // The inventory with its screen: containers, three tab buttons and panels, the lock overlay, the
    // gold text, the details popup, a trade panel of 20 slots, the warning popup, and the HUD hub.
    Inventory* MakeScreen() {
        Object* canvasObject = Object::Create("Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        canvasObject->AddComponent<engine::Canvas>();
        Object* hudObject = Child(nullptr, "InterfaceRealm");
        hud = hudObject->AddComponent<InterfaceRealm>();
        hud->InteractButton = engine::Ref<Object>(Child(hudObject, "Interact", false));
        hud->InventoryNotificationIndicator = engine::Ref<Object>(Child(hudObject, "Badge", false));
        hud->GemIcon = engine::Ref<engine::Image>(Child(hudObject, "Gem")->AddComponent<engine::Image>());

        // The screen and its areas start inactive, which is the closed state the table test
        // compares with before anything is opened.
        screen = Child(canvasObject, "InventoryScreen", false);
        Object* equipment = Child(screen, "Equipment", false);
        Object* merchantArea = Child(screen, "Merchant", false);
        Object* backdrop = Child(screen, "Background", false);
        Object* camera = Child(nullptr, "PreviewCamera", false);

        Inventory* inv = MakeInventory();
        inv->inventoryContainer = engine::Ref<Object>(screen);
        inv->equipmentContainer = engine::Ref<Object>(equipment);
        inv->merchantContainer = engine::Ref<Object>(merchantArea);
        inv->inventoryBackgroundImage = engine::Ref<Object>(backdrop);
        inv->characterPreviewCamera = engine::Ref<Object>(camera);
        // The gold text sits inside a container of its own because a locked tab hides the
        // container, not the text.
        Object* gold = Child(screen, "Gold");
        inv->inventoryPlayerGoldText = engine::Ref<engine::Text>(NewText(gold, "GoldText"));
        inv->inventoryPlayerGoldContainer = engine::Ref<Object>(gold);
        // tabIndex must equal the position in both tabButtons and tabPanels; the three are set in
        // one pass to keep them in step.
        for (int i = 0; i < 3; ++i) {
            Object* button = Child(screen, "Tab" + std::to_string(i));
            button->AddComponent<engine::Image>();
            NewText(button, "Number");
            Child(button, "Lock", false);
            auto* tab = button->AddComponent<InventoryTabButton>();
            tab->tabIndex = i;
            // The dot starts hidden, so finding it lit means that an arrival lit it.
            tab->notificationIndicator = engine::Ref<Object>(Child(button, "Dot", false));
            inv->tabButtons.emplace_back(tab);
            inv->tabPanels.emplace_back(Child(screen, "Panel" + std::to_string(i)));
        }
        Object* overlayObject = Child(screen, "LockOverlay", false);
        overlay = overlayObject->AddComponent<InventoryTabLockOverlay>();
        overlay->gemCostText = engine::Ref<engine::Text>(NewText(overlayObject, "Cost"));
        inv->lockedTabOverlay = engine::Ref<InventoryTabLockOverlay>(overlay);

        Object* detailsObject = Child(screen, "Details", false);
        details = detailsObject->AddComponent<ItemDetailsPanel>();
        details->equipButton = engine::Ref<engine::Button>(NewButton(detailsObject, "Equip"));
        details->unEquipButton = engine::Ref<engine::Button>(NewButton(detailsObject, "Unequip"));
        details->buyButton = engine::Ref<engine::Button>(NewButton(detailsObject, "Buy"));
        details->sellButton = engine::Ref<engine::Button>(NewButton(detailsObject, "Sell"));
        details->learnButton = engine::Ref<engine::Button>(NewButton(detailsObject, "Learn"));
        details->unlockButton = engine::Ref<engine::Button>(NewButton(detailsObject, "Unlock"));
        details->disenchantButton = engine::Ref<engine::Button>(NewButton(detailsObject, "Disenchant"));
        details->itemNameText = engine::Ref<engine::Text>(NewText(detailsObject, "Name"));
        details->sellPriceText = engine::Ref<engine::Text>(NewText(detailsObject, "SellPrice"));
        details->itemPriceText = engine::Ref<engine::Text>(NewText(detailsObject, "Price"));
        details->itemDamageBonusText = engine::Ref<engine::Text>(NewText(detailsObject, "Damage"));
        details->itemDefenseBonusText = engine::Ref<engine::Text>(NewText(detailsObject, "Defense"));
        details->itemHealthBonusText = engine::Ref<engine::Text>(NewText(detailsObject, "Health"));
        details->itemCriticalChanceBonusText = engine::Ref<engine::Text>(NewText(detailsObject, "Crit"));
        Object* stats = Child(detailsObject, "Stats");
        details->StatSlotTopLeft =
            engine::Ref<engine::RectTransform>(Child(stats, "TopLeft")->GetComponent<engine::RectTransform>());
        details->StatSlotTopRight =
            engine::Ref<engine::RectTransform>(Child(stats, "TopRight")->GetComponent<engine::RectTransform>());
        details->StatSlotBottomCenter =
            engine::Ref<engine::RectTransform>(Child(stats, "BottomCenter")->GetComponent<engine::RectTransform>());
        inv->itemDetailsPanel = engine::Ref<ItemDetailsPanel>(details);

        trade = merchantArea->AddComponent<MerchantPanel>();
        // Twenty slots, the same number as the merchant's own stock list that the restock test
        // walks through.
        for (int i = 0; i < 20; ++i) {
            Object* slot = Child(merchantArea, "MSlot" + std::to_string(i));
            Child(slot, "Icon")->AddComponent<engine::Image>();
            trade->merchantItemSlots.emplace_back(slot->AddComponent<MerchantItemSlot>());
        }
        trade->merchantGoldText = engine::Ref<engine::Text>(NewText(merchantArea, "MerchantGold"));
        trade->playerGoldText = engine::Ref<engine::Text>(NewText(merchantArea, "PlayerGold"));
        inv->merchantPanel = engine::Ref<MerchantPanel>(trade);
        Object* warningObject = Child(screen, "Warning");
        warning = warningObject->AddComponent<MerchantWarningUI>();
        // The warning object itself stays active and just its inner panel starts hidden.
        warning->warningPanel = engine::Ref<Object>(Child(warningObject, "Panel", false));
        warning->warningText = engine::Ref<engine::Text>(NewText(warning->warningPanel.Get(), "Text"));
        inv->merchantWarningUI = engine::Ref<MerchantWarningUI>(warning);
        hub->interfaceRealm = engine::Ref<InterfaceRealm>(hud);
        // One frame after the wiring, so that the components have started when the test gets the
        // inventory.
        Step();
        return inv;
    }

    // A merchant beside the hero with a catalogue of the given rules (none: a rule for the ore).
    Merchant* MakeMerchant(std::vector<MerchantItem> rules = {}) {
        // The last two numbers are the bounds of the stack size. Setting both to 5 takes the
        // chance out of it, as 7 and 7 do for the potions in the purchase test.
        if (rules.empty()) rules.push_back({ore, true, 50, 1, 5, 5});
        Object* o = Object::Create("Merchant");
        auto* m = o->AddComponent<Merchant>();
        m->possibleItemsForSale = std::move(rules);
        // The merchant stocks up within this frame; tests read merchantInventory right after the
        // call.
        Step();
        return m;
    }

    // Builds on Def and adds what makes an item wearable. Level is left alone, so tests that
    // depend on it set it themselves.
    std::shared_ptr<ItemInfo> Equipment(const std::string& asset, Slot slot, int damage, ItemRarity rarity) {
        auto d = Def(asset);
        d->itemType = ItemInfo::ItemType::Equipment;
        d->equipmentSlotType = slot;
        d->damageBonus = damage;
        d->rarity = rarity;
        return d;
    }

    InterfaceRealm* hud = nullptr;
    Object* screen = nullptr;
    InventoryTabLockOverlay* overlay = nullptr;
    ItemDetailsPanel* details = nullptr;
    MerchantPanel* trade = nullptr;
    MerchantWarningUI* warning = nullptr;
};

// ---- the screen ----

TEST_F(ScreenWorld, TheScreenFollowsItsStateTableAndEveryOpeningStartsOnTab0) {
    // Goes from closed to inventory, closed, trade and closed again, comparing the whole set of
    // switches at each stop. Checking them together catches a switch that one way of closing
    // forgets.
    Inventory* inv = MakeScreen();
    struct Row {
        bool slots, equipment, merchant, backdrop, preview;
        float timeScale;
        bool axes;
    };
    // Reads the live objects again on each call. The values must stand in the order of Row's
    // fields: the first five are plain bools, so a swapped pair would compile and compare the
    // wrong things.
    auto state = [&] {
        return Row{inv->inventoryContainer->activeSelf(),
                   inv->equipmentContainer->activeSelf(),
                   inv->merchantContainer->activeSelf(),
                   inv->inventoryBackgroundImage->activeSelf(),
                   inv->characterPreviewCamera->activeSelf(),
                   engine::Time::timeScale,
                   engine::TouchControls::IsAxisEnabled("Joystick", true)};
    };
    auto expect = [](const Row& got, const Row& want, const char* name) {
        SCOPED_TRACE(name);
        EXPECT_EQ(got.slots, want.slots);
        EXPECT_EQ(got.equipment, want.equipment);
        EXPECT_EQ(got.merchant, want.merchant);
        EXPECT_EQ(got.backdrop, want.backdrop);
        EXPECT_EQ(got.preview, want.preview);
        EXPECT_EQ(got.timeScale, want.timeScale);
        EXPECT_EQ(got.axes, want.axes);
    };
    const Row closed{false, false, false, false, false, 1.f, true};
    expect(state(), closed, "closed");

    hud->BtnAcInventoryPanel();
    // Stopping time is common to both ways of opening, but the joystick is turned off just for the
    // inventory; in the trade row further down it stays enabled.
    expect(state(), {true, true, false, true, true, 0.f, false}, "inventory open");
    // Moves away from tab 0 so that the next opening has something to reset. Without this the
    // later check for tab 0 would prove nothing.
    inv->OnTabClicked(1);
    EXPECT_EQ(inv->currentTabIndex, 1);
    hud->BtnCloseInventoryPanel();
    expect(state(), closed, "closed again");

    Merchant* merchant = MakeMerchant();
    // Takes the player's own route: the button is offered for this merchant and the click opens
    // the trade with it.
    hud->ShowInteractButton(merchant);
    hud->OnInteractButtonClick();
    expect(state(), {true, false, true, true, true, 0.f, true}, "trade open");
    EXPECT_EQ(inv->currentTabIndex, 0);
    EXPECT_TRUE(merchant->IsInteracting());
    EXPECT_FALSE(hud->InteractButton->activeSelf());
    inv->CloseInventory();
    expect(state(), closed, "trade closed");
    EXPECT_FALSE(merchant->IsInteracting());
    EXPECT_TRUE(hud->InteractButton->activeSelf()) << "the Trade button is back beside the merchant";
}

// Runs the same unlock button twice, one gem short and then with the exact price, so both sides of
// the limit are covered.
TEST_F(ScreenWorld, ALockedTabShowsItsPriceHidesTheGoldAndTooFewGemsBuyNothing) {
    Inventory* inv = MakeScreen();
    // One less than the 300 that tab 2 costs.
    record->GemInt = 299;
    inv->OpenInventory();
    inv->OnTabClicked(2);
    ASSERT_TRUE(overlay->IsShown());
    EXPECT_EQ(overlay->gemCostText->text, "300");
    EXPECT_FALSE(inv->inventoryPlayerGoldContainer->activeSelf());
    // The locked tab is still selected and its panel shown; the overlay comes on top of it and
    // does not prevent the change of tab.
    EXPECT_TRUE(inv->tabPanels[2]->activeSelf());
    EXPECT_FALSE(inv->tabPanels[0]->activeSelf());

    overlay->OnUnlockClicked();
    EXPECT_EQ(record->GemInt, 299);
    EXPECT_FALSE(inv->IsTabUnlocked(2));
    EXPECT_TRUE(overlay->IsShown());

    // Exactly the price is enough and leaves 0 gems. The unlock also removes the overlay and
    // brings the gold back without another click on the tab.
    record->GemInt = 300;
    overlay->OnUnlockClicked();
    EXPECT_EQ(record->GemInt, 0);
    EXPECT_TRUE(inv->IsTabUnlocked(2));
    EXPECT_FALSE(overlay->IsShown());
    EXPECT_TRUE(inv->inventoryPlayerGoldContainer->activeSelf());
}

TEST_F(ScreenWorld, GoldIsGroupedWithDotsAndArrivalsMarkTheirTab) {
    Inventory* inv = MakeScreen();
    record->SkorInt = 1234567;
    inv->OpenInventory();
    EXPECT_EQ(inv->inventoryPlayerGoldText->text, "Gold: 1.234.567");

    // Tab 1 is bought; a piece that lands there while tab 0 is on screen lights tab 1's dot.
    ProgressStore::SetBool("InventoryTab_1_Unlocked", true);
    // Slots 0 to 29 make up tab 0. With one item in each, the sword added next finds no room there
    // and lands in tab 1.
    for (int i = 0; i < 30; ++i) Place(inv, i, Def("Junk" + std::to_string(i)), 1);
    inv->AddItemToInventory(sword, true, 1);
    EXPECT_TRUE(inv->tabButtons[1]->notificationIndicator->activeSelf());
    // An arrival lights two marks, the dot on the tab and the badge on the HUD.
    EXPECT_TRUE(hud->InventoryNotificationIndicator->activeSelf());
    // Visiting the tab is what clears its dot, and the same click makes it the current tab.
    inv->tabButtons[1]->OnClick();
    EXPECT_FALSE(inv->tabButtons[1]->notificationIndicator->activeSelf());
    EXPECT_EQ(inv->currentTabIndex, 1);
}

// ---- dragging ----

TEST_F(ScreenWorld, DropsMergeSwapOrReturnTheWidget) {
    Inventory* inv = MakeScreen();
    // The stack limit is 999, and 900 + 200 = 1100 goes past it on purpose.
    auto gem = Def("Gemstone", true, 999);
    Place(inv, 0, gem, 900);
    Place(inv, 1, gem, 200);
    inv->SaveInventory();

    // Onto its own slot: nothing changes, nothing is written.
    ProgressStore::SetString("ItemsInTheInventory", "untouched");
    inv->DropOnInventorySlot(inv->GetInventoryItemSlot(0), inv->GetInventoryItemSlot(0)->item.Get());
    EXPECT_EQ(ProgressStore::GetString("ItemsInTheInventory", ""), "untouched");

    // A merge keeps every piece, past the usual stack size.
    inv->DropOnInventorySlot(inv->GetInventoryItemSlot(1), inv->GetInventoryItemSlot(0)->item.Get());
    EXPECT_EQ(inv->GetStackCountAtSlot(1), 1100);
    // The count can be read through the slot and from the parallel array, so both are checked
    // after the merge.
    EXPECT_EQ(inv->stackCountsInTheInventory[1], 1100);
    EXPECT_FALSE(inv->itemsInTheInventory[0]);
    EXPECT_NE(ProgressStore::GetString("ItemsInTheInventory", ""), "untouched");

    // A swap.
    Place(inv, 2, ore, 3);
    // Different items cannot merge, so the two slots trade places, counts included.
    inv->DropOnInventorySlot(inv->GetInventoryItemSlot(1), inv->GetInventoryItemSlot(2)->item.Get());
    EXPECT_EQ(inv->itemsInTheInventory[1], ore);
    EXPECT_EQ(inv->stackCountsInTheInventory[2], 1100);

    // Onto the button of its own tab: it stays.
    InventoryItem* stack = inv->GetInventoryItemSlot(2)->item.Get();
    EXPECT_FALSE(inv->DropOnTabButton(inv->tabButtons[0].Get(), stack));
    EXPECT_EQ(inv->GetInventoryItemSlot(2)->item.Get(), stack);

    // A worn item dropped on a filled slot stays worn, with the warning.
    Place(inv, 5, sword, 1);
    inv->EquipItem(inv->GetInventoryItemSlot(5)->item.Get());
    // The worn widget is fetched after a frame, once equipping has settled.
    Step();
    InventoryItem* worn = inv->FindEquipmentSlot(Slot::OneHandedWeapon)->item.Get();
    ASSERT_TRUE(worn);
    // Slot 1 holds the ore, so there is no room for the sword to go to. The drop is refused as a
    // whole: the sword stays worn and the ore is not moved.
    inv->DropOnInventorySlot(inv->GetInventoryItemSlot(1), worn);
    EXPECT_EQ(inv->WornItem(Slot::OneHandedWeapon), sword);
    EXPECT_EQ(warning->warningText->text, "Bu slot dolu!");
}

// ---- item details ----

TEST_F(ScreenWorld, StatLinesShowTheDifferenceToTheWornPiece) {
    // One comparison: the shown piece's value against the worn piece's. A gain is green with a
    // plus, a loss red with a minus, and equal values show no bracket. A value of 0 gives an empty
    // line even when the worn piece has 8.
    struct Case {
        float value, worn;
        bool isFloat;
        const char* suffix;
        std::string want;
    };
    const Case cases[] = {
        {12, 8, false, "", "12 Damage <color=#00FF00>(+4)</color>"},
        {5, 8, false, "", "5 Damage <color=#FF0000>(-3)</color>"},
        {8, 8, false, "", "8 Damage"},
        {0, 8, false, "", ""},
        {2.5f, 0, true, "%", "2.5 Damage% <color=#00FF00>(+2.5)</color>"},
        {12.5f, 0, false, "", "12 Damage <color=#00FF00>(+12)</color>"},  // halves to even
    };
    // Both values are printed on failure, since the expected text alone would not tell which case
    // broke.
    for (const Case& c : cases)
        EXPECT_EQ(ItemDetailsPanel::StatLine(c.value, c.worn, "Damage", c.isFloat, c.suffix), c.want)
            << c.value << " against " << c.worn;
}

// Opens the details for three situations in turn: a piece in the inventory, the worn piece, and a
// piece while trading. The buttons shown must differ, and the details have to be closed before
// another item can be opened.
TEST_F(ScreenWorld, TheDetailsOfferWhatFitsTheItemAndAPieceOfNoSlotComparesWithNothing) {
    Inventory* inv = MakeScreen();
    auto oldSword = Equipment("OldSword", Slot::OneHandedWeapon, 8, ItemRarity::Common);
    auto newSword = Equipment("NewSword", Slot::OneHandedWeapon, 12, ItemRarity::Common);
    // The damage is the same 12 as the new sword's, so the two differ in their comparison alone:
    // +4 against the worn sword, +12 against nothing.
    auto trinket = Equipment("Oddity", Slot::None, 12, ItemRarity::Common);
    Place(inv, 0, oldSword, 1);
    inv->EquipItem(inv->GetInventoryItemSlot(0)->item.Get());
    Place(inv, 1, newSword, 1);
    Place(inv, 2, trinket, 1);
    Step();
    inv->OpenInventory();

    inv->OnItemClicked(inv->GetInventoryItemSlot(1)->item.Get());
    EXPECT_TRUE(Shown(details->equipButton) && Shown(details->disenchantButton) && !Shown(details->unEquipButton));
    EXPECT_NE(details->itemDamageBonusText->text.find("<color=#00FF00>(+4)</color>"), std::string::npos);
    // A second tap while it is open changes nothing.
    inv->OnItemClicked(inv->GetInventoryItemSlot(2)->item.Get());
    // The panel still refers to the first item, so a second tap cannot change what the buttons act
    // on.
    EXPECT_EQ(details->item(), inv->GetInventoryItemSlot(1)->item.Get());
    details->CloseItemDetails();

    inv->OnItemClicked(inv->FindEquipmentSlot(Slot::OneHandedWeapon)->item.Get());
    // A worn piece offers neither equipping nor disenchanting; it has to be taken off first.
    EXPECT_TRUE(Shown(details->unEquipButton) && !Shown(details->equipButton) && !Shown(details->disenchantButton));
    details->CloseItemDetails();

    // A piece of slot type None is compared with nothing, as with an empty slot: not with the sword.
    inv->OnItemClicked(inv->GetInventoryItemSlot(2)->item.Get());
    EXPECT_NE(details->itemDamageBonusText->text.find("<color=#00FF00>(+12)</color>"), std::string::npos);
    details->OnClick_EquipItem();
    Step();
    EXPECT_EQ(inv->itemsInTheInventory[2], trinket) << "no slot takes it: it stays in the inventory";
    EXPECT_EQ(inv->WornItem(Slot::OneHandedWeapon), oldSword);

    // While trading only the sale is offered.
    inv->CloseInventory();
    inv->OpenMerchantContainer(MakeMerchant());
    inv->OnItemClicked(inv->GetInventoryItemSlot(1)->item.Get());
    EXPECT_TRUE(Shown(details->sellButton) && !Shown(details->equipButton) && !Shown(details->disenchantButton));
}

// Covers the pure parts of disenchanting without touching an inventory: which material an item
// without a recipe gives, and how much is rolled with and without a recipe.
TEST_F(ScreenWorld, DisenchantingDrawsGemsMaterialsAndExperienceByRarityOrRecipe) {
    MakeScreen();
    auto ironOre = Def("IronOre");
    ironOre->itemName = "Item_IronOre";
    auto silver = Def("SilverOre");
    silver->itemName = "Item_SilverOre";
    auto mithril = Def("MithrilOre");
    mithril->itemName = "Item_MithrilOre";
    auto adamantite = Def("AdamantiteOre");
    adamantite->itemName = "Item_AdamantiteOre";
    // The fallback material comes from this list. The sword is in it as an entry that must not be
    // picked.
    loot->items = {sword, ironOre, silver, mithril, adamantite};

    // One expected material. Both inputs count: at common rarity, level 5 gives iron, 12 silver
    // and 60 adamantite, while a high rarity lifts the result, so that an epic of level 5 gives
    // mithril and a legendary of level 1 adamantite.
    struct Word {
        int level;
        ItemRarity rarity;
        ItemInfoPtr want;
    };
    for (const Word& w : {Word{12, ItemRarity::Common, silver}, Word{5, ItemRarity::Epic, mithril},
                          Word{60, ItemRarity::Common, adamantite}, Word{5, ItemRarity::Common, ironOre},
                          Word{1, ItemRarity::Legendary, adamantite}}) {
        auto item = Equipment("Piece", Slot::Head, 1, w.rarity);
        item->level = w.level;
        EXPECT_EQ(ItemDetailsPanel::GetFallbackCraftingMaterial(item), w.want) << "level " << w.level;
    }

    // A fixed seed makes the rolls the same on each run, so the checks for the full range below
    // cannot fail by bad luck.
    engine::Random::InitState(7);
    auto common = Equipment("CommonPiece", Slot::Head, 1, ItemRarity::Common);
    common->level = 5;
    // Sets keep the distinct results, in order, which lets the test compare a whole range at once.
    std::set<int> gems, pieces, experience;
    for (int i = 0; i < 200; ++i) {
        // No recipe is passed, so the material comes from the fallback: a common piece of level 5
        // gives iron ore.
        const auto r = ItemDetailsPanel::RollDisenchant(common, std::nullopt);
        ASSERT_EQ(r.materials.size(), 1u);
        EXPECT_EQ(r.materials[0].first, ironOre);
        gems.insert(r.gems);
        pieces.insert(r.materials[0].second);
        experience.insert(r.experience);
    }
    // Equality checks two things: no other value ever came up, and both of these did.
    EXPECT_EQ(gems, (std::set<int>{0, 1}));
    EXPECT_EQ(pieces, (std::set<int>{1, 2}));
    // The set is sorted, so its first and last elements are the smallest and largest experience
    // rolled, 5 and 10.
    EXPECT_EQ(*experience.begin(), 5);
    EXPECT_EQ(*experience.rbegin(), 10);

    auto legendary = Equipment("Crown", Slot::Head, 1, ItemRarity::Legendary);
    // With a recipe the returns follow its numbers instead of a roll: 12 ore give 3 back, a
    // quarter; 3 silver still give 1; and 90 experience give 15, a sixth. Just the gems remain
    // random, 6 or 7 for a legendary.
    const ItemDetailsPanel::RecipeView recipe{{{ironOre, 12}, {silver, 3}}, 90};
    for (int i = 0; i < 50; ++i) {
        const auto r = ItemDetailsPanel::RollDisenchant(legendary, recipe);
        EXPECT_TRUE(r.gems == 6 || r.gems == 7) << r.gems;
        ASSERT_EQ(r.materials.size(), 2u);
        EXPECT_EQ(r.materials[0].second, 3);
        EXPECT_EQ(r.materials[1].second, 1);
        EXPECT_EQ(r.experience, 15);
    }
}

// Room is settled before anything is paid. The first attempt must leave item, gems and materials
// as they were, and the details open; the second does the whole exchange.
TEST_F(ScreenWorld, ADisenchantWithoutRoomKeepsTheItemAndOneWithRoomPaysAndCloses) {
    Inventory* inv = MakeScreen();
    auto dust = Def("IronDust", true, 5);
    dust->itemName = "Item_IronDust";
    // The dust is the one item in the list, so it is what the crown turns into.
    loot->items = {dust};
    auto crown = Equipment("Crown", Slot::Head, 3, ItemRarity::Legendary);
    Place(inv, 0, crown, 1);
    // Together with the crown in slot 0 this fills the 30 slots of the first tab, the only one
    // unlocked here.
    for (int i = 1; i < 30; ++i) Place(inv, i, Def("Junk" + std::to_string(i)), 1);
    inv->OpenInventory();
    record->GemInt = 0;

    // 10 to 15 pieces in stacks of 5 need at least two slots; only the crown's own would be free.
    inv->OnItemClicked(inv->GetInventoryItemSlot(0)->item.Get());
    details->OnClick_DisenchantItem();
    EXPECT_EQ(inv->itemsInTheInventory[0], crown);
    EXPECT_EQ(record->GemInt, 0);
    EXPECT_EQ(inv->GetItemCount(dust), 0);
    EXPECT_TRUE(details->gameObject()->activeSelf());

    // With one more free slot the pieces fit, the crown's slot among them.
    inv->TakeItemFromInventory(29);
    inv->TakeItemFromInventory(28);
    details->OnClick_DisenchantItem();
    EXPECT_FALSE(inv->HasItem(crown));
    // The amounts are random, so the checks use the lower ends of their ranges.
    EXPECT_GE(record->GemInt, 6);
    EXPECT_GE(inv->GetItemCount(dust), 10);
    // The crown is gone before the dust is added; otherwise slot 0 could not hold any.
    EXPECT_EQ(inv->itemsInTheInventory[0], dust);
    EXPECT_FALSE(details->gameObject()->activeSelf());
}

// Takes the same route as a player's click, with a recipe found through the managers instead of
// one passed in.
TEST_F(ScreenWorld, DisenchantingACraftedPiecePaysItsRecipesIngredientsAndBlacksmithingExperience) {
    Inventory* inv = MakeScreen();
    auto ingot = Def("IronIngot", true, 50);
    auto leather = Def("Leather", true, 50);
    auto helm = Equipment("ForgedHelm", Slot::Head, 3, ItemRarity::Rare);
    auto recipe = std::make_shared<CraftingRecipe>();
    recipe->requiredProfession = ProfessionType::Blacksmithing;
    recipe->ingredients = {{ingot, 12}, {leather, 2}};
    recipe->resultItem = helm;
    recipe->experienceGained = 90;
    auto* crafting = hub->gameObject()->AddComponent<CraftingManager>();
    crafting->blacksmithingRecipes = {recipe};
    // The recipe search is given nothing but the item, so it has to reach the recipes through the
    // hub. Without this reference the helm would be treated as having no recipe.
    hub->craftingManager = engine::Ref<CraftingManager>(crafting);
    auto* professions = hub->gameObject()->AddComponent<ProfessionManager>();
    hub->professionManager = engine::Ref<ProfessionManager>(professions);
    // The experience is compared with what was there before, so the test does not depend on where
    // the profession starts.
    const int before = professions->GetProfession(ProfessionType::Blacksmithing)->currentExperience;

    // Found by its item name too, as a second copy of the definition would be.
    auto copy = Equipment("ForgedHelm", Slot::Head, 3, ItemRarity::Rare);
    // The copy is a different object from the recipe's result, so a comparison of pointers alone
    // would not find it.
    ASSERT_TRUE(ItemDetailsPanel::FindCraftingRecipeForItem(copy).has_value());

    Place(inv, 0, helm, 1);
    inv->OpenInventory();
    inv->OnItemClicked(inv->GetInventoryItemSlot(0)->item.Get());
    details->OnClick_DisenchantItem();
    EXPECT_FALSE(inv->HasItem(helm));
    // Of 12 ingots 3 come back, and of 2 pieces of leather 1. Of the 90 experience for crafting,
    // 15 are paid.
    EXPECT_EQ(inv->GetItemCount(ingot), 3);
    EXPECT_EQ(inv->GetItemCount(leather), 1);
    EXPECT_EQ(professions->GetProfession(ProfessionType::Blacksmithing)->currentExperience, before + 15);
}

// ---- merchants ----

TEST_F(ScreenWorld, RestocksFillGuaranteedRulesFirstThenDistinctWeightedPicksAndNeverCoins) {
    MakeScreen();
    auto coin = Def("Coin");
    coin->itemType = ItemInfo::ItemType::Coin;

    std::vector<MerchantItem> guaranteed;
    // Fifteen rules against the twelve slots that a restock fills, so the last three find no
    // place.
    for (int i = 0; i < 15; ++i) guaranteed.push_back({Def("G" + std::to_string(i)), true});
    Merchant* many = MakeMerchant(guaranteed);
    for (int i = 0; i < 20; ++i) {
        const auto& slot = many->merchantInventory[static_cast<size_t>(i)];
        // Rules 0 to 11 take the slots in their own order, and slots 12 to 19 stay empty.
        if (i < 12)
            EXPECT_EQ(slot.itemInfo, guaranteed[static_cast<size_t>(i)].itemInfo) << i;
        else
            EXPECT_TRUE(slot.IsEmpty()) << i;
    }

    // The coin stands first among the guaranteed rules. It must be passed over without using up a
    // slot, so A still comes in slot 0.
    std::vector<MerchantItem> mixed{{coin, true}, {Def("A"), true}, {Def("B"), true}, {Def("C"), true}};
    for (int i = 0; i < 20; ++i) mixed.push_back({Def("W" + std::to_string(i)), false, 10 + i});
    // The twenty other weights, 10 to 29, add up to 390. At 1000 the coin would be drawn very
    // often if it took part, so its absence is no accident.
    mixed.push_back({coin, false, 1000});
    Merchant* m = MakeMerchant(mixed);
    std::set<std::string> picked;
    int filled = 0;
    for (const auto& slot : m->merchantInventory)
        if (!slot.IsEmpty()) {
            ++filled;
            EXPECT_NE(slot.itemInfo, coin);
            // The first letter tells the weighted items from A, B and C.
            if (slot.itemInfo->name[0] == 'W') picked.insert(slot.itemInfo->name);
        }
    EXPECT_EQ(filled, 12);
    // Twelve slots less the three guaranteed items leave nine picks. Nine different names in the
    // set mean that no item was drawn twice.
    EXPECT_EQ(picked.size(), 9u);
    EXPECT_EQ(m->merchantInventory[0].itemInfo->name, "A");
}

// The price for one piece is checked first on its own, then through real sales, where the
// merchant's gold sets the limit.
TEST_F(ScreenWorld, SalesPayATenthRoundedToEvenWithinThePurseAndSoldGoodsOutliveARestock) {
    struct Case {
        int price, paid;
    };
    // A tenth of the price, with halves going to the even number: 5 gives 0.5 and so 0, 15 gives
    // 1.5 and so 2, 25 gives 2.5 and so 2. At 6 the tenth is 0.6, which rounds up to 1.
    for (const Case& c : {Case{5, 0}, Case{6, 1}, Case{15, 2}, Case{25, 2}, Case{35, 4}, Case{45, 4}}) {
        ItemInfo item;
        item.price = c.price;
        EXPECT_EQ(Inventory::SellPricePerPiece(item), c.paid) << c.price;
    }

    Inventory* inv = MakeScreen();
    Merchant* merchant = MakeMerchant();
    inv->OpenMerchantContainer(merchant);
    // The player starts at 0, so the gold afterwards is exactly what the sales paid.
    record->SkorInt = 0;
    // 5 pieces at 2500 ask 1250 of a purse of 1000: refused, and the player keeps them.
    auto relic = Def("Relic", true, 99);
    relic->price = 2500;
    Place(inv, 1, relic, 5);
    EXPECT_FALSE(inv->SellItemToMerchant(inv->GetInventoryItemSlot(1)->item.Get(), 5));
    EXPECT_EQ(inv->GetItemCount(relic), 5);
    EXPECT_EQ(merchant->CurrentGold(), 1000);
    EXPECT_EQ(warning->warningText->text, "Merchant doesn't have enough gold");

    auto pelt = Def("Pelt", true, 99);
    pelt->price = 25;
    Place(inv, 0, pelt, 5);
    ASSERT_TRUE(inv->SellItemToMerchant(inv->GetInventoryItemSlot(0)->item.Get(), 3));
    // The rounding is done for one piece and then multiplied: 3 times 2 is 6. Rounding the total
    // of 7.5 instead would give 8.
    EXPECT_EQ(record->SkorInt, 6);
    EXPECT_EQ(merchant->CurrentGold(), 994);
    EXPECT_EQ(inv->GetItemCount(pelt), 2);

    // The pelts are not in the catalogue: they stay through a restock, and the purse is full again.
    merchant->RefreshStore();
    EXPECT_EQ(merchant->CurrentGold(), 1000);
    bool kept = false;
    // The item and its count must match in the same slot, so pelts that came back with another
    // number would not pass.
    for (const auto& slot : merchant->merchantInventory) kept = kept || (slot.itemInfo == pelt && slot.stackCount == 3);
    EXPECT_TRUE(kept);
}

// A purchase is all or nothing as far as room is concerned, but a quantity above the stock is cut
// down to what is there.
TEST_F(ScreenWorld, APurchaseThatDoesNotFitCostsNothingAndOneThatFitsPaysTheMerchant) {
    Inventory* inv = MakeScreen();
    auto potion = Def("Potion", true, 10);
    potion->price = 100;
    Merchant* merchant = MakeMerchant({{potion, true, 50, 1, 7, 7}});
    inv->OpenMerchantContainer(merchant);
    MerchantItemSlot* slot = trade->GetMerchantItemSlot(0);
    ASSERT_EQ(slot->StackCount(), 7);
    record->SkorInt = 5000;

    // Every free slot is full and a stack of 8 has room for 2: none of the 7 is bought.
    for (int i = 1; i < 30; ++i) Place(inv, i, Def("Junk" + std::to_string(i)), 1);
    Place(inv, 0, potion, 8);
    // Two of the seven would fit, but none may be taken: the gold on both sides, the player's
    // stack and the merchant's stock are compared with their old values.
    EXPECT_FALSE(inv->BuyItemFromMerchant(potion, slot, 7));
    EXPECT_EQ(record->SkorInt, 5000);
    EXPECT_EQ(merchant->CurrentGold(), 1000);
    EXPECT_EQ(inv->GetItemCount(potion), 8);
    EXPECT_EQ(slot->StackCount(), 7);

    // With room a quantity of 10 buys the 7 there are.
    inv->TakeItemFromInventory(29);
    // Ten are asked for and seven are in stock. They fit because slot 0 has room for 2 and the
    // freed slot for up to 10. The price is 7 times 100, so the player goes from 5000 to 4300 and
    // the merchant from 1000 to 1700.
    ASSERT_TRUE(inv->BuyItemFromMerchant(potion, slot, 10));
    EXPECT_EQ(record->SkorInt, 4300);
    EXPECT_EQ(merchant->CurrentGold(), 1700);
    EXPECT_EQ(inv->GetItemCount(potion), 15);
    EXPECT_TRUE(slot->IsEmpty());
}

// Tries a restock three ways: by button before the time is up, by the timer during a trade, and by
// closing the trade afterwards.
TEST_F(ScreenWorld, RestocksFollowRealTimeAndWaitForTheTradeToEnd) {
    Inventory* inv = MakeScreen();
    Merchant* merchant = MakeMerchant();
    // Kept to tell whether a restock has happened; lastRefreshTime moves when one does.
    const float first = merchant->lastRefreshTime;
    inv->OpenMerchantContainer(merchant);
    // The open trade has stopped scaled time, so the waiting below can have an effect only on a
    // timer that counts real time.
    ASSERT_EQ(engine::Time::timeScale, 0.f);

    RunFor(100.0);
    trade->OnClick_RefreshStore();
    EXPECT_EQ(merchant->lastRefreshTime, first) << "the button waits for the 300 s";

    // Together with the first wait this makes 301 s, just over the limit. The restock is due but
    // the trade is still open, so it is noted in _refreshQueued.
    RunFor(201.0);
    EXPECT_TRUE(merchant->_refreshQueued);
    EXPECT_EQ(merchant->lastRefreshTime, first) << "no restock while trading";
    inv->CloseInventory();
    // One second of slack below the 300 s, so the check does not hang on how the waits divide into
    // frames.
    EXPECT_GT(merchant->lastRefreshTime, first + 299.f) << "the queued restock runs on closing";
    EXPECT_FALSE(merchant->_refreshQueued);
}

// ---- flights ----

TEST_F(ScreenWorld, FlightsPlayWhilePausedButTheCoinBounceAndTheTrailWait) {
    MakeScreen();
    engine::Time::timeScale = 0.f;
    Object* target = Child(hud->gameObject(), "Target");
    int completed = 0;
    ItemAnimationManager* items = ItemAnimationManager::Instance();
    // Twelve items do not mean twelve icons: five fly. The callback belongs to the whole stream
    // and is counted to show that it comes once.
    items->AnimateItemTransferStream("icon", engine::Vector3(0.f), &target->transform(), {40.f, 40.f}, 12,
                                     [&] { ++completed; });
    Step();
    EXPECT_EQ(items->ActiveIconCount(), 5);
    RunFor(1.0);
    // After about one second the stream is still under way, so an early callback would be caught
    // here.
    EXPECT_EQ(completed, 0);
    RunFor(2.5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(items->ActiveIconCount(), 0);

    items->PunchTarget(&target->transform());
    Step();
    Step();
    EXPECT_NE(target->transform().localScale().x, 1.f) << "the item bounce plays while paused";
    // Lets the item bounce end. The coin check further down uses the same target and needs its
    // scale to be exactly 1 again.
    RunFor(0.5);

    CoinAnimationManager* coins = Child(hud->gameObject(), "Coins")->AddComponent<CoinAnimationManager>();
    coins->PunchTarget(&target->transform());
    Frames(5);
    EXPECT_EQ(target->transform().localScale().x, 1.f) << "the coin bounce waits";

    Object* icon = Child(hud->gameObject(), "Icon");
    auto* trail = icon->AddComponent<UILootTrail>();
    Step();
    trail->StartEmitting();
    Frames(10);
    // The dots are gathered under the HUD and not under the icon, so they are looked up there. The
    // container exists even while paused; it just stays empty.
    engine::Transform* dots = hud->transform().Find("LootTrailParticles");
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->childCount(), 0);
    // Nothing but the time scale changes between the two runs of ten frames, so the dots that
    // appear now were held back by the pause.
    engine::Time::timeScale = 1.f;
    Frames(10);
    EXPECT_GT(dots->childCount(), 0);
}

// Covers the length of a batch, its single callback, a missing start point and the side to which
// each icon's path bends.
TEST_F(ScreenWorld, ACoinBatchCompletesOnceAfterItsLastIconAndBendsEvenAndOddApart) {
    MakeScreen();
    auto* coins = Child(hud->gameObject(), "Coins")->AddComponent<CoinAnimationManager>();
    Object* from = Child(hud->gameObject(), "From");
    Object* to = Child(hud->gameObject(), "To");
    to->transform().SetLocalPosition({300.f, 0.f, 0.f});
    int completed = 0;
    coins->PlayCoinAnimationWithBounce(&from->transform(), &to->transform(), [&] { ++completed; });
    Step();
    // The number of icons is random, from 5 to 10, so it is read one frame after the launch and
    // checked as a range.
    const int flying = coins->ActiveIconCount();
    EXPECT_GE(flying, 5);
    EXPECT_LE(flying, 10);
    RunFor(3.0);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(coins->ActiveIconCount(), 0);

    // The same counter is used again: it stays at 1, so neither a callback nor a delayed second
    // one from the first batch has come.
    coins->PlayCoinAnimationWithBounce(nullptr, &to->transform(), [&] { ++completed; });
    RunFor(3.0);
    EXPECT_EQ(completed, 1) << "a missing start flies nothing and calls nothing";

    // Start and end lie on the x axis, so the y of the control point is the bend alone. Index 0
    // bends upwards and index 1 downwards, which spreads neighbouring coins to both sides.
    const engine::Vector3 even = CoinAnimationManager::CalculateControlPoint({0, 0, 0}, {100, 0, 0}, 0);
    const engine::Vector3 odd = CoinAnimationManager::CalculateControlPoint({0, 0, 0}, {100, 0, 0}, 1);
    EXPECT_GT(even.y, 0.f);
    EXPECT_LT(odd.y, 0.f);
}

}  // namespace
