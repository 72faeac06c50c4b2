/*
 * Turns skill events into spell effects around the hero. The event's name picks a spawner, which
 * places the effect, charges mana for the spells that cost it here, and raises the flags for the
 * running effect and its cooldown. Most spells keep one instance, created at the first cast and
 * reset for later ones, so a new cast takes over the last one's effect. Coroutines time the later
 * phases, and the frame update keeps the thunderstorm's parts at the hero. Where an old coroutine
 * could spoil a new cast, its handle is stopped.
 */
#include "game/spells/SkillBuyuEfektiKontrol.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/player/KameraEfekti.h"
#include "game/player/Ok.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/player/VornKamera.h"
#include "game/shell/GameManager.h"
#include "game/spells/MysticProjectileScript.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"

using engine::Log;
using engine::Quaternion;
using engine::Vector3;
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
// Templates by their index in `listSkillEnchant`.
enum : size_t {
    // These numbers must match the order of the configured list. A list too short for an index
    // makes Effect return null: with eight entries, index 8 is out of range and the thunderstorm
    // shows no aura.
    kStrike = 0,
    kOrbs = 1,
    kFissure = 2,
    kIceArrowFx = 3,
    kHealAura = 4,
    kMeteorShower = 5,
    kPhoenix = 6,
    kSprintMark = 7,
    kStormAura = 8
};

const Quaternion kIdentity(1.f, 0.f, 0.f, 0.f);
const Vector3 kStrikeOffset(0.f, 1.137f, 0.f);
const Vector3 kOrbsOffset(0.f, 1.8f, 0.f);
constexpr int kIgnoreRaycastLayer = 2;

// False for an instance that was never created, has been destroyed or is switched off, so callers
// may dereference the reference after a true result.
bool On(const engine::Ref<engine::Object>& r) {
    const engine::Object* o = r.Get();
    return o && o->activeSelf();
}

// Going through the inactive state makes code that runs on enabling run again, even if the object
// was still active from the last cast.
void Restart(engine::Object& o) {
    o.SetActive(false);
    o.SetActive(true);
}

void SetEmission(engine::Object& o, bool on) {
    // Reaches active children only, so the object has to be switched on before its emission can be
    // changed here. Particles already in the air live out their time.
    for (engine::ParticleSystem* ps : o.GetComponentsInChildren<engine::ParticleSystem>(false))
        ps->emission.enabled = on;
}

// A zero vector has no facing, so it gives the identity rotation instead of going into
// LookRotation.
Quaternion Look(const Vector3& direction) {
    return engine::Vec3::SqrMagnitude(direction) > 0.f ? engine::Quat::LookRotation(direction, engine::Vec3::up)
                                                       : kIdentity;
}

// The threshold avoids a division by a vanishing length; callers can test the result against zero.
Vector3 NormalizedOrZero(const Vector3& v) {
    const float len = engine::Vec3::Magnitude(v);
    return len < 1e-5f ? Vector3(0.f) : v / len;
}
}  // namespace

// Looks up the neighbours once. The book and the camera may not be there yet, so Book and
// ShakeCamera look again whenever their reference is empty.
void SB::Awake() {
    myTransform = &transform();
    oyuncuMekanikleriUI = GetComponent<OyuncuMekanikleriUI>();
    oyuncuUI = GetComponent<OyuncuUI>();
    Book();
    _mainCamera = engine::Runtime::Get().FindWithTag("MainCamera");
}

// The listener is registered under this component's address and captures it, so it must be removed
// again under the same key in OnDisable; while disabled, the component does not react to casts.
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

// Names are compared exactly, including case, and an unknown name does nothing. A new spell needs
// its branch here as well as its spawner.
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

// Only subtracts the cost; whether the hero can afford the spell is not tested here. The spawners
// call it after the effect has been placed and return on false, so a missing book or stats record
// leaves the cooldown flag unset.
bool SB::ChargeMana(int spellIndex, const char* spell) {
    SkillSecmeEkraniKontrol* book = Book();
    OyuncuUI* stats = oyuncuUI.Get();
    if (!book || !stats) {
        Log::Error(std::string("[SkillBuyuEfektiKontrol] ") + spell +
                   ": no spell book or stats record; the effect stops here.");
        return false;
    }
    stats->OyuncuManasi -= book->ManaCost(spellIndex);
    return true;
}

