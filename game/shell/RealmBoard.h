#pragma once
// A realm's board on the realm page; it only holds its play button.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
}

class RealmBoard : public engine::Component {
    ENGINE_COMPONENT(RealmBoard)
public:
    engine::Ref<engine::Button> realmPlayButton;

    void Update() override {}
};
