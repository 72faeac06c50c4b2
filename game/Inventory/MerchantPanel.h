#pragma once
// The trade panel of the inventory screen: a merchant's stock in its slots and both purses. While
// it is open on a merchant it follows that merchant's restocks.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

class Merchant;
class MerchantItemSlot;

class MerchantPanel : public engine::Component {
    ENGINE_COMPONENT(MerchantPanel)
public:
    std::vector<engine::Ref<MerchantItemSlot>> merchantItemSlots;  // its children's when empty
    engine::Ref<engine::Object> merchantPanelContainer;
    engine::Ref<engine::Text> playerGoldText, merchantGoldText;
    float animationDuration = 0.5f;
    engine::Ease animationEase = engine::Ease::OutBack;

    void OpenMerchantPanel(Merchant* merchant);
    void CloseMerchantPanel();
    void LoadMerchantItems();
    void LoadMerchantItems(Merchant* merchant);
    void UpdateGoldDisplay();
    void ClearAllSlots();
    void SubscribeToMerchant();
    void UnsubscribeFromMerchant();
    void HandleMerchantRefresh();
    void OnClick_RefreshStore();
    void OnClick_ClosePanel();
    Merchant* GetCurrentMerchant() const;
    MerchantItemSlot* GetMerchantItemSlot(int slotIndex) const;
    engine::Transform& GetSlotTransform(int slotIndex);
    engine::Transform& GoldTextTransform();

    void Awake() override;
    void OnDisable() override;

private:
    engine::Object* Container();
    engine::Ref<Merchant> _currentMerchant;
    engine::Vector3 _originalScale{1.f};
    bool subscribed_ = false;
};