// Gives null for an index past the list and for an empty entry alike, so callers need one test.
// The pointer leads into the list and must not be kept across a change of it.
const engine::Template* SB::Effect(size_t index) const {
    return index < listSkillEnchant.size() && listSkillEnchant[index].valid() ? &listSkillEnchant[index] : nullptr;
}

// ---- shared mechanics ----

void SB::PlaySkillSound(int skillSlotIndex, const std::vector<engine::AudioClipPtr>& soundClips, int clipIndex) {
    // An index outside the list plays nothing, so a spell without configured clips is silent.
    if (clipIndex >= 0 && static_cast<size_t>(clipIndex) < soundClips.size())
        PlaySkillSoundSimple(soundClips[static_cast<size_t>(clipIndex)], skillSlotIndex);
}

// Picks one of three shared channels: the preferred one if idle, else the first idle one, else
// channel 0, whose current sound is cut off. With slot 1 preferred and channels 0 and 1 busy, the
// clip goes to channel 2. A preferred slot of -1 matches no channel and goes straight to the
// search.
void SB::PlaySkillSoundSimple(const engine::AudioClipPtr& clip, int preferredSlot) {
    if (!clip) return;
    GameManager* hub = GameManager::Instance.Get();
    if (!hub) return;
    engine::AudioSource* channels[3] = {};
    const engine::Ref<engine::Object>* slots[3] = {&hub->SkillAudioSourceSlotu_1, &hub->SkillAudioSourceSlotu_2,
                                                   &hub->SkillAudioSourceSlotu_3};
    // A slot without an object or an audio source stays null and is passed over below.
    for (int i = 0; i < 3; ++i)
        if (engine::Object* o = slots[i]->Get()) channels[i] = o->GetComponent<engine::AudioSource>();
    engine::AudioSource* chosen = nullptr;
    if (preferredSlot >= 0 && preferredSlot <= 2 && channels[preferredSlot] && !channels[preferredSlot]->isPlaying())
        chosen = channels[preferredSlot];
    for (int i = 0; i < 3 && !chosen; ++i)
        if (channels[i] && !channels[i]->isPlaying()) chosen = channels[i];
    if (!chosen) chosen = channels[0];
    if (!chosen) return;
    chosen->clip = clip;
    chosen->Play();
}

// Triggers two separate shakes: the call with the force, and a flag on the main camera's own
// component. The camera is searched again if it was missing or has been destroyed.
void SB::ShakeCamera(const Vector3& force) {
    KameraEfekti::Sars(force);
    if (!_mainCamera) _mainCamera = engine::Runtime::Get().FindWithTag("MainCamera");
    if (engine::Object* cam = _mainCamera.Get())
        if (VornKamera* shake = cam->GetComponent<VornKamera>()) shake->kameraSarsilsinMi = true;
}

// Casts straight down against every layer but number 2, since 1 << 2 is the bit taken out of the
// mask, and ignores triggers. On a miss, point and tilt stay untouched, so callers preset them
// with their fallback.
bool SB::Ground(const Vector3& from, float length, Vector3& point, Quaternion& tilt) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(from, engine::Vec3::down, hit, length, ~(1 << kIgnoreRaycastLayer),
                                  engine::QueryTriggerInteraction::Ignore))
        return false;
    point = hit.point;
    tilt = engine::Quat::FromToRotation(engine::Vec3::up, hit.normal);
    return true;
}

// ---- healing ----

