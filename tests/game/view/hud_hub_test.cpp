// The HUD hub: its buttons forward at once to the player's handlers, its single instance, sounds,
// indicators, the interact button, the stat badge and the quick-buy popup.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/QuestSystem/NPC/GorevVerenManager.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/progression/BuyuluMarketKontrol.h"
#include "game/shell/GameManager.h"
#include "game/shell/GenelMenuManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "game/spells/StatEkraniKontrol.h"
#include "game/world/MountSystem/MountCollectionUI.h"
#include "game/world/MountSystem/MountController.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// The list is a function-local static, built at first use and shared by every spy class in this
// file. It lives for the whole process, so entries recorded by one test would still be there in
// the next; the fixture clears it in SetUp.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
// The handler name is a template argument, so it must be a constexpr array with static storage; a
// string literal cannot be passed directly. Each name yields its own Hit, which pushes that same
// name, so a recorded entry tells exactly which handler ran.
template <const char* Name>
struct Record {
    static void Hit() { Calls().push_back(Name); }
};
// Handler names of later work, answered by the spies below.
constexpr const char kSprintDown[] = "SpellButtonFlameSprintDown";
constexpr const char kSprintUp[] = "SpellButtonFlameSprintUp";
constexpr const char kJump[] = "BtnZipla_OnClick";
constexpr const char kCompanion[] = "BtnYoldasCagir_OnClick";
constexpr const char kHeal[] = "SpellButtonHeal_OnClick";
constexpr const char kStorm[] = "SpellButtonThunderstorm_OnClick";
constexpr const char kFissure[] = "SpellButtonFireFissure_OnClick";
// The lower-case first letter matches the hub's own spellButtonIceArrow_OnClick. Handlers are
// registered under these strings, so the spelling has to be kept as it is.
constexpr const char kIce[] = "spellButtonIceArrow_OnClick";
constexpr const char kMeteor[] = "SpellButtonMeteor_OnClick";
constexpr const char kPhoenix[] = "SpellButtonFirePhoenix_OnClick";
constexpr const char kHoly[] = "SpellButtonHolyPower";
constexpr const char kSword[] = "SpellButtonFireSword_OnClick";
constexpr const char kShield[] = "SpellButtonMagicShield_OnClick";
// Press and release of the attack are two handlers with two names, which lets a test check their
// order as well as their arrival.
constexpr const char kAttackDown[] = "BtnTemelSaldiri_Down";
constexpr const char kAttackUp[] = "BtnTemelSaldiri_Up";
constexpr const char kHealPot[] = "BtnHealPotion_OnClick";
constexpr const char kManaPot[] = "BtnManaPotion_OnClick";
constexpr const char kTalk[] = "BtnNpcEtkilesim_OnClick";
constexpr const char kAccept[] = "BtnGorevAccept_OnClick";
constexpr const char kBack[] = "BtnGorevBackToMainMenu_OnClick";
constexpr const char kClose[] = "BtnGorevClose_OnClick";
constexpr const char kToggle[] = "ToggleMount";
constexpr const char kOpen[] = "OpenPanel";
}  // namespace

