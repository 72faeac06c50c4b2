#pragma once
// The magic wings on the hero's back: shown while the wings buff is up, their material's wing and
// dust intensities rising to 2 over 2 s, and fading back over 2 s when it ends before they vanish.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class OyuncuMekanikleriUI;

class KanatKontrol : public engine::Component {
    ENGINE_COMPONENT(KanatKontrol)
public:
    engine::Ref<engine::Object> Player;
    float kanatWingIntensity = 0.f, kanatDustIntensity = 0.f;
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;

    void Start() override;
    void Update() override;
};
