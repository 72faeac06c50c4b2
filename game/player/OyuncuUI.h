#pragma once
// The hero's stats record: gold, gems, potion counts, skill and talent points,
// level and experience, health, mana and stamina with their maxima and
// regeneration, and the dead flag. One per game, on the player object, whose
// root lives across scene loads; a second copy (each realm scene carries one)
// removes its whole root at creation. Many components read and change these
// fields directly; the record offers the currency and levelling operations.
//
// Each frame it sends the session analytics, drives the player's part of the
// HUD (bars, labels, potion buttons, vignette, reminders, the target bar),
// levels the hero up while his experience suffices, watches for death and,
// while he lives, runs the respawn loader and regenerates.
//
// The work is split over three sources: OyuncuUI.cpp (record, loading,
// levelling, regeneration), OyuncuUIDeath.cpp (death, respawn, placement at a
// checkpoint) and OyuncuUIHud.cpp (HUD, potions, reminders, rate panel).
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class AudioSource;
class Image;
class Text;
}  // namespace engine

class InterfaceRealm;
class OyuncuHareket;
class OyuncuMekanikleriUI;

class OyuncuUI : public engine::Component {
    ENGINE_COMPONENT(OyuncuUI)
public:
    static inline engine::Ref<OyuncuUI> Instance;

    // ---- the record ----
    int SkorInt = 0;  // gold
    int GemInt = 0;
    int healPotMiktari = 15;
    int manaPotMiktari = 15;
    int healthPotAlimSayisi = 0;  // potions bought in the magic store
    int manaPotAlimSayisi = 0;
    int skillPoint = 0;
    int talentPoint = 0;
    int OyuncuLeveli = 1;
    int TecrubeInt = 0;  // experience within the current level

    float OyuncuAzamiCani = 100.f;
    float OyuncuAzamiManasi = 100.f;
    float OyuncuAzamiStaminasi = 100.f;
    float OyuncuCani = 100.f;
    float OyuncuManasi = 100.f;
    float OyuncuStaminasi = 100.f;
    float canYenilemeKatsayisi = 0.15f;  // per second
    float manaYenilemeKatsayisi = 0.15f;
    float staminaYenilemeKatsayisi = 1.f;
    float outOfCombatRegenMultiplier = 3.f;
    float outOfCombatMaxPercentFallback = 0.05f;

    bool olduMu = false;
    int kaybedilenAltin = 0;  // lost at the last death
    int kaybedilenTecrube = 0;
    std::string sahneAdi;
    bool skirmishModdaMi = false;  // the magic-tower wave scene places nobody
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;
    engine::Transform* myTransform = nullptr;
    engine::AudioClipPtr seviyeAtlamaSesi;

    bool upgradeHatirlatilsinMi = false;
    float sayacUpgradeHatirlatma = 0.f;
    bool oyVerHatirlatilsinMi = false;  // raised on every fifth level

    float _sessionStartTime = 0.f;
    bool _hasLoggedSession30s = false, _hasLoggedSession1m = false, _hasLoggedSession5m = false;
    bool _hasLoggedSession10m = false, _hasLoggedFirstCombat = false, _hasLoggedFirstDeath = false;

    // ---- death, respawn and checkpoints ----
    bool respawnLoaderPanelAcikMi = false;  // the respawn loader is running
    float sayacRespawnLoaderPanel = 0.f;    // unscaled seconds
    float randomRespawnSuresi = 3.f;
    std::vector<engine::Vector3> CheckPointNoktalari_1, CheckPointNoktalari_2, CheckPointNoktalari_3,
        CheckPointNoktalari_4;
    int suAnkiCheckPointColliderSirasi = 0;  // the checkpoint area the hero last entered (0 = none)

    // ---- HUD, potions and reminders ----
    engine::Ref<engine::Object> HealPotAudioSourceSlotu, ManaPotAudioSourceSlotu;
    engine::Template HealPotEfekt, ManaPotEfekt;
    std::vector<engine::AudioClipPtr> sfxPotlar;  // 0 mana, 1 health
    bool healPotCdDeMi = false, manaPotCdDeMi = false;
    float sayacHealPotCd = 0.f, sayacManaPotCd = 0.f;
    engine::TweenHandle healPotWarningTween, manaPotWarningTween;
    bool potBittiHatirlatilsinMi = false;
    float sayacPotBittiHatirlatma = 0.f;
    bool gorevItemiToplandiYazisiGosterilsinMi = false;
    bool gorevItemToplandiYazisiGosteriliyorMu = false;
    float sayacGorevItemiToplandiYazisi = 0.f;
    std::string keyToplananGorevItemi;
    int gorevItemiToplananMiktar = 0, gorevItemiGerekliMiktar = 0;
    bool useNewTargetHealthBar = true;
    std::string magazaSayfasiAdresi = "https://play.google.com/store/apps/details?id=com.ashgrove.game";
    bool CrossPromoGosterilsinMi = false;
    int gamePanelCheckCounter = 0;
    int lastOyuncuLeveli = -1, lastTecrubeInt = -1, lastMaxXP = -1;
    engine::Ref<engine::Text> cachedOyuncuLevelText, cachedTecrubeText, cachedSeviyeAtladinText, textSeviyeAtladin;
    std::string cachedSeviyeLocalized, cachedLevelAtladinLocalized;

