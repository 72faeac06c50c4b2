// The HUD hub's openers and closers of the general menu's pages, the talent and professions panels,
// and the switches between the stat or spell page and the magic store.
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Inventory/EquipmentKontrol.h"
#include "game/TalentSystem/UI/TalentPanelUI.h"
#include "game/player/OyuncuUI.h"
#include "game/progression/AchievementsManager.h"
#include "game/progression/BuyuluMarketKontrol.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/GenelMenuManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/InterfaceRealmPages.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"
#include "game/spells/StatEkraniKontrol.h"

namespace {

using interface_realm_pages::Hide;
using interface_realm_pages::kAway;
using interface_realm_pages::Show;
// Only switches the object off where it stands, without the move to kAway that Hide makes, and
// passes over an empty reference.
void Deactivate(const engine::Ref<engine::Object>& o) {
    if (engine::Object* p = o.Get()) p->SetActive(false);
}
// In this file only the openers of the talent and professions panels pass false, and their closers
// pass true again. A new way out of either panel must do the same, or the touch controls stay off.
void TouchAxes(bool on) {
    engine::TouchControls::SetAllEnabled("Touchpad", on);
    engine::TouchControls::SetAllEnabled("Joystick", on);
}
// An image and its first child to a size (the store's way back, a page's way to the store).
void Resize(engine::Image* image, engine::Vector2 size, engine::Vector2 childSize) {
    // The callers use {0, 0} to put a button away without deactivating it, and 50 by 50 with a 25
    // by 25 child to bring the store's way back into view. A null image is accepted, and so is one
    // without children.
    if (!image) return;
    if (auto* rect = image->GetComponent<engine::RectTransform>()) rect->SetSizeDelta(size);
    if (image->transform().childCount() > 0)
        if (auto* child = image->transform().GetChild(0)->gameObject()->GetComponent<engine::RectTransform>())
            child->SetSizeDelta(childSize);
}
void EnableLabel(engine::Text* text, bool on) {
    if (text) text->SetEnabled(on);
}
AchievementsManager* Achievements() { return AchievementsManager::Find(); }

}  // namespace

// ---- opening a page ----

void InterfaceRealm::InitializeMenuOpening() {
    ::GenelMenuManager* menu = GenelMenuManager.Get();
    if (menu) menu->PlayMenuClick();
    Hide(GamePanel.Get());
    Show(GenelMenuPanel.Get());
    if (menu) {
        // All five pages go off, whichever was open, so an opener can show its own page without
        // knowing the one before.
        for (const engine::Ref<engine::Object>* page :
             {&menu->StatPanel, &menu->SkillPanel, &menu->EquipmentPanel, &menu->AchievementPanel, &menu->TalentPanel})
            Deactivate(*page);
        menu->ClearPageFlags();
    }
    // This flag lives in AchievementsManager and not in the menu manager, so it is cleared
    // separately from ClearPageFlags.
    if (AchievementsManager* a = Achievements()) a->achiPaneliAcikMi = false;
    TouchAxes(true);
}

// The tab indexes the pages array directly, so it must be 0 (stats), 1 (skills) or 2 (equipment).
// If the manager or the page is missing, the method stops after the reset and sets neither the
// selected index nor an open flag.
void InterfaceRealm::OpenPage(int tab) {
    // This has to come before the page is shown: it switches every page off and clears the flags,
    // so a later call would undo the opening.
    InitializeMenuOpening();
    ::GenelMenuManager* menu = GenelMenuManager.Get();
    if (!menu) return;
    const engine::Ref<engine::Object>* pages[] = {&menu->StatPanel, &menu->SkillPanel, &menu->EquipmentPanel};
    engine::Object* page = pages[tab]->Get();
    if (!page) return;
    Show(page);
    // The stat notification is put away by whichever of the three pages is opened, not just by the
    // stat page.
    Deactivate(StatNotificationIndicator);
    Deactivate(StatNotificationText);
    // The tab number doubles as the selected index. BtnAcSkillPanel passes 1, so SkillPanel is
    // shown, seciliPanelIndexi becomes 1 and skillSecmeEkraniAcikMi is set.
    menu->seciliPanelIndexi = tab;
    if (tab == 0) {
        if (::StatEkraniKontrol* stats = menu->StatEkraniKontrol.Get()) stats->statEkraniAcikMi = true;
    } else if (tab == 1) {
        if (::SkillSecmeEkraniKontrol* book = menu->SkillSecmeEkraniKontrol.Get()) book->skillSecmeEkraniAcikMi = true;
    } else if (::EquipmentKontrol* equipment = menu->EquipmentKontrol.Get()) {
        equipment->equipmentEkraniAcikMi = true;
    }
}

void InterfaceRealm::BtnAcStatPanel() { OpenPage(0); }
void InterfaceRealm::BtnAcSkillPanel() { OpenPage(1); }
void InterfaceRealm::BtnAcEquipmentPanel() { OpenPage(2); }

