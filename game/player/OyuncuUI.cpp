/*
 * Keeps the hero's numbers in memory and writes gains and spending through to ProgressStore as
 * they happen. Awake decides which copy of the hero survives, and Start links the HUD labels
 * before Yukle places him and reads his saved stats. From then on Update runs a fixed sequence:
 * display work, level-ups, the death check, then either the dead branch or regeneration. olduMu is
 * read after CheckDeath, so a death noted there stops regeneration in the same frame. The HUD, the
 * managers and the action controller are looked up through references that may be empty, and the
 * record keeps working without them.
 */
#include "game/player/OyuncuUI.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/store/Stores.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/StoredValues.h"
#include "game/shell/VyLocalization.h"
#include "game/spells/StatEkraniKontrol.h"

using engine::PlainStore;
using engine::ProgressStore;

// Lists the tunable and starting values and the callable handlers. Running state such as olduMu,
// skillPoint and the potion cooldown timers is left out.
ENGINE_REGISTER(OyuncuUI) {
    t.Field("SkorInt", &OyuncuUI::SkorInt)
        .Field("GemInt", &OyuncuUI::GemInt)
        .Field("healPotMiktari", &OyuncuUI::healPotMiktari)
        .Field("manaPotMiktari", &OyuncuUI::manaPotMiktari)
        .Field("OyuncuLeveli", &OyuncuUI::OyuncuLeveli)
        .Field("TecrubeInt", &OyuncuUI::TecrubeInt)
        .Field("OyuncuAzamiCani", &OyuncuUI::OyuncuAzamiCani)
        .Field("OyuncuAzamiManasi", &OyuncuUI::OyuncuAzamiManasi)
        .Field("OyuncuAzamiStaminasi", &OyuncuUI::OyuncuAzamiStaminasi)
        .Field("OyuncuCani", &OyuncuUI::OyuncuCani)
        .Field("OyuncuManasi", &OyuncuUI::OyuncuManasi)
        .Field("OyuncuStaminasi", &OyuncuUI::OyuncuStaminasi)
        .Field("canYenilemeKatsayisi", &OyuncuUI::canYenilemeKatsayisi)
        .Field("manaYenilemeKatsayisi", &OyuncuUI::manaYenilemeKatsayisi)
        .Field("staminaYenilemeKatsayisi", &OyuncuUI::staminaYenilemeKatsayisi)
        .Field("outOfCombatRegenMultiplier", &OyuncuUI::outOfCombatRegenMultiplier)
        .Field("outOfCombatMaxPercentFallback", &OyuncuUI::outOfCombatMaxPercentFallback)
        .Field("skirmishModdaMi", &OyuncuUI::skirmishModdaMi)
        .Field("seviyeAtlamaSesi", &OyuncuUI::seviyeAtlamaSesi)
        .Field("CheckPointNoktalari_1", &OyuncuUI::CheckPointNoktalari_1)
        .Field("CheckPointNoktalari_2", &OyuncuUI::CheckPointNoktalari_2)
        .Field("CheckPointNoktalari_3", &OyuncuUI::CheckPointNoktalari_3)
        .Field("CheckPointNoktalari_4", &OyuncuUI::CheckPointNoktalari_4)
        .Field("suAnkiCheckPointColliderSirasi", &OyuncuUI::suAnkiCheckPointColliderSirasi)
        .Field("HealPotAudioSourceSlotu", &OyuncuUI::HealPotAudioSourceSlotu)
        .Field("ManaPotAudioSourceSlotu", &OyuncuUI::ManaPotAudioSourceSlotu)
        .Field("HealPotEfekt", &OyuncuUI::HealPotEfekt)
        .Field("ManaPotEfekt", &OyuncuUI::ManaPotEfekt)
        .Field("sfxPotlar", &OyuncuUI::sfxPotlar)
        .Field("useNewTargetHealthBar", &OyuncuUI::useNewTargetHealthBar)
        .Field("magazaSayfasiAdresi", &OyuncuUI::magazaSayfasiAdresi)
        .Field("CrossPromoGosterilsinMi", &OyuncuUI::CrossPromoGosterilsinMi)
        .Field("vignetteStartThreshold", &OyuncuUI::vignetteStartThreshold)
        .Field("vignetteMaxThreshold", &OyuncuUI::vignetteMaxThreshold)
        .Field("vignetteStartAlpha", &OyuncuUI::vignetteStartAlpha)
        .Field("vignetteMaxAlpha", &OyuncuUI::vignetteMaxAlpha)
        .Field("vignetteStartScale", &OyuncuUI::vignetteStartScale)
        .Field("vignetteMaxScale", &OyuncuUI::vignetteMaxScale)
        .Field("vignettePulseMaxScale", &OyuncuUI::vignettePulseMaxScale)
        .Field("vignettePulseSpeed", &OyuncuUI::vignettePulseSpeed)
        .Field("vignetteSmoothSpeed", &OyuncuUI::vignetteSmoothSpeed)
        .Field("heartbeatClip", &OyuncuUI::heartbeatClip)
        .Method("Yukle", &OyuncuUI::Yukle)
        .Method("ApplyRespawnStats", &OyuncuUI::ApplyRespawnStats)
        .Method("AddCoin", &OyuncuUI::AddCoin)
        .Method("AddGem", &OyuncuUI::AddGem)
        .Method("BtnRespawn_OnClick", &OyuncuUI::BtnRespawn_OnClick)
        .Method("BtnOyundanCik_OnClick", &OyuncuUI::BtnOyundanCik_OnClick)
        .Method("BtnHealPotion_OnClick", &OyuncuUI::BtnHealPotion_OnClick)
        .Method("BtnManaPotion_OnClick", &OyuncuUI::BtnManaPotion_OnClick)
        .Method("TetikleBuyuluMarketHatirlatma", &OyuncuUI::TetikleBuyuluMarketHatirlatma)
        .Method("KapatBuyuluMarketHatirlatma", &OyuncuUI::KapatBuyuluMarketHatirlatma)
        .Method("BtnMagicStore_OnClick", &OyuncuUI::BtnMagicStore_OnClick)
        .Method("KapatUpgradeHatirlatma", &OyuncuUI::KapatUpgradeHatirlatma)
        .Method("KapaGenelMenuButonuYanipSonme", &OyuncuUI::KapaGenelMenuButonuYanipSonme)
        .Method("BtnOyVer_OnClick", &OyuncuUI::BtnOyVer_OnClick)
        .Method("BtnOyVerCikis_OnClick", &OyuncuUI::BtnOyVerCikis_OnClick)
        .Method("InitializePotionCooldownUI", &OyuncuUI::InitializePotionCooldownUI);
}

