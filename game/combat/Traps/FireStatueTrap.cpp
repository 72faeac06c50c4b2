/*
 * Two states, burning or out, are set through SetTrapState by the cycle coroutine, or once by
 * OnEnable when alwaysActive is set. That call switches the damage area and the flames together,
 * and isActive then steers the rest. Update eases the sound towards a volume taken from the
 * player's distance, while the trigger callbacks deal damage at most once per tickRate for each
 * victim.
 */
#include "game/combat/Traps/FireStatueTrap.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/CombatHooks.h"
#include "game/combat/Traps/TrapHits.h"
#include "game/player/Konusma.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(FireStatueTrap) {
    t.Field("damagePerSecond", &FireStatueTrap::damagePerSecond)
        .Field("alwaysActive", &FireStatueTrap::alwaysActive)
        .Field("initialDelay", &FireStatueTrap::initialDelay)
        .Field("activeDuration", &FireStatueTrap::activeDuration)
        .Field("inactiveDuration", &FireStatueTrap::inactiveDuration)
        .Field("fireParticle", &FireStatueTrap::fireParticle)
        .Field("damageArea", &FireStatueTrap::damageArea)
        .Field("trapActiveSound", &FireStatueTrap::trapActiveSound)
        .Field("maxAudioDistance", &FireStatueTrap::maxAudioDistance)
        .Field("audioFadeSpeed", &FireStatueTrap::audioFadeSpeed)
        .Field("tickRate", &FireStatueTrap::tickRate);
}

void FireStatueTrap::Awake() {
    // Without a clip no source is made; Update then returns at once and the trap works silently.
    if (!trapActiveSound) return;
    engine::AudioSource* a = AddComponent<engine::AudioSource>();
    a->clip = trapActiveSound;
    a->loop = true;
    a->playOnAwake = false;
    // No spatial blend and a volume of 0, because Update works out the distance fade itself and
    // raises the sound from silence.
    a->spatialBlend = 0.f;
    a->volume = 0.f;
    audioSource = a;
}

void FireStatueTrap::OnEnable() {
    if (alwaysActive) {
        SetTrapState(true);
        return;
    }
    // Ends any earlier cycle first, so that two coroutines never switch the same trap.
    StopCoroutine(cycle_);
    cycle_ = StartCoroutine(TrapCycle());
}

void FireStatueTrap::OnDisable() {
    StopCoroutine(cycle_);
    SetTrapState(false);
}

engine::Routine FireStatueTrap::TrapCycle() {
    // The delay applies once per start of the cycle, not to each round, and the fire is put out
    // for its length.
    if (initialDelay > 0.f) {
        SetTrapState(false);
        co_await engine::WaitForSeconds(initialDelay);
    }
    for (;;) {
        SetTrapState(true);
        co_await engine::WaitForSeconds(activeDuration);
        SetTrapState(false);
        co_await engine::WaitForSeconds(inactiveDuration);
    }
}

void FireStatueTrap::SetTrapState(bool active) {
    isActive = active;
    if (engine::Collider* area = damageArea.Get()) area->SetEnabled(active);
    // The isPlaying tests keep a repeated call with the same state from restarting the flames.
    if (engine::ParticleSystem* fire = fireParticle.Get()) {
        if (active && !fire->isPlaying())
            fire->Play();
        else if (!active && fire->isPlaying())
            fire->Stop();
    }
    // The sound is only started here. Going out does not cut it off: Update fades it and then
    // stops it.
    if (engine::AudioSource* a = audioSource.Get(); active && a && !a->isPlaying()) a->Play();
}

float FireStatueTrap::TargetVolume(float d) const {
    if (d <= 2.f) return 1.f;
    // Falls evenly from 1 at distance 2 to 0 at the maximum: with 15, distance 8.5 gives 1 - 6.5 /
    // 13 = 0.5. A maximum of 2 or less never gets here, so the divisor stays above 0.
    if (d < maxAudioDistance) return 1.f - (d - 2.f) / (maxAudioDistance - 2.f);
    return 0.f;
}

void FireStatueTrap::Update() {
    engine::AudioSource* a = audioSource.Get();
    if (!a || !a->clip) return;
    // Out and faded: the source is stopped once and later frames return early.
    if (!isActive && a->volume <= 0.001f) {
        if (a->isPlaying()) {
            a->Stop();
            a->volume = 0.f;
        }
        return;
    }
    // Stays 0 when the fire is out or no player is found, so the sound fades to silence in both
    // cases.
    float target = 0.f;
    if (isActive) {
        if (!cachedPlayerTransform)
            if (GameManager* hub = GameManager::Instance.Get()) cachedPlayerTransform = hub->oyuncu;
        if (engine::Object* p = cachedPlayerTransform.Get())
            target = TargetVolume(engine::Vec3::Distance(p->transform().position(), transform().position()));
    }
    if (std::abs(a->volume - target) > 0.001f)
        a->volume += (target - a->volume) * std::clamp(engine::Time::deltaTime * audioFadeSpeed, 0.f, 1.f);
    else
        a->volume = target;
}

void FireStatueTrap::OnTriggerStay(engine::Collider& other) {
    if (!isActive || !other.CompareTag("Player")) return;
    engine::Object& o = *other.gameObject();
    uint64_t key = engine::Ref<engine::Object>(&o).Key();
    double now = engine::Time::time;
    // This callback repeats while the player stands in the area; hits before the booked time are
    // dropped.
    if (auto it = nextDamageTime.find(key); it != nextDamageTime.end() && it->second > now) return;
    nextDamageTime[key] = now + tickRate;
    // By default 30 * 0.25 = 7.5 per hit; a longer tickRate makes hits rarer but larger.
    DealDamageToPlayer(o, damagePerSecond * tickRate);
}

void FireStatueTrap::OnTriggerExit(engine::Collider& other) {
    // Forgetting the victim lets the first contact after a return hit at once.
    nextDamageTime.erase(engine::Ref<engine::Object>(other.gameObject()).Key());
}

void FireStatueTrap::DealDamageToPlayer(engine::Object& struck, float base) {
    OyuncuUI* player = struck.GetComponentInParent<OyuncuUI>(true);
    float taken = trap_hits::HitPlayer(player, base, 0.1f);
    if (taken <= 0.f) return;
    combat_hooks::ShowFloatingText(struck.transform().position() + engine::Vector3(0.f, 2.f, 0.f),
                                   fmt::format("-{:.0f}", taken), engine::Color(1.f, 0.5f, 0.f, 1.f), 0.8f, 25, false,
                                   0.f);
    // The burn is built on the damage actually taken, not on the base amount.
    if (OyuncuHareket* movement = player->GetComponent<OyuncuHareket>()) movement->ApplyBurn(taken, 2.f);
    if (OyuncuMekanikleriUI* actions = player->GetComponent<OyuncuMekanikleriUI>())
        if (Konusma* voice = actions->agiz.Get()) voice->OynatHasarSesi();
}
