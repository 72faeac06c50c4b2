#include "game/spells/SkillBuyuEfektiKontrol.h"

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"

using SB = SkillBuyuEfektiKontrol;

ENGINE_REGISTER(SkillBuyuEfektiKontrol) {
    t.Field("OzelSaldiri_1_Sesleri", &SB::OzelSaldiri_1_Sesleri)
        .Field("OzelSaldiri_2_Sesleri", &SB::OzelSaldiri_2_Sesleri)
        .Field("OzelSaldiri_3_Sesleri", &SB::OzelSaldiri_3_Sesleri)
        .Field("OzelSaldiri_4_Sesleri", &SB::OzelSaldiri_4_Sesleri)
        .Field("OzelSaldiri_5_Sesleri", &SB::OzelSaldiri_5_Sesleri)
        .Field("OzelSaldiri_6_Sesleri", &SB::OzelSaldiri_6_Sesleri)
        .Field("OzelSaldiri_7_Sesleri", &SB::OzelSaldiri_7_Sesleri)
        .Field("OzelSaldiri_8_Sesleri", &SB::OzelSaldiri_8_Sesleri)
        .Field("OzelSaldiri_9_Sesleri", &SB::OzelSaldiri_9_Sesleri)
        .Field("listSkillEnchant", &SB::listSkillEnchant)
        .Field("iceShatterEffectTemplate", &SB::iceShatterEffectTemplate)
        .Method("DeactivateThunderStormEffect", &SB::DeactivateThunderStormEffect);
}

namespace {
// Spell indexes of the book's tables.
enum : int { kThunderStorm = 1, kFireFissure = 2, kIceArrow = 3, kMeteor = 4, kFirePhoenix = 5 };
}  // namespace

void SB::Awake() {
    myTransform = &transform();
    oyuncuMekanikleriUI = GetComponent<OyuncuMekanikleriUI>();
    oyuncuUI = GetComponent<OyuncuUI>();
    Book();
    _mainCamera = engine::Runtime::Get().FindWithTag("MainCamera");
}

void SB::OnEnable() {
    SkillEvents::AddListener(this, [this](const SkillEventData& data) { HandleSkillEffectSpawn(data); });
}

void SB::OnDisable() { SkillEvents::RemoveListener(this); }

SkillSecmeEkraniKontrol* SB::Book() {
    // The hub learns of the book once the scene is up; until then the book's own instance serves.
    if (!skillSecmeEkraniKontrol)
        if (GameManager* hub = GameManager::Instance.Get()) skillSecmeEkraniKontrol = hub->skillSecmeEkraniKontrol;
    if (!skillSecmeEkraniKontrol) skillSecmeEkraniKontrol = SkillSecmeEkraniKontrol::Instance;
    return skillSecmeEkraniKontrol.Get();
}

void SB::HandleSkillEffectSpawn(const SkillEventData& data) {
    const std::string& n = data.skillName;
    if (n == "Healing")
        SpawnHealingEffect(data);
    else if (n == "ThunderStorm")
        SpawnThunderStormEffect(data);
    else if (n == "FireFissure")
        SpawnFireFissureEffect(data);
    else if (n == "IceArrow")
        SpawnIceArrowEffect(data);
    else if (n == "Meteor")
        SpawnMeteorEffect(data);
    else if (n == "FirePhoenix")
        SpawnFirePhoenixEffect(data);
    else if (n == "FlameSprint")
        SpawnFlameSprintEffect(data);
}

bool SB::ChargeMana(int spellIndex, const char* spell) {
    SkillSecmeEkraniKontrol* book = Book();
    OyuncuUI* stats = oyuncuUI.Get();
    if (!book || !stats) {
        engine::Log::Error(std::string("[SkillBuyuEfektiKontrol] ") + spell +
                           ": no spell book or stats record; the effect stops here.");
        return false;
    }
    stats->OyuncuManasi -= book->ManaCost(spellIndex);
    return true;
}

engine::Routine SB::LiveFor(bool SB::*flag, float seconds) {
    this->*flag = true;
    co_await engine::WaitForSeconds(seconds);
    this->*flag = false;
}

engine::Routine SB::ThunderStormPhases() {
    efekt_2_KontrolCalisiyorMu = true;
    efektOzelSaldiri_2_1_OlustuMu = true;
    co_await engine::WaitForSeconds(1.5f);
    efektOzelSaldiri_2_1_OlustuMu = false;
    // The lingering phase lasts until the action controller ends the storm or the hero dies.
    efektOzelSaldiri_2_2_OlustuMu = true;
    efekt_2_KontrolCalisiyorMu = false;
}

void SB::SpawnHealingEffect(const SkillEventData&) {
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get()) actions->healCdDemi = true;
    StopCoroutine(healLive_);
    healLive_ = StartCoroutine(LiveFor(&SB::efektOzelSaldiri_1_OlustuMu, 1.5f));
}

void SB::SpawnThunderStormEffect(const SkillEventData&) {
    if (!ChargeMana(kThunderStorm, "ThunderStorm")) return;
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get(); actions && actions->cdPerdeleri.size() > 1)
        if (engine::Image* overlay = actions->cdPerdeleri[1].Get(); overlay && !overlay->gameObject()->activeSelf()) {
            overlay->SetFillAmount(1.f);
            overlay->gameObject()->SetActive(true);
        }
    StopCoroutine(stormPhases_);
    efektOzelSaldiri_2_2_OlustuMu = false;
    stormPhases_ = StartCoroutine(ThunderStormPhases());
}

void SB::SpawnFireFissureEffect(const SkillEventData&) {
    if (!ChargeMana(kFireFissure, "FireFissure")) return;
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get()) actions->fireFissureCdDemi = true;
    StopCoroutine(fissureLive_);
    fissureLive_ = StartCoroutine(LiveFor(&SB::efektOzelSaldiri_3_OlustuMu, 3.f));
}

void SB::SpawnIceArrowEffect(const SkillEventData&) {
    OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    // A second record of the same cast finds the cooldown already running and charges nothing.
    if (!(actions && actions->buzOkuCdDemi) && !ChargeMana(kIceArrow, "IceArrow")) return;
    if (actions) actions->buzOkuCdDemi = true;
}

void SB::SpawnMeteorEffect(const SkillEventData&) {
    if (!ChargeMana(kMeteor, "Meteor")) return;
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get()) actions->meteorCdDemi = true;
}

void SB::SpawnFirePhoenixEffect(const SkillEventData&) {
    if (!ChargeMana(kFirePhoenix, "FirePhoenix")) return;
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get()) actions->firePhoenixCdDemi = true;
}

// The sprint's stamina is paid by its button; its trail piece is placed by the sprint's effect.
void SB::SpawnFlameSprintEffect(const SkillEventData&) {}

void SB::DeactivateThunderStormEffect() {
    for (engine::Ref<engine::Object>* effect :
         {&pooledThunderStormEffect, &pooledThunderStormEffect2, &pooledThunderStormAuraEffect})
        if (engine::Object* o = effect->Get(); o && o->activeSelf()) o->SetActive(false);
}