// ---- lifecycle ----

void OyuncuUI::Awake() {
    OyuncuUI* current = Instance.Get();
    if (current && current != this) {
        // The kept hero takes the scene's place: its player says whether this is the tower's wave mode.
        current->skirmishModdaMi = skirmishModdaMi;
        // Destroying the root takes the whole duplicate hero along, not just this component. The
        // return keeps Instance and the hub's oyuncu pointing at the survivor.
        engine::Destroy(transform().root()->gameObject());
        return;
    }
    Instance = this;
    engine::Object* root = transform().root()->gameObject();
    // Applied to the root because this component may sit deeper in the hierarchy.
    root->KeepAcrossScenes();
    if (GameManager* hub = GameManager::Instance.Get()) hub->oyuncu = root;
    // Content may not push the vignette past what still reads as a warning.
    if (vignetteStartAlpha > 0.2f) vignetteStartAlpha = 0.15f;
    // A value over the limit falls back to the header's default, not to the limit: 0.7 becomes
    // 0.55, while 0.6 stays as it is.
    if (vignetteMaxAlpha > 0.6f) vignetteMaxAlpha = 0.55f;
    if (vignetteMaxScale > 3.6f) vignetteMaxScale = 3.5f;
    if (vignettePulseMaxScale > 4.2f) vignettePulseMaxScale = 4.f;
}

