#pragma once
// The mount shop. The HUD hub opens it through its registered `OpenPanel`; the shop itself belongs
// to the mount code.
#include "engine/core/Component.h"

class MountCollectionUI : public engine::Component {
    ENGINE_COMPONENT(MountCollectionUI)
};
