#pragma once
// Developer aid: key X hides the object's mesh renderer, key C shows it again. Developer builds only.
#include "engine/core/Component.h"

class visibleKontrol : public engine::Component {
    ENGINE_COMPONENT(visibleKontrol)
public:
    void Update() override;
};
