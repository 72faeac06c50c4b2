// Death, respawn and the placement of the hero at load.
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/store/Stores.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/combat/AdaptiveDifficultyManager.h"
#include "game/combat/BuyuluKuleSpawner.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/StoredValues.h"
#include "game/shell/VyLocalization.h"
#include "game/spells/SkillBuyuEfektiKontrol.h"
#include "game/world/Yoldas.h"

using engine::PlainStore;
using engine::ProgressStore;
using engine::Vector3;

namespace {
// Where a hero without a saved position stands in each realm.
const Vector3 kRealm1Default{-821.f, 16.f, 816.f};
const Vector3 kRealm2Default{-549.74f, 23.751f, 223.45f};
// Where a hero is put back when no checkpoint point serves.
const Vector3 kRealm1Fallback{-816.f, 17.f, 813.f};
const Vector3 kOtherFallback{-549.74f, 23.751f, 223.45f};

const Vector3 kShown{0.f, 0.f, 0.f};
const Vector3 kHidden{0.f, 4000.f, 0.f};

// A stored point that is not finite or lies outside the world gives the realm's spawn point.
Vector3 SavedPosition(const char* suffix, const Vector3& fallback) {
    std::string s = suffix;
    return stored_values::PlainPosition("OyuncuKonumuX" + s, "OyuncuKonumuY" + s, "OyuncuKonumuZ" + s, fallback);
}

void Show(engine::Object* panel) {
    if (!panel) return;
    panel->SetActive(true);
    panel->transform().SetLocalPosition(kShown);
}

void Hide(engine::Object* panel) {
    if (!panel) return;
    panel->SetActive(false);
    panel->transform().SetLocalPosition(kHidden);
}

// A share of an amount, formed in single precision and rounded to the nearest
// integer with halves to the even neighbour (the default rounding mode).
int Share(float ratio, int amount) {
    const float product = ratio * static_cast<float>(amount);
    return static_cast<int>(std::nearbyint(product));
}

// Calls a method the target's type registers, when it does: the neighbours grow
// their operations over time, and a missing one only skips that step.
void CallIfRegistered(engine::Component* target, const char* method) {
    if (!target) return;
    const engine::TypeInfo* type = engine::TypeRegistry::Find(target->TypeName());
    if (type && type->FindMethod(method)) engine::TypeRegistry::Call(*target, method);
}

}  // namespace

// ---- death ----

void OyuncuUI::CheckDeath() {
    if (OyuncuCani > 0.f) return;
    OyuncuCani = 0.f;
    if (olduMu) return;
    olduMu = true;
    deathLossesPending_ = true;
    if (OyuncuHareket* movement = GetComponent<OyuncuHareket>()) movement->ResetStatusEffects();
    if (!_hasLoggedFirstDeath) {
        _hasLoggedFirstDeath = true;
        LogSessionMoment("first_death");
    }
}

void OyuncuUI::UpdateDeadBranch() {
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get()) {
        actions->suAnkiDusman.Reset();
        // The storm's cooldown keeps counting, out of sight while the hero is dead.
        if (actions->cdPerdeleri.size() > 1)
            if (engine::Image* overlay = actions->cdPerdeleri[1].Get()) overlay->gameObject()->SetActive(false);
        if (actions->cdler.size() > 1)
            if (engine::Text* seconds = actions->cdler[1].Get()) seconds->gameObject()->SetActive(false);
        actions->oyuncuKavgadaMi = false;
        // Nothing of the storm strikes while the hero is dead.
        if (SkillBuyuEfektiKontrol* effects = actions->GetComponent<SkillBuyuEfektiKontrol>())
            effects->efektOzelSaldiri_2_2_OlustuMu = false;
    }
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (!hud) {
        WarnOnce(kWarnHud, "[OyuncuUI] No HUD hub: the death menu cannot show.");
        TakeDeathLosses();
        return;
    }
    if (engine::Object* menu = hud->OlunceCikanMenu.Get()) {
        if (menu->transform().localPosition() != kShown || !menu->activeSelf()) Show(menu);
    } else {
        WarnOnce(kWarnDeathMenu,
                 "[OyuncuUI] The HUD has no death menu (OlunceCikanMenu); the hero "
                 "cannot respawn by button.");
    }
    engine::Object* gamePanel = hud->GamePanel.Get();
    if (gamePanel) {
        // Hidden by us on an earlier dead frame, or by a full-screen menu: the
        // losses wait for it.
        if (gamePanel->transform().localPosition() == kHidden) return;
        Hide(gamePanel);
    } else {
        WarnOnce(kWarnGamePanel,
                 "[OyuncuUI] The HUD has no GamePanel; the death "
                 "losses are taken at once.");
    }
    TakeDeathLosses();
}

