/*
 * Runs a timed area that pulls and hurts the hero, with a visual that grows in and shrinks out.
 * Initialize must set the values before Update can do useful work, as the timer starts at 0.
 * Update counts down, moves the hero and deals damage in ticks, then sets isStopping and hands
 * over to StopAndRemove. The visual is returned to VFXPool, while the hole's own object is
 * destroyed.
 */
#include "game/combat/BlackHoleEffect.h"

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/EnemySkillController.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/VFXPool.h"

using engine::Vector3;

// Made at run time by a black-hole projectile; nothing is authored.
ENGINE_REGISTER(BlackHoleEffect) {}

void BlackHoleEffect::Initialize(float damage, float duration, float pull, float r, engine::Object* effect) {
    if (duration <= 0.f) duration = 5.f;
    timer = duration;
    // The damage given is the total over the whole duration: 50 over 5 s is 10 per second, or 5
    // per half-second tick. The check above keeps the divisor positive.
    damagePerSecond = damage / duration;
    pullForce = pull;
    radius = r;
    damageTickTimer = 0.f;
    isStopping = false;
    visualEffect = effect;
    if (effect) {
        // Triggers do not block movement, so the visual cannot hold the hero back from the centre.
        for (engine::Collider* c : effect->GetComponentsInChildren<engine::Collider>(true)) c->isTrigger = true;
        for (engine::ParticleSystem* ps : effect->GetComponentsInChildren<engine::ParticleSystem>(true)) {
            ps->Clear(false);
            ps->Play(false);
        }
        Vector3 s = effect->transform().localScale();
        // A zero scale would leave the effect invisible for good, so the default of 1 stays in
        // that case.
        if (engine::Vec3::SqrMagnitude(s) > 0.f) originalScale = s;
        StartCoroutine(Grow());
    }
}

engine::Routine BlackHoleEffect::Grow() {
    float elapsed = 0.f;
    while (elapsed < scaleDuration && !isStopping) {
        if (engine::Object* fx = visualEffect.Get())
            fx->transform().SetLocalScale(originalScale * (elapsed / scaleDuration));
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime;
    }
    if (engine::Object* fx = visualEffect.Get(); fx && !isStopping) fx->transform().SetLocalScale(originalScale);
}

void BlackHoleEffect::Update() {
    if (isStopping) return;
    if (timer <= 0.f) {
        isStopping = true;
        // Ends a Grow still in progress, which would otherwise set the scale against the
        // shrinking.
        StopAllCoroutines();
        if (!visualEffect) {
            engine::Destroy(gameObject());
            return;
        }
        StartCoroutine(StopAndRemove());
        return;
    }
    float dt = engine::Time::deltaTime;
    timer -= dt;
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* hero = hub ? hub->oyuncu.Get() : nullptr;
    if (!hero) return;
    Vector3 toHole = transform().position() - hero->transform().position();
    // Height is dropped, so both the pull and the radius test work on the ground plane.
    toHole.y = 0.f;
    float distance = engine::Vec3::Magnitude(toHole);
    if (distance > radius) return;
    // Close to the centre the pull ends, which prevents overshooting back and forth and keeps the
    // division away from zero.
    if (distance >= 0.5f)
        if (auto* body = hero->GetComponent<engine::CharacterController>())
            body->Move(toHole / distance * (pullForce > 0.f ? pullForce : 10.f) * dt);
    // Runs only while the hero is inside the radius. It starts at 0, so the first hit lands on the
    // first frame he is within reach.
    damageTickTimer -= dt;
    if (damageTickTimer <= 0.f) {
        damageTickTimer = kTick;
        if (OyuncuUI* stats = hero->GetComponent<OyuncuUI>())
            EnemySkillController::HitPlayerWithSkill(*stats, damagePerSecond * kTick);
    }
}

engine::Routine BlackHoleEffect::StopAndRemove() {
    engine::Object* fx = visualEffect.Get();
    if (fx) {
        for (engine::ParticleSystem* ps : fx->GetComponentsInChildren<engine::ParticleSystem>(true))
            ps->Stop(false, engine::ParticleSystemStopBehavior::StopEmitting);
        // Shrinks from the present size, which may be less than full if growth was cut short.
        Vector3 from = fx->transform().localScale();
        float elapsed = 0.f;
        while (elapsed < scaleDuration) {
            if (engine::Object* live = visualEffect.Get())
                live->transform().SetLocalScale(from * (1.f - elapsed / scaleDuration));
            co_await engine::NextFrame();
            elapsed += engine::Time::deltaTime;
        }
        if (engine::Object* live = visualEffect.Get()) {
            // Full size is restored before the return, or the pool would hold an object shrunk
            // almost to nothing.
            live->transform().SetLocalScale(originalScale);
            VFXPool::Instance()->ReturnToPool(live);
        }
    }
    engine::Destroy(gameObject());
}
