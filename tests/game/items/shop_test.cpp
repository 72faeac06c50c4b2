// The appearance shop: owned and bought looks, the yes/no question and the gold notice, the sub-
// panels, wearing on the avatar and the hood setting, and the weapon glow's placement.
#include <string>

#include "engine/core/Time.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/Inventory/EquipmentBilgileri.h"
#include "game/Inventory/EquipmentKontrol.h"
#include "game/Inventory/EquipmentVorn.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/player/SilahBuyuEfektiKontrol.h"
#include "tests/support/TestWorld.h"

using engine::Object;

namespace {

// The position in this array is the kind number: 0 is the weapon, 1 the chest, 2 the trousers, 3
// the boots. MakeShop builds both the purchase key and the template path from it, so reordering
// the names changes which look a kind number stands for.
const char* const kNames[] = {"Silah", "Upper_Chest", "Pant", "Boot", "Lower_Belt", "Shoulder", "Head_Hood", "Glove"};

// The pointers at the end stay null until MakeShop has run, so a test calls it before touching
// shop, stats, avatar or EntryOf.
class Shop : public testing_support::TestWorld {
protected:
    // The shop with three entries and three shipped looks per kind, on a player with 3000 gold.
    EquipmentKontrol* MakeShop() {
        // The gold goes into the store before any component that could read it exists. The first
        // test then finds it in the open panel as "3.000".
        engine::ProgressStore::SetInt("SkorInt", 3000);
        Object* player = Object::Create("Player");
        stats = player->AddComponent<OyuncuUI>();
        avatar = Object::Create("Skeleton", &player->transform());
        // Hips and Spine give the avatar a small skeleton. The hips also serve below as the root
        // bone of the weapons.
        Object* hips = Object::Create("Hips", &avatar->transform());
        Object::Create("Spine", &hips->transform());

        Object* o = Object::Create("EquipmentKontrol");
        o->SetActive(false);  // wired first, started after
        shop = o->AddComponent<EquipmentKontrol>();
        shop->Oyuncu = player;
        shop->avatar = avatar;
        Object* panel = Object::Create("EquipmentPanel");
        shop->EquipmentPanel = panel;
        for (int kind = 0; kind < EquipmentKontrol::kKinds; ++kind) {
            // The sub-panels are created in kind order directly under the panel, so child number
            // and kind number agree. The wrap-around test relies on that when it asks for child 7.
            Object* sub = Object::Create("Sub" + std::to_string(kind), &panel->transform());
            for (int i = 0; i < 3; ++i) {
                Object* entry = Object::Create("Entry", &sub->transform());
                auto* vorn = entry->AddComponent<EquipmentVorn>();
                vorn->itemTuru = kind;
                vorn->itemIndexi = i;
                vorn->fiyat = 2500;
                // The key carries the entry's own index, counted from 0: the second chest entry
                // gets "Upper_Chest1_Bought".
                vorn->keyStore = std::string(kNames[kind]) + std::to_string(i) + "_Bought";
                vorn->SatinAlKusanText = Object::Create("Label", &entry->transform())->AddComponent<engine::Text>();
                shop->EntriesOf(kind).emplace_back(vorn);
                // Entries, templates and frame positions are parallel lists, filled in the same
                // pass so that index i means the same look in each. Template files count from 1,
                // so entry 1 of the chest pairs with "Upper_Chest2".
                shop->TemplatesOf(kind).push_back(
                    engine::Template{"items/appearance/" + std::string(kNames[kind]) + std::to_string(i + 1)});
                shop->FramePositions(kind).push_back({100.f * static_cast<float>(i), 0.f, 0.f});
            }
        }
        // One root bone for each of the three weapons. The same bone will do, because no test here
        // looks at which one a weapon hangs from.
        shop->WeaponRootBones = {hips, hips, hips};
        shop->YesNoPanel = Object::Create("YesNo");
        shop->ItemFiyatiYesNoPanelText = Object::Create("Price")->AddComponent<engine::Text>();
        shop->YetersizAltinText = Object::Create("Notice");
        Object* gold = Object::Create("Gold");
        shop->AltinMiktariText = Object::Create("Amount", &gold->transform())->AddComponent<engine::Text>();
        shop->KusanilanItemCercevesi = Object::Create("Frame");
        // Activation comes after the last field is set, and the frame that follows lets the shop
        // start before the caller uses it.
        o->SetActive(true);
        Step();
        return shop;
    }
    // There is no bounds check: kind must be 0 to 7 and i 0 to 2.
    EquipmentVorn* EntryOf(int kind, int i) { return shop->EntriesOf(kind)[static_cast<size_t>(i)].Get(); }

