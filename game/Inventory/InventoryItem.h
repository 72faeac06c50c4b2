#pragma once
// The item widget: the icon of one definition in an inventory slot or an equipment slot, with its
// count label and its "new" mark. Created from the inventory's item template whenever a slot
// receives an item; destroyed when the slot is emptied. The count it shows is its slot's.
//
// A tap opens its details; a drag carries it over the screen, and whatever drop target takes it
// reparents it. A drag that no target took sends it back to where it came from.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerEvents.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class Inventory;
class InventoryItemSlot;

class InventoryItem : public engine::Component,
                      public engine::IPointerClickHandler,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
    ENGINE_COMPONENT(InventoryItem)
public:
    // Shared by every item widget; the inventory listens to both.
    static inline engine::Event<InventoryItem*> OnDragStarted;
    static inline engine::Event<InventoryItem*> OnDragEnded;

    engine::Ref<engine::Object> originalParent;        // where a drag returns it
    engine::Ref<InventoryItemSlot> inventoryItemSlot;  // none while worn
    bool isEquipped = false;
    ItemInfoPtr ItemInfo;
    engine::Ref<engine::Text> stackCountText;
    engine::Ref<engine::Object> newItemIndicator;
    // The content rolled for a chest item at its first opening attempt; lives only on the widget.
    std::vector<ItemInfoPtr> PersistedLoot;
    engine::Ref<engine::Image> image;
    engine::Ref<::Inventory> inventory;

    // Takes the definition, shows its icon, clears the "new" mark and hides the count.
    void Init(ItemInfoPtr itemInfo, bool equipped);
    // The count shows only for a stackable definition and a count of 2 or more.
    void UpdateStackCountUI(int count);
    void SetNewItemIndicator(bool active);
    // The icon and the count fade to nothing (0) or back (1) while a copy of them flies.
    void SetIconVisible(bool visible);
    bool isDragging() const { return dragging_; }

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

private:
    ::Inventory* Owner() const;
    bool dragging_ = false;
};
