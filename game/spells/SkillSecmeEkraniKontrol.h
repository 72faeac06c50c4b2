#pragma once
// The spell book of the player and the spell page of the general menu. It owns the saved level of
// each of the ten spells, their per-level mana and power tables, the cast timing of each spell and
// the player levels at which the cast spells appear in the book; the page shows one card per spell
// and raises a spell's level for gold.
//
// The rule not to break: every table is read at level - 1, so a level is always kept within 1..30
// (a stored level outside that range is clamped when loaded and written back), and a table that
// lacks the entry reads as 0 rather than past its end.
//
// Spell index, used by every per-spell array here (`Skiller`, `SkillerDummy`): 0 "Healing",
// 1 "ThunderStorm", 2 "FireFissure", 3 "IceArrow", 4 "Meteor", 5 "FirePhoenix", 6 "FireSword",
// 7 "MagicShield", 8 "FlameSprint", 9 "BuyuluKanat" (the wings, "HolyPower" on their buttons).
//
// A card (an entry of `SkillerDummy`) is found by its children: "Level", "Cost", "Mana" and
// "Power" texts, the "Icon" image, and the optional "UnlockInfo" child with its label.
#include <array>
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

class SkillSecmeEkraniKontrol : public engine::Component {
    ENGINE_COMPONENT(SkillSecmeEkraniKontrol)
public:
    static inline engine::Ref<SkillSecmeEkraniKontrol> Instance;

    static constexpr int kSpellCount = 10;
    static constexpr int kMaxLevel = 30;
    static constexpr float UNLOCK_CHECK_INTERVAL = 1.f;

    // ---- levels (progress-store keys of the same names), 1..30 ----
    int HealingLeveli = 1;
    int ThunderStormLeveli = 1;
    int FireFissureLeveli = 1;
    int IceArrowLeveli = 1;
    int MeteorLeveli = 1;
    int FirePhoenixLeveli = 1;
    int FireSwordLeveli = 1;
    int MagicShieldLeveli = 1;
    int FlameSprintLeveli = 1;
    int BuyuluKanatLeveli = 1;

    // ---- per-level tables, by level - 1 (content) ----
    std::vector<float> healManaCostlari, healSkillPowerlari;
    std::vector<float> thunderStormManaCostlari, thunderStormSkillPowerlari_1, thunderStormSkillPowerlari_2;
    std::vector<float> fireFissureManaCostlari, fireFissureSkillPowerlari;
    std::vector<float> iceArrowManaCostlari, iceArrowSkillPowerlari;
    std::vector<float> meteorManaCostlari, meteorSkillPowerlari;
    float meteorShowerHasarCarpani = 0.2f;
    std::vector<float> firePhoenixManaCostlari, firePhoenixSkillPowerlari;
    std::vector<float> fireSwordManaCostlari, fireSwordSkillPowerlari;  // power: the enchant's bonus per hit
    std::vector<float> magicShieldManaCostlari, magicShieldSkillPowerlari;
    std::vector<float> flameSprintManaCostlari, flameSprintSkillPowerlari;  // shown on the card only
    std::vector<float> buyuluKanatManaCostlari, buyuluKanatSkillPowerlari;  // power: the wings' cooldown in seconds

    // ---- cast timing (content) ----
    std::string healAnimationState, thunderStormAnimationState, fireFissureAnimationState, iceArrowAnimationState,
        meteorAnimationState, firePhoenixAnimationState, fireSwordAnimationState, flameSprintAnimationState,
        magicShieldAnimationState, buyuluKanatAnimationState;
    float healAnimationSpeed = 2.4f, thunderStormAnimationSpeed = 2.f, fireFissureAnimationSpeed = 2.f,
          iceArrowAnimationSpeed = 2.f, meteorAnimationSpeed = 2.f, firePhoenixAnimationSpeed = 2.f,
          fireSwordAnimationSpeed = 2.f, flameSprintAnimationSpeed = 2.f, magicShieldAnimationSpeed = 2.f,
          buyuluKanatAnimationSpeed = 2.f;
    float healEffectDelay = 0.6f, thunderStormEffectDelay = 0.3f, fireFissureEffectDelay = 0.5f,
          iceArrowEffectDelay = 0.5f, meteorEffectDelay = 0.66f, firePhoenixEffectDelay = 0.66f,
          fireSwordEffectDelay = 0.5f, flameSprintEffectDelay = 0.5f, magicShieldEffectDelay = 0.5f,
          buyuluKanatEffectDelay = 0.5f;