// The losses of one death, taken once whatever the panels do: a menu that hides
// and shows the game panel again while the hero lies dead must not take them a
// second time.
void OyuncuUI::TakeDeathLosses() {
    if (!deathLossesPending_) return;
    deathLossesPending_ = false;
    GameManager* hub = GameManager::Instance.Get();
    const float goldRatio = hub ? hub->olumAltinKayipOrani : 0.05f;
    const float xpRatio = hub ? hub->olumTecrubeKayipOrani : 0.1f;
    kaybedilenAltin = Share(goldRatio, SkorInt);
    kaybedilenTecrube = Share(xpRatio, TecrubeInt);
    SkorInt = std::max(0, SkorInt - kaybedilenAltin);
    TecrubeInt = std::max(0, TecrubeInt - kaybedilenTecrube);
    ProgressStore::SetInt("SkorInt", SkorInt);
    ProgressStore::SetInt("OyuncuTecrubesi", TecrubeInt);
    PlainStore::SetInt("Gold", SkorInt);
    PlainStore::SetInt("Altin", SkorInt);

    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) {
        if (engine::Text* t = hud->KaybedilenAltinText.Get()) {
            t->gameObject()->SetActive(true);
            t->SetEnabled(true);
            t->text = VyLocalization::Get("KaybedilenAltin") + " : " + engine::Format::Thousands(kaybedilenAltin);
        }
        if (engine::Text* t = hud->KaybedilenTecrubeText.Get()) {
            t->gameObject()->SetActive(true);
            t->SetEnabled(true);
            t->text = VyLocalization::Get("KaybedilenTecrube") + " : " + engine::Format::Thousands(kaybedilenTecrube);
        }
    }
    if (AdaptiveDifficultyManager* difficulty = AdaptiveDifficultyManager::Instance.Get()) difficulty->OnPlayerDeath();
}

// ---- respawn ----

void OyuncuUI::ClearCombatForRespawn() {
    OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    if (!actions) return;
    actions->ClearAttackers();
    actions->ResetAttackFlags();
    // The next death plays its pose again.
    actions->yereYigildiMi = false;
    actions->olmeSayaci = 0.f;
    for (auto& slot : actions->yoldaslar)
        if (Yoldas* companion = slot.Get(); companion && companion->oyuncuylaBirlikteMi)
            CallIfRegistered(companion, "ClearAttackers");
}