// The action controller with the handlers of later work standing in as recorders.
class SpyMekanik : public OyuncuMekanikleriUI {
    ENGINE_COMPONENT(SpyMekanik)
public:
    // One member template gives a distinct member pointer per name, so a new handler needs only a
    // constant and a row in the registration below. Hit records and does nothing else, so pressing
    // a button on a spy has no effect on the game state.
    template <const char* N>
    void Hit() { Record<N>::Hit(); }
};
// Puts a recorder under each handler name on top of what the base registers. The constant is both
// the registered name and the text recorded, so the two cannot drift apart.
// BtnTemelSaldiri_OnClick has no recorder here, which is why its test uses the plain controller
// instead.
ENGINE_REGISTER(SpyMekanik) {
    t.Base<OyuncuMekanikleriUI>()
        .Method(kSprintDown, &SpyMekanik::Hit<kSprintDown>)
        .Method(kSprintUp, &SpyMekanik::Hit<kSprintUp>)
        .Method(kJump, &SpyMekanik::Hit<kJump>)
        .Method(kCompanion, &SpyMekanik::Hit<kCompanion>)
        .Method(kHeal, &SpyMekanik::Hit<kHeal>)
        .Method(kStorm, &SpyMekanik::Hit<kStorm>)
        .Method(kFissure, &SpyMekanik::Hit<kFissure>)
        .Method(kIce, &SpyMekanik::Hit<kIce>)
        .Method(kMeteor, &SpyMekanik::Hit<kMeteor>)
        .Method(kPhoenix, &SpyMekanik::Hit<kPhoenix>)
        .Method(kHoly, &SpyMekanik::Hit<kHoly>)
        .Method(kSword, &SpyMekanik::Hit<kSword>)
        .Method(kShield, &SpyMekanik::Hit<kShield>)
        .Method(kAttackDown, &SpyMekanik::Hit<kAttackDown>)
        .Method(kAttackUp, &SpyMekanik::Hit<kAttackUp>);
}
// Derives from the real stats component, so it fits the Ref<OyuncuUI> that Build hands to the game
// manager and a lookup by the base type. Gold and potion counts stay the real fields; only the two
// potion buttons are recorded.
class SpyStats : public OyuncuUI {
    ENGINE_COMPONENT(SpyStats)
public:
    template <const char* N>
    void Hit() { Record<N>::Hit(); }
};
ENGINE_REGISTER(SpyStats) {
    t.Base<OyuncuUI>().Method(kHealPot, &SpyStats::Hit<kHealPot>).Method(kManaPot, &SpyStats::Hit<kManaPot>);
}
// Only the talk button ends on the player's quest component. Accept, back and close go one step
// further, to the giver selected in its suAnSeciliGorevVeren, and are recorded by SpyGiver.
class SpyQuests : public OyuncuGorevKontrol {
    ENGINE_COMPONENT(SpyQuests)
public:
    template <const char* N>
    void Hit() { Record<N>::Hit(); }
};
ENGINE_REGISTER(SpyQuests) { t.Base<OyuncuGorevKontrol>().Method(kTalk, &SpyQuests::Hit<kTalk>); }
// Lives on an object of its own rather than on the player, and Build does not create it. A test
// that wants the quest buttons to arrive has to create a giver and select it.
class SpyGiver : public GorevVerenManager {
    ENGINE_COMPONENT(SpyGiver)
public:
    template <const char* N>
    void Hit() { Record<N>::Hit(); }
};
ENGINE_REGISTER(SpyGiver) {
    t.Base<GorevVerenManager>()
        .Method(kAccept, &SpyGiver::Hit<kAccept>)
        .Method(kBack, &SpyGiver::Hit<kBack>)
        .Method(kClose, &SpyGiver::Hit<kClose>);
}
// The handler is called ToggleMount while the hub's button method is BtnMount_OnClick, so this
// pair has to be matched by hand in the button table.
class SpyMount : public MountController {
    ENGINE_COMPONENT(SpyMount)
public:
    template <const char* N>
    void Hit() { Record<N>::Hit(); }
};
ENGINE_REGISTER(SpyMount) { t.Base<MountController>().Method(kToggle, &SpyMount::Hit<kToggle>); }
// Sits on its own object and is reached through the hub's mountCollectionUI field, not through the
// player.
class SpyShop : public MountCollectionUI {
    ENGINE_COMPONENT(SpyShop)
public:
    template <const char* N>
    void Hit() { Record<N>::Hit(); }
};
ENGINE_REGISTER(SpyShop) { t.Base<MountCollectionUI>().Method(kOpen, &SpyShop::Hit<kOpen>); }

