/*
 * Shows one item as an icon with a stack count and a new-item mark, and turns pointer input into
 * clicks and drags. A drag remembers the widget's parent, moves the widget under the inventory's
 * drag parent, follows the pointer and finally checks whether a drop has placed it elsewhere.
 * Moving items between slots is left to Inventory, which learns of drags through the two
 * class-wide events.
 */
#include "game/Inventory/InventoryItem.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItemSlot.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(InventoryItem) {
    t.Field("stackCountText", &InventoryItem::stackCountText)
        .Field("newItemIndicator", &InventoryItem::newItemIndicator)
        .Field("image", &InventoryItem::image)
        .Field("ItemInfo", &InventoryItem::ItemInfo);
}

// The count label starts hidden and appears once UpdateStackCountUI is given a count worth
// showing. A null definition leaves the icon with an empty sprite name.
void InventoryItem::Init(ItemInfoPtr itemInfo, bool equipped) {
    ItemInfo = std::move(itemInfo);
    if (engine::Image* icon = image.Get()) {
        icon->sprite = ItemInfo ? ItemInfo->icon : std::string();
        icon->SetEnabled(true);
    }
    isEquipped = equipped;
    SetNewItemIndicator(false);
    if (engine::Text* count = stackCountText.Get()) count->gameObject()->SetActive(false);
}

void InventoryItem::UpdateStackCountUI(int count) {
    engine::Text* label = stackCountText.Get();
    if (!label) return;
    // A single piece shows no number, even if the item can be stacked; the label starts at 2.
    if (!ItemInfo || !ItemInfo->isStackable || count < 2) {
        label->gameObject()->SetActive(false);
        return;
    }
    label->text = std::to_string(count);
    label->gameObject()->SetActive(true);
}

void InventoryItem::SetNewItemIndicator(bool active) {
    if (engine::Object* mark = newItemIndicator.Get()) mark->SetActive(active);
}

// Changes just the alpha, so the objects stay active and the label's own shown or hidden state is
// kept.
void InventoryItem::SetIconVisible(bool visible) {
    const float alpha = visible ? 1.f : 0.f;
    if (engine::Image* icon = image.Get()) icon->SetAlpha(alpha);
    if (engine::Text* count = stackCountText.Get()) count->SetAlpha(alpha);
}

::Inventory* InventoryItem::Owner() const {
    if (::Inventory* inv = inventory.Get()) return inv;
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->inventory.Get() : nullptr;
}

void InventoryItem::OnPointerClick(engine::PointerEventData&) {
    // The flag is set from OnBeginDrag to OnEndDrag, so a click reported during a drag does not
    // also act on the item.
    if (dragging_) return;
    if (::Inventory* inv = Owner()) inv->OnItemClicked(this);
}

void InventoryItem::OnBeginDrag(engine::PointerEventData&) {
    ::Inventory* inv = Owner();
    dragging_ = true;
    // Recorded before the widget is moved; afterwards the parent would be the drag layer and there
    // would be no way back to the slot.
    if (engine::Transform* parent = transform().parent())
        originalParent = engine::Ref<engine::Object>(parent->gameObject());
    if (engine::Transform* layer = inv ? inv->DragParent() : nullptr) {
        transform().SetParent(layer, true);
        transform().SetAsLastSibling();
    }
    // The icon lets the pointer through to the drop target below it.
    if (engine::Image* icon = image.Get()) icon->raycastTarget = false;
    OnDragStarted.Invoke(this);
}

void InventoryItem::OnDrag(engine::PointerEventData& e) {
    engine::Transform* parent = transform().parent();
    auto* parentRect = parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    auto* rect = GetComponent<engine::RectTransform>();
    if (!parentRect || !rect) return;
    engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    // An overlay canvas is drawn without a camera, so the conversion gets null; other render modes
    // need the canvas's own camera to map the pointer correctly.
    const engine::Camera* cam =
        canvas && canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay ? canvas->worldCamera.Get() : nullptr;
    engine::Vector2 local;
    if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parentRect, e.position, cam, local))
        transform().SetLocalPosition({local.x, local.y, 0.f});
}

void InventoryItem::OnEndDrag(engine::PointerEventData&) {
    dragging_ = false;
    if (engine::Image* icon = image.Get()) icon->raycastTarget = true;
    ::Inventory* inv = Owner();
    engine::Transform* parent = transform().parent();
    engine::Transform* layer = inv ? inv->DragParent() : nullptr;
    // A widget still under the drag layer or the container was not placed by a drop, so it goes
    // home. One that has been given another parent is left alone.
    if (parent &&
        (parent == layer || (inv && inv->inventoryContainer && parent == &inv->inventoryContainer->transform())))
        if (engine::Object* back = originalParent.Get()) {
            transform().SetParent(&back->transform(), false);
            transform().SetAsFirstSibling();
            transform().SetLocalPosition(engine::Vector3(0.f));
            transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
            transform().SetLocalScale(engine::Vector3(1.f));
        }
    // Sent last, when the widget has its final parent and blocks the pointer again; Inventory
    // clears the highlights in response.
    OnDragEnded.Invoke(this);
}