void OyuncuUI::Start() {
    // Without a clip no source is created and heartbeatAudioSource stays empty, so its users must
    // test it. Start prepares the loop but does not play it.
    if (heartbeatClip) {
        engine::AudioSource* beat = AddComponent<engine::AudioSource>();
        beat->playOnAwake = false;
        beat->clip = heartbeatClip;
        beat->loop = true;
        beat->volume = 0.5f;
        heartbeatAudioSource = beat;
    }
    const std::string scene = engine::SceneManager::GetActiveScene().name;
    // Just the two realm names are taken over; in another scene sahneAdi keeps the value it had.
    if (scene == "Realm1" || scene == "Realm2") sahneAdi = scene;
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) {
        cachedSeviyeAtladinText = hud->SeviyeAtladinText;
        textSeviyeAtladin = hud->SeviyeAtladinText;
        cachedOyuncuLevelText = hud->OyuncuLevelText;
        cachedTecrubeText = hud->TecrubeText;
    }
    oyuncuMekanikleriUI = GetComponent<OyuncuMekanikleriUI>();
    myTransform = &transform();
    // Has to come before the level is copied below, because LoadStats is what fills OyuncuLeveli
    // from the store.
    Yukle();
    PlainStore::SetInt("OyuncuLeveliYedek", OyuncuLeveli);
    cachedSeviyeLocalized = VyLocalization::Get("Seviye");
    cachedLevelAtladinLocalized = VyLocalization::Get("LevelAtladin");
    InitializePotionCooldownUI();
    // The zero point for elapsedSession(), so the session length leaves out the time before the
    // hero started.
    _sessionStartTime = static_cast<float>(engine::Time::realtimeSinceStartup);
}

void OyuncuUI::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void OyuncuUI::Update() {
    // Fetched once per frame and handed on as it is; it can be null, so the steps that take it
    // have to cope with that.
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    const float dt = engine::Time::deltaTime;
    UpdateSessionAnalytics();
    UpdatePotionWarnings(hud);
    UpdatePotionCooldowns(hud, dt);
    UpdateVignette(hud, dt);
    UpdateCrossPromo(hud);
    UpdateExperienceAndLevelLabels(hud);
    UpdateQuestItemMessage(hud);
    // The level and experience labels have had their turn by now, so a level gained here reaches
    // that step on the next frame.
    LevelUpWhileExperienceSuffices();
    UpdateUpgradeReminder(hud);
    UpdateHudValues(hud);
    UpdateTargetBar(hud);
    CheckDeath();
    if (olduMu) {
        UpdateDeadBranch();
    } else {
        // Runs before Regenerate, which returns early while respawnLoaderPanelAcikMi is set and so
        // sees this frame's state of the loader.
        UpdateRespawnLoader();
        UpdateStoreReminder(hud);
        Regenerate(dt);
    }
}

// ---- currencies ----

void OyuncuUI::AddCoin(int amount) {
    // Zero and negative amounts are ignored, so gold cannot be taken away through this method;
    // SpendCoin does that.
    if (amount <= 0) return;
    SkorInt += amount;
    ProgressStore::SetInt("SkorInt", SkorInt);
}

bool OyuncuUI::SpendCoin(int amount) {
    if (amount <= 0) return true;
    // Tested before the subtraction, so spending cannot push the gold below zero. The exact price
    // is enough: 300 gold pays for 300 and leaves 0.
    if (SkorInt < amount) return false;
    SkorInt -= amount;
    ProgressStore::SetInt("SkorInt", SkorInt);
    return true;
}

void OyuncuUI::AddPotions(bool heal, int amount) {
    // A reference to the member, so the addition, the stored value and the label all use the same
    // counter.
    int& count = heal ? healPotMiktari : manaPotMiktari;
    count += amount;
    ProgressStore::SetInt(heal ? "HealPotMiktari" : "ManaPotMiktari", count);
    // The count is hidden behind the "+" of an empty slot, so both follow the new count.
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    // The count is already saved at this point; without a HUD just the display is skipped.
    if (!hud) return;
    if (engine::Text* t = heal ? hud->HealPotMiktariText.Get() : hud->ManaPotMiktariText.Get())
        t->text = std::to_string(count);
    hud->UpdatePotionIndicators(healPotMiktari, manaPotMiktari);
}

void OyuncuUI::AddGem(int amount) {
    if (amount <= 0) return;
    GemInt += amount;
    ProgressStore::SetInt("GemInt", GemInt);
}

// The same contract as SpendCoin, for gems: the store is written when the price was covered and
// above zero.
bool OyuncuUI::SpendGem(int amount) {
    if (amount <= 0) return true;
    if (GemInt < amount) return false;
    GemInt -= amount;
    ProgressStore::SetInt("GemInt", GemInt);
    return true;
}

std::string OyuncuUI::GetGoldBucket(int gold) {
    // Each lower bound belongs to its own bucket: 499 gives "0-500", 500 gives "500-2000".
    if (gold < 500) return "0-500";
    if (gold < 2000) return "500-2000";
    if (gold < 5000) return "2000-5000";
    if (gold < 10000) return "5000-10000";
    // Tested before the fall-through, which is then left with 10000 to 49999.
    if (gold >= 50000) return "50000+";
    return "10000-50000";
}

