#pragma once
// Asks the store-rating facility for its rate-the-game popup; the facility alone decides whether
// it shows. A second copy removes only itself, never the object it sits on (the hub).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class InAppReviewManager : public engine::Component {
    ENGINE_COMPONENT(InAppReviewManager)
public:
    static inline engine::Ref<InAppReviewManager> Instance;

    void OyunuDegerlendirPenceresiGoster();

    void Awake() override;
    void OnDestroy() override;
};
