#pragma once
// The map hub. What is here is the screen-fade image that each scene hands over when its objects
// are created; the map panels, markers and village teleports belong to the rest of the map.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Image;
}

class HaritaKontrol : public engine::Component {
    ENGINE_COMPONENT(HaritaKontrol)
public:
    static inline engine::Ref<HaritaKontrol> Instance;

    engine::Ref<engine::Image> EkranKararmasi;

    void Awake() override;
    void OnDestroy() override;
};