    EquipmentKontrol* shop = nullptr;
    OyuncuUI* stats = nullptr;
    Object* avatar = nullptr;
};

// Nothing has been bought in this store, so what is worn and owned here comes from the shop's own
// start. Kinds 0 and 3 get their first look; the other six must have neither a worn piece nor an
// owned first entry.
TEST_F(Shop, ANewGameWearsTheFirstWeaponAndBootsAndOwnsOnlyThose) {
    MakeShop();
    ASSERT_TRUE(shop->kusanilmisWeapon);
    ASSERT_TRUE(shop->kusanilmisBoot);
    EXPECT_EQ(shop->kusanilmisWeapon->GetComponent<EquipmentBilgileri>()->ItemIndexi, 0);
    EXPECT_EQ(shop->kusanilmisBoot->GetComponent<EquipmentBilgileri>()->ItemIndexi, 0);
    for (int kind : {1, 2, 4, 5, 6, 7}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(shop->Worn(kind));
        EXPECT_FALSE(EntryOf(kind, 0)->satinAlinmisMi);
        // With nothing of the kind worn, the frame is not switched off but moved to cokUzakKonum,
        // so its position is what has to be compared.
        shop->AyarlaItemCercevesi(kind);
        EXPECT_EQ(shop->KusanilanItemCercevesi->transform().localPosition(), shop->cokUzakKonum);
    }
    EXPECT_TRUE(EntryOf(0, 0)->satinAlinmisMi);
    EXPECT_TRUE(EntryOf(3, 0)->satinAlinmisMi);
    EXPECT_FALSE(EntryOf(0, 1)->satinAlinmisMi);

    shop->BtnEquipmentPanel_OnClick();
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    EXPECT_TRUE(shop->equipmentEkraniAcikMi);
    // The label depends on ownership: entry 0 came with the new game and can be put on, while
    // entry 1 must be paid for first.
    EXPECT_EQ(EntryOf(0, 0)->SatinAlKusanText->text, "Equip");
    EXPECT_EQ(EntryOf(0, 1)->SatinAlKusanText->text, "Buy");
    EXPECT_EQ(shop->AltinMiktariText->text, "3.000");
    // The time scale is global and opening the panel set it to 0, so the test puts it back by
    // hand.
    engine::Time::timeScale = 1.f;
}

// Follows one purchase from refusal to the avatar: too little gold, the exact price, the question,
// the yes button, and finally leaving the panel, which puts the piece on.
TEST_F(Shop, TheExactPriceAsksOneLessShowsTheNoticeAndABuyShowsWhenLeaving) {
    MakeShop();
    shop->BtnEquipmentPanel_OnClick();
    // One below the price of 2500. Together with the exact 2500 further down, this pins the
    // comparison: gold equal to the price is enough.
    stats->SkorInt = 2499;
    shop->SatinAlChest(EntryOf(1, 1));
    EXPECT_FALSE(shop->YesNoPanel->activeSelf());
    EXPECT_TRUE(shop->YetersizAltinText->activeSelf());
    // With the scale at 0, a timer counting scaled time would never run out and the notice would
    // still be up after the wait.
    engine::Time::timeScale = 0.f;
    RunFor(1.6);  // the notice goes after 1.5 s of real time
    EXPECT_FALSE(shop->YetersizAltinText->activeSelf());

    stats->SkorInt = 2500;
    shop->SatinAlChest(EntryOf(1, 1));
    EXPECT_TRUE(shop->YesNoPanel->activeSelf());
    EXPECT_EQ(shop->ItemFiyatiYesNoPanelText->text, "(2500 Gold)");
    shop->SatinAlChest(EntryOf(1, 2));  // ignored while the question is open
    EXPECT_EQ(shop->SatinAlinmakUzereOlanItem.Get(), EntryOf(1, 1));

    shop->SatinAlYesButton_OnClick();
    EXPECT_TRUE(EntryOf(1, 1)->satinAlinmisMi);
    EXPECT_EQ(stats->SkorInt, 0);
    // The fallbacks -1 and -9 differ from the expected values, so a key that was never written
    // fails the check instead of passing by chance.
    EXPECT_EQ(engine::ProgressStore::GetInt("SkorInt", -1), 0);
    // Buying also selects the look: index 1 is stored at once, though the avatar does not wear it
    // yet.
    EXPECT_EQ(engine::ProgressStore::GetInt("indexKusanilmisChest", -9), 1);
    EXPECT_TRUE(engine::ProgressStore::GetBool(EntryOf(1, 1)->keyStore, false));
    EXPECT_FALSE(shop->kusanilmisChest);  // not yet: the avatar changes on leaving
    // Leaving the panel turns the stored choice into a worn piece, attached directly under the
    // avatar.
    shop->GecisYapEquipmentPanelden();
    ASSERT_TRUE(shop->kusanilmisChest);
    EXPECT_EQ(shop->kusanilmisChest->transform().parent(), &avatar->transform());
    EXPECT_EQ(shop->kusanilmisChest->GetComponent<EquipmentBilgileri>()->ItemIndexi, 1);
    EXPECT_FALSE(shop->equipmentEkraniAcikMi);
    engine::Time::timeScale = 1.f;
}

// Gold is compared with the price twice, when the question is opened and when it is answered. The
// second check must refuse without taking part of the gold or marking the entry as owned.
TEST_F(Shop, TheYesButtonChecksTheGoldAgain) {
    MakeShop();
    shop->SatinAlPant(EntryOf(2, 0));
    ASSERT_TRUE(shop->YesNoPanel->activeSelf());
    stats->SkorInt = 100;  // spent elsewhere while the question was open
    shop->SatinAlYesButton_OnClick();
    EXPECT_FALSE(EntryOf(2, 0)->satinAlinmisMi);
    EXPECT_EQ(stats->SkorInt, 100);
    EXPECT_TRUE(shop->YetersizAltinText->activeSelf());
    EXPECT_FALSE(shop->YesNoPanel->activeSelf());
    EXPECT_TRUE(shop->yesNoPanelAcikMi);  // cleared one frame later
    Step();
    EXPECT_FALSE(shop->yesNoPanelAcikMi);
}

TEST_F(Shop, SubPanelsWrapAroundAndTheHoodSettingHidesANewHeadPiece) {
    MakeShop();
    shop->BtnEquipmentPanel_OnClick();
    // Stepping back from sub-panel 0 gives 7, the last of the eight kinds, and stepping forward
    // from 7 gives 0 again.
    shop->BtnBirOncekiEquipmentPanel_OnClick();
    EXPECT_EQ(shop->indexAcikOlanEquipmentPanel, 7);
    EXPECT_TRUE(shop->EquipmentPanel->transform().GetChild(7)->gameObject()->activeSelf());
    EXPECT_FALSE(shop->EquipmentPanel->transform().GetChild(0)->gameObject()->activeSelf());
    shop->BtnBirSonrakiEquipmentPanel_OnClick();
    EXPECT_EQ(shop->indexAcikOlanEquipmentPanel, 0);
    engine::Time::timeScale = 1.f;

    // The setting is changed between two calls of Wear with the same template, so the difference
    // in the result can come from nothing else.
    engine::PlainStore::SetInt("kapsonGorunsunMu", 0);
    Object* hidden = shop->Wear(shop->HeadSablonlari[0], nullptr);
    ASSERT_TRUE(hidden);
    // A hidden hood is still a worn object; what is switched off is its renderer.
    EXPECT_FALSE(hidden->GetComponent<engine::SkinnedMeshRenderer>()->enabled());
    engine::PlainStore::SetInt("kapsonGorunsunMu", 1);
    Object* shown = shop->Wear(shop->HeadSablonlari[0], nullptr);
    EXPECT_TRUE(shown->GetComponent<engine::SkinnedMeshRenderer>()->enabled());
}

// The worn weapon's index picks the glow position: look 2 takes the third entry, with y = 3. With
// no weapon worn, the control must leave the glow where it is.
TEST_F(Shop, TheWeaponGlowIsPlacedForTheWornWeaponAndStaysPutWithNone) {
    MakeShop();
    Object* weapon = Object::Create("Weapon");
    auto* actions = weapon->AddComponent<OyuncuMekanikleriUI>();
    auto* glowControl = weapon->AddComponent<SilahBuyuEfektiKontrol>();
    Object* glow = Object::Create("Glow", &weapon->transform());
    glowControl->listSilahEnchant = {glow};
    // Three different heights, one for each weapon, so the resulting y tells which index was used.
    glowControl->SilahEfektPozisyonlari = {{0.f, 1.f, 0.f}, {0.f, 2.f, 0.f}, {0.f, 3.f, 0.f}};
    glowControl->EquipmentKontrol = shop->gameObject();
    Step();
    actions->silahEnchantiAktifMi = true;

    // Marked as owned first, so choosing it needs neither the question nor gold. The weapon itself
    // changes on leaving the panel.
    EntryOf(0, 2)->satinAlinmisMi = true;
    shop->SatinAlSilah(EntryOf(0, 2));
    shop->GecisYapEquipmentPanelden();
    Step();
    EXPECT_EQ(glow->transform().localPosition(), engine::Vector3(0.f, 3.f, 0.f));

    shop->RemoveWorn(shop->kusanilmisWeapon.Get());
    // A height of 9 is not among the listed positions. If the control still placed the glow after
    // the weapon was removed, the next frame would overwrite it.
    glow->transform().SetLocalPosition({0.f, 9.f, 0.f});
    Step();
    EXPECT_EQ(glow->transform().localPosition(), engine::Vector3(0.f, 9.f, 0.f));
}

}  // namespace
