// The general menu in the shipped first realm: the hub's page openers and closers, the menu's own
// opening and closing, the switches to the magic store and back, and the older guidance panel.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Inventory/EquipmentKontrol.h"
#include "game/TalentSystem/UI/TalentPanelUI.h"
#include "game/progression/AchievementsManager.h"
#include "game/progression/BuyuluMarketKontrol.h"
#include "game/shell/GamePanelEgitim.h"
#include "game/shell/GenelMenuManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"
#include "game/spells/StatEkraniKontrol.h"
#include "tests/game/shell/ShellFlowWorld.h"

using namespace engine;

namespace {

// Every test starts inside the realm with the hub and its menu already found. Both pointers are
// borrowed from the hub's references, so they hold only for the world of the running test.
class GeneralMenuTest : public shell_flow::ShellFlowWorld {
protected:
    // The base has to build the world and the realm has to be entered before the hub's instance
    // can be read. A failed assertion in here keeps the test body from running, so the bodies use
    // both pointers without checking them.
    void SetUp() override {
        ShellFlowWorld::SetUp();
        EnterRealm();
        hub = InterfaceRealm::Instance.Get();
        ASSERT_NE(hub, nullptr);
        menu = hub->GenelMenuManager.Get();
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override {
        // The time scale is static and some tests leave it changed, so it goes back to 1 before
        // the world is taken down.
        Time::timeScale = 1.f;
        ShellFlowWorld::TearDown();
    }
    // The buttons to and from the store are shown and hidden by their width, 50 or 0, and not by
    // switching them off. A missing image answers -1, so it can pass neither for a hidden button
    // nor for a shown one.
    static float Width(const Ref<Image>& image) {
        return image.Get() ? image.Get()->GetComponent<RectTransform>()->sizeDelta().x : -1.f;
    }
    InterfaceRealm* hub = nullptr;
    GenelMenuManager* menu = nullptr;
};

// The child positions matter because seciliPanelIndexi uses the same numbers: 0 for the stat page,
// 1 for the skill page, 2 for equipment and 3 for achievements. A page moved among its siblings
// would no longer fit its number.
TEST_F(GeneralMenuTest, ThePagesAreTheMenusFirstChildrenInTabOrder) {
    Object* tabs = menu->GenelMenuPanel.Get();
    // At least four children, because GetChild is asked for 0 to 3 below; further children may
    // follow the pages.
    ASSERT_GE(tabs->transform().childCount(), 4);
    EXPECT_EQ(tabs->transform().GetChild(0)->gameObject(), menu->StatPanel.Get());
    EXPECT_EQ(tabs->transform().GetChild(1)->gameObject(), menu->SkillPanel.Get());
    EXPECT_EQ(tabs->transform().GetChild(2)->gameObject(), menu->EquipmentPanel.Get());
    EXPECT_EQ(tabs->transform().GetChild(3)->gameObject(), menu->AchievementPanel.Get());
    // The hub and the menu each keep a reference to the skill page, and both have to lead to one
    // object.
    EXPECT_EQ(menu->SkillPanel.Get(), hub->SkillSecmeEkrani.Get());
}

TEST_F(GeneralMenuTest, TheHubsOpenerLeavesTheTimeScaleAndTheAxesOn) {
    // Neither paused nor normal, so an opener that wrote 0 or 1 would be noticed.
    Time::timeScale = 0.7f;
    // Switched off beforehand, so the true read further down can only come from the opener.
    TouchControls::SetAllEnabled("Joystick", false);
    hub->BtnAcStatPanel();
    EXPECT_FLOAT_EQ(Time::timeScale, 0.7f);
    EXPECT_TRUE(TouchControls::IsAxisEnabled("Joystick", true));
    EXPECT_FALSE(hub->GamePanel.Get()->activeSelf());
    EXPECT_TRUE(UI::IsVisible(menu->StatPanel.Get()));
    EXPECT_EQ(menu->seciliPanelIndexi, 0);
    EXPECT_TRUE(menu->StatEkraniKontrol.Get()->statEkraniAcikMi);
    // Another page replaces it; the flags follow.
    hub->BtnAcEquipmentPanel();
    EXPECT_FALSE(menu->StatPanel.Get()->activeSelf());
    EXPECT_TRUE(menu->EquipmentKontrol.Get()->equipmentEkraniAcikMi);
    // Opening the second page also has to clear the first page's own flag, which lives in another
    // controller than the equipment flag just set.
    EXPECT_FALSE(menu->StatEkraniKontrol.Get()->statEkraniAcikMi);
    EXPECT_EQ(menu->seciliPanelIndexi, 2);
}

// The menu's closer has to do three things here: run the open page's own close, put the selection
// back to the first tab and bring the game panel and game time back.
TEST_F(GeneralMenuTest, ClosingWithTheEquipmentPageOpenRunsItsCloseAndHidesTheSelectedTab) {
    hub->BtnAcEquipmentPanel();
    // Paused by hand, since the opener does not pause; the 1 at the end then shows that closing
    // sets the time scale.
    Time::timeScale = 0.f;
    menu->BtnGenelMenuPaneldenGamePanele_OnClick();
    EXPECT_FALSE(menu->EquipmentKontrol.Get()->equipmentEkraniAcikMi);
    EXPECT_FALSE(menu->EquipmentPanel.Get()->activeSelf());
    // Besides being switched off, the closed page is parked at a local height of 4000. Opening it
    // again therefore has to move it as well as activate it.
    EXPECT_EQ(menu->EquipmentPanel.Get()->transform().localPosition().y, 4000.f);
    EXPECT_FALSE(menu->GenelMenuPanel.Get()->activeSelf());
    EXPECT_TRUE(hub->GamePanel.Get()->activeSelf());
    // The selection was 2 and returns to 0, the stat page.
    EXPECT_EQ(menu->seciliPanelIndexi, 0);
    EXPECT_EQ(Time::timeScale, 1.f);
}

TEST_F(GeneralMenuTest, TheMenuOpensOnTheStatPageFromTheHudButton) {
    ASSERT_TRUE(Click("Menu"));
    EXPECT_TRUE(UI::IsVisible(menu->StatPanel.Get()));
    EXPECT_FALSE(hub->GamePanel.Get()->activeSelf());
    EXPECT_EQ(Time::timeScale, 1.f) << "the menu's own opener does not pause";
    Object* close = rt().Find("BtnGenelMenuClose");
    ASSERT_NE(close, nullptr);
    // The press goes through the button itself, so the test also covers the wiring from the button
    // to the menu's closer.
    ASSERT_TRUE(UI::ClickButton(*close->GetComponent<Button>()));
    Frames(2);
    EXPECT_TRUE(hub->GamePanel.Get()->activeSelf());
    EXPECT_FALSE(menu->GenelMenuPanel.Get()->activeSelf());
}

// The menu's achievements tab is the achievements controller's own: it takes over from the open
// page, pauses and draws page 0; the menu's close button hands the tab back and resumes.
TEST_F(GeneralMenuTest, TheAchievementsTabTakesOverFromTheOpenPageAndTheCloseHandsItBack) {
    AchievementsManager* a = AchievementsManager::Find();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(Click("Menu"));
    // The HUD has a button of the same name. With the menu open the game panel is inactive, so
    // this press lands on the menu's tab, as the pause checked below confirms.
    ASSERT_TRUE(Click("Achievements"));
    EXPECT_FALSE(menu->StatPanel.Get()->activeSelf()) << "the selected page is hidden";
    // The tab belongs to another controller, yet it has to run the stat page's close and not
    // merely hide the page, or this flag would stay set.
    EXPECT_FALSE(menu->StatEkraniKontrol.Get()->statEkraniAcikMi);
    EXPECT_TRUE(UI::IsVisible(menu->AchievementPanel.Get()));
    EXPECT_EQ(menu->seciliPanelIndexi, 3);
    EXPECT_TRUE(a->achiPaneliAcikMi);
    EXPECT_EQ(a->acikOlanAchiPanelIndexi, 0);
    EXPECT_EQ(Time::timeScale, 0.f) << "the controller's own tab pauses";
    Object* progress = rt().Find("InterfaceRealm/GenelMenuPanel/AchievementPanel/Page0/Row1/Progress");
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(UI::IsVisible(progress));
    EXPECT_EQ(progress->GetComponent<Text>()->text, "0 / 5") << "page 0 is drawn";
    // The total has its own active flag, and activeSelf ignores the parents. Hiding the
    // achievements panel alone would therefore not satisfy the matching check after the close.
    EXPECT_TRUE(a->ToplamAltinText.Get()->gameObject()->activeSelf());

    // This button belongs to the menu, so the menu's closer has to reach into the achievements
    // controller to clear its flag, hide its total and end its pause.
    ASSERT_TRUE(UI::ClickButton(*rt().Find("BtnGenelMenuClose")->GetComponent<Button>()));
    Frames(2);
    EXPECT_FALSE(a->achiPaneliAcikMi);
    EXPECT_FALSE(menu->AchievementPanel.Get()->activeSelf());
    EXPECT_FALSE(a->ToplamAltinText.Get()->gameObject()->activeSelf());
    EXPECT_TRUE(hub->GamePanel.Get()->activeSelf());
    EXPECT_EQ(Time::timeScale, 1.f);
}

// The HUD's achievements button is the hub's opener: straight to page 0 without pausing.
TEST_F(GeneralMenuTest, TheHudsAchievementsButtonOpensTheMenuOnTheTabWithoutPausing) {
    ASSERT_TRUE(Click("Achievements"));
    EXPECT_FALSE(hub->GamePanel.Get()->activeSelf());
    EXPECT_TRUE(UI::IsVisible(menu->AchievementPanel.Get()));
    EXPECT_EQ(menu->seciliPanelIndexi, 3);
    EXPECT_EQ(Time::timeScale, 1.f);
    Object* page0 = menu->AchievementPanel.Get()->transform().GetChild(0)->gameObject();
    EXPECT_TRUE(UI::IsVisible(page0));
    // The achievements page has a close button of its own, apart from the menu's. It too closes
    // the whole menu and returns to the game.
    Object* close = rt().Find("InterfaceRealm/GenelMenuPanel/AchievementPanel/BtnCloseAchievementPanel");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(UI::ClickButton(*close->GetComponent<Button>()));
    Frames(2);
    EXPECT_TRUE(hub->GamePanel.Get()->activeSelf());
    EXPECT_FALSE(menu->GenelMenuPanel.Get()->activeSelf());
}

// The hub's stat closer belongs to the talent window; the stat page closes with the menu.
TEST_F(GeneralMenuTest, TheStatPageClosesWithTheMenuAndTheHubsStatCloserClosesTheTalents) {
    hub->BtnAcStatPanel();
    ASSERT_TRUE(menu->StatEkraniKontrol.Get()->statEkraniAcikMi);
    Object* statClose = rt().Find("InterfaceRealm/GenelMenuPanel/StatPanel/BtnCloseStatPanel");
    ASSERT_NE(statClose, nullptr);
    // The stat page's button closes the whole menu, not only the page.
    ASSERT_TRUE(UI::ClickButton(*statClose->GetComponent<Button>()));
    Frames(2);
    EXPECT_FALSE(menu->StatEkraniKontrol.Get()->statEkraniAcikMi);
    EXPECT_FALSE(menu->GenelMenuPanel.Get()->activeSelf());
    EXPECT_TRUE(hub->GamePanel.Get()->activeSelf());

    hub->BtnAcTalentPanel();
    TalentPanelUI* talents = TalentPanelUI::Instance.Get();
    ASSERT_NE(talents, nullptr);
    // Without an open window the closer below would have nothing to prove.
    ASSERT_TRUE(talents->isPanelOpen);
    // Unlike the menu's pages, the talent window takes the touch axes away while it is open.
    EXPECT_FALSE(TouchControls::IsAxisEnabled("Joystick", true));
    // No stat page is open at this point, so what this call closes is the talent window.
    hub->BtnCloseStatPanel();
    EXPECT_FALSE(talents->isPanelOpen);
    EXPECT_TRUE(TouchControls::IsAxisEnabled("Joystick", true));
    // The joystick and the touchpad are separate controls, and both have to work again after the
    // close.
    EXPECT_TRUE(TouchControls::IsAxisEnabled("Touchpad", false));
    EXPECT_EQ(Time::timeScale, 1.f);
}

// A player spends his points over many visits: the window's own Close leaves it where the HUD's
// Talents button shows it again, on screen.
TEST_F(GeneralMenuTest, TheTalentWindowShowsAgainAfterItsCloseButton) {
    // One visit would only prove that the window opens. The second shows that the close left
    // nothing behind, such as a position off the screen, that keeps the window from being seen
    // again.
    for (int visit = 0; visit < 2; ++visit) {
        hub->BtnAcTalentPanel();
        TalentPanelUI* talents = TalentPanelUI::Instance.Get();
        ASSERT_NE(talents, nullptr);
        EXPECT_TRUE(UI::IsVisible(talents->talentPanel.Get())) << "visit " << visit;
        Object* close = rt().Find("InterfaceRealm/TalentWindow/TalentPanel/BtnClose");
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(UI::ClickButton(*close->GetComponent<Button>()));
        Frames(2);
        // The flag and the visibility are checked apart: the first is the controller's own state,
        // the second is what the player sees.
        EXPECT_FALSE(talents->isPanelOpen);
        EXPECT_FALSE(UI::IsVisible(talents->talentPanel.Get()));
        EXPECT_TRUE(hub->GamePanel.Get()->activeSelf());
        EXPECT_EQ(Time::timeScale, 1.f);
    }
}

// The HUD's equipment button opens the menu on that page; its professions button shows the
// professions page over the game with the touch axes off, and that page's close gives them back.
TEST_F(GeneralMenuTest, TheHudsEquipmentAndProfessionsButtonsOpenTheirPages) {
    ASSERT_TRUE(Click("Equipment"));
    EXPECT_TRUE(UI::IsVisible(menu->EquipmentPanel.Get()));
    EXPECT_EQ(menu->seciliPanelIndexi, 2);
    EXPECT_TRUE(menu->EquipmentKontrol.Get()->equipmentEkraniAcikMi);
    // The Professions button sits on the HUD, which is hidden while the menu is open, so the menu
    // has to be closed before the next press.
    menu->BtnGenelMenuPaneldenGamePanele_OnClick();
    Frames(2);

    ASSERT_TRUE(Click("Professions"));
    EXPECT_TRUE(UI::IsVisible(hub->ProfessionsPanel.Get()));
    EXPECT_FALSE(TouchControls::IsAxisEnabled("Touchpad", true));
    // The professions page takes the touch axes but lets the game time run on.
    EXPECT_EQ(Time::timeScale, 1.f);
    Object* close = rt().Find("InterfaceRealm/ProfessionsPanel/BtnClose");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(UI::ClickButton(*close->GetComponent<Button>()));
    Frames(2);
    EXPECT_FALSE(hub->ProfessionsPanel.Get()->activeSelf());
    EXPECT_TRUE(TouchControls::IsAxisEnabled("Touchpad", true));
}

TEST_F(GeneralMenuTest, AnInvalidOpenAchievementPageIsLoggedAndTheRestCloses) {
    hub->BtnAcAchievementPanel();
    AchievementsManager* a = AchievementsManager::Find();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->achiPaneliAcikMi);
    EXPECT_EQ(menu->seciliPanelIndexi, 3);
    // The first index past the tab's children (its pages and their shared frame).
    const int invalid = menu->AchievementPanel.Get()->transform().childCount();
    // The index is overwritten directly after a normal opening, so the rest of the state is valid
    // and only the page lookup in the close can fail.
    a->acikOlanAchiPanelIndexi = invalid;
    // Emptied just before the close, so the message found below comes from that call.
    Log::Clear();
    hub->BtnCloseAchievementPanel();
    EXPECT_TRUE(Log::Contains("AchievementPanel close attempt with invalid index: " + std::to_string(invalid)));
    // The bad index costs only the page it should have named: the flag, the index, the menu and
    // the game panel are still put right.
    EXPECT_FALSE(a->achiPaneliAcikMi);
    EXPECT_EQ(a->acikOlanAchiPanelIndexi, 0);
    EXPECT_FALSE(menu->GenelMenuPanel.Get()->activeSelf());
    EXPECT_TRUE(hub->GamePanel.Get()->activeSelf());
}

TEST_F(GeneralMenuTest, FromTheSpellPageToTheStoreAndBackTheTabIsOneAgain) {
    auto* book = hub->SkillEkraniKontrol.Get()->GetComponent<SkillSecmeEkraniKontrol>();
    auto* store = hub->BuyuluMarketKontrol.Get()->GetComponent<BuyuluMarketKontrol>();
    hub->BtnAcSkillPanel();
    ASSERT_TRUE(book->skillSecmeEkraniAcikMi);
    hub->BtnGetMoreSkill_OnClick();
    EXPECT_FALSE(book->skillSecmeEkraniAcikMi);
    EXPECT_TRUE(store->buyuluMarketPaneliAcikMi);
    EXPECT_TRUE(UI::IsVisible(hub->BuyuluMarketPanel.Get()));
    // The store shows a way back only when it was entered from a page, and each page has a button
    // of its own for it.
    EXPECT_EQ(Width(hub->BuyuluMarkettenSkillPanele), 50.f) << "the way back shows";
    EXPECT_EQ(Width(book->GetMore), 0.f);
    // Going back undoes the whole switch: the store closes, the skill tab is selected and open
    // again, and the button just used shrinks to 0.
    hub->BtnBuyuluMarkettenSkillPanele_OnClick();
    EXPECT_EQ(menu->seciliPanelIndexi, 1);
    EXPECT_TRUE(book->skillSecmeEkraniAcikMi);
    EXPECT_FALSE(store->buyuluMarketPaneliAcikMi);
    EXPECT_EQ(Width(hub->BuyuluMarkettenSkillPanele), 0.f);
    EXPECT_TRUE(UI::IsVisible(menu->SkillPanel.Get()));
    // The stat page's way is the same, with tab 0.
    hub->BtnAcStatPanel();
    hub->BtnGetMoreStat_OnClick();
    EXPECT_EQ(Width(hub->BuyuluMarkettenStatPanele), 50.f);
    hub->BtnBuyuluMarkettenStatPanele_OnClick();
    EXPECT_EQ(menu->seciliPanelIndexi, 0);
    EXPECT_TRUE(menu->StatEkraniKontrol.Get()->statEkraniAcikMi);
}

TEST_F(GeneralMenuTest, TheGuidancePanelKeepsItsPagesHidden) {
    auto* guide = rt().FindObjectOfType<GamePanelEgitim>(true);
    ASSERT_NE(guide, nullptr);
    // Switched on by hand, so the step below runs the guide in whatever state the realm left it.
    guide->gameObject()->SetActive(true);
    Step();
    for (const auto& page : guide->EgitimPanelleri) EXPECT_FALSE(page.Get()->activeSelf());
    // Switched on again after the guide has already run once. A guide that hid its panel only at
    // the start would leave it showing here.
    guide->EgitimPanel.Get()->SetActive(true);
    Step();
    EXPECT_FALSE(guide->EgitimPanel.Get()->activeSelf());
}

}  // namespace
