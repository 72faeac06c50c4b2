#pragma once
// The mount collection. What is here is what the HUD's mount button follows: the selected mount and
// the notice of its change. Buying, unlocking and the stored collection belong to the mount code.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/world/MountSystem/MountData.h"

class MountManager : public engine::Component {
    ENGINE_COMPONENT(MountManager)
public:
    static inline engine::Ref<MountManager> Instance;

    // Raised after loading and after every change of selection.
    engine::Event<MountDataPtr> OnSelectedMountChanged;

    MountDataPtr GetSelectedMountData() const { return _selected; }
    void SetSelectedMount(MountDataPtr mount);

    void Awake() override;
    void OnDestroy() override;

private:
    MountDataPtr _selected;
};
