/*
 * Carries a swing from its animation event to the damage. The four ActivateSlashEffect_n events go
 * through Swing, which shows the slash, strikes, and then sets the matching flag on the action
 * controller. Showing a slash detaches it from its parent and schedules the call that hides it and
 * puts it back. The strike picks a main target, passes the enemies in the arc to
 * DealDamageToEnemy, plays the sounds and breaks crates. Start has to run before the first swing,
 * because it records the parents the slashes return to and fills in unset references.
 */
#include "game/player/SlashEffectController.h"

#include <cmath>
#include <span>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/Inventory/Inventory.h"
#include "game/combat/HasarVer.h"
#include "game/combat/HitEffectPool.h"
#include "game/combat/KirilabilirKutu.h"
#include "game/player/Konusma.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/SilahSesEfektiKontrol.h"
#include "game/shell/GameManager.h"
#include "game/shell/VFXPool.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"

using engine::Log;
using engine::Object;
using engine::Vector3;

ENGINE_REGISTER(SlashEffectController) {
    t.Field("slashEffect_1", &SlashEffectController::slashEffect_1)
        .Field("slashEffect_2", &SlashEffectController::slashEffect_2)
        .Field("slashEffect_3", &SlashEffectController::slashEffect_3)
        .Field("slashEffect_4", &SlashEffectController::slashEffect_4)
        .Field("hitEffectTemplate", &SlashEffectController::hitEffectTemplate)
        .Field("effectDuration", &SlashEffectController::effectDuration)
        .Field("oyuncuMekanikleriUI", &SlashEffectController::oyuncuMekanikleriUI)
        .Field("skillSecmeEkraniKontrol", &SlashEffectController::skillSecmeEkraniKontrol)
        .Field("dusmanLayer", &SlashEffectController::dusmanLayer)
        .Field("maksimumSaldiriMenzili", &SlashEffectController::maksimumSaldiriMenzili)
        .Field("silahSesEfektiKontrol", &SlashEffectController::silahSesEfektiKontrol)
        .Field("konusma", &SlashEffectController::konusma)
        .Method("ActivateSlashEffect_1", &SlashEffectController::ActivateSlashEffect_1)
        .Method("ActivateSlashEffect_2", &SlashEffectController::ActivateSlashEffect_2)
        .Method("ActivateSlashEffect_3", &SlashEffectController::ActivateSlashEffect_3)
        .Method("ActivateSlashEffect_4", &SlashEffectController::ActivateSlashEffect_4)
        .Method("CheckMovementTransition", &SlashEffectController::CheckMovementTransition)
        .Method("DealDamageToCurrentEnemy", &SlashEffectController::DealDamageToCurrentEnemy)
        .Method("DeactivateAllEffects", &SlashEffectController::DeactivateAllEffects);
}

namespace {
// Measured to either side of the facing, so the whole arc is 120 degrees wide.
constexpr float kMaxAngle = 60.f;
constexpr float kSideShare = 0.3f;
constexpr float kBaseMeleeDamage = 10.f;
constexpr int kDefaultLayer = 0;

// The strike's enemy query sees the trigger hit colliders of the enemies too.
constexpr auto kWithTriggers = engine::QueryTriggerInteraction::Collide;

}  // namespace

// Only the offset is flattened; forward is used as given. With forward (0, 0, 1) and an offset of
// (3, 0, 3), the cosine is 3 / 4.243 = 0.707, which gives 45 degrees.
float SlashEffectController::HorizontalAngle(const Vector3& from, const Vector3& forward, const Vector3& target) {
    const Vector3 d(target.x - from.x, 0.f, target.z - from.z);
    const double lengths = std::sqrt(static_cast<double>(glm::dot(d, d))) *
                           std::sqrt(static_cast<double>(glm::dot(forward, forward)));
    if (lengths < 1e-15) return 0.f;
    double c = static_cast<double>(glm::dot(d, forward)) / lengths;
    // Rounding can push the cosine just past 1, for which acos would return NaN.
    c = std::clamp(c, -1.0, 1.0);
    return static_cast<float>(std::acos(c) * 180.0 / 3.14159265358979323846);
}