void SB::SpawnHealingEffect(const SkillEventData& data) {
    PlaySkillSound(data.skillSlotIndex, OzelSaldiri_1_Sesleri, 0);
    engine::Object* aura = pooledHealEffect.Get();
    if (!aura) {
        const engine::Template* t = Effect(kHealAura);
        if (!t) {
            Log::Error("[SkillBuyuEfektiKontrol] Healing: the heal aura template is missing.");
            return;
        }
        aura = engine::Instantiate(*t, data.playerPosition, kIdentity);
        if (!aura) return;
        // Rotation and world scale are read before the aura gets its parent; afterwards the world
        // scale would include the hero's.
        healTemplateLocalRotation_ = aura->transform().localRotation();
        healTemplateScale_ = aura->transform().lossyScale();
        aura->transform().SetParent(myTransform, false);
        pooledHealEffect = aura;
        Log::Info("[SkillBuyuEfektiKontrol] Heal efekti ilk kez oluşturuldu (Object Pool)");
    } else {
        // Switched off here and on again at the end, so the effect restarts even if the last heal
        // is still showing.
        aura->SetActive(false);
        Log::Info("[SkillBuyuEfektiKontrol] Heal efekti tekrar kullanıldı (Object Pool)");
    }
    aura->transform().SetLocalPosition(Vector3(0.f));
    aura->transform().SetLocalRotation(healTemplateLocalRotation_);
    // The aura keeps the template's size in the world whatever the hero's scale.
    const Vector3 parent = myTransform->lossyScale();
    // Dividing by the parent's scale cancels it: a template size of 2 under a hero scaled 0.5 gets
    // a local scale of 4, which is 2 in the world. A zero parent axis is treated as 1 to avoid
    // dividing by zero.
    auto axis = [](float s, float p) { return s / (p == 0.f ? 1.f : p); };
    aura->transform().SetLocalScale(Vector3(axis(healTemplateScale_.x, parent.x), axis(healTemplateScale_.y, parent.y),
                                            axis(healTemplateScale_.z, parent.z)));
    aura->SetActive(true);
    StartCoroutine(Efekt_1_Kontrol());
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get()) actions->healCdDemi = true;
}

// A second heal while the first waits starts another; the first to finish clears the flag.
engine::Routine SB::Efekt_1_Kontrol() {
    efektOzelSaldiri_1_OlustuMu = true;
    co_await engine::WaitForSeconds(1.5f);
    efektOzelSaldiri_1_OlustuMu = false;
}

// ---- thunderstorm ----

void SB::SpawnThunderStormEffect(const SkillEventData& data) {
    // The shake waits half a second in its own coroutine, so it does not hold up the strike.
    StartCoroutine(SarsKamera());
    const Vector3 at = data.playerPosition + kStrikeOffset;
    if (engine::Object* strike = pooledThunderStormEffect.Get()) {
        strike->transform().SetPosition(at);
        Restart(*strike);
        Log::Info("[SkillBuyuEfektiKontrol] ThunderStorm efekti tekrar kullanıldı (Object Pool)");
    } else {
        const engine::Template* t = Effect(kStrike);
        if (!t) {
            Log::Error("[SkillBuyuEfektiKontrol] ThunderStorm: the strike template is missing.");
            return;
        }
        strike = engine::Instantiate(*t, at, kIdentity);
        if (!strike) return;
        // Keeps the world position while attaching the strike to the hero; Update sets its
        // position again each frame as he moves.
        strike->transform().SetParent(myTransform, true);
        pooledThunderStormEffect = strike;
        Log::Info("[SkillBuyuEfektiKontrol] ThunderStorm efekti ilk kez oluşturuldu (Object Pool)");
    }
    if (!ChargeMana(kThunderStorm, "ThunderStorm")) return;
    efektOzelSaldiri_2_1_OlustuMu = true;
    // A second cast during the 1.5 s of the strike restarts the strike but not the sequence, so
    // the orbs and the aura still come up once, timed from the first cast.
    if (!efekt_2_KontrolCalisiyorMu) StartCoroutine(Efekt_2_Kontrol());
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get(); actions && actions->cdPerdeleri.size() > 1)
        if (engine::Image* overlay = actions->cdPerdeleri[1].Get(); overlay && !overlay->gameObject()->activeSelf()) {
            overlay->SetFillAmount(1.f);
            overlay->gameObject()->SetActive(true);
        }
}

engine::Routine SB::SarsKamera() {
    co_await engine::WaitForSeconds(0.5f);
    ShakeCamera(engine::Vec3::up);
}