void InterfaceRealm::BtnAcAchievementPanel() {
    InitializeMenuOpening();
    ::GenelMenuManager* menu = GenelMenuManager.Get();
    engine::Object* page = menu ? menu->AchievementPanel.Get() : nullptr;
    if (page) {
        Show(page);
        // Follows on from the tabs 0 to 2 of OpenPage, which does not handle this page because its
        // state is kept in AchievementsManager.
        menu->seciliPanelIndexi = 3;
    }
    AchievementsManager* a = Achievements();
    if (!a) return;
    a->achiPaneliAcikMi = true;
    // The index names the child of the page that is showing, so it must agree with the child 0
    // shown below; BtnCloseAchievementPanel uses it to find the child to hide.
    a->acikOlanAchiPanelIndexi = 0;
    if (page && page->transform().childCount() > 0) Show(page->transform().GetChild(0)->gameObject());
    a->DuzenleAchiPanelSayfa0();
    if (engine::Text* gold = a->ToplamAltinText.Get()) {
        gold->gameObject()->SetActive(true);
        // Without a stats object the label is still shown, with the text it had before.
        if (OyuncuUI* stats = a->Stats()) gold->text = engine::Format::Thousands(stats->SkorInt);
    }
}

// ---- closing a page ----

void InterfaceRealm::CloseMenuCommon() {
    if (::GenelMenuManager* menu = GenelMenuManager.Get()) menu->PlayMenuClick();
    Hide(GenelMenuPanel.Get());
    Show(GamePanel.Get());
    // The index falls back to 0, which is also the stat page's number, so 0 alone does not tell
    // that the stat page is open.
    if (::GenelMenuManager* menu = GenelMenuManager.Get()) menu->seciliPanelIndexi = 0;
    TouchAxes(true);
    // Time runs at normal speed again after every close that comes through here, whatever the
    // scale was before.
    engine::Time::timeScale = 1.f;
}

void InterfaceRealm::BtnCloseEquipmentPanel() {
    ::GenelMenuManager* menu = GenelMenuManager.Get();
    ::EquipmentKontrol* equipment = menu ? menu->EquipmentKontrol.Get() : nullptr;
    // Called only while the flag is still set, so it has to come before the flag is cleared. A
    // second press of the closer finds the flag false and skips it.
    if (equipment && equipment->equipmentEkraniAcikMi) equipment->GecisYapEquipmentPanelden();
    if (equipment) equipment->equipmentEkraniAcikMi = false;
    Hide(EquipmentPanel.Get());
    CloseMenuCommon();
}

void InterfaceRealm::BtnCloseAchievementPanel() {
    if (AchievementsManager* a = Achievements()) {
        ::GenelMenuManager* menu = GenelMenuManager.Get();
        engine::Object* page = menu ? menu->AchievementPanel.Get() : nullptr;
        if (a->achiPaneliAcikMi) {
            const int i = a->acikOlanAchiPanelIndexi;
            // The index is checked against the children there are now: with 3 children, 0 to 2 are
            // hidden, while 3 or -1 only logs a warning. The closing goes on either way.
            if (page && i >= 0 && i < page->transform().childCount())
                Hide(page->transform().GetChild(i)->gameObject());
            else
                engine::Log::Warning("AchievementPanel close attempt with invalid index: " + std::to_string(i));
        }
        a->achiPaneliAcikMi = false;
        a->achiAciklamaAktifMi = false;
        a->acikOlanAchiPanelIndexi = 0;
        // It is the parent of the description text that is switched off, so everything else in
        // that box goes with it.
        if (engine::Text* description = a->AchiAciklama.Get())
            if (engine::Transform* box = description->transform().parent()) box->gameObject()->SetActive(false);
        if (engine::Text* gold = a->ToplamAltinText.Get()) gold->gameObject()->SetActive(false);
    }
    Hide(AchievementPanel.Get());
    CloseMenuCommon();
}

// Closes the talent page inside the general menu and returns to the game panel. The window that
// BtnAcTalentPanel opens through TalentPanelUI is closed by BtnCloseStatPanel instead.
void InterfaceRealm::BtnCloseTalentPanel() {
    if (::GenelMenuManager* menu = GenelMenuManager.Get()) Hide(menu->TalentPanel.Get());
    CloseMenuCommon();
}

// The talent window's closer (its name is older than the window).
void InterfaceRealm::BtnCloseStatPanel() {
    if (TalentPanelUI* talents = TalentPanelUI::Instance.Get()) talents->ClosePanel();
    // CloseMenuCommon is not called here, since BtnAcTalentPanel never brought up the general
    // menu; only the touch controls have to come back.
    TouchAxes(true);
}

void InterfaceRealm::BtnAcTalentPanel() {
    TouchAxes(false);
    if (TalentPanelUI* talents = TalentPanelUI::Instance.Get()) talents->OpenPanel();
    // The notification is cleared on every press, even when no TalentPanelUI instance exists.
    SetTalentNotificationActive(false);
}

