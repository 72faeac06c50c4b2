#pragma once
// The block shield's holder: its first child is shown exactly while the hero holds his block.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class OyuncuMekanikleriUI;

class OyuncuBlokKontrol : public engine::Component {
    ENGINE_COMPONENT(OyuncuBlokKontrol)
public:
    engine::Ref<engine::Object> Player;
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;

    void Start() override;
    void Update() override;
};