void OyuncuUI::BtnRespawn_OnClick() {
    AnalyticsManager::LogEventWithParams("player_respawned",
                                         {{"player_level", OyuncuLeveli}, {"player_gold", SkorInt}});
    // Pressed while a menu still hid the game panel: this death's losses have not
    // been taken yet.
    TakeDeathLosses();
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    EndlessDungeonManager* endless = EndlessDungeonManager::Instance.Get();
    const bool endlessRun =
        engine::SceneManager::GetActiveScene().name == "EndlessDungeon" || (endless && endless->isEndlessRunActive);
    if (endlessRun) {
        engine::Time::timeScale = 1.f;
        if (hud) {
            Hide(hud->OlunceCikanMenu.Get());
            Hide(hud->RespawnLoaderPanel.Get());
        }
        if (endless) endless->EndEndlessRun(false);
        ClearCombatForRespawn();
        olduMu = false;
        ApplyRespawnStats();
        PlainStore::SetInt("ReturnToPortalRoom", 1);
        PlainStore::SetInt("ApplyRespawnStatsOnLoad", 1);
        PlainStore::Save();
        if (GameManager* hub = GameManager::Instance.Get())
            hub->ChangeScene("Realm1", "PORTAL_ROOM");
        else
            engine::SceneManager::LoadScene("Realm1");
        return;
    }

    randomRespawnSuresi = engine::Random::Range(2.f, 3.f);
    respawnLoaderPanelAcikMi = true;
    sayacRespawnLoaderPanel = 0.f;
    engine::Object* loader = hud ? hud->RespawnLoaderPanel.Get() : nullptr;
    if (loader)
        loader->SetActive(true);
    else
        WarnOnce(kWarnLoader,
                 "[OyuncuUI] The HUD has no RespawnLoaderPanel; the "
                 "respawn waits without it.");
    engine::Time::timeScale = 0.f;
    engine::Animator* anim = oyuncuMekanikleriUI ? oyuncuMekanikleriUI->animatorOyuncu.Get() : nullptr;
    if (!anim) anim = GetComponent<engine::Animator>();
    if (anim) {
        anim->speed = 1.f;
        anim->SetTrigger("triggerToIdle");
    } else {
        WarnOnce(kWarnAnimator,
                 "[OyuncuUI] The player has no animation state "
                 "machine; the respawn skips the idle pose.");
    }
    Show(loader);
    if (hud) Hide(hud->OlunceCikanMenu.Get());
    ClearCombatForRespawn();
    olduMu = false;
    ApplyRespawnStats();
    Yukle();
    if (engine::SceneManager::GetActiveScene().buildIndex == 4)
        if (auto* tower = engine::Runtime::Get().FindObjectOfType<BuyuluKuleSpawner>())
            CallIfRegistered(tower, "DusmanlariOlustur");
}

void OyuncuUI::BtnOyundanCik_OnClick() { engine::SceneManager::LoadScene("MainMenu"); }

void OyuncuUI::UpdateRespawnLoader() {
    if (!respawnLoaderPanelAcikMi) return;
    const float udt = engine::Time::unscaledDeltaTime;
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    engine::Object* loader = hud ? hud->RespawnLoaderPanel.Get() : nullptr;
    engine::Image* fill = nullptr;
    if (loader && loader->transform().childCount() > 2) {
        engine::Transform* box = loader->transform().GetChild(2);
        if (box->childCount() > 2) fill = box->GetChild(2)->gameObject()->GetComponent<engine::Image>();
    }
    if (fill && randomRespawnSuresi > 0.f) fill->SetFillAmount(fill->fillAmount() + udt / randomRespawnSuresi);
    sayacRespawnLoaderPanel += udt;
    if (sayacRespawnLoaderPanel <= randomRespawnSuresi) return;
    respawnLoaderPanelAcikMi = false;
    sayacRespawnLoaderPanel = 0.f;
    engine::Time::timeScale = 1.f;
    if (hud) {
        Show(hud->GamePanel.Get());
        Hide(loader);
        Hide(hud->OlunceCikanMenu.Get());
    }
    if (fill) fill->SetFillAmount(0.f);
    if (OyuncuHareket* movement = GetComponent<OyuncuHareket>()) movement->ResetStatusEffects();
}

// ---- placement ----

