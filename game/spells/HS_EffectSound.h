#pragma once
// Plays an effect object's sound when the object is switched on, once or repeating, and stops it
// when the object is switched off.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class AudioSource;
}

class HS_EffectSound : public engine::Component {
    ENGINE_COMPONENT(HS_EffectSound)
public:
    bool Repeating = true;
    float RepeatTime = 2.f;
    float StartTime = 0.f;
    bool RandomVolume = false;
    float minVolume = 0.4f, maxVolume = 1.f;
    engine::Ref<engine::AudioSource> soundComponent;
    engine::AudioClipPtr clip;

    void RepeatSound();

    void OnEnable() override;
    void OnDisable() override;
};
