#pragma once
// The hero's block shield: shown, with its tint and core strengths, exactly while he blocks.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class OyuncuMekanikleriUI;

class BlokBuyuEfektiKontrol : public engine::Component {
    ENGINE_COMPONENT(BlokBuyuEfektiKontrol)
public:
    engine::Ref<engine::Object> Player;
    float BlokKalkaniTintDegeri = 10.f;
    float BlokKalkaniCoreDegeri = 10.f;
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;

    void Start() override;
    void Update() override;
};