void InterfaceRealm::BtnAcProfessionsPanel() {
    Show(ProfessionsPanel.Get());
    TouchAxes(false);
}

void InterfaceRealm::BtnCloseProfessionsPanel() {
    // Ends in the same state as Hide: inactive and at kAway, from where Show brings the panel back
    // to the centre.
    if (engine::Object* panel = ProfessionsPanel.Get()) {
        panel->SetActive(false);
        panel->transform().SetLocalPosition(kAway);
    }
    TouchAxes(true);
}

// ---- to the magic store and back ----

void InterfaceRealm::ToMagicStore(bool fromSpells) {
    // The flag names the page the player leaves, and every choice below follows it: the page
    // hidden, the way back enlarged and the open flag cleared.
    Hide(fromSpells ? SkillSecmeEkrani.Get() : StatPanel.Get());
    Hide(GenelMenuPanel.Get());
    AnalyticsManager::LogEvent("magic_store_opened");
    Show(BuyuluMarketPanel.Get());
    if (::GenelMenuManager* menu = GenelMenuManager.Get()) menu->seciliPanelIndexi = 0;
    // Only the way back to the page just left gets a size. FromMagicStore shrinks that same button
    // to zero, so the two calls must be given the same flag.
    Resize((fromSpells ? BuyuluMarkettenSkillPanele : BuyuluMarkettenStatPanele).Get(), {50.f, 50.f}, {25.f, 25.f});
    if (fromSpells) {
        engine::Object* holder = SkillEkraniKontrol.Get();
        if (auto* book = holder ? holder->GetComponent<::SkillSecmeEkraniKontrol>() : nullptr) {
            book->skillSecmeEkraniAcikMi = false;
            EnableLabel(book->YetersizSkorText.Get(), false);
            // The page's GetMore image is shrunk to nothing along with its label, and
            // FromMagicStore does not enlarge it again.
            Resize(book->GetMore.Get(), {0.f, 0.f}, {0.f, 0.f});
        }
    } else {
        engine::Object* holder = StatEkraniKontrol.Get();
        if (auto* stats = holder ? holder->GetComponent<::StatEkraniKontrol>() : nullptr) {
            stats->statEkraniAcikMi = false;
            EnableLabel(stats->YetersizAltinText.Get(), false);
            Resize(stats->GetMore.Get(), {0.f, 0.f}, {0.f, 0.f});
        }
    }
    engine::Object* storeHolder = BuyuluMarketKontrol.Get();
    if (auto* store = storeHolder ? storeHolder->GetComponent<::BuyuluMarketKontrol>() : nullptr)
        store->buyuluMarketPaneliAcikMi = true;
}

// Undoes ToMagicStore: the store goes away, the page and the menu around it return, and the open
// flags change over.
void InterfaceRealm::FromMagicStore(bool toSpells) {
    Hide(BuyuluMarketPanel.Get());
    Show(toSpells ? SkillSecmeEkrani.Get() : StatPanel.Get());
    Show(GenelMenuPanel.Get());
    // These are the numbers OpenPage uses for the same pages, 1 for spells and 0 for stats.
    if (::GenelMenuManager* menu = GenelMenuManager.Get()) menu->seciliPanelIndexi = toSpells ? 1 : 0;
    engine::Object* storeHolder = BuyuluMarketKontrol.Get();
    auto* store = storeHolder ? storeHolder->GetComponent<::BuyuluMarketKontrol>() : nullptr;
    if (store) store->buyuluMarketPaneliAcikMi = false;
    if (toSpells) {
        engine::Object* holder = SkillEkraniKontrol.Get();
        if (auto* book = holder ? holder->GetComponent<::SkillSecmeEkraniKontrol>() : nullptr) {
            // The spell page is redrawn before it is marked open; the stat branch only sets its
            // flag.
            book->RefreshSkillPanelUI();
            book->skillSecmeEkraniAcikMi = true;
        }
    } else {
        engine::Object* holder = StatEkraniKontrol.Get();
        if (auto* stats = holder ? holder->GetComponent<::StatEkraniKontrol>() : nullptr)
            stats->statEkraniAcikMi = true;
    }
    Resize((toSpells ? BuyuluMarkettenSkillPanele : BuyuluMarkettenStatPanele).Get(), {0.f, 0.f}, {0.f, 0.f});
    // The label, its flag and its counter are reset together, so the next visit to the store does
    // not begin with the remains of an earlier message.
    if (store) {
        EnableLabel(store->YetersizAltinText.Get(), false);
        store->yetersizAltinTextGosteriliyorMu = false;
        store->sayacYetersizAltin = 0.f;
    }
}

void InterfaceRealm::BtnGetMoreStat_OnClick() { ToMagicStore(false); }
void InterfaceRealm::BtnGetMoreSkill_OnClick() { ToMagicStore(true); }
void InterfaceRealm::BtnBuyuluMarkettenStatPanele_OnClick() { FromMagicStore(false); }
void InterfaceRealm::BtnBuyuluMarkettenSkillPanele_OnClick() { FromMagicStore(true); }
