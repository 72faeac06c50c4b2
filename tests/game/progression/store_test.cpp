// The magic store: potion prices, what each purchase takes and gives, the refusals that take
// nothing, the chest prices by position, and the flights that present a grant.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/store/Stores.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Inventory/Inventory.h"
#include "game/progression/BuyuluMarketKontrol.h"
#include "tests/game/items/ItemsWorld.h"

namespace {

using engine::Object;
using items_test::ItemsWorld;

// Buys through the store component with gold and gems set by hand on the player record, then
// checks what was taken, given, stored and shown. Make needs the hub and inventory of the items
// fixture and creates them if they are not there yet. A purchase changes balances and items at
// once, and the flying icons only present it afterwards; so balances are checked without running
// frames, while icon and sound checks let time pass first. Icons must be looked for while they are
// in flight, since they are gone once it ends.
class Store : public ItemsWorld {
protected:
    BuyuluMarketKontrol* Make() {
        if (!hub) MakeInventory();
        Object* o = Object::Create("Store");
        auto* s = o->AddComponent<BuyuluMarketKontrol>();
        s->YetersizAltinText = Object::Create("GoldWarning", &o->transform())->AddComponent<engine::Text>();
        s->YetersizGemText = Object::Create("GemWarning", &o->transform())->AddComponent<engine::Text>();
        Step();
        return s;
    }
    // The flying icons of that name (they fly under the store without a HUD or canvas).
    std::vector<Object*> Icons(BuyuluMarketKontrol* s, const std::string& name) {
        std::vector<Object*> out;
        // The warning texts are children of the store too, so the icons have to be picked out by
        // name.
        for (engine::Transform* t : s->transform().children())
            if (t->gameObject()->name == name) out.push_back(t->gameObject());
        return out;
    }
};

TEST_F(Store, PotionPricesRiseWithLevelAndPurchasesUpToTheCap) {
    BuyuluMarketKontrol* s = Make();
    struct Case {
        int level, bought, price;
    };
    // The prices fit 200 plus level times potions bought, with level 0 counted as 1 and a ceiling
    // of 500. At level 10, 5 bought give 200 + 50 = 250 and 30 bought just reach 500; at level 50,
    // 99 bought would give 5150 and are held to 500.
    const Case cases[] = {{1, 0, 200}, {0, 7, 207}, {1, 7, 207}, {10, 5, 250}, {10, 30, 500}, {50, 99, 500}};
    for (const Case& c : cases) {
        record->OyuncuLeveli = c.level;
        record->healthPotAlimSayisi = c.bought;
        record->manaPotAlimSayisi = c.bought;
        EXPECT_EQ(s->GetHealPotPrice(), c.price) << "level " << c.level << ", bought " << c.bought;
        EXPECT_EQ(s->GetManaPotPrice(), c.price) << "level " << c.level << ", bought " << c.bought;
    }
}

TEST_F(Store, EqualGoldBuysAPotionAndTooLittleBuysNothing) {
    BuyuluMarketKontrol* s = Make();
    record->OyuncuLeveli = 10;
    record->healthPotAlimSayisi = 5;
    // Exactly the price, 200 + 10 * 5, so that the comparison is tested at equality.
    record->SkorInt = 250;
    const int potions = record->healPotMiktari;
    s->PurchaseHealPotion(true);
    EXPECT_EQ(record->SkorInt, 0);
    EXPECT_EQ(record->healPotMiktari, potions + 1);
    EXPECT_EQ(engine::ProgressStore::GetInt("HealthPotAlimSayisi", -1), 6);
    EXPECT_EQ(engine::ProgressStore::GetInt("HealPotMiktari", -1), potions + 1);
    // The raised count feeds the next price: 200 + 10 * 6.
    EXPECT_EQ(s->GetHealPotPrice(), 260);
    // The quick-buy popup's form shows none of the store's own warning.
    s->PurchaseHealPotion(false);
    // The gold is at 0 now, so this purchase is refused; the argument decides only whether the
    // store shows its warning.
    EXPECT_EQ(record->healPotMiktari, potions + 1);
    EXPECT_FALSE(s->YetersizAltinText->enabled() && s->yetersizAltinTextGosteriliyorMu);
    s->PurchaseHealPotion(true);
    EXPECT_TRUE(s->YetersizAltinText->enabled());
    EXPECT_EQ(s->YetersizAltinText->text, "Not enough gold!");
    // Potions bought for gems leave the gold price alone.
    record->GemInt = 30;
    s->BtnBuy10HealthPotionsWithGem_OnClick();
    // One potion came from the gold purchase and ten from this one. The count behind the gold
    // price stays at 6, which keeps it at 260.
    EXPECT_EQ(record->healPotMiktari, potions + 11);
    EXPECT_EQ(record->GemInt, 0);
    EXPECT_EQ(s->GetHealPotPrice(), 260);
}

TEST_F(Store, ChestsCostTheirPositionsPriceAndNeedTheirRoom) {
    BuyuluMarketKontrol* s = Make();
    // The fifth offer lies past the four priced positions and costs 50, like the first, whatever
    // is written in it.
    s->GemChestOffers.push_back({"Fifth", ChestRarityType::Rare, 7, {}, {}});
    s->GemChestOffers[1].GemCost = 1;  // an authored cost has no effect
    const int prices[] = {50, 300, 800, 1000, 50};
    for (int i = 0; i < 5; ++i) {
        record->GemInt = 5000;
        s->PurchaseChestWithGem(i);
        EXPECT_EQ(record->GemInt, 5000 - prices[i]) << "offer " << i;
        // The purchase also writes the position's price back into the offer, so the 1 set above
        // reads 300 afterwards.
        EXPECT_EQ(s->GemChestOffers[static_cast<size_t>(i)].GemCost, prices[i]) << "offer " << i;
    }
    Inventory* inv = hub->inventory.Get();
    items_test::Place(inv, 0, ore, 1);
    while (inv->GetEmptySlotCount() > 2) inv->AddItemToInventory(sword, false, 1);
    record->GemInt = 5000;
    // The fourth offer holds three chests and only two slots are empty. Room for all of them is
    // needed before any gems are taken, so no part of the offer is handed out.
    s->PurchaseChestWithGem(3);
    EXPECT_EQ(record->GemInt, 5000);
    // The refusal for lack of room uses the gem warning's text, although there are gems enough.
    EXPECT_EQ(s->YetersizGemText->text, "Inventory Full!");
    EXPECT_EQ(inv->GetEmptySlotCount(), 2);
}

TEST_F(Store, AChestPurchaseWithoutAnInventoryTakesNoGems) {
    BuyuluMarketKontrol* s = Make();
    engine::Destroy(hub->inventory->gameObject());
    // A frame passes so that the inventory is really gone before the purchase looks for it.
    Step();
    record->GemInt = 500;
    s->PurchaseChestWithGem(0);
    EXPECT_EQ(record->GemInt, 500);
    // The gems would have been enough, so the log line shows that the missing inventory stopped
    // the purchase.
    EXPECT_TRUE(engine::Log::Contains("[BuyuluMarket] No inventory to receive the chest"));
}

TEST_F(Store, ABoughtChestIsTheShippedDefinitionAndSurvivesARestart) {
    BuyuluMarketKontrol* s = Make();
    record->GemInt = 50;
    s->PurchaseChestWithGem(0);
    ASSERT_EQ(record->GemInt, 0);
    // A second inventory stands in for a restart: it can hold the chest only if the purchase had
    // already saved it.
    Inventory* again = MakeInventory();
    bool found = false;
    // Empty slots are null entries in this list, so each item is checked before its name is read.
    for (const ItemInfoPtr& item : again->itemsInTheInventory)
        if (item && item->name == "RareChest") {
            found = true;
            EXPECT_EQ(item->itemType, ItemInfo::ItemType::Chest);
        }
    EXPECT_TRUE(found);
}

TEST_F(Store, AGoldOfferSendsTenIconsClimbingInPitchAndVolume) {
    BuyuluMarketKontrol* s = Make();
    record->GemInt = 10;
    const int gold = record->SkorInt;
    s->PurchaseGoldWithGem(0);
    EXPECT_EQ(record->SkorInt, gold + 1000);
    // The gold warning's text also carries the success message, here with a comma between the
    // thousands.
    EXPECT_EQ(s->YetersizAltinText->text, "1,000 Gold purchased!");
    // After one second all ten icons have set off and none has been removed; two more seconds see
    // the last of them gone.
    RunFor(1.0);
    const std::vector<Object*> icons = Icons(s, "FlyingGoldIcon");
    ASSERT_EQ(icons.size(), 10u);
    for (Object* icon : icons) {
        EXPECT_EQ(icon->GetComponent<engine::RectTransform>()->sizeDelta(), engine::Vector2(45.f, 45.f));
        EXPECT_EQ(icon->GetComponent<engine::Image>()->color, engine::Color(1.f, 0.85f, 0.1f, 1.f));
    }
    EXPECT_FLOAT_EQ(BuyuluMarketKontrol::CollectPitch(0, 10, true, 1.f), 1.f);
    // The pitch values fit a rise of 0.025 per icon: the tenth gets 1 + 9 * 0.025 = 1.225. The
    // fifteenth would get 1.35 but stops at 1.25.
    EXPECT_FLOAT_EQ(BuyuluMarketKontrol::CollectPitch(9, 10, true, 1.f), 1.225f);
    EXPECT_FLOAT_EQ(BuyuluMarketKontrol::CollectVolume(0, 10), 0.85f);
    EXPECT_FLOAT_EQ(BuyuluMarketKontrol::CollectVolume(9, 10), 1.f);
    EXPECT_FLOAT_EQ(BuyuluMarketKontrol::CollectPitch(14, 15, true, 1.f), 1.25f);
    EXPECT_FLOAT_EQ(BuyuluMarketKontrol::CollectPitch(0, 1, true, 1.f), 1.f);
    // The volume runs from 0.85 for the first icon to 1 for the last. A single icon is both, and
    // it takes the starting value.
    EXPECT_FLOAT_EQ(BuyuluMarketKontrol::CollectVolume(0, 1), 0.85f);
    RunFor(2.0);
    EXPECT_TRUE(Icons(s, "FlyingGoldIcon").empty());
}

TEST_F(Store, TheBundlesThreeFlightsSoundInTurn) {
    BuyuluMarketKontrol* s = Make();
    // The clip's name appears in the log lines searched below, so it must stay "Potion".
    s->SFXCollectPotion = engine::AudioClip::Create("Potion", 0.2f);
    s->SFXCollectGold = engine::AudioClip::Create("Gold", 0.2f);
    record->GemInt = 80;
    const int gold = record->SkorInt;
    s->BtnBuyPotionBundleWithGem_OnClick();
    EXPECT_EQ(record->GemInt, 0);
    EXPECT_EQ(record->SkorInt, gold + 6000);
    // Sounds are logged as icons arrive, so the flights need time to land before the log is read.
    RunFor(3.5);
    std::set<int> health, mana;
    for (const engine::LogEntry& e : engine::Log::Entries()) {
        for (auto [which, into] : {std::pair{"FlyingHealthPotionIcon (Index: ", &health},
                                   std::pair{"FlyingManaPotionIcon (Index: ", &mana}}) {
            const size_t at = e.text.find(std::string("Playing Potion Collect SFX 'Potion' for ") + which);
            // The number begins 7 characters after the start of "Index: ", and stoi stops at the
            // first character that is not a digit.
            if (at != std::string::npos) into->insert(std::stoi(e.text.substr(e.text.find("Index: ", at) + 7)));
        }
    }
    // Each flight sounds on every third icon, shifted by one: health on 0, 3, 6, gold on 1, 4, 7
    // and mana on 2, 5, 8. No index sounds in two flights, so they take turns instead of piling
    // up.
    EXPECT_EQ(health, (std::set<int>{0, 3, 6, 9, 12}));
    EXPECT_EQ(mana, (std::set<int>{2, 5, 8, 11, 14}));
    std::set<int> goldSounds;
    // The gold flight is checked by asking the rule directly for its ten icons, not through the
    // log.
    for (int i = 0; i < 10; ++i)
        if (BuyuluMarketKontrol::ArrivalSounds(0, i, true)) goldSounds.insert(i);
    EXPECT_EQ(goldSounds, (std::set<int>{1, 4, 7}));
}

TEST_F(Store, ChestIconsWithoutTemplatesAreSquaresInTheirColour) {
    BuyuluMarketKontrol* s = Make();
    record->GemInt = 1000;
    // The fourth offer costs the full 1000 gems and sends one icon for each of its three chests.
    s->PurchaseChestWithGem(3);
    // Half a second is short enough to find all three icons still in flight.
    RunFor(0.5);
    const std::pair<const char*, ChestRarityType> kinds[] = {{"FlyingRareChest", ChestRarityType::Rare},
                                                             {"FlyingEpicChest", ChestRarityType::Epic},
                                                             {"FlyingLegendaryChest", ChestRarityType::Legendary}};
    for (const auto& [name, kind] : kinds) {
        const std::vector<Object*> icons = Icons(s, name);
        ASSERT_EQ(icons.size(), 1u) << name;
        EXPECT_EQ(icons[0]->GetComponent<engine::RectTransform>()->sizeDelta(), engine::Vector2(55.f, 55.f)) << name;
        // Compared with the store's own colour function, so a changed palette does not break the
        // test.
        EXPECT_EQ(icons[0]->GetComponent<engine::Image>()->color, BuyuluMarketKontrol::GetChestRarityColor(kind))
            << name;
    }
}

}  // namespace