// Puts the hero where the scene wants him. False when he stays as he is and
// keeps what he holds: inside a dungeon, and while the gameplay hub is about to
// put him in the portal-keeper room.
bool OyuncuUI::Place() {
    sahneAdi = engine::SceneManager::GetActiveScene().name;
    if (skirmishModdaMi) return true;
    DungeonStateManager* dungeons = DungeonStateManager::Instance.Get();
    if (dungeons && dungeons->IsInDungeon) {
        if (PlainStore::HasKey("DungeonCurrentStartX")) {
            const Vector3 start{PlainStore::GetFloat("DungeonCurrentStartX"),
                                PlainStore::GetFloat("DungeonCurrentStartY", 0.f),
                                PlainStore::GetFloat("DungeonCurrentStartZ", 0.f)};
            // A bad stored start leaves him where the dungeon put him.
            if (stored_values::IsInWorld(start))
                transform().SetPosition(start);
            else
                engine::Log::Warning("[OyuncuUI] The stored dungeon start is outside the world; the hero stays put.");
        }
        PlaceCompanionsBeside(true);
        return false;
    }
    if (PlainStore::GetInt("ReturnToPortalRoom", 0) == 1) return false;

    if (sahneAdi == "Realm1")
        suAnkiCheckPointColliderSirasi = PlainStore::GetInt("CheckPointColliderSirasi", 0);
    else if (sahneAdi == "Realm2")
        suAnkiCheckPointColliderSirasi = PlainStore::GetInt("CheckPointColliderSirasi_2", 0);

    if (suAnkiCheckPointColliderSirasi != 0) {
        Vector3 reference =
            olduMu ? transform().position()
                   : (sahneAdi == "Realm1" ? SavedPosition("", kRealm1Default) : SavedPosition("_2", kRealm2Default));
        transform().SetPosition(KonumBelirle(reference));
    } else if (sahneAdi == "Realm1") {
        transform().SetPosition(SavedPosition("", kRealm1Default));
    } else if (sahneAdi == "Realm2") {
        transform().SetPosition(SavedPosition("_2", kRealm2Default));
    }
    PlaceCompanionsBeside(false);
    return true;
}

void OyuncuUI::PlaceCompanionsBeside(bool dungeonLayout) {
    OyuncuMekanikleriUI* actions =
        oyuncuMekanikleriUI ? oyuncuMekanikleriUI.Get() : GetComponent<OyuncuMekanikleriUI>();
    if (!actions) return;
    const Vector3 hero = transform().position();
    for (auto& slot : actions->yoldaslar) {
        Yoldas* companion = slot.Get();
        if (!companion || !companion->oyuncuylaBirlikteMi) continue;
        const int id = companion->yoldasID;
        Vector3 offset =
            dungeonLayout ? Vector3(id % 2 == 1 ? 2.f : -2.f, 0.f, id >= 3 ? 2.f : 0.f) : Yoldas::SlotOffset(id);
        if (!dungeonLayout && offset == Vector3(0.f)) continue;
        companion->MoveTo(hero + offset);
    }
}

Vector3 OyuncuUI::KonumBelirle(const Vector3& reference) const {
    const bool realm1 = sahneAdi == "Realm1";
    const Vector3& fallback = realm1 ? kRealm1Fallback : kOtherFallback;
    const int area = realm1 ? suAnkiCheckPointColliderSirasi : PlainStore::GetInt("CheckPointColliderSirasi_2", 0);
    const std::vector<Vector3>* points = nullptr;
    switch (area) {
        case 1:
            points = &CheckPointNoktalari_1;
            break;
        case 2:
            points = &CheckPointNoktalari_2;
            break;
        case 3:
            points = &CheckPointNoktalari_3;
            break;
        case 4:
            points = &CheckPointNoktalari_4;
            break;
        default:
            return fallback;
    }
    float best = 10000.f;
    const Vector3* chosen = nullptr;
    for (const Vector3& p : *points) {
        const float d = engine::Vec3::Distance(p, reference);
        if (d < best) {
            best = d;
            chosen = &p;
        }
    }
    // No point within reach (or none at all): the realm's fallback point, never
    // the world origin, where no realm has ground.
    return chosen ? *chosen : fallback;
}
