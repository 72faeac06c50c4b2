// The spell book: stored levels, upgrades for gold capped by the player's level, the unlock gates
// of the cards, the selection, and the upgrade reminder's pulses on the HUD.
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/input/TouchControls.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Button.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/XTweenColor.h"
#include "game/shell/XTweenScale.h"
#include "tests/game/spells/SpellWorld.h"

using namespace engine;
using spell_testing::Hero;

namespace {

// The position in this list is the spell index used throughout the file, for example 4 for the
// Meteor. It has to match the order of the cards and of the mana tables in SpellWorld, because the
// tests pair key i with LevelOf(i).
const char* const kLevelKeys[] = {"HealingLeveli",     "ThunderStormLeveli", "FireFissureLeveli", "IceArrowLeveli",
                                  "MeteorLeveli",      "FirePhoenixLeveli",  "FireSwordLeveli",   "MagicShieldLeveli",
                                  "FlameSprintLeveli", "BuyuluKanatLeveli"};

class BookTest : public spell_testing::SpellWorld {
protected:
    // A book created after the store holds `levels`.
    SkillSecmeEkraniKontrol* Reload() {
        // The step after Destroy lets the old book go before the new one is made, and the step
        // after MakeBook lets the new one start and read the store. Afterwards `book` points to
        // the new object, so pointers kept from before must not be used.
        Destroy(book->gameObject());
        Step();
        MakeBook();
        Step();
        return book;
    }
    // Ten cards with their texts, the six gated ones in gate order.
    void GiveCards() {
        const char* names[] = {"Healing",     "ThunderStorm", "FireFissure", "IceArrow",    "Meteor",
                               "FirePhoenix", "FireSword",    "MagicShield", "FlameSprint", "BuyuluKanat"};
        for (const char* n : names) {
            Object* holder = Object::Create(std::string(n) + "Holder", &hud->transform());
            Object* card = Object::Create(std::string("Card") + n, &holder->transform());
            // The buttons start locked, so an interactable one later on was opened by the unlock
            // check.
            card->AddComponent<Button>()->interactable = false;
            // The book and CardText find these children by name, so the names are part of the
            // set-up.
            for (const char* t : {"Level", "Cost", "Mana", "Power"})
                Object::Create(t, &card->transform())->AddComponent<Text>();
            Object::Create("Icon", &card->transform())->AddComponent<Image>();
            Object* info = Object::Create("UnlockInfo", &card->transform());
            Object::Create("Label", &info->transform())->AddComponent<Text>();
            info->SetActive(false);
            // Both lists hold the same card objects, so a change made through one shows in the
            // other.
            book->SkillerDummy.emplace_back(card);
            book->Skiller.emplace_back(card);
        }
        // The order follows the gates' player levels: Meteor 1, IceArrow 3, ThunderStorm 5,
        // Healing 7, FireFissure 9, FirePhoenix 25. It reads from SkillerDummy, so the cards must
        // have been added before.
        for (int i : {4, 3, 1, 0, 2, 5}) book->spellButtonsOrdered.push_back(book->SkillerDummy[i]);
        book->LevelOyuncuLeveliniGecemezText = Notice("LevelOyuncuLeveliniGecemezText");
        book->SkillAzamiSeviyedeUyariText = Notice("SkillAzamiSeviyedeUyariText");
        book->YetersizSkorText = Notice("YetersizSkorText");
    }
    Object* Card(int i) { return book->SkillerDummy[i].Get(); }
    // The child may be a path such as "UnlockInfo/Label". Nothing is checked on the way, so the
    // child and its Text must exist.
    static std::string CardText(Object* card, const char* child) {
        return card->transform().Find(child)->gameObject()->GetComponent<Text>()->text;
    }
};

TEST_F(BookTest, StoredLevelsOutsideOneToThirtyAreClampedAndWrittenBack) {
    // The rows take both limits, the values just outside them and some far off: 0 and -7 become 1,
    // 31 and 99999 become 30, while 1, 17 and 30 stay.
    struct Case {
        int stored;
        int kept;
    } const cases[] = {{0, 1}, {-7, 1}, {1, 1}, {17, 17}, {30, 30}, {31, 30}, {99999, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        for (const char* key : kLevelKeys) ProgressStore::SetInt(key, c.stored);
        Reload();
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(book->LevelOf(i), c.kept) << kLevelKeys[i];
            // The default of 0 is never a valid level, so a key that had not been written back
            // would fail here.
            EXPECT_EQ(ProgressStore::GetInt(kLevelKeys[i], 0), c.kept) << kLevelKeys[i];
        }
        // The Meteor's table starts at 50 and grows by 1 a level, so level 17 costs 66. An
        // unclamped level would read outside the 30 entries.
        EXPECT_FLOAT_EQ(book->ManaCost(4), 50.f + static_cast<float>(c.kept - 1));
    }
    ProgressStore::DeleteAll();
    Reload();
    EXPECT_EQ(book->MeteorLeveli, 1) << "a missing key reads as 1";
}

// Level L to L + 1 costs L x 100 while L is below the player's level; nothing is spent otherwise.
TEST_F(BookTest, UpgradesCostTheLevelTimesAHundredUpToThePlayersLevel) {
    AnalyticsManager::SetServiceReady(true);
    Hero h = MakeCaster(5);
    GiveCards();
    h.stats->SkorInt = 1000;
    // Four clicks raise the spell from 1 to 5 and use up the 1000 gold. The last two meet both
    // limits, no gold and the player's level, and the level warning is the one expected.
    for (int i = 0; i < 6; ++i) book->BtnUpgradeMeteor_OnClick();
    EXPECT_EQ(book->MeteorLeveli, 5) << "four upgrades at player level 5";
    EXPECT_EQ(h.stats->SkorInt, 1000 - (100 + 200 + 300 + 400));
    EXPECT_EQ(ProgressStore::GetInt("MeteorLeveli", 0), 5);
    EXPECT_EQ(ProgressStore::GetInt("SkorInt", 0), 0);
    EXPECT_TRUE(book->LevelOyuncuLeveliniGecemezText->enabled()) << "the level warning";
    EXPECT_EQ(CardText(Card(4), "Level"), "5");
    // The card shows the price of the next upgrade, 5 x 100, and the mana cost of the present
    // level, 50 + 4.
    EXPECT_EQ(CardText(Card(4), "Cost"), "500");
    EXPECT_EQ(CardText(Card(4), "Mana"), "54");
    // Only the presence of an event is checked, not how many there are or what they hold.
    const auto upgraded = Analytics::Events("skill_upgraded");
    ASSERT_FALSE(upgraded.empty());
    RunFor(1.6);
    EXPECT_FALSE(book->LevelOyuncuLeveliniGecemezText->enabled()) << "hidden after 1.5 s";

    // Exactly the cost is enough and leaves nothing.
    h.stats->OyuncuLeveli = 10;
    h.stats->SkorInt = 500;
    book->BtnUpgradeMeteor_OnClick();
    EXPECT_EQ(book->MeteorLeveli, 6);
    EXPECT_EQ(h.stats->SkorInt, 0);
    // The next step would cost 6 x 100 with 0 gold left. The player's level of 10 is no obstacle,
    // so the refusal comes from the gold alone.
    book->BtnUpgradeMeteor_OnClick();
    EXPECT_EQ(book->MeteorLeveli, 6) << "too little gold spends nothing";

    // Level 30 is the top, whatever the gold and the player's level.
    book->IceArrowLeveli = 30;
    // A player level above 30 takes the player's own limit out of play, leaving the top level as
    // the only reason to refuse.
    h.stats->OyuncuLeveli = 40;
    h.stats->SkorInt = 100000;
    book->BtnUpgradeIceArrow_OnClick();
    EXPECT_EQ(book->IceArrowLeveli, 30);
    EXPECT_EQ(h.stats->SkorInt, 100000);
    EXPECT_TRUE(book->SkillAzamiSeviyedeUyariText->enabled());
    RunFor(3.2);
    EXPECT_FALSE(book->SkillAzamiSeviyedeUyariText->enabled());

    // The wings' upgrade gives the action controller its new cooldown at once.
    book->BtnUpgradeHolyPower_OnClick();
    // Paid from the gold that the refused upgrade left alone. The wings' table starts at 60 and
    // falls by 1 a level, so level 2 gives the 59 checked below.
    EXPECT_EQ(book->BuyuluKanatLeveli, 2);
    EXPECT_FLOAT_EQ(h.actions->cdBuyuluKanatAzami, 59.f);
}

TEST_F(BookTest, TheGatesShowEveryUnlockedCardAndOnlyTheNextLockedOne) {
    Hero h = MakeCaster(4);
    GiveCards();
    VyLocalization::Set("UI_Level", "Level {0}");
    struct Case {
        // At player level 4 the gates 1 and 3 are passed, so cards 4 and 3 are open and card 1,
        // with gate 5, is shown as the next one with its label. From level 9 on nothing is
        // labelled: the phoenix, index 5, stays hidden even at 30, although its gate is 25.
        int level;
        std::vector<int> shown;  // spell indexes
        int labelled;            // the card with its unlock label, -1 for none
    } const cases[] = {{1, {4, 3}, 3},
                       {4, {4, 3, 1}, 1},
                       {8, {4, 3, 1, 0, 2}, 2},
                       {9, {4, 3, 1, 0, 2}, -1},
                       {30, {4, 3, 1, 0, 2}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        h.stats->OyuncuLeveli = c.level;
        book->CheckSpellUnlocks();
        for (int i : {0, 1, 2, 3, 4, 5}) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), i) != c.shown.end();
            EXPECT_EQ(Card(i)->activeSelf(), shown) << i;
            Object* info = Card(i)->transform().Find("UnlockInfo")->gameObject();
            // The label counts only on a card that is shown; what a hidden card's label does is
            // left open.
            EXPECT_EQ(info->activeSelf() && shown, i == c.labelled) << i;
        }
        if (c.labelled >= 0) {
            // Indexed by spell, not by gate order, so gates[1] = 5 makes the ThunderStorm's label
            // read "Level 5".
            const int gates[] = {7, 5, 9, 3, 1, 25};
            EXPECT_EQ(CardText(Card(c.labelled), "UnlockInfo/Label"), fmt::format("Level {}", gates[c.labelled]));
        }
        EXPECT_TRUE(Card(4)->GetComponent<Button>()->interactable);
    }

    // Selection: the phoenix never, a locked card not yet, an unlocked one at once.
    h.stats->OyuncuLeveli = 6;
    EXPECT_FALSE(book->CheckNewUnlockSystem(5));
    // Healing opens at 7, one level above the player's 6, so its click below must leave the
    // selection empty. ThunderStorm opens at 5 and is selected at once.
    EXPECT_FALSE(book->CheckNewUnlockSystem(0));
    book->DummyBtnHealing_OnClick();
    EXPECT_TRUE(book->suAnkiSeciliSkill.empty());
    book->DummyBtnThunderstorm_OnClick();
    EXPECT_EQ(book->suAnkiSeciliSkill, "ThunderStorm");
    // Putting the spell into a slot ends the selection, so the next slot click has nothing left to
    // place.
    book->BtnDoldurSlot2_OnClick();
    EXPECT_TRUE(book->suAnkiSeciliSkill.empty());

    // The icon is dimmed by its own levels, apart from the gates: the Meteor's below level 6.
    h.stats->OyuncuLeveli = 5;
    // The icons are written by this refresh, so it has to follow the change of level.
    book->RefreshSkillPanelUI();
    auto icon = [&](int i) { return Card(i)->transform().Find("Icon")->gameObject()->GetComponent<Image>()->color.a; };
    // The Meteor's card has been open since level 1, yet its icon is still dimmed at 5. The
    // IceArrow at the same level is already at full opacity.
    EXPECT_NEAR(icon(4), 0.392f, 1e-4f);
    EXPECT_FLOAT_EQ(icon(3), 1.f);
}

