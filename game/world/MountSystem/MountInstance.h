#pragma once
// On every mount model: its optional ground sensors and the relay of its footstep animation events
// to the riding controller among its parents (also after the model was released to run off).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/world/MountSystem/MountData.h"

class MountController;

class MountInstance : public engine::Component {
    ENGINE_COMPONENT(MountInstance)
public:
    engine::Ref<engine::Object> frontSensor, backSensor;
    MountDataPtr mountData;  // set when the model is summoned
    engine::Ref<MountController> cachedController;

    void PlayFootstep();
    void Start() override;
};
