#pragma once
// A plate that shoots spikes up a moment after the player or an enemy steps on it: one hit on
// everything standing on it at that moment, each victim once however many of its colliders touch
// the plate; then the spikes rest up, sink, and the plate re-arms after its cooldown. Switched off
// during an activation, it comes back ready, with the spikes down.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Collider;
}

class HasarVer;

class SpikeTrap : public engine::Component {
    ENGINE_COMPONENT(SpikeTrap)
public:
    float damage = 50.f;
    float triggerDelay = 0.5f;
    float activeDuration = 2.f;
    float cooldown = 3.f;
    engine::Ref<engine::Object> spikesTransform;
    engine::Vector3 activePosition{0.f, 0.5f, 0.f};
    engine::Vector3 hiddenPosition{0.f};
    float moveSpeed = 10.f;
    bool isTriggered = false;
    bool isSpikesUp = false;

    engine::Routine ActivateTrap();
    void ApplyDamageToEntitiesInBounds();
    void DealDamageToPlayer(engine::Object& struck);
    void DealDamageToEnemy(HasarVer& enemy);

    void Start() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine MoveSpikes(engine::Vector3 from, engine::Vector3 to);
    void Rearm();
    bool started_ = false;
};