// The page stops the game and the touch controls while it is open; closing gives both back.
TEST_F(BookTest, OpeningThePagePausesAndClosingResumes) {
    Hero h = MakeCaster(3);
    GiveCards();
    // The book and the HUD share one page object, because the page is opened through the book and
    // closed through the HUD.
    book->SkillSecmeEkrani = Object::Create("SkillSecmeEkrani", &hud->transform());
    hud->SkillSecmeEkrani = book->SkillSecmeEkrani;
    // Set beforehand so that the check below shows opening the page clears it.
    h.stats->upgradeHatirlatilsinMi = true;
    book->BtnSkillPanel_OnClick();
    EXPECT_TRUE(book->skillSecmeEkraniAcikMi);
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_FALSE(TouchControls::IsEnabled("Joystick"));
    EXPECT_FALSE(h.stats->upgradeHatirlatilsinMi);
    EXPECT_TRUE(book->SkillSecmeEkrani->activeSelf());
    // The caster has full mana, so a lack of it can't be what stops the cast here.
    h.actions->spellButtonIceArrow_OnClick();
    EXPECT_FALSE(h.actions->ozelSaldiri_4_YapilsinMi) << "no cast while the page is open";
    hud->BtnCloseSkillPanel();
    EXPECT_FALSE(book->skillSecmeEkraniAcikMi);
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_TRUE(TouchControls::IsEnabled("Joystick"));
    EXPECT_FALSE(book->SkillSecmeEkrani->activeSelf());
}

