/*
 * Shows one stock entry and passes a tap on to the inventory's details view. SetItem and ClearSlot
 * switch the slot between filled and empty, and the stack methods adjust the count and redraw its
 * label. The item and count held here are a copy for display: changing them does not touch the
 * merchant's own stock.
 */
#include "game/Inventory/MerchantItemSlot.h"

#include "engine/content/Register.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItem.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(MerchantItemSlot) {
    t.Field("itemIcon", &MerchantItemSlot::itemIcon)
        .Field("itemIconButton", &MerchantItemSlot::itemIconButton)
        .Field("itemContainer", &MerchantItemSlot::itemContainer)
        .Field("slotBackground", &MerchantItemSlot::slotBackground)
        .Field("rarityFrame", &MerchantItemSlot::rarityFrame)
        .Field("stackCountText", &MerchantItemSlot::stackCountText)
        .Method("OnClick_ShowBuyItemDetails", &MerchantItemSlot::OnClick_ShowBuyItemDetails)
        .Method("OnClick_ShowItemDetails", &MerchantItemSlot::OnClick_ShowItemDetails);
}

void MerchantItemSlot::Awake() {
    // The slot's own image is passed over, so the first image on a child object becomes the icon.
    // This must come before the button lookup, which reads the icon.
    if (!itemIcon)
        for (engine::Image* image : GetComponentsInChildren<engine::Image>(true))
            if (image->gameObject() != gameObject()) {
                itemIcon = engine::Ref<engine::Image>(image);
                break;
            }
    if (!itemIconButton)
        if (engine::Image* icon = itemIcon.Get())
            itemIconButton = engine::Ref<engine::Button>(icon->GetComponent<engine::Button>());
}

void MerchantItemSlot::SetItem(const ItemInfoPtr& item, int stackCount) {
    // A null item empties the slot, so callers need no separate path for it.
    if (!item) {
        ClearSlot();
        return;
    }
    _currentItem = item;
    _stackCount = stackCount;
    // Undoes what ClearSlot switched off; each part is optional and skipped when unset.
    if (engine::Image* icon = itemIcon.Get()) {
        icon->sprite = item->icon;
        icon->SetEnabled(true);
        icon->gameObject()->SetActive(true);
    }
    if (engine::Object* container = itemContainer.Get()) container->SetActive(true);
    if (engine::Image* background = slotBackground.Get()) background->SetEnabled(true);
    if (engine::Button* button = itemIconButton.Get()) {
        button->SetEnabled(true);
        button->interactable = true;
    }
    Inventory::FrameSlot(rarityFrame.Get(), item);
    UpdateStackCountUI();
}

// The container and background are left alone, so an empty slot can still show its frame. The
// count goes back to 1, not 0.
void MerchantItemSlot::ClearSlot() {
    _currentItem = nullptr;
    _stackCount = 1;
    if (engine::Image* icon = itemIcon.Get()) icon->SetEnabled(false);
    Inventory::FrameSlot(rarityFrame.Get(), nullptr);
    if (engine::Button* button = itemIconButton.Get()) button->interactable = false;
    if (engine::Text* label = stackCountText.Get()) label->gameObject()->SetActive(false);
}

void MerchantItemSlot::UpdateStackCountUI() {
    engine::Text* label = stackCountText.Get();
    if (!label) return;
    // A single piece shows no number. The old text stays in the hidden label and is rewritten
    // before it is shown again.
    const bool shown = _currentItem && _currentItem->isStackable && _stackCount >= 2;
    if (shown) label->text = std::to_string(_stackCount);
    label->gameObject()->SetActive(shown);
}

void MerchantItemSlot::OnClick_ShowBuyItemDetails() {
    // The sound comes before the empty check, so a call on an empty slot is still heard.
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
    if (!_currentItem) return;
    GameManager* hub = GameManager::Instance.Get();
    if (Inventory* inv = hub ? hub->inventory.Get() : nullptr) inv->ShowMerchantItemDetails(_currentItem, this);
}

// Adds only when both items stack and share a name; otherwise it returns false and the count stays
// as it was.
bool MerchantItemSlot::TryAddToStack(const ItemInfoPtr& itemInfo, int amount) {
    if (!_currentItem || !itemInfo || !_currentItem->isStackable || !itemInfo->isStackable ||
        _currentItem->name != itemInfo->name)
        return false;
    _stackCount += amount;
    UpdateStackCountUI();
    return true;
}

bool MerchantItemSlot::TryRemoveFromStack(int amount) {
    if (!_currentItem || _stackCount <= 0) return false;
    _stackCount -= amount;
    // Taking more than is there empties the slot and still returns true: 3 less 5 clears it, while
    // 3 less 2 leaves 1 and hides the number.
    if (_stackCount <= 0)
        ClearSlot();
    else
        UpdateStackCountUI();
    return true;
}

void MerchantItemSlot::SetStackCount(int count) {
    // Counts below 1 become 1, so this cannot empty a slot; ClearSlot does that.
    _stackCount = count < 1 ? 1 : count;
    UpdateStackCountUI();
}

// Changes only the alpha, so item, count and button keep working while hidden. SetItem does not
// restore the alpha; call this again with true.
void MerchantItemSlot::SetIconVisible(bool visible) {
    const float alpha = visible ? 1.f : 0.f;
    if (engine::Image* icon = itemIcon.Get()) icon->SetAlpha(alpha);
    if (engine::Text* label = stackCountText.Get()) label->SetAlpha(alpha);
}
