#pragma once
// A developer's check of a character model: logs how many bones each of its skinned body parts
// is bound to.
#include "engine/core/Component.h"

class SkinnedMeshTest : public engine::Component {
    ENGINE_COMPONENT(SkinnedMeshTest)
public:
    void ShowBonesCount();
    void Start() override { ShowBonesCount(); }
};
