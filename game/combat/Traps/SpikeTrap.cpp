/*
 * Runs each activation as one coroutine. OnTriggerEnter starts ActivateTrap, which waits, strikes,
 * raises the spikes, holds them, lowers them and waits again. isTriggered is the lock between the
 * two: it goes up when the coroutine starts and comes down after the cooldown or in Rearm. Damage
 * comes from a single overlap query on the plate, not from contact with the spikes, which
 * MoveSpikes moves only for show.
 */
#include "game/combat/Traps/SpikeTrap.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <vector>

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/combat/CombatHooks.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Traps/TrapHits.h"
#include "game/player/OyuncuUI.h"

ENGINE_REGISTER(SpikeTrap) {
    t.Field("damage", &SpikeTrap::damage)
        .Field("triggerDelay", &SpikeTrap::triggerDelay)
        .Field("activeDuration", &SpikeTrap::activeDuration)
        .Field("cooldown", &SpikeTrap::cooldown)
        .Field("spikesTransform", &SpikeTrap::spikesTransform)
        .Field("activePosition", &SpikeTrap::activePosition)
        .Field("hiddenPosition", &SpikeTrap::hiddenPosition)
        .Field("moveSpeed", &SpikeTrap::moveSpeed);
}

void SpikeTrap::Rearm() {
    isTriggered = false;
    isSpikesUp = false;
    if (engine::Object* spikes = spikesTransform.Get()) spikes->transform().SetLocalPosition(hiddenPosition);
}

void SpikeTrap::Start() {
    started_ = true;
    Rearm();
}

// The activation ends with the object; a plate culled while triggered would otherwise stay
// triggered and never fire again.
void SpikeTrap::OnEnable() {
    // Before Start has run this does nothing, since Start makes the first Rearm itself.
    if (started_) Rearm();
}

// Only an entry starts an activation, and entries during a running one are dropped, not queued.
void SpikeTrap::OnTriggerEnter(engine::Collider& other) {
    if (isTriggered) return;
    if (!other.CompareTag("Player") && !other.gameObject()->GetComponentInParent<HasarVer>(true)) return;
    StartCoroutine(ActivateTrap());
}

engine::Routine SpikeTrap::MoveSpikes(engine::Vector3 from, engine::Vector3 to) {
    float t = 0.f;
    while (t < 1.f) {
        t += engine::Time::deltaTime * moveSpeed;
        if (engine::Object* spikes = spikesTransform.Get())
            spikes->transform().SetLocalPosition(engine::Vec3::Lerp(from, to, std::clamp(t, 0.f, 1.f)));
        // The step that reaches 1 does not wait, so the caller goes on in the same frame.
        if (t < 1.f) co_await engine::NextFrame();
    }
}

engine::Routine SpikeTrap::ActivateTrap() {
    isTriggered = true;
    co_await engine::WaitForSeconds(triggerDelay);
    isSpikesUp = true;
    // The strike comes before the spikes move. Whoever leaves within triggerDelay escapes, and
    // whoever steps on later is not hit. With the default values a whole activation lasts about
    // 0.5 + 0.1 + 2 + 0.1 + 3 = 5.7 s.
    ApplyDamageToEntitiesInBounds();
    if (spikesTransform) co_await MoveSpikes(hiddenPosition, activePosition);
    co_await engine::WaitForSeconds(activeDuration);
    isSpikesUp = false;
    if (spikesTransform) co_await MoveSpikes(activePosition, hiddenPosition);
    co_await engine::WaitForSeconds(cooldown);
    isTriggered = false;
}

void SpikeTrap::ApplyDamageToEntitiesInBounds() {
    // The box is given by half its size, hence the 0.5: a plate scaled to 2 reaches 1 to either
    // side of its centre.
    std::vector<engine::Collider*> found =
        engine::Physics::OverlapBox(transform().position(), transform().localScale() * 0.5f, transform().rotation());
    // A victim touches the plate with several colliders (body, hit box): it is struck once.
    std::vector<const engine::Object*> struck;
    for (engine::Collider* c : found) {
        if (!c || !c->alive()) continue;
        engine::Object& o = *c->gameObject();
        if (o.CompareTag("Player")) {
            OyuncuUI* player = o.GetComponentInParent<OyuncuUI>(true);
            // The object holding the OyuncuUI identifies the player, so colliders on different
            // child objects count as one victim.
            const engine::Object* victim = player ? player->gameObject() : &o;
            if (std::find(struck.begin(), struck.end(), victim) != struck.end()) continue;
            struck.push_back(victim);
            DealDamageToPlayer(o);
        } else if (HasarVer* enemy = o.GetComponentInParent<HasarVer>(true)) {
            if (std::find(struck.begin(), struck.end(), enemy->gameObject()) != struck.end()) continue;
            struck.push_back(enemy->gameObject());
            DealDamageToEnemy(*enemy);
        }
    }
}

void SpikeTrap::DealDamageToPlayer(engine::Object& struck) {
    OyuncuUI* player = struck.GetComponentInParent<OyuncuUI>(true);
    float taken = trap_hits::HitPlayer(player, damage, 0.2f);
    // A positive result also proves that player is not null, because HitPlayer returns 0 for a
    // null one.
    if (taken > 0.f)
        combat_hooks::OnPlayerDamaged(taken, player->transform().position() + engine::Vector3(0.f, 2.f, 0.f));
}

void SpikeTrap::DealDamageToEnemy(HasarVer& enemy) {
    // Enemies lose the raw damage with no defence or floor applied; a dead one is left alone and
    // shows no number.
    if (enemy.olduMu) return;
    enemy.hitAnimasyonuOynasinMi = true;
    enemy.Can -= damage;
    combat_hooks::ShowFloatingText(enemy.transform().position() + engine::Vector3(0.f, 2.f, 0.f),
                                   fmt::format("-{:.0f}", damage), engine::Color(1.f, 0.f, 0.f, 1.f), 1.2f, 36, false,
                                   0.f);
}