// The second half of the spell: the strike shows for 1.5 s, then the orbs and the aura take its
// place. The running flag is held from start to end and keeps SpawnThunderStormEffect from
// starting a second sequence.
engine::Routine SB::Efekt_2_Kontrol() {
    efekt_2_KontrolCalisiyorMu = true;
    if (!OzelSaldiri_2_Sesleri.empty()) PlaySkillSoundSimple(OzelSaldiri_2_Sesleri[0], -1);
    co_await engine::WaitForSeconds(1.5f);
    if (engine::Object* strike = pooledThunderStormEffect.Get()) {
        strike->SetActive(false);
        Log::Info("[Efekt_2_Kontrol] İlk efekt (yıldırım çarpması) deaktif edildi");
    }
    efektOzelSaldiri_2_1_OlustuMu = false;
    efektOzelSaldiri_2_2_OlustuMu = true;
    // A fade left from the last storm would shrink the new orbs and switch them and the aura off.
    StopCoroutine(smoothDeactivateRoutine);

    const Vector3 at = myTransform->position() + kOrbsOffset;
    if (engine::Object* orbs = pooledThunderStormEffect2.Get()) {
        orbs->transform().SetPosition(at);
        // The orbs start at scale 0 and Update grows them to 1.5. Scaling before the restart keeps
        // the old size from showing.
        orbs->transform().SetLocalScale(Vector3(0.f));
        Restart(*orbs);
        Log::Info("[Efekt_2_Kontrol] İkinci efekt (elektrik küreleri) tekrar kullanıldı (Object Pool)");
    } else if (const engine::Template* t = Effect(kOrbs)) {
        if ((orbs = engine::Instantiate(*t, at, kIdentity))) {
            orbs->transform().SetLocalScale(Vector3(0.f));
            pooledThunderStormEffect2 = orbs;
            Log::Info("[Efekt_2_Kontrol] İkinci efekt (elektrik küreleri) ilk kez oluşturuldu (Object Pool)");
        }
    }
    if (const engine::Template* t = Effect(kStormAura)) {
        if (engine::Object* aura = pooledThunderStormAuraEffect.Get()) {
            aura->transform().SetPosition(at);
            Restart(*aura);
            // The last fade turned the emission off, so it has to come back on. This follows the
            // restart because SetEmission does not reach inactive children.
            SetEmission(*aura, true);
            Log::Info("[Efekt_2_Kontrol] Üçüncü efekt (Aura) tekrar kullanıldı (Object Pool)");
        } else if ((aura = engine::Instantiate(*t, at, kIdentity))) {
            pooledThunderStormAuraEffect = aura;
            Log::Info("[Efekt_2_Kontrol] Üçüncü efekt (Aura) ilk kez oluşturuldu (Object Pool)");
        }
    }
    efekt_2_KontrolCalisiyorMu = false;
}

// The strike goes at once, while the orbs and the aura fade in a coroutine. An earlier fade is
// stopped first, so that a single one works on them.
void SB::DeactivateThunderStormEffect() {
    if (engine::Object* strike = pooledThunderStormEffect.Get(); strike && strike->activeSelf())
        strike->SetActive(false);
    StopCoroutine(smoothDeactivateRoutine);
    smoothDeactivateRoutine = StartCoroutine(SmoothDeactivateThunderStorm());
}

// The aura only stops emitting at first; the orbs shrink until their x scale is 0.05 or less and
// go off. Two more seconds let the aura's last particles die before it is switched off too. The
// orbs are looked up again after each frame because they may vanish during the wait.
engine::Routine SB::SmoothDeactivateThunderStorm() {
    if (engine::Object* aura = pooledThunderStormAuraEffect.Get(); aura && aura->activeSelf())
        SetEmission(*aura, false);
    // The upkeep keeps growing the orbs meanwhile: they shrink by 3 a second net.
    while (On(pooledThunderStormEffect2) && pooledThunderStormEffect2->transform().localScale().x > 0.05f) {
        engine::Transform& t = pooledThunderStormEffect2->transform();
        t.SetLocalScale(engine::Vec3::MoveTowards(t.localScale(), Vector3(0.f), 6.f * engine::Time::deltaTime));
        co_await engine::NextFrame();
    }
    if (engine::Object* orbs = pooledThunderStormEffect2.Get()) orbs->SetActive(false);
    co_await engine::WaitForSeconds(2.f);
    if (engine::Object* aura = pooledThunderStormAuraEffect.Get(); aura && aura->activeSelf()) aura->SetActive(false);
    smoothDeactivateRoutine = engine::RoutineHandle();
}

// ---- per-frame upkeep ----

