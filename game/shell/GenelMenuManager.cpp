/*
 * Switches the HUD between the game panel and the paged menu. A panel is shown by activating it at
 * local position zero, and hidden by deactivating it and moving it to cokUzakKonum. Opening and
 * closing share seciliPanelIndexi, which tells the closing code which child page to hide. Closing
 * lets the open page run its own exit method first, then hides page and menu, and only then resets
 * the index and the open flags.
 */
#include "game/shell/GenelMenuManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Text.h"
#include "game/Inventory/EquipmentKontrol.h"
#include "game/TalentSystem/UI/TalentPanelUI.h"
#include "game/progression/AchievementsManager.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"
#include "game/spells/StatEkraniKontrol.h"

ENGINE_REGISTER(GenelMenuManager) {
    t.Field("StatEkraniKontrol", &GenelMenuManager::StatEkraniKontrol)
        .Field("SkillSecmeEkraniKontrol", &GenelMenuManager::SkillSecmeEkraniKontrol)
        .Field("EquipmentKontrol", &GenelMenuManager::EquipmentKontrol)
        .Field("AchievementsManager", &GenelMenuManager::AchievementsManager)
        .Field("TalentPanelUI", &GenelMenuManager::TalentPanelUI)
        .Field("GenelMenuPanel", &GenelMenuManager::GenelMenuPanel)
        .Field("StatPanel", &GenelMenuManager::StatPanel)
        .Field("SkillPanel", &GenelMenuManager::SkillPanel)
        .Field("EquipmentPanel", &GenelMenuManager::EquipmentPanel)
        .Field("AchievementPanel", &GenelMenuManager::AchievementPanel)
        .Field("TalentPanel", &GenelMenuManager::TalentPanel)
        .Field("GamePanel", &GenelMenuManager::GamePanel)
        .Field("cokUzakKonum", &GenelMenuManager::cokUzakKonum)
        .Field("seciliPanelIndexi", &GenelMenuManager::seciliPanelIndexi)
        .Method("BtnAcGenelMenuPanel", &GenelMenuManager::BtnAcGenelMenuPanel)
        .Method("BtnGenelMenuPaneldenGamePanele_OnClick", &GenelMenuManager::BtnGenelMenuPaneldenGamePanele_OnClick);
}

namespace {
void TouchAxesOn() {
    engine::TouchControls::SetAllEnabled("Touchpad", true);
    engine::TouchControls::SetAllEnabled("Joystick", true);
}
}  // namespace

void GenelMenuManager::PlayMenuClick() {
    ::StatEkraniKontrol* stats = StatEkraniKontrol.Get();
    // The stat page's assigned source wins; an audio source on the page's own object is the
    // fallback.
    engine::AudioSource* source = stats ? stats->audioSource.Get() : nullptr;
    if (!source && stats) source = stats->GetComponent<engine::AudioSource>();
    // Index 2 needs at least three clips, so with two clips, or with no source, the click is
    // silently skipped.
    if (!source || stats->sfxButton.size() < 3) return;
    source->clip = stats->sfxButton[2];
    source->Play();
}

void GenelMenuManager::ClearPageFlags() {
    // The leading :: names the class, because inside this class the plain name finds the field of
    // the same name.
    if (::StatEkraniKontrol* s = StatEkraniKontrol.Get()) s->statEkraniAcikMi = false;
    if (::SkillSecmeEkraniKontrol* s = SkillSecmeEkraniKontrol.Get()) s->skillSecmeEkraniAcikMi = false;
    if (::EquipmentKontrol* e = EquipmentKontrol.Get()) e->equipmentEkraniAcikMi = false;
}

::AchievementsManager* GenelMenuManager::Achievements() const {
    if (::AchievementsManager* a = AchievementsManager.Get()) return a;
    return ::AchievementsManager::Find();
}

void GenelMenuManager::BtnAcGenelMenuPanel() {
    PlayMenuClick();
    if (engine::Object* game = GamePanel.Get()) {
        game->transform().SetLocalPosition(cokUzakKonum);
        game->SetActive(false);
    }
    for (engine::Object* o : {GenelMenuPanel.Get(), StatPanel.Get()})
        if (o) {
            o->SetActive(true);
            o->transform().SetLocalPosition(engine::Vec3::zero);
        }
    seciliPanelIndexi = 0;
    TouchAxesOn();
}

void GenelMenuManager::BtnGenelMenuPaneldenGamePanele_OnClick() {
    ::StatEkraniKontrol* stats = StatEkraniKontrol.Get();
    ::SkillSecmeEkraniKontrol* book = SkillSecmeEkraniKontrol.Get();
    ::EquipmentKontrol* equipment = EquipmentKontrol.Get();
    ::AchievementsManager* achievements = Achievements();
    // At most one exit method runs: if the stat and spell flags were both set, only the stat
    // page's would. This has to precede ClearPageFlags, which wipes the flags tested here.
    if (stats && stats->statEkraniAcikMi)
        stats->GecisYapStatPanelden();
    else if (book && book->skillSecmeEkraniAcikMi)
        book->GecisYapSkillPanelden();
    else if (equipment && equipment->equipmentEkraniAcikMi)
        equipment->GecisYapEquipmentPanelden();
    else if (achievements && achievements->achiPaneliAcikMi)
        achievements->GecisYapAchiPanelden();
    PlayMenuClick();
    engine::Object* menu = GenelMenuPanel.Get();
    // The index must still hold the open page here, so it is reset further down. With four
    // children, index 3 hides the last page, while 4 or -1 hides no single page and only the menu
    // itself goes.
    if (menu && seciliPanelIndexi >= 0 && seciliPanelIndexi < menu->transform().childCount()) {
        engine::Object* tab = menu->transform().GetChild(seciliPanelIndexi)->gameObject();
        tab->transform().SetLocalPosition(cokUzakKonum);
        tab->SetActive(false);
    }
    if (menu) {
        menu->transform().SetLocalPosition(cokUzakKonum);
        menu->SetActive(false);
    }
    if (engine::Object* game = GamePanel.Get()) {
        game->SetActive(true);
        game->transform().SetLocalPosition(engine::Vec3::zero);
    }
    seciliPanelIndexi = 0;
    ClearPageFlags();
    // ClearPageFlags does not cover the achievements page, so its flags are reset here. The
    // description's parent is deactivated, which hides the whole box along with the text.
    if (achievements) {
        achievements->achiPaneliAcikMi = false;
        achievements->achiAciklamaAktifMi = false;
        if (engine::Text* description = achievements->AchiAciklama.Get())
            if (engine::Transform* box = description->transform().parent()) box->gameObject()->SetActive(false);
    }
    TouchAxesOn();
    // Set unconditionally, so any slowed or paused time scale still in force ends when the menu
    // closes.
    engine::Time::timeScale = 1.f;
}
