#pragma once
// The general menu of the HUD: the stat, spell, equipment and achievement pages (children 0 to 3 of
// `GenelMenuPanel`, in tab order) and the talent page. It opens the menu on the stat page and closes
// it back to the game panel; the HUD hub's openers jump straight to one page.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class AchievementsManager;
class EquipmentKontrol;
class SkillSecmeEkraniKontrol;
class StatEkraniKontrol;
class TalentPanelUI;

class GenelMenuManager : public engine::Component {
    ENGINE_COMPONENT(GenelMenuManager)
public:
    engine::Ref<::StatEkraniKontrol> StatEkraniKontrol;
    engine::Ref<::SkillSecmeEkraniKontrol> SkillSecmeEkraniKontrol;
    engine::Ref<::EquipmentKontrol> EquipmentKontrol;
    engine::Ref<::AchievementsManager> AchievementsManager;
    engine::Ref<::TalentPanelUI> TalentPanelUI;
    engine::Ref<engine::Object> GenelMenuPanel;  // its children are the pages, by tab index
    engine::Ref<engine::Object> StatPanel, SkillPanel, EquipmentPanel, AchievementPanel, TalentPanel, GamePanel;
    engine::Vector3 cokUzakKonum{0.f, 4000.f, 0.f};
    int seciliPanelIndexi = 0;  // 0 stats, 1 spells, 2 equipment, 3 achievements; 0 while closed

    // Opens the menu on the stat page; the time scale does not change.
    void BtnAcGenelMenuPanel();
    // Closes the open page and the menu, back to the game panel at full speed.
    void BtnGenelMenuPaneldenGamePanele_OnClick();

    // The menu's click: clip 2 of the stat page's clips, on the stat page's own source.
    void PlayMenuClick();
    // Clears the open flags of the stat, spell and equipment pages.
    void ClearPageFlags();
    // The own achievements controller, else the scene's.
    ::AchievementsManager* Achievements() const;
};
