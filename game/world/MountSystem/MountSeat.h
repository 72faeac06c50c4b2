#pragma once
// The saddle inside a mount model: offsets added to the rider's local pose once seated.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace MountSystem {

class MountSeat : public engine::Component {
    ENGINE_COMPONENT(MountSeat)
public:
    engine::Vector3 positionOffset{0.f};
    engine::Vector3 rotationOffset{0.f};  // Euler degrees
};

}  // namespace MountSystem
