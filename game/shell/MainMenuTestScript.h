#pragma once
// A leftover of the menu scene: attached, it does nothing.
#include "engine/core/Component.h"

class MainMenuTestScript : public engine::Component {
    ENGINE_COMPONENT(MainMenuTestScript)
public:
    void Update() override {}
};
