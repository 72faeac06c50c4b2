#pragma once
// The gameplay camera rig's follow component (on `GameManager::KameraCark`). What is here is the
// reset behind the player after a teleport; the follow, touch-pad turning and timed turns belong
// to the rest of the camera.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class KameraCevir : public engine::Component {
    ENGINE_COMPONENT(KameraCevir)
public:
    engine::Vector3 offset{0.f, 2.f, 0.f};  // the rig's place relative to the player
    float rotation = -27.5f;                // pitch accumulator; the rig's local X angle is -rotation

    // Sets the rig's yaw and pitch (degrees) and puts it at the player at once.
    void ResetKamera(float yRot, float pitchX);
};
