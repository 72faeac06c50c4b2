/*
 * Begin either leaves the gas on for good or starts a coroutine that alternates it, and
 * SetTrapState switches the collider, the particles and isActive together. While it is on, each
 * trigger callback finds the victim, asks Due whether its second has passed and then deals the
 * damage. Player hits go through the shared trap helper, enemy hits come straight off the enemy's
 * health.
 */
#include "game/combat/Traps/PoisonGasTrap.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/CombatHooks.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Traps/TrapHits.h"
#include "game/player/OyuncuUI.h"

ENGINE_REGISTER(PoisonGasTrap) {
    t.Field("damagePerSecond", &PoisonGasTrap::damagePerSecond)
        .Field("alwaysActive", &PoisonGasTrap::alwaysActive)
        .Field("activeDuration", &PoisonGasTrap::activeDuration)
        .Field("inactiveDuration", &PoisonGasTrap::inactiveDuration)
        .Field("poisonParticle", &PoisonGasTrap::poisonParticle)
        .Field("damageArea", &PoisonGasTrap::damageArea);
}

namespace {
const engine::Color kGreen(0.f, 1.f, 0.f, 1.f);
}

void PoisonGasTrap::Begin() {
    if (alwaysActive) {
        SetTrapState(true);
        return;
    }
    // Start and OnEnable both lead here, so an earlier cycle is ended before a new one can run
    // beside it.
    StopCoroutine(cycle_);
    cycle_ = StartCoroutine(TrapCycle());
}

void PoisonGasTrap::Start() {
    started_ = true;
    Begin();
}

// The cycle ends with the object; switched on again it starts over with the gas out, so a vent
// never stays stuck in the phase it had when it was culled.
void PoisonGasTrap::OnEnable() {
    // An OnEnable that comes before Start does nothing; Start sets the flag and begins the cycle
    // itself.
    if (started_) Begin();
}

engine::Routine PoisonGasTrap::TrapCycle() {
    for (;;) {
        SetTrapState(true);
        co_await engine::WaitForSeconds(activeDuration);
        SetTrapState(false);
        co_await engine::WaitForSeconds(inactiveDuration);
    }
}

void PoisonGasTrap::SetTrapState(bool active) {
    isActive = active;
    if (engine::Collider* area = damageArea.Get()) area->SetEnabled(active);
    if (engine::ParticleSystem* gas = poisonParticle.Get()) {
        if (active && !gas->isPlaying())
            gas->Play();
        else if (!active && gas->isPlaying())
            gas->Stop();
    }
}

// Answering true also books the next hit, so call this only when the damage follows. A victim
// without an entry is due at once; hit at 10.0, it is refused at 10.5 and due again at 11.0.
bool PoisonGasTrap::Due(engine::Object& victim) {
    uint64_t key = engine::Ref<engine::Object>(&victim).Key();
    double now = engine::Time::time;
    if (auto it = nextDamageTime.find(key); it != nextDamageTime.end() && it->second > now) return false;
    // The fixed second is what lets each hit deal damagePerSecond whole; changing one means
    // scaling the other.
    nextDamageTime[key] = now + 1.0;
    return true;
}

void PoisonGasTrap::OnTriggerStay(engine::Collider& other) {
    if (!isActive) return;
    engine::Object& o = *other.gameObject();
    if (o.CompareTag("Player")) {
        if (Due(o)) DealDamageToPlayer(o);
        return;
    }
    // The clock belongs to the object that holds HasarVer, so several colliders of one enemy share
    // a single hit per second.
    if (HasarVer* enemy = o.GetComponentInParent<HasarVer>(true))
        if (Due(*enemy->gameObject())) DealDamageToEnemy(*enemy);
}

void PoisonGasTrap::OnTriggerExit(engine::Collider& other) {
    engine::Object& o = *other.gameObject();
    // The player is stored under the colliding object itself, an enemy under its HasarVer object,
    // so the second lookup is needed only when the first erases nothing.
    if (nextDamageTime.erase(engine::Ref<engine::Object>(&o).Key())) return;
    if (HasarVer* enemy = o.GetComponentInParent<HasarVer>(true))
        nextDamageTime.erase(engine::Ref<engine::Object>(enemy->gameObject()).Key());
}

void PoisonGasTrap::DealDamageToPlayer(engine::Object& struck) {
    float taken = trap_hits::HitPlayer(struck.GetComponentInParent<OyuncuUI>(true), damagePerSecond, 0.1f);
    // No number is shown when the hit took nothing.
    if (taken <= 0.f) return;
    combat_hooks::ShowFloatingText(struck.transform().position() + engine::Vector3(0.f, 2.f, 0.f),
                                   fmt::format("-{:.0f}", taken), kGreen, 1.f, 30, false, 0.f);
}

void PoisonGasTrap::DealDamageToEnemy(HasarVer& enemy) {
    // The area can still hold a dead enemy, which must lose no more health and show no more
    // numbers.
    if (enemy.olduMu) return;
    // Health may drop below 0 here, and the text shows the full damage even when less was left.
    enemy.Can -= damagePerSecond;
    combat_hooks::ShowFloatingText(enemy.transform().position() + engine::Vector3(0.f, 2.f, 0.f),
                                   fmt::format("-{:.0f}", damagePerSecond), kGreen, 1.f, 30, false, 0.f);
}