// The pointers at the end are filled by Build. The tests that need fields assigned before the hub
// wakes skip Build and must set whatever they use themselves; stats, for one, stays null there.
class HudHubTest : public testing_support::TestWorld {
protected:
    // The base sets up the world first. Clearing the list afterwards keeps entries of an earlier
    // test from being counted in this one.
    void SetUp() override {
        TestWorld::SetUp();
        Calls().clear();
    }
    // The gameplay hub with a player carrying the given components, then the HUD hub.
    template <class Mekanik = SpyMekanik, class Stats = SpyStats>
    InterfaceRealm* Build() {
        // The manager and the player come first and the HUD last, because the hub's first frame
        // needs the player's components to be reachable through the manager.
        Object* hubObject = Object::Create("GameManager");
        gm = hubObject->AddComponent<GameManager>();
        player = Object::Create("Player");
        player->tag = "Player";
        // The two template parameters let a test swap the spies for the plain classes, so that it
        // can check which handlers the real components bring. The quest and mount spies are fixed.
        player->AddComponent<Mekanik>();
        stats = player->AddComponent<Stats>();
        player->AddComponent<SpyQuests>();
        player->AddComponent<SpyMount>();
        // Both references must be set before the HUD object is switched on below.
        gm->oyuncu = Ref<Object>(player);
        gm->oyuncuUI = Ref<OyuncuUI>(stats);
        Object* hudObject = Object::Create("InterfaceRealm");
        // Switched off while it is put together, so the hub does not wake before its AudioSource
        // and shop are in place. Adding the component to an active object would wake it at once
        // with empty fields.
        hudObject->SetActive(false);
        hud = hudObject->AddComponent<InterfaceRealm>();
        hudObject->AddComponent<AudioSource>()->playOnAwake = false;
        hud->mountCollectionUI = Ref<MountCollectionUI>(Object::Create("Shop")->AddComponent<SpyShop>());
        hudObject->SetActive(true);
        // One frame runs the hub's first-frame setup, so tests start with a hub that is already
        // wired.
        Step();
        return hud;
    }
    GameManager* gm = nullptr;
    Object* player = nullptr;
    OyuncuUI* stats = nullptr;
    InterfaceRealm* hud = nullptr;
};

TEST_F(HudHubTest, EachButtonForwardsAtOnceToItsHandler) {
    Build();
    Object* giver = Object::Create("QuestGiver");
    giver->AddComponent<SpyGiver>();
    // The selection is made after the hub's first frame, so the quest buttons pass only if the hub
    // reads the current selection at the press instead of keeping one from start-up.
    player->GetComponent<OyuncuGorevKontrol>()->suAnSeciliGorevVeren = Ref<Object>(giver);
    // A plain function pointer is enough for the press because the lambdas capture nothing; the
    // hub is passed in when the row runs.
    struct Case {
        void (*press)(InterfaceRealm&);
        const char* handler;
    };
    // In the last two rows the names differ on purpose: BtnMount_OnClick ends in ToggleMount and
    // OpenMountStore in OpenPanel. The other rows use the same name on both sides, so a new button
    // needs a row here and a recorder above.
    const Case cases[] = {
        {[](InterfaceRealm& h) { h.BtnHealPotion_OnClick(); }, kHealPot},
        {[](InterfaceRealm& h) { h.BtnManaPotion_OnClick(); }, kManaPot},
        {[](InterfaceRealm& h) { h.BtnTemelSaldiri_Down(); }, kAttackDown},
        {[](InterfaceRealm& h) { h.BtnTemelSaldiri_Up(); }, kAttackUp},
        {[](InterfaceRealm& h) { h.SpellButtonFlameSprintDown(); }, kSprintDown},
        {[](InterfaceRealm& h) { h.SpellButtonFlameSprintUp(); }, kSprintUp},
        {[](InterfaceRealm& h) { h.BtnZipla_OnClick(); }, kJump},
        {[](InterfaceRealm& h) { h.BtnYoldasCagir_OnClick(); }, kCompanion},
        {[](InterfaceRealm& h) { h.SpellButtonHeal_OnClick(); }, kHeal},
        {[](InterfaceRealm& h) { h.SpellButtonThunderstorm_OnClick(); }, kStorm},
        {[](InterfaceRealm& h) { h.SpellButtonFireFissure_OnClick(); }, kFissure},
        {[](InterfaceRealm& h) { h.spellButtonIceArrow_OnClick(); }, kIce},
        {[](InterfaceRealm& h) { h.SpellButtonMeteor_OnClick(); }, kMeteor},
        {[](InterfaceRealm& h) { h.SpellButtonFirePhoenix_OnClick(); }, kPhoenix},
        {[](InterfaceRealm& h) { h.SpellButtonHolyPower(); }, kHoly},
        {[](InterfaceRealm& h) { h.SpellButtonFireSword_OnClick(); }, kSword},
        {[](InterfaceRealm& h) { h.SpellButtonMagicShield_OnClick(); }, kShield},
        {[](InterfaceRealm& h) { h.BtnNpcEtkilesim_OnClick(); }, kTalk},
        {[](InterfaceRealm& h) { h.BtnGorevAccept_OnClick(); }, kAccept},
        {[](InterfaceRealm& h) { h.BtnGorevBackToMainMenu_OnClick(); }, kBack},
        {[](InterfaceRealm& h) { h.BtnGorevClose_OnClick(); }, kClose},
        {[](InterfaceRealm& h) { h.BtnMount_OnClick(); }, kToggle},
        {[](InterfaceRealm& h) { h.OpenMountStore(); }, kOpen},
    };
    for (const Case& c : cases) {
        // Cleared for each row, so the comparison with a one-element list checks three things: the
        // right handler ran, it ran once, and no other handler ran with it.
        Calls().clear();
        c.press(*hud);  // no frame in between: at once
        EXPECT_EQ(Calls(), std::vector<std::string>{c.handler}) << c.handler;
    }
}