// A level-up makes the reminder and the spell and menu buttons pulse; opening the spell page or
// 20 s of real time stop them and give the buttons their scale back.
TEST_F(BookTest, TheUpgradeReminderPulsesFromALevelUpUntilStopped) {
    Hero h = MakeCaster(1);
    auto button = [&](const char* name) {
        Object* o = Object::Create(name, &hud->transform());
        o->AddComponent<Image>();
        // The tween starts disabled, so finding it enabled later means the level-up switched it
        // on.
        o->AddComponent<XTweenScale>()->SetEnabled(false);
        return o;
    };
    hud->SkillSecmeButonuYanipSonme = button("BtnSkillSecme")->GetComponent<Image>();
    hud->GenelMenuButonuYanipSonme = button("BtnGenelMenu")->GetComponent<Image>();
    hud->StatButonuYanipSonme = button("BtnStat")->GetComponent<Image>();
    Text* reminder = Notice("UpgradeHatirlatmaText");
    reminder->gameObject()->AddComponent<XTweenColor>()->SetEnabled(false);
    hud->UpgradeHatirlatmaText = reminder;
    auto scalePulse = [&](Image* i) { return i->GetComponent<XTweenScale>(); };
    struct Stop {
        const char* how;
        std::function<void()> stop;
        // The two ways of stopping differ here: the first leaves the menu button pulsing, the
        // timeout stops it as well.
        bool menuButtonStops;
    } const stops[] = {
        {"opening the spell page", [&] { h.stats->KapatUpgradeHatirlatma(); }, false},
        {"20 s of real time, paused or not",
         [&] {
             Time::timeScale = 0.f;
             // With the time scale at 0 no game time passes, so only a timer on real time can run
             // out within these 20.1 s.
             RunFor(20.1);
             Time::timeScale = 1.f;
         },
         true},
    };
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.how);
        // Both cases share one caster. The experience is set to exactly what his current level
        // needs, so each round brings a new level-up and starts the reminder again.
        h.stats->TecrubeInt = h.stats->GetNextLevelXP(h.stats->OyuncuLeveli);
        Step();
        EXPECT_TRUE(scalePulse(hud->SkillSecmeButonuYanipSonme.Get())->enabled());
        EXPECT_TRUE(scalePulse(hud->GenelMenuButonuYanipSonme.Get())->enabled());
        EXPECT_TRUE(reminder->GetComponent<XTweenColor>()->enabled());
        RunFor(0.3);
        EXPECT_NE(hud->SkillSecmeButonuYanipSonme->transform().localScale(), Vec3::one) << "it pulses";
        s.stop();
        EXPECT_FALSE(scalePulse(hud->SkillSecmeButonuYanipSonme.Get())->enabled());
        // Switching the tween off would leave the button at whatever size the pulse had reached,
        // so the exact original scale is checked too.
        EXPECT_EQ(hud->SkillSecmeButonuYanipSonme->transform().localScale(), Vec3::one);
        EXPECT_FALSE(reminder->GetComponent<XTweenColor>()->enabled());
        EXPECT_EQ(scalePulse(hud->GenelMenuButonuYanipSonme.Get())->enabled(), !s.menuButtonStops);
        // After the first case the menu button is still pulsing. Stopping it here makes sure that
        // the next round's check sees a pulse started by its own level-up.
        h.stats->KapaGenelMenuButonuYanipSonme();
    }
}

}  // namespace
