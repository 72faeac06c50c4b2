#pragma once
// The app-tracking consent request of one mobile platform; on this platform it only says so.
#include "engine/core/Component.h"

class AppTrackingManager : public engine::Component {
    ENGINE_COMPONENT(AppTrackingManager)
public:
    void RequestAuthorization();
    void Awake() override;
};