TEST_F(HudHubTest, AttackPressThatExistsIsCalledAndMissingOnesDoNothing) {
    // A plain action controller: its attack press and its jump are there.
    Build<OyuncuMekanikleriUI, OyuncuUI>();
    // The spy controller registers no recorder for this name, so the plain classes are used. The
    // handler's own work is not checked, only that the name is found.
    hud->BtnTemelSaldiri_OnClick();
    // A failed lookup would show up as a "has no handler" line carrying the name; its absence is
    // the proof that the handler exists.
    EXPECT_FALSE(Log::Contains("has no handler BtnTemelSaldiri_OnClick"));
    hud->BtnZipla_OnClick();
    EXPECT_FALSE(Log::Contains("has no handler BtnZipla_OnClick"));
    // Without the quest selection the quest buttons do nothing.
    hud->BtnGorevAccept_OnClick();
    // SpyQuests is still on the player, but its suAnSeciliGorevVeren is unset, so there is no
    // giver for the accept button to reach.
    EXPECT_TRUE(Calls().empty());
}

// Covers the whole life of the single instance: a second hub gives way, the reference empties when
// the first is destroyed, and a later hub registers itself.
TEST_F(HudHubTest, SecondHubDestroysItselfAndTheNextTakesOverAfterTheFirstIsGone) {
    Build();
    Object* secondObject = Object::Create("InterfaceRealm 2");
    // Taken before the component is added, because the object is already gone when AddComponent
    // returns. The Ref then tests false, while the raw pointer must not be used any more.
    Ref<Object> second(secondObject);
    secondObject->AddComponent<InterfaceRealm>();  // destroys its own object at once
    EXPECT_FALSE(second);
    EXPECT_EQ(InterfaceRealm::Instance.Get(), hud);
    Destroy(hud->gameObject());
    // The frame lets the destruction go through before the instance is checked.
    Step();
    EXPECT_FALSE(InterfaceRealm::Instance);
    // No frame follows: the hub registers itself while it is being added, so Instance is right as
    // soon as AddComponent returns.
    auto* third = Object::Create("InterfaceRealm 3")->AddComponent<InterfaceRealm>();
    EXPECT_EQ(InterfaceRealm::Instance.Get(), third);
}

