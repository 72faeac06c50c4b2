#pragma once
// A mount's definition, as the riding code hands it to whoever listens to a mount-up.
#include <memory>
#include <string>

struct MountData {
    std::string mountIcon;        // the sprite shown on the HUD's mount button
    float speedMultiplier = 1.f;  // the mount's speed factor
    bool isFlyingMount = false;   // a flying mount carries its rider without gravity
};

using MountDataPtr = std::shared_ptr<const MountData>;
