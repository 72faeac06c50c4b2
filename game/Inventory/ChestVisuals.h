#pragma once
// Marks the parts of a chest item's model that the opening animates: the lid that swings open
// and the particles of the burst, which stay off until then.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class ChestVisuals : public engine::Component {
    ENGINE_COMPONENT(ChestVisuals)
public:
    engine::Ref<engine::Object> lidTransform;
    engine::Ref<engine::Object> openParticle;

    void Awake() override;
};