TEST_F(HudHubTest, IndicatorsCastBarAndLeavingForTheMenu) {
    Build();
    Object* healMarker = Object::Create("HealAdd");
    Object* manaMarker = Object::Create("ManaAdd");
    Text* healCount = Object::Create("HealCount")->AddComponent<Text>();
    Text* manaCount = Object::Create("ManaCount")->AddComponent<Text>();
    hud->HealPotAddIndicator = Ref<Object>(healMarker);
    hud->ManaPotAddIndicator = Ref<Object>(manaMarker);
    hud->HealPotMiktariText = Ref<Text>(healCount);
    hud->ManaPotMiktariText = Ref<Text>(manaCount);
    // With no heal potions the add marker appears and the count is hidden; with five mana potions
    // it is the other way round. The count is hidden by disabling its Text component, so the check
    // reads enabled() and not the object's active state.
    hud->UpdatePotionIndicators(0, 5);
    EXPECT_TRUE(healMarker->activeSelf());
    EXPECT_FALSE(healCount->enabled());
    EXPECT_FALSE(manaMarker->activeSelf());
    EXPECT_TRUE(manaCount->enabled());

    Object* bar = Object::Create("CastBar");
    Image* fill = Object::Create("Fill")->AddComponent<Image>();
    hud->mountCastBarContainer = Ref<Object>(bar);
    hud->mountCastBarFill = Ref<Image>(fill);
    struct Case {
        bool active;
        float given;
        float shown;
    };
    // The fill is clamped to 0..1: 1.7 shows as 1 and -0.2 as 0. The third row switches the bar
    // off and still writes 0.4, so the fill follows the given value even while the container is
    // hidden.
    for (const Case c : {Case{true, 1.7f, 1.f}, Case{true, -0.2f, 0.f}, Case{false, 0.4f, 0.4f}}) {
        hud->UpdateMountCastBar(c.active, c.given);
        EXPECT_EQ(bar->activeSelf(), c.active);
        EXPECT_FLOAT_EQ(fill->fillAmount(), c.shown);
    }

    // The pause menu stops time, so a player may leave for the main menu with the time scale at 0.
    // While this flag is set, a frame of the hub puts it back to 1; otherwise the next scene would
    // start frozen.
    hud->realmdenAnaMenuyeGeciliyorMu = true;
    Time::timeScale = 0.f;
    Step();
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
}

TEST_F(HudHubTest, ButtonSoundPlaysOnlyAValidClipWithTheListenerOn) {
    Build();
    // Index 0 holds a real clip and index 1 an empty slot, so the list has two entries and index 2
    // is the first one past its end.
    hud->sfxButton = {AudioClip::Create("Open", 0.2f), nullptr};
    struct Case {
        int index;
        float volume;
        bool plays;
    };
    // Only the first row plays. Then come an index below the range, one past the end, an empty
    // slot within the range, and a valid clip while the listener volume is 0.
    const Case cases[] = {{0, 1.f, true}, {-1, 1.f, false}, {2, 1.f, false}, {1, 1.f, false}, {0, 0.f, false}};
    for (const Case& c : cases) {
        // Cleared per row, so a count of 1 means this press played the clip, not an earlier one.
        AudioLog::Clear();
        AudioListener::volume = c.volume;
        hud->PlayButtonSound(c.index);
        EXPECT_EQ(AudioLog::Count("Open") == 1, c.plays) << c.index << " " << c.volume;
    }
    // The volume is static and outlives the test, so it is put back to keep later tests from
    // running muted. The checks above are EXPECTs, which do not leave the test early, so this line
    // is reached even when a row fails.
    AudioListener::volume = 1.f;
}

// Separates two ways of hiding the button: a press hides it but keeps the interaction for a later
// restore, while HideInteractButton also forgets it.
TEST_F(HudHubTest, InteractButtonRemembersAndRestoresItsInteraction) {
    Build();
    Object* button = Object::Create("InteractButton");
    // The label is not assigned to any field of the hub; it has to be found among the button's
    // children. The target text, also a child, is assigned explicitly.
    Object* label = Object::Create("Label", &button->transform());
    Text* labelText = label->AddComponent<Text>();
    Text* target = Object::Create("Target", &button->transform())->AddComponent<Text>();
    hud->InteractButton = Ref<Object>(button);
    hud->interactTargetText = Ref<Text>(target);

    // Nothing remembered: the press leaves the button shown.
    button->SetActive(true);
    hud->OnInteractButtonClick();
    EXPECT_TRUE(button->activeSelf());

    int used = 0;
    // The first string is a localisation key and is looked up; the second is shown as given. The
    // last argument says whether the target line is hidden.
    hud->ShowInteractButton([&] { ++used; }, "Trade", "Old Chest", false);
    EXPECT_EQ(labelText->text, VyLocalization::Get("Trade"));
    EXPECT_EQ(target->text, "Old Chest");
    EXPECT_TRUE(target->gameObject()->activeSelf());
    // The press runs the action once and hides the button, but the interaction stays remembered,
    // which is what the restore below relies on.
    hud->OnInteractButtonClick();
    EXPECT_EQ(used, 1);
    EXPECT_FALSE(button->activeSelf());
    hud->TryRestoreInteractButton();  // still in reach
    EXPECT_TRUE(button->activeSelf());

    hud->ShowInteractButton([] {}, "Trade", "Hidden", true);
    EXPECT_FALSE(target->gameObject()->activeSelf());

    // Unlike a press, this drops the remembered interaction, so the restore that follows finds
    // nothing and the button stays hidden.
    hud->HideInteractButton();
    EXPECT_FALSE(button->activeSelf());
    hud->TryRestoreInteractButton();
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(hud->HasRememberedInteraction());
}