// The match is exact and case-sensitive: "Orc" is found, "orc" is not.
bool SlashEffectController::IsDusmanTag(const std::string& tag) {
    for (const char* t : kDusmanTaglari)
        if (tag == t) return true;
    return false;
}

engine::Ref<Object>& SlashEffectController::Effect(int n) {
    switch (n) {
        case 1: return slashEffect_1;
        case 2: return slashEffect_2;
        case 3: return slashEffect_3;
        default: return slashEffect_4;
    }
}

// Returns a reference because Start stores the recorded parent through it. As in Effect, a number
// outside 1 to 3 means the fourth slot.
engine::Ref<Object>& SlashEffectController::HomeParent(int n) {
    switch (n) {
        case 1: return originalParent_1;
        case 2: return originalParent_2;
        case 3: return originalParent_3;
        default: return originalParent_4;
    }
}

void SlashEffectController::Start() {
    // The controller is resolved before the sound and the voice, since both are looked up on its
    // object when they are not assigned.
    if (!oyuncuMekanikleriUI) {
        oyuncuMekanikleriUI = GetComponent<OyuncuMekanikleriUI>();
        if (!oyuncuMekanikleriUI)
            Log::Error("[SlashEffectController] OyuncuMekanikleriUI bulunamadı! Hasar verme çalışmayacak.");
    }
    if (!hitEffectTemplate.valid()) {
        if (HitEffectPool* older = HitEffectPool::Instance(); older && older->hitEffectPrefab.valid()) {
            hitEffectTemplate = older->hitEffectPrefab;
            Log::Info("[SlashEffectController] Hit effect template taken from HitEffectPool: " + hitEffectTemplate.path);
        }
    }
    if (!skillSecmeEkraniKontrol) {
        skillSecmeEkraniKontrol = engine::Runtime::Get().FindObjectOfType<SkillSecmeEkraniKontrol>(true);
        if (!skillSecmeEkraniKontrol)
            Log::Warning("[SlashEffectController] SkillSecmeEkraniKontrol bulunamadı! Fire Sword bonusu çalışmayacak.");
    }
    OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    if (!silahSesEfektiKontrol) {
        if (actions) silahSesEfektiKontrol = actions->GetComponent<SilahSesEfektiKontrol>();
        if (!silahSesEfektiKontrol)
            Log::Error("[SlashEffectController] SilahSesEfektiKontrol referansı yok! Silah sesi için bu component'e atayın.");
        else
            Log::Info("[SlashEffectController] SilahSesEfektiKontrol bulundu: " + silahSesEfektiKontrol->gameObject()->name);
    }
    if (!konusma) {
        if (actions) konusma = actions->GetComponent<Konusma>();
        if (!konusma) konusma = GetComponent<Konusma>();
        if (!konusma) Log::Warning("[SlashEffectController] Konusma scripti bulunamadı. Ses çalınmayabilir.");
    }
    for (int n = 1; n <= 4; ++n) {
        Object* fx = Effect(n).Get();
        if (!fx) continue;
        engine::Transform* parent = fx->transform().parent();
        // Recorded while the slash still hangs in its authored place; once a swing has detached
        // it, parent() could no longer tell where it belongs. A slash without a parent keeps a
        // null home and is later hidden where it is.
        HomeParent(n) = parent ? parent->gameObject() : nullptr;
        fx->SetActive(false);
    }
    // Warm-up, so the first swing and the first hit do not stall.
    if (hitEffectTemplate.valid())
        if (VFXPool* pool = VFXPool::Instance()) pool->Preload(hitEffectTemplate, 3);
    for (int n = 1; n <= 4; ++n) {
        Object* fx = Effect(n).Get();
        if (!fx) continue;
        // The loop above has just hidden the slashes, so putting this state back leaves them
        // hidden after the warm-up.
        const bool was = fx->activeSelf();
        fx->SetActive(true);
        for (engine::ParticleSystem* ps : fx->GetComponentsInChildren<engine::ParticleSystem>(true)) {
            ps->Play(false);
            ps->Pause(false);
        }
        fx->SetActive(was);
    }
}

// ---- swings ----

