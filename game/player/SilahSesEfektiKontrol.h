#pragma once
// The swing sound of the hero's weapon: on every strike one clip, from one list when the swing hit
// an enemy and from another when it cut air, played over whatever else the source plays.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class AudioSource;
}

class SilahSesEfektiKontrol : public engine::Component {
    ENGINE_COMPONENT(SilahSesEfektiKontrol)
public:
    engine::Ref<engine::Object> Player;
    std::vector<engine::AudioClipPtr> SilahSesleriTemasYok;  // swings that hit nothing
    std::vector<engine::AudioClipPtr> SilahSesleriTemasVar;  // swings that hit an enemy
    engine::Ref<engine::AudioSource> audioSource;

    void OynatKilicSesi(bool isHit);

    void Start() override;
};
