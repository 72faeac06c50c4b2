#pragma once
// A weapon effect tied to one state of the hero's animator: a moment after he enters the state, one
// effect is shown at a chosen point and follows it, in its enchanted form while the weapon
// enchantment is on; once per pass through the state.
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class OyuncuMekanikleriUI;

class AnimasyonAnindaEfektYap : public engine::Component {
    ENGINE_COMPONENT(AnimasyonAnindaEfektYap)
public:
    std::string animasyonStateAdi;
    float animasyonSuresi = 1.f;
    engine::Ref<engine::Object> here;
    float delay = 0.2f;
    engine::Ref<engine::Object> Karakter;
    float actualDelay = 0.2f;
    std::string animName;
    float time = 0.f;
    bool played = false;
    std::vector<engine::Template> database;  // ..., the plain form, the enchanted form
    int currentEffectNo = 0;
    engine::Ref<OyuncuMekanikleriUI> oyuncumekanikleriUI;

    static constexpr float kEffectSeconds = 0.35f;

    void Start() override;
    void Update() override;

private:
    void Spawn(int index);
};