// ---- loading ----

void OyuncuUI::Yukle() {
    // When Place() returns false the stored stats are not read, so they cannot replace what the
    // hero currently holds.
    if (Place()) LoadStats();
}

void OyuncuUI::LoadStats() {
    // Kept within what the formulas carry: a stored level past that would overflow the
    // experience formula, a count at the int limit the next reward added to it.
    using stored_values::Clamped;
    using stored_values::kMaxCount;
    // The second argument of GetInt is what a new save begins with: 300 gold here and 10 potions
    // of each kind below, whatever the header's initial values say.
    SkorInt = Clamped("SkorInt", ProgressStore::GetInt("SkorInt", 300), 0, kMaxCount);
    GemInt = Clamped("GemInt", ProgressStore::GetInt("GemInt", 0), 0, kMaxCount);
    TecrubeInt = Clamped("OyuncuTecrubesi", ProgressStore::GetInt("OyuncuTecrubesi", 0), 0, kMaxCount);
    // The floor of 1 matters to levelling: GetNextLevelXP(0) is 0, so a hero at level 0 would
    // level up at once without any experience.
    OyuncuLeveli = Clamped("OyuncuLeveli", ProgressStore::GetInt("OyuncuLeveli", 1), 1, stored_values::kMaxLevel);
    // Loaded with the rest: every level-up stores the count, so a record that did
    // not read it back would overwrite the saved points with its own fresh count
    // at the first level-up.
    skillPoint = Clamped("SkillPoint", ProgressStore::GetInt("SkillPoint", 0), 0, kMaxCount);

    // Reported after clamping, so the analytics carry the values the game will really use.
    AnalyticsManager::SetUserProperty("player_level", std::to_string(OyuncuLeveli));
    AnalyticsManager::SetUserProperty("gold_bucket", GetGoldBucket(SkorInt));
    AnalyticsManager::LogEventWithParams("session_gold_snapshot",
                                         {{"gold_balance", SkorInt}, {"player_level", OyuncuLeveli}});

    healPotMiktari = Clamped("HealPotMiktari", ProgressStore::GetInt("HealPotMiktari", 10), 0, kMaxCount);
    manaPotMiktari = Clamped("ManaPotMiktari", ProgressStore::GetInt("ManaPotMiktari", 10), 0, kMaxCount);
    healthPotAlimSayisi = Clamped("HealthPotAlimSayisi", ProgressStore::GetInt("HealthPotAlimSayisi", 0), 0, kMaxCount);
    manaPotAlimSayisi = Clamped("ManaPotAlimSayisi", ProgressStore::GetInt("ManaPotAlimSayisi", 0), 0, kMaxCount);
    // The labels are written here as well as in AddPotions, since loading sets the counters
    // directly and does not go through it.
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) {
        if (hud->HealPotMiktariText) hud->HealPotMiktariText->text = std::to_string(healPotMiktari);
        if (hud->ManaPotMiktariText) hud->ManaPotMiktariText->text = std::to_string(manaPotMiktari);
        hud->UpdatePotionIndicators(healPotMiktari, manaPotMiktari);
    }

    // Copies for readers of PlainStore, with gold and level each under two keys. They hold the
    // values at load time; AddCoin and SpendCoin write to ProgressStore.
    PlainStore::SetInt("Gold", SkorInt);
    PlainStore::SetInt("PlayerLevel", OyuncuLeveli);
    PlainStore::SetInt("Altin", SkorInt);
    PlainStore::SetInt("OyuncuSeviyesi", OyuncuLeveli);
}

void OyuncuUI::ApplyRespawnStats() {
    GameManager* hub = GameManager::Instance.Get();
    // The fallbacks apply when there is no GameManager: with maxima of 100 the hero returns with
    // 35 health, 15 mana and full stamina.
    float healthShare = hub ? hub->respawnCanOrani : 0.35f;
    float manaShare = hub ? hub->respawnManaOrani : 0.15f;
    OyuncuCani = healthShare * OyuncuAzamiCani;
    OyuncuManasi = manaShare * OyuncuAzamiManasi;
    OyuncuStaminasi = OyuncuAzamiStaminasi;
    if (OyuncuHareket* movement = GetComponent<OyuncuHareket>()) movement->ResetStatusEffects();
}

// ---- levelling ----

