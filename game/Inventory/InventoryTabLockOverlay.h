#pragma once
// The overlay over a locked inventory tab: its title, the question with the gem price, and the
// unlock button that buys the tab.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class InventoryTabLockOverlay : public engine::Component {
    ENGINE_COMPONENT(InventoryTabLockOverlay)
public:
    engine::Ref<engine::Object> overlayContainer;  // its own object when not authored
    engine::Ref<engine::Text> titleText, descriptionText, gemCostText;
    engine::Ref<engine::Image> gemIconImage;
    engine::Ref<engine::Button> unlockButton;
    int tabIndex = 1;
    int gemCost = 100;

    void Show(int tab, int cost);
    void Hide();
    bool IsShown() const;
    // The unlock button: buys the tab when the player has the gems.
    void OnUnlockClicked();

    void Awake() override;
};