void SlashEffectController::Swing(int n) {
    // n must be 1 to 4, because it indexes this table directly, while Effect would accept other
    // numbers.
    static const char* const kNames[] = {"Slash Effect 1", "Slash Effect 2", "Slash Effect 3", "Slash Effect 4"};
    ActivateSlashEffect(Effect(n).Get(), HomeParent(n).Get(), kNames[n - 1]);
    // The strike does not depend on the visual: with an unassigned slash the call above only logs
    // a warning, and the damage is still dealt.
    DealDamageToCurrentEnemy();
    if (OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get()) {
        switch (n) {
            case 1: actions->slashEffect_1_Tetiklendi = true; break;
            case 2: actions->slashEffect_2_Tetiklendi = true; break;
            case 3: actions->slashEffect_3_Tetiklendi = true; break;
            default: actions->slashEffect_4_Tetiklendi = true; break;
        }
    }
}

void SlashEffectController::ActivateSlashEffect_1() { Swing(1); }
void SlashEffectController::ActivateSlashEffect_2() { Swing(2); }
void SlashEffectController::ActivateSlashEffect_3() { Swing(3); }
void SlashEffectController::ActivateSlashEffect_4() { Swing(4); }

void SlashEffectController::ActivateSlashEffect(Object* effectObject, Object* originalParent,
                                                const std::string& effectName) {
    if (!effectObject) {
        Log::Warning("[SlashEffectController] " + effectName + " referansı atanmamış!");
        return;
    }
    // A slash still showing from an earlier swing stands detached in the world. Sending it home
    // first makes the pose read below that of the current swing rather than the place where the
    // last one was left.
    if (effectObject->activeSelf()) DeactivateEffect(effectObject, originalParent);
    engine::Transform& t = effectObject->transform();
    // The world pose is read before the parent is removed and written back afterwards, so the
    // slash does not jump when it is detached. With no parent, the local scale is the world scale,
    // which is why lossyScale can go into SetLocalScale.
    const Vector3 position = t.position();
    const engine::Quaternion rotation = t.rotation();
    const Vector3 scale = t.lossyScale();
    // Left in the world where the swing drew it while the hero moves on.
    t.SetParent(nullptr, false);
    t.SetPosition(position);
    t.SetRotation(rotation);
    t.SetLocalScale(scale);
    effectObject->SetActive(true);

    // Stays -1 for an object that is not one of the four slashes; its hide is still scheduled, but
    // no handle is kept to cancel it.
    int slot = -1;
    for (int n = 1; n <= 4; ++n)
        if (Effect(n).Get() == effectObject) slot = n - 1;
    // The delayed call holds Refs instead of raw pointers and resolves them when it fires, as the
    // objects may be gone by then. DeactivateEffect accepts a null for either object.
    engine::Ref<Object> fx(effectObject), home(originalParent);
    engine::Ref<SlashEffectController> self(this);
    // A slash shown again replaces its pending hide, so the new one lasts its full time.
    if (slot >= 0 && hideCalls_[static_cast<size_t>(slot)]) hideCalls_[static_cast<size_t>(slot)].Kill();
    // With the default 0.8 s, a slash shown at 0 s and again at 0.5 s hides at 1.3 s; had the
    // first call been left pending, it would vanish at 0.8 s.
    engine::TweenHandle call = engine::Tweens::DelayedCall(
        effectDuration,
        [self, fx, home] {
            if (SlashEffectController* c = self.Get()) c->DeactivateEffect(fx.Get(), home.Get());
        },
        true);
    if (slot >= 0) hideCalls_[static_cast<size_t>(slot)] = call;
}

void SlashEffectController::DeactivateEffect(Object* effectObject, Object* originalParent) {
    // Makes repeated calls harmless: a delayed hide that fires after DeactivateAllEffects finds
    // the slash inactive and does nothing.
    if (!effectObject || !effectObject->activeSelf()) return;
    effectObject->SetActive(false);
    if (!originalParent) return;
    engine::Transform& t = effectObject->transform();
    t.SetParent(&originalParent->transform(), false);
    // Clears the world pose that the swing wrote into the transform. The slash returns at zero
    // offset, no rotation and unit scale, so from then on its parent alone decides where the next
    // one appears.
    t.SetLocalPosition(engine::Vec3::zero);
    t.SetLocalRotation(engine::Quat::identity);
    t.SetLocalScale(engine::Vector3(1.f));
}