    // ---- unlock gates ----
    std::vector<int> unlockLevels{1, 3, 5, 7, 9, 25};
    // The cards in ascending order of their gate: Meteor, IceArrow, ThunderStorm, Healing,
    // FireFissure, FirePhoenix (content).
    std::vector<engine::Ref<engine::Object>> spellButtonsOrdered;
    float unlockCheckTimer = 1.1f;  // so the first check comes on the first frame

    // ---- panel state ----
    bool skillSecmeEkraniAcikMi = false;
    std::string suAnkiSeciliSkill;
    engine::Ref<engine::Object> SuAnkiSeciliSkill;
    engine::Ref<engine::Object> Ok;  // the selection pointer
    bool SkillAzamiUyarisiYapiliyorMu = false;
    float sayacSkillAzamiSeviyede = 0.f;
    engine::Vector3 cokUzakKonum{0.f, 4000.f, 0.f};

    // ---- references (content) ----
    engine::Ref<engine::Object> Oyuncu;
    engine::Ref<::GenelMenuManager> GenelMenuManager;
    engine::Ref<engine::Object> SkillSecmeEkrani, GamePanel;
    engine::Ref<engine::Text> ToplamAltinText;
    std::vector<engine::Ref<engine::Object>> Skiller, SkillerDummy;
    engine::Ref<engine::Text> SkillAzamiSeviyedeUyariText, LevelOyuncuLeveliniGecemezText, YetersizSkorText;
    engine::Ref<engine::Image> GetMore;
    std::vector<engine::AudioClipPtr> sfxButton;  // 0 open, 1 upgrade, 2 slot, 3 card selection
    engine::Ref<OyuncuUI> oyuncuUI;
    engine::Ref<OyuncuMekanikleriUI> _oyuncuMekanikleriUI;

    // ---- getters by spell name ----
    std::string GetSkillAnimationState(const std::string& skillName) const;
    float GetSkillAnimationSpeed(const std::string& skillName) const;
    float GetSkillEffectDelay(const std::string& skillName) const;

    // The spell's level and its table entries at that level (0 when the table has none).
    int& LevelOf(int spellIndex);
    float ManaCost(int spellIndex);
    float Power(int spellIndex);
    float MagicShieldPower() const;
    float ThunderStormPower2() const;  // the storm's second ring
    float FireSwordPower() const;

    // ---- the page ----
    void BtnSkillPanel_OnClick();
    void GecisYapSkillPanelden();
    void RefreshSkillPanelUI();
    void DummyBtnHealing_OnClick();
    void DummyBtnThunderstorm_OnClick();
    void DummyBtnFireFissure_OnClick();
    void DummyBtnIceArrow_OnClick();
    void DummyBtnMeteor_OnClick();
    void DummyBtnFirePhoenix_OnClick();
    void DummyBtnFireSword_OnClick();
    void DummyBtnMagicShield_OnClick();
    void DummyBtnHolyPower_OnClick();
    void BtnDoldurSlot1_OnClick();
    void BtnDoldurSlot2_OnClick();
    void BtnDoldurSlot3_OnClick();
    void BtnUpgradeHealing_OnClick();
    void BtnUpgradeThunderstorm_OnClick();
    void BtnUpgradeFireFissure_OnClick();
    void BtnUpgradeIceArrow_OnClick();
    void BtnUpgradeMeteor_OnClick();
    void BtnUpgradeFirePhoenix_OnClick();
    void BtnUpgradeFireSword_OnClick();
    void BtnUpgradeMagicShield_OnClick();
    void BtnUpgradeHolyPower_OnClick();
    bool CheckNewUnlockSystem(int legacyIndex);
    void CheckSpellUnlocks();
    void Yukle();
    std::string AyarlaToplamAltinText() const;
    // The red "Level {0} required" text at the screen centre (nothing without the feedback service).
    static void ShowLevelRequired(int level);
    engine::Routine LevelOyuncuLeveliniGecemez();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Upgrade(int spellIndex);
    void Select(int spellIndex);
    void FillSlot();
    void WriteCard(int spellIndex);
    void PlaySound(int clipIndex);
    OyuncuUI* Stats();
    OyuncuMekanikleriUI* Actions();
    int PlayerLevel();

    engine::Ref<engine::AudioSource> _audioSource;
    bool firstFrameDone_ = false;
};