void SB::Update() {
    const Vector3 root = myTransform->position();
    if (engine::Object* strike = pooledThunderStormEffect.Get(); strike && strike->activeSelf())
        strike->transform().SetPosition(root + kStrikeOffset);
    if (engine::Object* orbs = pooledThunderStormEffect2.Get(); orbs && orbs->activeSelf()) {
        engine::Transform& t = orbs->transform();
        t.SetPosition(root + kOrbsOffset);
        // Growth ends at 1.5, and since it starts over whenever the scale is below that, the fade
        // has to shrink the orbs faster than this adds.
        if (t.localScale().x < 1.5f)
            t.SetLocalScale(engine::Vec3::MoveTowards(t.localScale(), Vector3(1.5f), 3.f * engine::Time::deltaTime));
    }
    if (engine::Object* aura = pooledThunderStormAuraEffect.Get(); aura && aura->activeSelf())
        aura->transform().SetPosition(root + kOrbsOffset);
    // The wings regenerate the hero; the stats record keeps each value under its maximum.
    const OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    if (OyuncuUI* stats = oyuncuUI.Get(); actions && stats && actions->buyuluKanatAktifMi) {
        const float dt = engine::Time::deltaTime;
        // Health and mana gain a tenth of their maximum a second and stamina a fifth: a maximum of
        // 200 gives 20 a second for health and 40 for stamina. Scaling by the frame time keeps
        // this independent of the frame rate.
        stats->OyuncuCani += dt * stats->OyuncuAzamiCani / 10.f;
        stats->OyuncuManasi += dt * stats->OyuncuAzamiManasi / 10.f;
        stats->OyuncuStaminasi += dt * stats->OyuncuAzamiStaminasi / 5.f;
    }
}

// ---- fire fissure ----

void SB::SpawnFireFissureEffect(const SkillEventData& data) {
    PlaySkillSound(data.skillSlotIndex, OzelSaldiri_3_Sesleri, 0);
    Vector3 point = data.playerPosition;
    Quaternion tilt = kIdentity;
    // The ray starts 2 above the hero and is 5 long, so it finds ground down to 3 below him.
    if (!Ground(data.playerPosition + engine::Vec3::up * 2.f, 5.f, point, tilt)) {
        Log::Warning("[SkillBuyuEfektiKontrol] FireFissure zemin bulamadı, fallback lokasyon kullanılıyor!");
        point = data.playerPosition;
    }
    // Lifts the fissure a little off the surface, also when the fallback point is used.
    point.y += 0.1f;
    engine::Object* fissure = pooledFireFissureEffect.Get();
    if (!fissure) {
        const engine::Template* t = Effect(kFissure);
        if (!t) {
            Log::Error("[SkillBuyuEfektiKontrol] FireFissure: the fissure template is missing.");
            return;
        }
        if (!(fissure = engine::Instantiate(*t, point, kIdentity))) return;
        pooledFireFissureEffect = fissure;
        // The spikes' sizes are taken from the fresh instance, before any fade has touched them.
        // They are matched by child index later, so the order of the children must not change.
        fissureChildScales_.clear();
        for (int i = 0; i < fissure->transform().childCount(); ++i)
            fissureChildScales_.push_back(fissure->transform().GetChild(i)->localScale());
    } else {
        fissure->transform().SetLocalScale(Vector3(1.f));
        // The fade of the last cast left the spikes at scale 0: a reused fissure shows (and its
        // spikes touch enemies) as a new one does.
        for (int i = 0; i < fissure->transform().childCount() && static_cast<size_t>(i) < fissureChildScales_.size();
             ++i)
            fissure->transform().GetChild(i)->SetLocalScale(fissureChildScales_[static_cast<size_t>(i)]);
        fissure->transform().SetPosition(point);
        Restart(*fissure);
        Log::Info("[SkillBuyuEfektiKontrol] FireFissure efekti tekrar kullanıldı (Object Pool)");
    }
    Vector3 direction = data.playerForward;
    if (engine::Object* target = data.enemyTarget.Get())
        direction = NormalizedOrZero(target->transform().position() - data.playerPosition);
    // The facing is applied first and then tilted onto the slope. A target exactly at the hero's
    // position gives a zero direction, which Look turns into no rotation.
    fissure->transform().SetRotation(tilt * Look(direction));
    ShakeCamera(engine::Vec3::up);
    if (!ChargeMana(kFireFissure, "FireFissure")) return;
    efektOzelSaldiri_3_OlustuMu = true;
    // The fade of the previous cast would otherwise go on shrinking the spikes just restored and
    // switch the reused fissure off.
    StopCoroutine(fissureLive_);
    fissureLive_ = StartCoroutine(Efekt_3_Kontrol());
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get()) actions->fireFissureCdDemi = true;
}

