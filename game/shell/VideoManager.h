#pragma once
// The legacy intro scene's component: the intro film is not shipped with this build (there is no
// video decoder), so it goes straight on to the "Loading" scene. Developer builds only.
#include "engine/core/Component.h"

class VideoManager : public engine::Component {
    ENGINE_COMPONENT(VideoManager)
public:
    void Start() override;
};