void SlashEffectController::DeactivateAllEffects() {
    for (int n = 1; n <= 4; ++n) DeactivateEffect(Effect(n).Get(), HomeParent(n).Get());
}

// ---- the strike ----

void SlashEffectController::DealDamageToCurrentEnemy() {
    OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    if (!actions) {
        Log::Error("[SlashEffectController] OyuncuMekanikleriUI referansı yok!");
        return;
    }
    const engine::Transform& me = transform();
    const Vector3 origin = me.position();
    const Vector3 forward = me.forward();
    // The return value bounds both passes below; entries from count on may be left over from an
    // earlier strike.
    const int count = engine::Physics::OverlapSphereNonAlloc(origin, maksimumSaldiriMenzili, std::span(hitColliders),
                                                             dusmanLayer.value, kWithTriggers);

    // Applies the same tests as the damage pass further down, without its log lines. Keep the two
    // in step: if this accepted an enemy which the damage pass skips, that one could become the
    // main target and nobody would take the full damage.
    auto Candidate = [&](engine::Collider* c, HasarVer*& health, Object*& enemy) {
        health = nullptr;
        enemy = nullptr;
        if (!c || c->gameObject()->tag != "YardimciCollider") return false;
        engine::Transform* parent = c->transform().parent();
        if (!parent) return false;
        // The tagged collider is a helper child; the health component, and the position used for
        // angle and distance, belong to its parent.
        enemy = parent->gameObject();
        health = enemy->GetComponent<HasarVer>();
        return health && !health->olduMu && HorizontalAngle(origin, forward, enemy->transform().position()) <= kMaxAngle;
    };

    // The main target: the nearest candidate; on a tie the first one found.
    Object* mainTarget = nullptr;
    float nearest = 0.f;
    for (int i = 0; i < count; ++i) {
        HasarVer* health;
        Object* enemy;
        if (!Candidate(hitColliders[static_cast<size_t>(i)], health, enemy)) continue;
        // Full 3D distance to the enemy object, not to its collider: of two enemies at 1.5 and 2,
        // the one at 1.5 becomes the main target.
        const float d = engine::Vec3::Distance(origin, enemy->transform().position());
        if (!mainTarget || d < nearest) {
            mainTarget = enemy;
            nearest = d;
        }
    }

    bool hit = false;
    // A second pass is needed because the nearest enemy is known only after all candidates have
    // been measured.
    for (int i = 0; i < count; ++i) {
        engine::Collider* c = hitColliders[static_cast<size_t>(i)];
        if (!c || c->gameObject()->tag != "YardimciCollider") continue;
        engine::Transform* parent = c->transform().parent();
        if (!parent) {
            Log::Warning("[SlashEffectController] " + c->gameObject()->name + " has no parent object, skipped.");
            continue;
        }
        Object* enemy = parent->gameObject();
        HasarVer* health = enemy->GetComponent<HasarVer>();
        if (!health) {
            Log::Warning("[SlashEffectController] " + enemy->name + " - HasarVer component yok!");
            continue;
        }
        if (health->olduMu) {
            Log::Info("[SlashEffectController] " + enemy->name + " - Zaten ölü, atlandı");
            continue;
        }
        const Vector3 at = enemy->transform().position();
        if (HorizontalAngle(origin, forward, at) > kMaxAngle) continue;
        DealDamageToEnemy(health, at, enemy == mainTarget);
        hit = true;
    }
    // Only struck enemies count as a hit. Crates are broken after this, so a swing that reaches
    // nothing but a crate plays the miss sound.
    if (SilahSesEfektiKontrol* sound = silahSesEfektiKontrol.Get()) sound->OynatKilicSesi(hit);
    if (Konusma* voice = konusma.Get()) voice->OynatSaldiriSesi();
    BreakNearbyKutus(maksimumSaldiriMenzili);
}