TEST_F(HudHubTest, StatBadgeTextIsShownOnlyByTheCheckTwoSecondsInAndNotWhilePaused) {
    Object* menuObject = Object::Create("GenelMenu");
    auto* menu = menuObject->AddComponent<GenelMenuManager>();
    menu->StatEkraniKontrol = Ref<StatEkraniKontrol>(menuObject->AddComponent<StatEkraniKontrol>());
    Object* indicator = Object::Create("StatBadge");
    Object* text = Object::Create("StatBadgeText");
    // Both parts start hidden, so if they are seen active later, the hub's check switched them on.
    indicator->SetActive(false);
    text->SetActive(false);
    Build();
    hud->GenelMenuManager = Ref<GenelMenuManager>(menu);
    hud->StatNotificationIndicator = Ref<Object>(indicator);
    hud->StatNotificationText = Ref<Object>(text);
    OyuncuUI* record = player->GetComponent<OyuncuUI>();
    // This is the same component as stats, found through its base type on the player.
    record->OyuncuLeveli = 3;
    record->SkorInt = 150;  // a stat at level 1 costs 100

    // Three seconds of paused frames are longer than the two-second wait. If the check counted
    // real time, the badge would already be showing.
    Time::timeScale = 0.f;
    RunFor(3.0);
    EXPECT_FALSE(indicator->activeSelf());
    Time::timeScale = 1.f;
    // With time running again the wait passes just after two seconds. The 150 gold covers the 100
    // a stat costs, so there is something to announce and both the badge and its text appear.
    RunFor(2.1);
    EXPECT_TRUE(indicator->activeSelf());
    EXPECT_TRUE(text->activeSelf());
}

TEST_F(HudHubTest, QuickBuyWithTooLittleGoldChangesNothingAndStaysOpen) {
    Build();
    Object* popup = Object::Create("PotionPopup");
    popup->SetActive(false);
    Text* price = Object::Create("Price")->AddComponent<Text>();
    Text* gold = Object::Create("Gold")->AddComponent<Text>();
    Object* store = Object::Create("BuyuluMarket");
    // The hub's field holds the store object, not the component, so the component has to be on
    // that very object.
    store->AddComponent<BuyuluMarketKontrol>();
    hud->InsufficientPotionPopupPanel = Ref<Object>(popup);
    hud->InsufficientPotionPopupPriceText = Ref<Text>(price);
    hud->InsufficientPotionPopupGoldText = Ref<Text>(gold);
    hud->BuyuluMarketKontrol = Ref<Object>(store);
    // Less than the 200 a heal potion costs, so the first purchase must be refused.
    stats->SkorInt = 120;
    // The starting count is read instead of assumed, so the checks hold for whatever number the
    // player begins with.
    const int potions = stats->healPotMiktari;

    // Opening names the potion kind, fills in price and gold, and pauses the game by setting the
    // time scale to 0.
    hud->OpenInsufficientPotionPopup("Heal");
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale, 0.f);
    EXPECT_EQ(price->text, "200");
    EXPECT_EQ(gold->text, "120");
    hud->BtnQuickBuyPotion_OnClick();
    EXPECT_EQ(stats->SkorInt, 120);
    EXPECT_EQ(stats->healPotMiktari, potions);
    EXPECT_TRUE(popup->activeSelf());

    // The popup is still open from the refused attempt, so the purchase must use the gold the
    // player has now, not the 120 shown at opening: 450 - 200 = 250, one more potion, and the gold
    // text is refreshed to match.
    stats->SkorInt = 450;
    hud->BtnQuickBuyPotion_OnClick();
    EXPECT_EQ(stats->SkorInt, 250);
    EXPECT_EQ(stats->healPotMiktari, potions + 1);
    EXPECT_EQ(gold->text, "250");
    // Closing is what lets time run again; the purchase leaves that to this call.
    hud->CloseInsufficientPotionPopup();
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale, 1.f);
}

