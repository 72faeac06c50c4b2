#pragma once
// Developer aid: keeps the child named "OyuncuCanvas" (the player's own canvas) switched off.
// Developer builds only.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class ChildiKaldir : public engine::Component {
    ENGINE_COMPONENT(ChildiKaldir)
public:
    engine::Ref<engine::Object> aChild;

    void Start() override;
    void Update() override;
};
