#pragma once
// The damage part of the hero's projectiles (the ice arrow, the fire phoenix, the meteor's pieces).
// Its mover flies it along its forward axis; this component lives at most maxLifetime seconds,
// damages each enemy it touches (each enemy once when it pierces), lets the nose droop while it
// flies, and sticks into the first enemy it hits unless it pierces. Pooled: every enable is a new
// flight.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Rigidbody;
}

class Ok : public engine::Component {
    ENGINE_COMPONENT(Ok)
public:
    float OkHasari = 10.f;
    bool okHasarVerdiMi = false;  // a non-piercing hit has landed
    bool isPiercing = false;
    engine::Vector3 okRotasyonu{0.f};
    engine::Vector3 yardimciVektor{0.f};
    float lifetimeTimer = 0.f;
    float maxLifetime = 5.f;
    bool doNotRotate = false;
    engine::Ref<engine::Rigidbody> cachedRigidbody;
    // Enemies a piercing projectile has already hit, by object identity.
    std::vector<uint64_t> hitEnemies;

    void HandleHit(engine::Object* hitObj);

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;
};