    float vignetteStartThreshold = 0.5f;
    float vignetteMaxThreshold = 0.2f;
    float vignetteStartAlpha = 0.15f;
    float vignetteMaxAlpha = 0.55f;
    float vignetteStartScale = 2.8f;
    float vignetteMaxScale = 3.5f;
    float vignettePulseMaxScale = 4.f;
    float vignettePulseSpeed = 5.f;
    float vignetteSmoothSpeed = 5.f;
    float targetVignetteAlpha = 0.f, currentVignetteAlpha = 0.f;
    float targetVignetteScale = 3.f, currentVignetteScale = 3.f;
    engine::Color cachedVignetteBaseColor{1.f, 1.f, 1.f, 1.f};
    bool hasCachedVignetteBaseColor = false;
    engine::AudioClipPtr heartbeatClip;
    engine::Ref<engine::AudioSource> heartbeatAudioSource;

    // ---- operations ----
    // The experience that completes `level`.
    static int GetNextLevelXP(int level) { return level * (15 * level + 80); }
    void AddCoin(int amount);
    // False, and nothing spent, when the gold does not suffice; an amount of 0 or
    // less costs nothing.
    bool SpendCoin(int amount);
    bool HasEnoughCoin(int amount) const { return SkorInt >= amount; }
    void AddGem(int amount);
    bool SpendGem(int amount);
    bool HasEnoughGem(int amount) const { return GemInt >= amount; }
    // Health (heal) or mana potions into the bag: the count, its store and the HUD slot.
    void AddPotions(bool heal, int amount);
    // The analytics bucket of a gold amount.
    static std::string GetGoldBucket(int gold);
    // Places the hero, then reads his stats from the progress store; inside a
    // dungeon and while a portal-room return is pending the hero keeps what he
    // holds.
    void Yukle();
    void ApplyRespawnStats();
    void BtnRespawn_OnClick();
    void BtnOyundanCik_OnClick();
    // The respawn point of the current checkpoint area nearest to `reference`.
    engine::Vector3 KonumBelirle(const engine::Vector3& reference) const;

    void BtnHealPotion_OnClick();
    void BtnManaPotion_OnClick();
    void TetikleBuyuluMarketHatirlatma(const std::string& localizedMessageKey);
    void KapatBuyuluMarketHatirlatma();
    void BtnMagicStore_OnClick() { KapatBuyuluMarketHatirlatma(); }
    void KapatUpgradeHatirlatma();
    void KapaGenelMenuButonuYanipSonme();
    void BtnOyVer_OnClick();
    void BtnOyVerCikis_OnClick();
    void InitializePotionCooldownUI();
    engine::Routine SeviyeAtladin();
    engine::Routine CanZatenDolu();
    engine::Routine ManaZatenDolu();
    engine::Routine CanPotuYok();

    // Whether the losses of the current death are still to be taken.
    bool deathLossesPending() const { return deathLossesPending_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool Place();
    void LoadStats();
    void PlaceCompanionsBeside(bool dungeonLayout);
    void UpdateSessionAnalytics();
    void LevelUpWhileExperienceSuffices();
    void LevelUp();
    void Regenerate(float dt);
    void WarnOnce(unsigned bit, const char* text);
    float elapsedSession() const;
    void LogSessionMoment(const char* event);

    void UpdatePotionWarnings(InterfaceRealm* hud);
    void UpdatePotionCooldowns(InterfaceRealm* hud, float dt);
    void UpdateVignette(InterfaceRealm* hud, float dt);
    void UpdateCrossPromo(InterfaceRealm* hud);
    void UpdateExperienceAndLevelLabels(InterfaceRealm* hud);
    void UpdateQuestItemMessage(InterfaceRealm* hud);
    void UpdateUpgradeReminder(InterfaceRealm* hud);
    void UpdateHudValues(InterfaceRealm* hud);
    void UpdateTargetBar(InterfaceRealm* hud);
    void CheckDeath();
    void UpdateDeadBranch();
    void TakeDeathLosses();
    void UpdateRespawnLoader();
    void UpdateStoreReminder(InterfaceRealm* hud);
    void ClearCombatForRespawn();
    void FadeHeartbeat(float dt);
    bool HurtCompanionWithPlayer() const;
    void PlayOn(engine::Object* slot, int clipIndex);
    void SpawnEffect(const engine::Template& effect, engine::Transform& on);

    enum : unsigned {
        kWarnLevelUpSound = 1u,
        kWarnMechanics = 2u,
        kWarnBars = 4u,
        kWarnDeathMenu = 8u,
        kWarnLoader = 16u,
        kWarnAnimator = 32u,
        kWarnGamePanel = 64u,
        kWarnHud = 128u,
    };
    // Switches the colour or scale pulse component (by its type name) on an
    // element, when it has one.
    static void SetPulse(engine::Object* element, const char* pulseType, bool on);

    bool deathLossesPending_ = false;
    unsigned warned_ = 0;
    // The currencies last written to their labels, so an unchanged label costs
    // nothing.
    int shownSkor_ = -1, shownGem_ = -1;
    engine::RoutineHandle bannerRoutine_;
};
