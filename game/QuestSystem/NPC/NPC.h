#pragma once
// The name label over an NPC of the world: shown while the player is within 5 m, hidden beyond.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class NPC : public engine::Component {
    ENGINE_COMPONENT(NPC)
public:
    engine::Ref<engine::Object> Player;
    engine::Ref<engine::Object> Text;  // the label object
    bool gozukuyorMu = false;

    static constexpr float kLabelDistance = 5.f;

    void textAktif();
    void textPasif();

    void Start() override;
    void Update() override;
};
