#pragma once
// One slot of the mount shop's list: icon, name, lock overlay, highlight of the previewed mount and
// the indicator that the mount could be bought now. A click previews its mount.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/world/MountSystem/MountData.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class MountCollectionUI;

class MountSlotUI : public engine::Component {
    ENGINE_COMPONENT(MountSlotUI)
public:
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Object> lockOverlay, highlightImage, availableNotificationIndicator;
    MountDataPtr mountData;
    engine::Ref<MountCollectionUI> parentUI;

    void Setup(MountDataPtr data, MountCollectionUI* ui);
    void RefreshUI();
    void OnSlotClicked();
};
