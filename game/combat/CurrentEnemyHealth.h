#pragma once
// The older HUD slider of the player's current enemy: shown (local height 500) while he has one,
// parked out of view (600) otherwise.
#include "engine/core/Component.h"

class CurrentEnemyHealth : public engine::Component {
    ENGINE_COMPONENT(CurrentEnemyHealth)
public:
    engine::Ref<engine::Object> Oyuncu;
    engine::Vector3 GeciciVektor{0.f};

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Object> panel_;
    void Park(float height);
};
