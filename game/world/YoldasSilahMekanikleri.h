#pragma once
// The swing sound of a companion's weapon, on a child of the companion: when one of its attacks
// starts while the player fights, a random swing clip plays 0.2 s later, at most every 1.5 s.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
}

class OyuncuMekanikleriUI;
class Yoldas;

class YoldasSilahMekanikleri : public engine::Component {
    ENGINE_COMPONENT(YoldasSilahMekanikleri)
public:
    engine::Ref<engine::Object> ParentYoldas;
    std::vector<engine::AudioClipPtr> SilahSesleri;
    engine::Ref<Yoldas> yoldas;
    bool silahSesiCdDeMi = false;
    float sayacSilahSesi = 0.f;
    engine::Ref<OyuncuMekanikleriUI> _oyuncuMekanikleriUI;
    engine::Ref<engine::AudioSource> _audioSource;

    void Start() override;
    void Update() override;

private:
    engine::Routine PlaySwing();
};
