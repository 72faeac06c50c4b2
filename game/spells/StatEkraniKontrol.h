#pragma once
// The stat panel of the general menu and the owner of the player's stat levels. The player raises
// eight stats for gold, each only while it is below his own level; the cost from level L is
// (L - 1)(5L + 60) + 100. The combat formulas and the inventory's stat totals read the levels
// directly. Stamina and its regeneration have levels too but no upgrade.
//
// Loading writes the stored values first and recomputes the totals from the levels after, so the
// equipment's and talents' shares are never lost to the stored values.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
class Image;
class Text;
}  // namespace engine
class GenelMenuManager;
class OyuncuMekanikleriUI;
class OyuncuUI;

class StatEkraniKontrol : public engine::Component {
    ENGINE_COMPONENT(StatEkraniKontrol)
public:
    // The eight stats in the order of the panel's entries.
    int canLeveli = 1;
    int manaLeveli = 1;
    int criticalChanceLeveli = 1;
    int canYenilenmeLeveli = 1;
    int manaYenilenmeLeveli = 1;
    int criticalDamageLeveli = 1;
    int saldiriHasariLeveli = 1;
    int savunmaLeveli = 1;
    // Loaded and used, never raised here.
    int staminaLeveli = 1;
    int staminaYenilenmeLeveli = 1;

    bool statEkraniAcikMi = false;
    engine::Vector3 cokUzakKonum{0.f, 4000.f, 0.f};  // where the hidden panel is parked
    engine::Ref<::GenelMenuManager> GenelMenuManager;
    engine::Ref<engine::Object> StatPanel, GamePanel;
    std::vector<engine::AudioClipPtr> sfxButton;  // clip 1 on every upgrade button
    engine::Ref<engine::Text> YetersizAltinText, LevelOyuncuLeveliniGecemezText, txtToplamAltinStatPanel;
    engine::Ref<engine::Image> GetMore;
    // The stat entries: child 2 of each is its level text, child 4 its cost text.
    std::vector<engine::Ref<engine::Object>> Statlar;
    engine::Ref<OyuncuUI> oyuncuUI;
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;
    engine::Ref<engine::AudioSource> audioSource;

    // Gold from level L to L + 1.
    static int GetUpgradeCost(int currentLevel) { return (currentLevel - 1) * (5 * currentLevel + 60) + 100; }
    // A stat below the player's level whose next upgrade the player's gold pays; false without the
    // player's stats record.
    bool IsAnyStatUpgradeable() const;

    void BtnStatPanel_OnClick();
    void GecisYapStatPanelden();
    void GecStatPaneldenGamePanele();
    void BtnCanUpgrade_OnClick();
    void BtnManaUpgrade_OnClick();
    void BtnCriticalChanceUpgrade_OnClick();
    void BtnCanYenilenmeUpgrade_OnClick();
    void BtnManaYenilenmeUpgrade_OnClick();
    void BtnCriticalDamageUpgrade_OnClick();
    void BtnADUpgrade_OnClick();
    void BtnDPUpgrade_OnClick();
    void BtnStaminaUpgrade_OnClick() {}
    void BtnStaminaYenilenmeUpgrade_OnClick() {}
    void Yukle();
    std::string AyarlaToplamAltinText() const;
    engine::Routine LevelOyuncuLeveliniGecemez();

    void Start() override;
    void Update() override;

private:
    void Upgrade(int entry);
    void WriteLevelText(int entry);
    void RecomputeTotals();
    OyuncuUI* Stats() const;
};
