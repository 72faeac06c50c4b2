#pragma once
// The sound of an enemy's weapon (a child of the enemy): 0.2 s of game time after the enemy starts
// an attack, one of its clips plays; a start while a sound is still pending is let pass.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Animation;
class AudioSource;
}  // namespace engine

class Saldir;

class DusmanSilahMekanikleri : public engine::Component {
    ENGINE_COMPONENT(DusmanSilahMekanikleri)
public:
    std::vector<engine::AudioClipPtr> SilahSesleri;
    engine::Ref<engine::Animation> cachedParentAnimation;
    engine::Ref<Saldir> cachedParentSaldir;
    engine::Ref<engine::AudioSource> cachedAudioSource;
    bool silahSesiBekliyorMu = false;

    static constexpr float kDelay = 0.2f;

    engine::Routine OynatSilahSesleri();

    void Start() override;
    void Update() override;
    void OnDisable() override { silahSesiBekliyorMu = false; }
};