void OyuncuUI::LevelUpWhileExperienceSuffices() {
    // Experience for several levels gives several level-ups in the same frame.
    // The last level the formula carries is as far as it goes.
    while (OyuncuLeveli < stored_values::kMaxLevel && TecrubeInt >= GetNextLevelXP(OyuncuLeveli)) LevelUp();
}

// Completes exactly one level; the loop above checks the price and the level cap first. Level 1
// costs 1 * (15 + 80) = 95, so 300 experience leaves 205 at level 2. That level costs 2 * (30 +
// 80) = 220, so the loop stops there.
void OyuncuUI::LevelUp() {
    upgradeHatirlatilsinMi = true;
    // Each level-up restarts the reminder's clock, so it counts from the latest one.
    sayacUpgradeHatirlatma = 0.f;
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (hud) {
        if (engine::Text* reminder = hud->UpgradeHatirlatmaText.Get()) {
            reminder->SetEnabled(true);
            SetPulse(reminder->gameObject(), "XTweenColor", true);
            reminder->text = VyLocalization::Get("UpgradeHatirlatma");
        }
        if (engine::Image* b = hud->SkillSecmeButonuYanipSonme.Get()) SetPulse(b->gameObject(), "XTweenScale", true);
        if (engine::Image* b = hud->GenelMenuButonuYanipSonme.Get()) SetPulse(b->gameObject(), "XTweenScale", true);
    }

    // Must come before the level is raised: the price is that of the level being completed, not of
    // the next one.
    TecrubeInt -= GetNextLevelXP(OyuncuLeveli);
    OyuncuLeveli += 1;
    // Levelling refills the three bars but leaves their maxima unchanged.
    OyuncuCani = OyuncuAzamiCani;
    OyuncuManasi = OyuncuAzamiManasi;
    OyuncuStaminasi = OyuncuAzamiStaminasi;

    engine::AudioSource* voice = nullptr;
    // The sound source is found by position, as the third child of the player. Reordering the
    // children, or removing one, silences the level-up or picks another object's source.
    if (transform().childCount() > 2)
        voice = transform().GetChild(2)->gameObject()->GetComponent<engine::AudioSource>();
    if (voice) {
        voice->clip = nullptr;
        voice->clip = seviyeAtlamaSesi;
        voice->Play();
    } else {
        WarnOnce(kWarnLevelUpSound,
                 "[OyuncuUI] The player's third child has no "
                 "audio source; the level-up is silent.");
    }

    // Tests the level just reached, so going from 4 to 5 raises the flag.
    if (OyuncuLeveli % 5 == 0) oyVerHatirlatilsinMi = true;

    skillPoint += 3;
    talentPoint += 1;
    ProgressStore::SetInt("SkillPoint", skillPoint);
    ProgressStore::SetInt("TalentPoint", talentPoint);
    // The reduced experience is stored along with the new level. If just the level were saved, a
    // reload would bring back the spent experience and count it towards the next level.
    ProgressStore::SetInt("OyuncuTecrubesi", TecrubeInt);
    ProgressStore::SetInt("OyuncuLeveli", OyuncuLeveli);
    PlainStore::SetInt("OyuncuLeveliYedek", OyuncuLeveli);

    // The talent manager keeps the count that counts: it raises its own and
    // copies it back here.
    if (TalentManager* talents = TalentManager::Instance.Get()) talents->AddTalentPoints(1);

    if (hud) {
        hud->SetTalentNotificationActive(true);
        // The HUD holds the stat screen as a plain object, so the component has to be looked up on
        // it, and either may be missing.
        engine::Object* statObject = hud->StatEkraniKontrol.Get();
        StatEkraniKontrol* stats = statObject ? statObject->GetComponent<StatEkraniKontrol>() : nullptr;
        // Asked after the new skill points have been added, and shown just when some stat can be
        // upgraded.
        if (GameManager::Instance && stats && stats->IsAnyStatUpgradeable()) hud->SetStatNotificationTextActive(true);
    }
    if (FeedbackManager* feedback = FeedbackManager::Instance.Get()) feedback->OnLevelUp(OyuncuLeveli);
    AnalyticsManager::LogEventWithParam("player_leveled_up", "level", OyuncuLeveli);
    AnalyticsManager::SetUserProperty("player_level", std::to_string(OyuncuLeveli));
    bannerRoutine_ = StartCoroutine(SeviyeAtladin());
}

// ---- regeneration ----