engine::Routine SB::Efekt_3_Kontrol() {
    co_await engine::WaitForSeconds(3.f);
    efektOzelSaldiri_3_OlustuMu = false;
    if (!On(pooledFireFissureEffect)) co_return;
    engine::Transform& root = pooledFireFissureEffect->transform();
    // References, because a spike may be destroyed between two frames of the fade. The starting
    // sizes are kept beside them, so each frame interpolates from the same value and not from the
    // last result.
    std::vector<engine::Ref<engine::Object>> children;
    std::vector<Vector3> from;
    for (int i = 0; i < root.childCount(); ++i) {
        children.emplace_back(root.GetChild(i)->gameObject());
        from.push_back(root.GetChild(i)->localScale());
    }
    // Each spike shrinks over 0.4 s, the next one 0.1 s later.
    const float total = 0.4f + 0.1f * static_cast<float>(children.size());
    float elapsed = 0.f;
    while (elapsed < total) {
        elapsed += engine::Time::deltaTime;
        for (size_t i = 0; i < children.size(); ++i) {
            const float start = 0.1f * static_cast<float>(i);
            if (elapsed < start) continue;
            if (engine::Object* c = children[i].Get())
                c->transform().SetLocalScale(engine::Vec3::Lerp(from[i], Vector3(0.f), (elapsed - start) / 0.4f));
        }
        co_await engine::NextFrame();
    }
    // Sets the exact end size whatever the last frame's time was, before the whole fissure goes
    // off.
    for (auto& c : children)
        if (engine::Object* o = c.Get()) o->transform().SetLocalScale(Vector3(0.f));
    if (engine::Object* fissure = pooledFireFissureEffect.Get()) fissure->SetActive(false);
}

// ---- ice arrow ----

void SB::SpawnIceArrowEffect(const SkillEventData& data) {
    PlaySkillSound(data.skillSlotIndex, OzelSaldiri_4_Sesleri, 0);
    // For a hero at the origin facing (0, 0, 1) the arrow starts at (0, 2.5, 3). A target at (0,
    // 0, 13) is aimed at 1.2 above its position, so the arrow flies along (0, -1.3, 10),
    // normalized.
    const Vector3 start = data.playerPosition + Vector3(0.f, 2.5f, 0.f) + data.playerForward * 3.f;
    Vector3 aim = start + data.playerForward * 10.f;
    if (engine::Object* target = data.enemyTarget.Get()) aim = target->transform().position() + engine::Vec3::up * 1.2f;
    Vector3 direction = NormalizedOrZero(aim - start);
    // If the aim falls on the starting point there is no direction left, so the hero's facing is
    // used.
    if (engine::Vec3::SqrMagnitude(direction) == 0.f) direction = data.playerForward;
    const Quaternion rotation = Look(direction);
    engine::Object* arrow = pooledIceArrowEffect.Get();
    if (!arrow) {
        const engine::Template* t = Effect(kIceArrowFx);
        if (!t) {
            Log::Error("[SkillBuyuEfektiKontrol] IceArrow: the ice arrow template is missing.");
            return;
        }
        if (!(arrow = engine::Instantiate(*t, start, rotation))) return;
        pooledIceArrowEffect = arrow;
        Log::Info("[SkillBuyuEfektiKontrol] IceArrow efekti ilk kez oluşturuldu (Object Pool)");
    } else {
        // Position and rotation are set before the arrow is switched on again, because the
        // missile's OnEnable takes its first velocity and its muzzle effect from the transform.
        // Switching off and on is also what clears its exploded state and flight time.
        arrow->transform().SetParent(nullptr, true);
        arrow->transform().SetPosition(start);
        arrow->transform().SetRotation(rotation);
        arrow->SetActive(false);
        arrow->transform().SetRotation(rotation);
        arrow->SetActive(true);
        if (::Ok* ok = arrow->GetComponent<::Ok>()) ok->okHasarVerdiMi = false;
        Log::Info("[SkillBuyuEfektiKontrol] IceArrow efekti tekrar kullanıldı ve sıfırlandı (Object Pool)");
    }
    // The missile's contact and area tests skip colliders with this tag, so arrows do not set each
    // other off.
    arrow->tag = "Ice_Arrow";
    arrow->transform().SetForward(direction);
    // Comes after the switch-on, whose OnEnable has already set a velocity, so the aimed course is
    // the one that stays.
    if (auto* missile = arrow->GetComponent<MysticProjectileScript>()) missile->SetDirection(direction);
    OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    // A second record of the same cast finds the cooldown already running and charges nothing.
    if (!(actions && actions->buzOkuCdDemi) && !ChargeMana(kIceArrow, "IceArrow")) return;
    if (actions) actions->buzOkuCdDemi = true;
}

