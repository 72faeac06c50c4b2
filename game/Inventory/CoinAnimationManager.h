#pragma once
// Flies coin and gem icons from a point to a HUD target. What is here is the entry the reward
// payouts call; the flight itself (icons, tweens, the bounce of the target) belongs to the rest of
// the reward animations: for now the completion is reported at once.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class CoinAnimationManager : public engine::Component {
    ENGINE_COMPONENT(CoinAnimationManager)
public:
    static inline engine::Ref<CoinAnimationManager> Instance;

    // Does nothing when the start or the target is missing; `onComplete` may be empty.
    void PlayGemAnimationWithBounce(engine::Transform* startTransform, engine::Transform* targetTransform,
                                    std::function<void()> onComplete = {});

    void Awake() override;
    void OnDestroy() override;
};
