#pragma once
// A statue that breathes fire in a timed cycle (or all the time): while it burns, the player
// standing in its area is hit four times a second and set burning, and its burn sound fades with
// his distance. Switched off, it goes out and starts its cycle afresh when switched on again.
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class AudioSource;
class Collider;
class ParticleSystem;
}  // namespace engine

class FireStatueTrap : public engine::Component {
    ENGINE_COMPONENT(FireStatueTrap)
public:
    float damagePerSecond = 30.f;
    bool alwaysActive = false;
    float initialDelay = 0.f;
    float activeDuration = 2.f;
    float inactiveDuration = 3.f;
    engine::Ref<engine::ParticleSystem> fireParticle;
    engine::Ref<engine::Collider> damageArea;
    engine::AudioClipPtr trapActiveSound;
    engine::Ref<engine::AudioSource> audioSource;
    float maxAudioDistance = 15.f;
    float audioFadeSpeed = 5.f;
    bool isActive = false;
    float tickRate = 0.25f;
    // When each victim may be hit next (game time), by the victim's handle.
    std::unordered_map<uint64_t, double> nextDamageTime;

    void SetTrapState(bool active);
    engine::Routine TrapCycle();
    void DealDamageToPlayer(engine::Object& struck, float base);
    // The burn sound's volume for the player at `distance` while the statue burns.
    float TargetVolume(float distance) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::RoutineHandle cycle_;
    engine::Ref<engine::Object> cachedPlayerTransform;
};
