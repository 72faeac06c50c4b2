#pragma once
// A black hole opened by an enemy's skill projectile: for its duration it drags the player toward
// its centre along the ground and hurts him every 0.5 s he stands inside its radius, then its
// effect shrinks away and the hole removes itself.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class BlackHoleEffect : public engine::Component {
    ENGINE_COMPONENT(BlackHoleEffect)
public:
    float damagePerSecond = 0.f;
    float pullForce = 10.f;
    float radius = 8.f;
    float timer = 0.f;
    float damageTickTimer = 0.f;
    engine::Ref<engine::Object> visualEffect;
    bool isStopping = false;
    engine::Vector3 originalScale{1.f};
    float scaleDuration = 0.5f;

    static constexpr float kTick = 0.5f;

    void Initialize(float damage, float duration, float pullForce, float radius, engine::Object* visualEffect);
    void Update() override;

private:
    engine::Routine Grow();
    engine::Routine StopAndRemove();
};
