#pragma once
// Developer aid: rebinds one skinned mesh onto another's skeleton (its bones, root bone and mesh), at
// start and again on key B. Developer builds only.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class SkinnedMeshRenderer;
}

class SMRTester : public engine::Component {
    ENGINE_COMPONENT(SMRTester)
public:
    engine::Ref<engine::SkinnedMeshRenderer> sourceSmr, targetSmr;

    void ArrangeSmr();

    void Start() override;
    void Update() override;
};