// ---- meteor ----

void SB::SpawnMeteorEffect(const SkillEventData&) {
    StartCoroutine(MeteorSes());
    engine::Object* shower = pooledMeteorEffect.Get();
    if (!shower) {
        const engine::Template* t = Effect(kMeteorShower);
        if (!t) {
            Log::Error("[SkillBuyuEfektiKontrol] Meteor: the meteor shower template is missing.");
            return;
        }
        if (!(shower = engine::Instantiate(*t, myTransform))) return;
        pooledMeteorEffect = shower;
        // The parts' starting places are recorded while the shower is new; the reuse branch below
        // depends on them.
        meteorPartStarts_.clear();
        for (int i = 0; i < shower->transform().childCount(); ++i) {
            engine::Transform* part = shower->transform().GetChild(i);
            meteorPartStarts_.push_back({part->gameObject(), part->localPosition(), part->localRotation()});
        }
        Log::Info("[SkillBuyuEfektiKontrol] Meteor efekti ilk kez oluşturuldu (Object Pool)");
    } else {
        shower->transform().SetParent(myTransform, true);
        // The parts fly on from wherever they are, so a reused shower would blast them all at once
        // where the last cast left them (or out of reach); each cast starts them from the top again.
        for (const MeteorPartStart& start : meteorPartStarts_) {
            engine::Object* part = start.part.Get();
            if (!part) continue;
            // Each part is off while it is moved and comes on in the loop below, so anything that
            // starts on enabling begins at the restored place.
            part->SetActive(false);
            part->transform().SetLocalPosition(start.localPosition);
            part->transform().SetLocalRotation(start.localRotation);
        }
        for (int i = 0; i < shower->transform().childCount(); ++i)
            shower->transform().GetChild(i)->gameObject()->SetActive(true);
        shower->SetActive(true);
        for (engine::ParticleSystem* ps : shower->GetComponentsInChildren<engine::ParticleSystem>(true)) {
            ps->Clear(false);
            ps->Play(false);
        }
        Log::Info("[SkillBuyuEfektiKontrol] Meteor efekti tekrar kullanıldı ve sıfırlandı (Object Pool)");
    }
    // The falling parts are moved by their own animation, not by physics.
    for (engine::Rigidbody* body : shower->GetComponentsInChildren<engine::Rigidbody>(true)) {
        body->useGravity = false;
        body->isKinematic = true;
        body->velocity = Vector3(0.f);
        body->angularVelocity = Vector3(0.f);
    }
    // Attached without keeping the world placement and then zeroed, so a new shower and a reused
    // one both sit exactly on the hero.
    shower->transform().SetParent(myTransform, false);
    shower->transform().SetLocalPosition(Vector3(0.f));
    shower->transform().SetLocalEulerAngles(Vector3(0.f));
    SkillSecmeEkraniKontrol* book = Book();
    // Read at each cast, so a changed power takes effect with the next shower. Without a book the
    // contact hits carry 0.
    const float power = book ? book->Power(kMeteor) : 0.f;
    for (::Ok* ok : shower->GetComponentsInChildren<::Ok>(true)) {
        // Cleared for each part because a reused shower would still carry the mark from its last
        // hit.
        ok->okHasarVerdiMi = false;
        ok->isPiercing = true;
        ok->doNotRotate = true;
        ok->OkHasari = power;  // contact hits are not scaled by the equipment
    }
    if (!ChargeMana(kMeteor, "Meteor")) return;
    // Restarts the time limit. Without this, a recast 6 s after the first would be ended 2 s later
    // by the old timer.
    StopCoroutine(meteorDeactivationRoutine);
    meteorDeactivationRoutine = StartCoroutine(DeactivateMeteorRoutine(8.f));
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get()) actions->meteorCdDemi = true;
}

// The delay puts the sound 0.8 s after the cast. It has no preferred channel, so the first idle
// one takes it.
engine::Routine SB::MeteorSes() {
    co_await engine::WaitForSeconds(0.8f);
    if (!OzelSaldiri_5_Sesleri.empty()) PlaySkillSoundSimple(OzelSaldiri_5_Sesleri[0], -1);
}

