#pragma once
// A vent that fills its area with gas in a timed cycle (or all the time): each victim in the gas,
// the player or an enemy, is hit once a second, each on its own clock. Switched off, it starts its
// cycle afresh (gas out) when switched on again.
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Collider;
class ParticleSystem;
}  // namespace engine

class HasarVer;

class PoisonGasTrap : public engine::Component {
    ENGINE_COMPONENT(PoisonGasTrap)
public:
    float damagePerSecond = 10.f;
    bool alwaysActive = false;
    float activeDuration = 4.f;
    float inactiveDuration = 3.f;
    engine::Ref<engine::ParticleSystem> poisonParticle;
    engine::Ref<engine::Collider> damageArea;
    bool isActive = false;
    std::unordered_map<uint64_t, double> nextDamageTime;  // by the victim's handle

    void SetTrapState(bool active);
    engine::Routine TrapCycle();
    void DealDamageToPlayer(engine::Object& struck);
    void DealDamageToEnemy(HasarVer& enemy);

    void Start() override;
    void OnEnable() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void Begin();
    bool Due(engine::Object& victim);
    engine::RoutineHandle cycle_;
    bool started_ = false;
};
