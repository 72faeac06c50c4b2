/*
 * Times a projectile's life, tips its nose down and deals its damage on contact. Collision and
 * trigger callbacks both lead to `HandleHit`, which lowers the target's health and then either
 * remembers the target or fixes the projectile to it. Update ends a flight by deactivating the
 * object, and OnEnable clears what that flight left behind.
 */
#include "game/player/Ok.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/HasarVer.h"

ENGINE_REGISTER(Ok) {
    t.Field("OkHasari", &Ok::OkHasari)
        .Field("isPiercing", &Ok::isPiercing)
        .Field("maxLifetime", &Ok::maxLifetime)
        .Field("doNotRotate", &Ok::doNotRotate);
}

namespace {
// Index in the high half, generation in the low half: index 3 with generation 2 gives
// 0x0000000300000002. The generation tells a new object in a reused slot from the old one.
uint64_t KeyOf(const engine::Object* o) {
    return (static_cast<uint64_t>(o->handleIndex()) << 32) | o->handleGeneration();
}
}  // namespace

void Ok::Start() {
    yardimciVektor = transform().eulerAngles();
    cachedRigidbody = GetComponent<engine::Rigidbody>();
}

void Ok::OnEnable() {
    okHasarVerdiMi = false;
    lifetimeTimer = 0.f;
    hitEnemies.clear();
    yardimciVektor = transform().eulerAngles();
    if (engine::Rigidbody* body = cachedRigidbody.Get()) {
        // A hit in the last flight may have left the body kinematic.
        body->isKinematic = false;
        body->velocity = engine::Vec3::zero;
        body->angularVelocity = engine::Vec3::zero;
    }
    if (engine::Animation* a = GetComponent<engine::Animation>()) a->Stop();
}

void Ok::Update() {
    const float dt = engine::Time::deltaTime;
    lifetimeTimer += dt;
    // Checked before the hit test below, so a projectile stuck in an enemy also runs out of time.
    if (lifetimeTimer >= maxLifetime) {
        gameObject()->SetActive(false);  // back to its pool
        return;
    }
    if ((okHasarVerdiMi && !isPiercing) || doNotRotate) return;
    okRotasyonu = yardimciVektor;
    // The engine reports X from 0 to 360: a projectile launched nose-up does not droop.
    if (okRotasyonu.x < 120.f) {
        // The nose drops 25 degrees per second: from 10 degrees it takes 4.4 s to reach the 120
        // degree limit.
        yardimciVektor = engine::Vector3(okRotasyonu.x + 25.f * dt, okRotasyonu.y, okRotasyonu.z);
        transform().SetEulerAngles(yardimciVektor);
    }
}

void Ok::HandleHit(engine::Object* hitObj) {
    if (!hitObj || (okHasarVerdiMi && !isPiercing)) return;
    HasarVer* health = hitObj->GetComponent<HasarVer>();
    // Touching something without health neither stops the projectile nor uses up its hit.
    if (!health) return;
    const uint64_t key = KeyOf(hitObj);
    if (isPiercing && std::find(hitEnemies.begin(), hitEnemies.end(), key) != hitEnemies.end()) return;
    health->Can -= OkHasari;
    health->OlusturAlinanHasarText(OkHasari, false);
    if (isPiercing) {
        hitEnemies.push_back(key);
        return;
    }
    okHasarVerdiMi = true;
    if (engine::Rigidbody* body = cachedRigidbody.Get()) {
        // Made kinematic before it is parented below, so that physics does not pull it away from
        // its target.
        body->isKinematic = true;
        body->velocity = engine::Vec3::zero;
        body->angularVelocity = engine::Vec3::zero;
    }
    // Stuck in the enemy until its lifetime ends.
    transform().SetParent(&hitObj->transform(), true);
}

void Ok::OnCollisionEnter(const engine::Collision& collision) {
    // When the struck collider belongs to a body, the health is looked for on the body's object,
    // not on the collider's own.
    engine::Object* other = collision.rigidbody ? collision.rigidbody->gameObject() : collision.gameObject;
    HandleHit(other);
}

void Ok::OnTriggerEnter(engine::Collider& other) { HandleHit(other.gameObject()); }
