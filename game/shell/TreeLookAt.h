#pragma once
// Keeps an object turned toward a target (billboard trees and signs facing the camera).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class TreeLookAt : public engine::Component {
    ENGINE_COMPONENT(TreeLookAt)
public:
    engine::Ref<engine::Object> hedef;

    void Update() override;
};
