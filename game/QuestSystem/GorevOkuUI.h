#pragma once
// Turns the object it sits on about its local z axis by the unsigned angle, in degrees, between the
// camera's view and the direction from the player to the quest target (the player's dynamic target,
// else the beacon).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class GorevOkuUI : public engine::Component {
    ENGINE_COMPONENT(GorevOkuUI)
public:
    engine::Ref<engine::Object> Oyuncu, HolyShine, MainKamera;
    engine::Vector3 yardimciVektor{0.f};
    float vektorlerArasindakiAci = 0.f;

    // Degrees between two directions, 0 to 180; 0 when either has no length.
    static float Angle(const engine::Vector3& a, const engine::Vector3& b);

    void Update() override;
};
