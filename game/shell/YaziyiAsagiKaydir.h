#pragma once
// A gold or resource pickup text that drifts down the screen and fades, in game time (it stands
// still while the game is paused). Objects tagged "Iron", "wood" or "herb" are the resource kind:
// a fixed English line that removes itself 5 s after its first frame. Any other tag is the gold
// kind: the amount the creator sets, and the creator removes it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Text;
}  // namespace engine

class YaziyiAsagiKaydir : public engine::Component {
    ENGINE_COMPONENT(YaziyiAsagiKaydir)
public:
    int altinMiktari = 50;  // set by the creator right after creating the text
    engine::Vector3 yardimciVektor{0.f};
    engine::Color yardimciColor{1.f};
    bool yokEdiliyorMu = false;
    engine::Ref<engine::Text> cachedText;
    std::string cachedTag;
    std::string targetText;
    bool isResourceType = false;
    bool textInitialized = false;

    static constexpr float kFallSpeed = 30.f;   // units per second, down
    static constexpr float kFadeSpeed = 0.2f;   // alpha per second
    static constexpr float kResourceLifetime = 5.f;

    void Awake() override;
    void Update() override;

private:
    void BuildText();
    int _shownAmount = 0;
};