// Build is not used because the attack button has to be assigned before the hub's first frame,
// when the wiring is done.
TEST_F(HudHubTest, FirstFrameWiresTheAttackButtonForHoldAndRelease) {
    // The button comes with an authored entry; the first frame replaces it with press and release.
    Object* button = Object::Create("TemelSaldiriButton");
    auto* trigger = button->AddComponent<EventTrigger>();
    int stale = 0;
    // The counter stands for an entry authored in the scene. It must stay at 0, which shows the
    // old entry was removed and not merely joined by new ones.
    trigger->AddListener(EventTriggerType::PointerClick, [&](PointerEventData&) { ++stale; });
    Object* hubObject = Object::Create("GameManager");
    gm = hubObject->AddComponent<GameManager>();
    player = Object::Create("Player");
    player->AddComponent<SpyMekanik>();
    gm->oyuncu = Ref<Object>(player);
    Object* hudObject = Object::Create("InterfaceRealm");
    hudObject->SetActive(false);
    hud = hudObject->AddComponent<InterfaceRealm>();
    hud->TemelSaldiriButton = Ref<Object>(button);
    hudObject->SetActive(true);
    Step();

    // Exactly two entries, press and release; a third would mean the authored click survived. It
    // is an ASSERT because the events sent below mean little if the wiring is wrong.
    ASSERT_EQ(trigger->triggers.size(), 2u);
    PointerEventData e;
    trigger->OnPointerClick(e);
    EXPECT_EQ(stale, 0);
    trigger->OnPointerDown(e);
    trigger->OnPointerUp(e);
    // The click sent first leaves no trace in the list, so only holding and releasing reach the
    // player, in that order.
    EXPECT_EQ(Calls(), (std::vector<std::string>{kAttackDown, kAttackUp}));
}

// A hub with no attack button and no player must log the problem and carry on with the rest of its
// first-frame setup.
TEST_F(HudHubTest, MissingAttackButtonIsLoggedAndTheFirstFrameStillHidesThePanels) {
    Object* hubObject = Object::Create("GameManager");
    gm = hubObject->AddComponent<GameManager>();  // no player: the player components stay unset
    Object* hudObject = Object::Create("InterfaceRealm");
    hudObject->SetActive(false);
    hud = hudObject->AddComponent<InterfaceRealm>();
    std::vector<Object*> panels;
    // Pointers to the fields let one loop give each of the six its own panel. They are assigned
    // while the HUD is still off, and the panels are left active so that hiding them can be seen.
    for (Ref<Object>* field : {&hud->PauseMenuPanel, &hud->OptionsMenuPanel, &hud->RespawnLoaderPanel,
                               &hud->GenelMenuPanel, &hud->InteractButton, &hud->AchievementPanel}) {
        Object* panel = Object::Create("Panel");
        *field = Ref<Object>(panel);
        panels.push_back(panel);
    }
    hudObject->SetActive(true);
    Step();
    // The text is compared as written, Turkish letters included, so this file and the one that
    // logs it must keep the same encoding.
    EXPECT_TRUE(Log::Contains("[InterfaceRealm] TemelSaldiriButton atanmamış! Inspector'dan atayın."));
    for (Object* panel : panels) EXPECT_FALSE(panel->activeSelf());
    hud->BtnZipla_OnClick();  // without the player's action controller the button does nothing
    EXPECT_TRUE(Calls().empty());
}