void SlashEffectController::DealDamageToEnemy(HasarVer* hasarVer, const Vector3& dusmanPozisyonu, bool isMainTarget) {
    if (!hasarVer) return;
    OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    GameManager* gm = GameManager::Instance.Get();
    Inventory* inventory = gm ? gm->inventory.Get() : nullptr;
    // Without the inventory (a scene without the gameplay hub) the hero still hits for the base damage.
    float damage = inventory ? inventory->GetTotalAttackDamage() : kBaseMeleeDamage;
    // The enchant bonus is added before the side share and the critical multiplier, so both scale
    // it. With 50 attack and a 20 bonus the main target takes 70 and a side target 21; a critical
    // multiplier of 2 makes that 42.
    if (actions && actions->silahEnchantiAktifMi)
        if (SkillSecmeEkraniKontrol* book = skillSecmeEkraniKontrol.Get())
            damage += GetScaledMagicDamage(book->FireSwordPower());
    if (!isMainTarget) damage *= kSideShare;
    const bool critical = actions && actions->RollCriticalStrike();
    // critical can be true only when actions is set, so the pointer needs no second check.
    if (critical) damage *= actions->GetTotalCriticalDamageMultiplier();

    // Health is lowered without a floor, so a heavy blow can leave it below zero. This method does
    // not set olduMu itself.
    hasarVer->Can -= damage;
    hasarVer->OlusturAlinanHasarText(damage, critical);
    hasarVer->hitAnimasyonuOynasinMi = true;
    hasarVer->caniAzalabilirMi = false;
    hasarVer->caniAzaldiMi = true;
    hasarVer->caniAzaldiMiSes = true;

    // From here on everything is visual; leaving early loses the hit effect but not the damage.
    if (!hitEffectTemplate.valid()) return;
    VFXPool* pool = VFXPool::Instance();
    if (!pool) return;
    // One unit above the enemy's position is the fallback; a character controller that is in the
    // world gives its centre instead.
    Vector3 position = dusmanPozisyonu + Vector3(0.f, 1.f, 0.f);
    if (auto* cc = hasarVer->GetComponent<engine::CharacterController>(); cc && cc->inWorld())
        position = cc->bounds().center;
    Vector3 d = dusmanPozisyonu - transform().position();
    const float length = engine::Vec3::Magnitude(d);
    // An enemy at the hero's own position has no direction, and dividing by a length of 0 would
    // spoil the vector.
    d = length > 1e-5f ? d / length : Vector3(0.f);
    const Vector3 flat(d.x, 0.f, d.z);
    // The effect faces away from the hero, level with the ground. An enemy straight above or below
    // leaves flat at zero, which LookRotation could not turn into a facing, so identity is used.
    const engine::Quaternion rotation = engine::Vec3::SqrMagnitude(flat) > 0.f
                                            ? engine::Quat::LookRotation(flat, engine::Vec3::up)
                                            : engine::Quat::identity;
    pool->Spawn(hitEffectTemplate, position, rotation, -1.f);
}

void SlashEffectController::BreakNearbyKutus(float saldiriMenzili) {
    const Vector3 origin = transform().position();
    const Vector3 forward = transform().forward();
    // A layer mask has one bit per layer, so layer 0 becomes the mask 1.
    const int count =
        engine::Physics::OverlapSphereNonAlloc(origin, saldiriMenzili, std::span(boxHitColliders), 1 << kDefaultLayer);
    for (int i = 0; i < count; ++i) {
        engine::Collider* c = boxHitColliders[static_cast<size_t>(i)];
        if (!c || !c->CompareTag(KirilabilirKutu::kTag)) continue;
        if (HorizontalAngle(origin, forward, c->transform().position()) > kMaxAngle) continue;
        // The crate component may sit on an object above the collider, so the search goes up the
        // parents.
        if (auto* crate = c->gameObject()->GetComponentInParent<KirilabilirKutu>()) crate->KutuKirilmasiniBaslat();
    }
}

float SlashEffectController::GetScaledMagicDamage(float baseDamage) const {
    GameManager* gm = GameManager::Instance.Get();
    Inventory* inventory = gm ? gm->inventory.Get() : nullptr;
    return inventory ? baseDamage * inventory->GetTotalAbilityDamageMultiplier() : baseDamage;
}

// ---- movement hand-off ----

void SlashEffectController::CheckMovementTransition() {
    OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
    // A hero who stands still keeps his attack flags, and the swing plays on.
    if (!actions || actions->speedYedek <= 0.f) return;
    actions->SaldiriFlagleriniTemizle();
    // Exactly 5 still walks; 6 would run.
    actions->SetAnimatorTriggerSafe(actions->speedYedek > 5.f ? actions->triggerToRun : actions->triggerToWalk);
}
