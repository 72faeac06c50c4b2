#pragma once
// The realm's day and night manager. What is here is what others switch: the single instance,
// which the mount shop disables while it shows its own lighting and enables again on closing.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class GeceGunduzDongusuManager : public engine::Component {
    ENGINE_COMPONENT(GeceGunduzDongusuManager)
public:
    static inline engine::Ref<GeceGunduzDongusuManager> Instance;

    void Awake() override;
    void OnDestroy() override;
};
