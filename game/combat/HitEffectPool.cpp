/*
 * Plays hit effects from reused particle objects rather than a new object per hit. PlayHitEffect
 * takes one through GetEffect, detaches and places it, starts it and books a timed ReturnEffect
 * that queues it again. The list of made effects sets the size limit, while the queue holds those
 * waiting for use, so an effect being played is normally in the list alone.
 */
#include "game/combat/HitEffectPool.h"

#include <algorithm>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/ParticleSystem.h"

ENGINE_REGISTER(HitEffectPool) {
    t.Field("hitEffectPrefab", &HitEffectPool::hitEffectPrefab)
        .Field("initialPoolSize", &HitEffectPool::initialPoolSize)
        .Field("maxPoolSize", &HitEffectPool::maxPoolSize)
        .Field("poolParent", &HitEffectPool::poolParent);
}

using engine::Object;
using engine::Ref;

HitEffectPool* HitEffectPool::Instance() {
    if (!instance) instance = engine::Runtime::Get().FindObjectOfType<HitEffectPool>();
    return instance.Get();
}

// The first pool to wake becomes the shared instance; a later one destroys its own object and
// returns before it builds any effects.
void HitEffectPool::Awake() {
    if (HitEffectPool* other = instance.Get(); other && other != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    // Leaves its parent for the scene root and lives on across scene loads.
    gameObject()->KeepAcrossScenes();
    if (!poolParent) poolParent = Object::Create("PoolContainer", &transform());
    if (!hitEffectPrefab.valid()) {
        engine::Log::Warning("[HitEffectPool] Hit effect prefab is not assigned!");
        return;
    }
    for (int i = 0; i < initialPoolSize; ++i) CreateNewEffect();
}

void HitEffectPool::OnDestroy() {
    // A duplicate destroyed by Awake must not clear the reference to the pool that stays.
    if (instance.Get() == this) instance.Reset();
}

// The new effect goes to the back of the queue, and GetEffect relies on that when it takes it out
// again with pop_back.
Object* HitEffectPool::CreateNewEffect() {
    Object* o = engine::Instantiate(hitEffectPrefab, poolParent ? &poolParent->transform() : &transform());
    if (!o) return nullptr;
    if (auto* ps = o->GetComponent<engine::ParticleSystem>())
        ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    o->SetActive(false);
    allEffects.emplace_back(o);
    availableEffects.emplace_back(o);
    return o;
}

Object* HitEffectPool::GetEffect() {
    while (!availableEffects.empty()) {
        Object* o = availableEffects.front().Get();
        availableEffects.pop_front();
        if (o) return o;
    }
    if (!hitEffectPrefab.valid()) return nullptr;
    // Effects played in a scene that was unloaded went with it.
    std::erase_if(allEffects, [](const Ref<Object>& r) { return !r; });
    // Dead entries are dropped first, so they use up no room: with a maximum of 30, 30 entries of
    // which 2 are gone leave 28, and a new effect is made.
    if (static_cast<int>(allEffects.size()) < maxPoolSize) {
        Object* o = CreateNewEffect();
        if (o) availableEffects.pop_back();  // handed out at once
        return o;
    }
    if (allEffects.empty()) return nullptr;
    Object* first = allEffects.front().Get();
    first->SetActive(false);
    return first;
}

void HitEffectPool::ReturnEffect(Object* obj) {
    if (!obj || !obj->alive()) return;
    obj->SetActive(false);
    if (poolParent) obj->transform().SetParent(&poolParent->transform(), true);
    // An effect queued twice could be handed out for two hits at once, so one already waiting is
    // not added again.
    if (std::find(availableEffects.begin(), availableEffects.end(), Ref<Object>(obj)) == availableEffects.end())
        availableEffects.emplace_back(obj);
}

void HitEffectPool::ReturnEffectDelayed(Object* obj, float delay) {
    if (!obj || !gameObject()->activeInHierarchy()) return;
    StartCoroutine(ReturnAfter(Ref<Object>(obj), delay));
}

// Holds a Ref across the wait, since the effect may be destroyed before the delay ends.
engine::Routine HitEffectPool::ReturnAfter(Ref<Object> obj, float delay) {
    co_await engine::WaitForSeconds(delay);
    if (Object* o = obj.Get()) ReturnEffect(o);
}

Object* HitEffectPool::PlayHitEffect(const engine::Vector3& position, const engine::Quaternion& rotation) {
    if (!hitEffectPrefab.valid()) return nullptr;
    Object* fx = GetEffect();
    if (!fx) return nullptr;
    fx->transform().SetParent(nullptr);
    fx->transform().SetPositionAndRotation(position, rotation);
    fx->SetActive(true);
    if (auto* ps = fx->GetComponent<engine::ParticleSystem>()) {
        ps->Play(true);
        // A particle emitted at the very end of the duration still lives its full lifetime: 0.5 s
        // plus 1 s returns the effect after 1.5 s.
        ReturnEffectDelayed(fx, ps->main.duration + ps->main.startLifetime.constant());
    } else {
        ReturnEffectDelayed(fx, 1.5f);
    }
    return fx;
}