// Works in two steps: after the delay the particle systems stop emitting, and 5 s later the shower
// goes off, 13 s after the cast for a delay of 8. The shower is looked up again after each wait
// because it may have been destroyed meanwhile.
engine::Routine SB::DeactivateMeteorRoutine(float delay) {
    co_await engine::WaitForSeconds(delay);
    engine::Object* shower = pooledMeteorEffect.Get();
    if (!shower || !shower->activeInHierarchy()) co_return;
    for (engine::ParticleSystem* ps : shower->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Stop(false);
    co_await engine::WaitForSeconds(5.f);
    if (engine::Object* s = pooledMeteorEffect.Get()) s->SetActive(false);
    Log::Info(
        "[SkillBuyuEfektiKontrol] Meteor göktaşı yağmuru ve zemin patlamaları tamamlandı, obje havuza devredildi.");
}

// ---- fire phoenix ----

void SB::SpawnFirePhoenixEffect(const SkillEventData& data) {
    PlaySkillSound(data.skillSlotIndex, OzelSaldiri_6_Sesleri, 0);
    // Starts 2 above the hero and 2.5 in front of him.
    const Vector3 at = data.playerPosition + Vector3(0.f, 2.f, 0.f) + data.playerForward * 2.5f;
    const Quaternion rotation = Look(data.playerForward);
    engine::Object* phoenix = pooledFirePhoenixEffect.Get();
    if (!phoenix) {
        const engine::Template* t = Effect(kPhoenix);
        if (!t) {
            Log::Error("[SkillBuyuEfektiKontrol] FirePhoenix: the phoenix template is missing.");
            return;
        }
        if (!(phoenix = engine::Instantiate(*t, at, rotation))) return;
        pooledFirePhoenixEffect = phoenix;
        Log::Info("[SkillBuyuEfektiKontrol] FirePhoenix efekti ilk kez oluşturuldu (Object Pool)");
    } else {
        phoenix->transform().SetParent(nullptr, true);
        // Placed before the restart, so that whatever runs on enabling starts from the new
        // position and facing.
        phoenix->transform().SetPositionAndRotation(at, rotation);
        Restart(*phoenix);
        if (::Ok* ok = phoenix->GetComponent<::Ok>()) ok->okHasarVerdiMi = false;
        Log::Info("[SkillBuyuEfektiKontrol] FirePhoenix efekti tekrar kullanıldı ve sıfırlandı (Object Pool)");
    }
    // With a target the phoenix is turned along the line from the hero to the target, not from its
    // own starting point. A zero vector leaves the rotation set above.
    const Vector3 forward =
        data.enemyTarget ? data.enemyTarget->transform().position() - data.playerPosition : data.playerForward;
    if (engine::Vec3::SqrMagnitude(forward) > 0.f) phoenix->transform().SetForward(forward);
    if (!ChargeMana(kFirePhoenix, "FirePhoenix")) return;
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get()) actions->firePhoenixCdDemi = true;
}

// ---- flame sprint and the strike on one enemy ----

void SB::SpawnFlameSprintEffect(const SkillEventData& data) {
    Vector3 point = data.playerPosition;
    Quaternion tilt = kIdentity;
    // The ray reaches from 1 above the hero to 1 below. In the air it misses, and the mark stays
    // level at the hero's own position.
    if (Ground(data.playerPosition + engine::Vec3::up, 2.f, point, tilt)) point.y += 0.05f;
    const engine::Template* t = listSkillEnchant.size() >= 8 ? Effect(kSprintMark) : nullptr;
    // Each sprint leaves a new mark instead of moving one, so earlier marks stay where they were
    // placed. No mana is charged here.
    if (t) engine::Instantiate(*t, point, tilt * Look(data.playerForward));
}

// Uses an instance of its own, destroyed after 2 s, and not the pooled strike, which Update would
// pull back to the hero. Several targets can therefore be struck at once. A null target or a
// missing template does nothing.
void SB::PlayThunderstrikeOnTarget(engine::Transform* target) {
    const engine::Template* t = Effect(kStrike);
    if (!target || !t) return;
    if (engine::Object* strike = engine::Instantiate(*t, target->position(), kIdentity)) engine::Destroy(strike, 2.f);
}