void OyuncuUI::Regenerate(float dt) {
    // Nothing regenerates during the respawn loader or while the loading panel is up, so waiting
    // there gives no free health, mana or stamina.
    if (respawnLoaderPanelAcikMi) return;
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
        if (engine::Object* loading = hud->LoadingPanel.Get(); loading && loading->activeSelf()) return;

    // Adds first and trims after, so a step past the maximum ends exactly on it. The trim also
    // pulls health down when the maximum has dropped below the current value.
    if (OyuncuCani < OyuncuAzamiCani) OyuncuCani += canYenilemeKatsayisi * dt;
    if (OyuncuCani > OyuncuAzamiCani) OyuncuCani = OyuncuAzamiCani;
    if (OyuncuManasi < OyuncuAzamiManasi) OyuncuManasi += manaYenilemeKatsayisi * dt;
    if (OyuncuManasi > OyuncuAzamiManasi) OyuncuManasi = OyuncuAzamiManasi;

    OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    if (!actions)
        WarnOnce(kWarnMechanics,
                 "[OyuncuUI] The player has no action controller; "
                 "stamina counts him out of combat.");
    // Stamina does not refill while blokIdleDami is set. Without an action controller the hero
    // counts as not blocking.
    if (OyuncuStaminasi < OyuncuAzamiStaminasi && !(actions && actions->blokIdleDami)) {
        // With a current enemy the plain rate applies, 1 per second by default. Without one the
        // larger of two rates wins: 1 * 3 = 3 or 100 * 0.05 = 5, so 5 per second. With these
        // defaults the percentage takes over once the maximum exceeds 60.
        float rate = actions && actions->suAnkiDusman ? staminaYenilemeKatsayisi
                                                      : std::max(staminaYenilemeKatsayisi * outOfCombatRegenMultiplier,
                                                                 OyuncuAzamiStaminasi * outOfCombatMaxPercentFallback);
        OyuncuStaminasi += rate * dt;
    }
    if (OyuncuStaminasi > OyuncuAzamiStaminasi) {
        OyuncuStaminasi = OyuncuAzamiStaminasi;
    } else if (OyuncuStaminasi < 0.f) {
        // Falling below zero breaks the block, while exactly 0 does not. Clearing blokIdleDami
        // also lets the refill above resume on the next frame.
        OyuncuStaminasi = 0.f;
        if (actions) actions->blokIdleDami = actions->bloklasinMi = false;
    }
}

// ---- session analytics ----

float OyuncuUI::elapsedSession() const {
    return static_cast<float>(engine::Time::realtimeSinceStartup) - _sessionStartTime;
}

void OyuncuUI::LogSessionMoment(const char* event) {
    // The cast cuts off the fraction, so 59.9 seconds are logged as 59.
    AnalyticsManager::LogEventWithParams(
        event, {{"player_level", OyuncuLeveli}, {"session_seconds", static_cast<int>(elapsedSession())}});
}

void OyuncuUI::UpdateSessionAnalytics() {
    // The buckets are sent in ascending order, so the 10-minute flag means that all four are done
    // and the table need not be built again.
    if (_hasLoggedSession10m) return;
    const float elapsed = elapsedSession();
    struct Bucket {
        float at;
        // A pointer to member lets the table name a flag that is then read and set on this object.
        bool OyuncuUI::*sent;
        const char* name;
    } const buckets[] = {{30.f, &OyuncuUI::_hasLoggedSession30s, "30s"},
                         {60.f, &OyuncuUI::_hasLoggedSession1m, "1m"},
                         {300.f, &OyuncuUI::_hasLoggedSession5m, "5m"},
                         {600.f, &OyuncuUI::_hasLoggedSession10m, "10m"}};
    // The table must stay sorted by time, because the loop stops at the first unsent bucket. If 70
    // seconds have passed with nothing sent, one frame logs "30s", the next "1m", and the third
    // finds 300 not yet reached.
    for (const Bucket& b : buckets) {
        if (this->*b.sent) continue;
        if (elapsed >= b.at) {
            this->*b.sent = true;
            AnalyticsManager::LogEventWithParam("session_duration_bucket", "bucket", std::string(b.name));
        }
        return;  // at most one a frame, in order
    }
}

void OyuncuUI::WarnOnce(unsigned bit, const char* text) {
    // Each kind of warning owns one bit of warned_, so a problem met every frame is logged once
    // per component and does not hide the other kinds. A new kind needs its own power of two.
    if (warned_ & bit) return;
    warned_ |= bit;
    engine::Log::Warning(text);
}
