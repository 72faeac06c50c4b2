#pragma once
// The player's one inventory, on the gameplay hub: 90 slots in three tabs of 30 (tab 0 free, tabs
// 1 and 2 bought for gems or unlocked by a saved item lying in them), twelve equipment slots, and
// the equipment totals every combat formula reads at the moment of a hit. It keeps both saved
// records, "ItemsInTheInventory" and "EquippedItems".
//
// Two views hold the slots: the arrays below are what queries and the empty-slot search read; the
// 90 slot widgets are what the player sees and what a save writes. `InventoryItemSlot::AddItem`
// writes both; other widget operations reach the arrays at the next save.
//
// The rule a reader must not break: a saved record is never made poorer by loading it. A name no
// definition has keeps its slot (as an unknown item) and is written back unchanged, and a record
// that cannot be read is kept aside before anything overwrites it.
//
// The work is split by concern: Inventory.cpp (store, records, adding and queries),
// InventoryEquipment.cpp (wearing, the totals and the stat panel), InventoryScreen.cpp (the screen:
// opening and closing, tabs, the gold, details), InventoryDragDrop.cpp (dragging items between
// slots, tabs and equipment) and InventoryTrade.cpp (buying from and selling to a merchant).
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class Image;
class Text;
class Transform;
}  // namespace engine

class EquipmentItemSlot;
class InventoryTabButton;
class InventoryTabLockOverlay;
class ItemDetailsPanel;
class Merchant;
class MerchantItemSlot;
class MerchantPanel;
class MerchantWarningUI;
class InventoryItem;
class InventoryItemSlot;
class LootManager;
class OyuncuUI;
class SkinnedMeshChanger;

class Inventory : public engine::Component {
    ENGINE_COMPONENT(Inventory)
public:
    static constexpr int kSlotCount = 90;
    using SlotType = ItemInfo::EquipmentSlotType;

    // ---- the store ----
    std::vector<ItemInfoPtr> itemsInTheInventory;
    std::vector<int> stackCountsInTheInventory;
    std::vector<ItemInfoPtr> equippedItems;
    std::vector<int> tabUnlockCosts{0, 100, 300};
    int currentTabIndex = 0;
    int slotsPerPage = 30;
    std::vector<engine::Ref<InventoryItemSlot>> inventorySlots;
    engine::Ref<LootManager> lootManager;
    engine::Template itemTemplate;  // the item widget, carrying `InventoryItem`
    ItemVisualSettingsPtr itemVisualSettings;
    bool isInventoryOpen = false;  // the screen is on (its marks differ while it is)

    // ---- the screen ----
    engine::Ref<engine::Object> inventoryContainer, equipmentContainer, merchantContainer;
    engine::Ref<engine::Object> dragLayer;  // the inventory container when unset
    engine::Ref<ItemDetailsPanel> itemDetailsPanel;
    engine::Ref<MerchantPanel> merchantPanel;
    engine::Ref<MerchantWarningUI> merchantWarningUI;
    engine::Ref<engine::Object> inventoryBackgroundImage;
    engine::Ref<engine::Text> inventoryPlayerGoldText;
    engine::Ref<engine::Object> inventoryPlayerGoldContainer;
    engine::Ref<engine::Object> characterPreviewCamera;
    std::vector<engine::Ref<InventoryTabButton>> tabButtons;
    std::vector<engine::Ref<engine::Object>> tabPanels;
    engine::Ref<InventoryTabLockOverlay> lockedTabOverlay;
    engine::MaterialPropertyBlock ambientLightingPropertyBlock;

    // Definitions by asset name, shared by the whole process.
    static inline std::map<std::string, ItemInfoPtr> itemInfoCache;
    static inline bool cacheInitialized = false;

    // ---- equipment ----
    std::vector<engine::Ref<EquipmentItemSlot>> equipmentItemSlots;
    engine::Ref<SkinnedMeshChanger> _skinnedMeshChanger;
    std::function<void()> onItemEquipped;
    engine::Ref<engine::Text> healthAmountText, damageAmountText, defenseAmountText, manaAmountText, staminaAmountText,
        healthRegenAmountText, manaRegenAmountText, staminaRegenAmountText, criticalChanceAmountText,
        criticalDamageAmountText, movementSpeedAmountText, abilityDamageAmountText;

    // ---- adding, removing and queries ----
    // Tops up stacks of the same asset in every tab, then fills empty slots of unlocked tabs.
    // Returns the last slot that received pieces, or -1 when no empty slot was left; `notAdded`
    // (when given) receives the pieces that found no room, so a caller that pays or consumes for
    // a quantity can refuse or keep the rest.
    int AddItemToInventory(const ItemInfoPtr& itemInfo, bool save = true, int amount = 1, int* notAdded = nullptr);
    void AddRandomItemToInventory();
    // By `itemName`: true when the whole amount was removed (pieces found on the way stay removed).
    bool RemoveItemFromInventory(const ItemInfoPtr& itemInfo, int amount = 1);
    // Empties one whole slot and saves; returns its widget (dead, valid until the frame ends).
    InventoryItem* TakeItemFromInventory(int slot);
    // Takes one piece from a slot and saves: a stack keeps the rest, the last piece leaves both the
    // arrays and the slot widget. True when pieces remain.
    bool TakeOnePieceAt(int slot);
    bool HasItem(const ItemInfoPtr& itemInfo) const;
    int GetItemCount(const ItemInfoPtr& itemInfo) const;
    int GetStackCountAtSlot(int slot) const;
    bool RemoveFromStackAtSlot(int slot, int amount);
    InventoryItemSlot* GetInventoryItemSlot(int slot) const;
    int GetEmptyInventorySlotIndex() const;
    bool IsInventoryFull() const { return GetEmptyInventorySlotIndex() == -1; }
    int GetEmptySlotCount() const;
    int GetEmptyInventorySlotCount() const;
    bool CheckChestInventorySpace(const ItemInfoPtr& chestInfo) const;
    bool IsTabUnlocked(int tab) const;
    // Buys a locked tab for its gem price: false, and nothing spent, without enough gems.
    bool TryUnlockTab(int tab);

    // Whether every (definition, pieces) pair would find room, top-ups first, then empty slots of
    // unlocked tabs; `freedSlot` (when given) counts as empty, as for an item about to be taken.
    bool CanFitAll(const std::vector<std::pair<ItemInfoPtr, int>>& pieces, int freedSlot = -1) const;
    // The slot widget holding `item`, or -1.
    int SlotIndexOf(const InventoryItem* item) const;

    // ---- the screen ----
    void OpenInventory();
    void OpenMerchantContainer(Merchant* merchant);
    void CloseInventory();
    void CloseInventorySilently();
    void CloseMerchantContainer();
    void OnTabClicked(int index);
    void RefreshTabButtons();
    void RefreshTabPanels();
    void ShowItemDetails(InventoryItem* item, std::function<void()> onEquipped, bool isItemEquipped);
    void ShowPreviewItemDetails(const ItemInfoPtr& itemInfo, engine::Transform* parentOverride);
    void ShowFloatingWarning(const std::string& message);
    void SetInventoryMainIndicator(bool active);
    void SetTabNotification(int tab, bool active);
    void UpdateInventoryGoldDisplay();
    // The player tapped an item widget.
    void OnItemClicked(InventoryItem* item);
    // The gold display's text for an amount: "UI_GoldLabel" as the format, dots between thousands.
    static std::string GoldLabel(int gold);
    bool IsDetailsOpen() const;
    bool IsMerchantContainerShown() const;
    // The price shown on the lock overlay for a tab (50 beyond the table).
    int TabUnlockCost(int tab) const;

    // ---- dragging (InventoryDragDrop.cpp) ----
    void HandleDragStarted(InventoryItem* item);
    void HandleDragEnded(InventoryItem* item);
    void ClearAllHighlights();
    void DropOnInventorySlot(InventoryItemSlot* target, InventoryItem* item);
    void DropOnEquipmentSlot(EquipmentItemSlot* target, InventoryItem* item);
    // False when the drop was refused (the widget is then sent back).
    bool DropOnTabButton(InventoryTabButton* button, InventoryItem* item);
    // Where a dragged widget hangs while it follows the pointer.
    engine::Transform* DragParent();

    // ---- trading (InventoryTrade.cpp) ----
    void ShowMerchantItemDetails(const ItemInfoPtr& itemInfo, MerchantItemSlot* merchantSlot);
    void ShowInventoryItemForSale(InventoryItem* item);
    bool BuyItemFromMerchant(const ItemInfoPtr& item, MerchantItemSlot* merchantSlot, int quantity);
    bool SellItemToMerchant(InventoryItem* item, int quantity);
    Merchant* FindCurrentMerchant() const;
    void ShowMerchantGoldWarning();
    void ShowWarning(const std::string& message);
    // What a merchant pays for one piece: a tenth of the price, halves to even.
    static int SellPricePerPiece(const ItemInfo& item);

    // ---- records ----
    void SaveInventory();
    void SaveEquippedItems();
    void LoadInventory();
    void LoadEquippedItems();
    void ReloadInventory();
    void RefreshInventoryUI();

    static ItemInfoPtr FindItemInfoByName(const std::string& name);
    static void AddToItemInfoCache(const ItemInfoPtr& itemInfo);
    static void InitializeItemInfoCache();
    // Forgets the process-wide cache (tests, and a content folder that changed).
    static void ResetItemInfoCache();

    // ---- frames ----
    engine::Color GetRarityColor(ItemRarity rarity) const;
    static engine::Color DefaultRarityColor(ItemRarity rarity);
    // A slot's frame: the filled sprite in the item's rarity colour (white without an inventory),
    // or the empty sprite in white. The frame keeps its own alpha, so one drawn over the icon stays
    // a tint. Nothing without a frame.
    static void FrameSlot(engine::Image* frame, const ItemInfoPtr& item);
    // The highlight colours while a drag is under way, or over the slot under the pointer.
    static void PaintHighlight(engine::Image* frame, bool compatible, bool hovering);
    // The frame and drag highlight steps the inventory and equipment slot widgets share (both
    // hold `item`, `inventorySlotFrame` and the three highlight flags).
    template <class Slot>
    static void RefreshSlotFrame(Slot& slot) {
        const auto* held = slot.item.Get();
        FrameSlot(slot.inventorySlotFrame.Get(), held ? held->ItemInfo : nullptr);
    }
    template <class Slot>
    static void SetSlotDragHighlight(Slot& slot, bool compatible) {
        slot.isProactiveHighlightActive = true;
        slot.lastProactiveCompatibility = compatible;
        if (!slot.isDragHovering) PaintHighlight(slot.inventorySlotFrame.Get(), compatible, false);
    }
    // A drop ends the slot's hover: the drag's highlight stays while one is shown, else the plain
    // frame. Gives the dropped item widget, if the drag carried one.
    template <class Slot, class PointerEvent>
    static InventoryItem* EndSlotDrop(Slot& slot, PointerEvent& e) {
        slot.isDragHovering = false;
        if (slot.isProactiveHighlightActive)
            PaintHighlight(slot.inventorySlotFrame.Get(), slot.lastProactiveCompatibility, false);
        else
            RefreshSlotFrame(slot);
        return e.pointerDrag ? e.pointerDrag->template GetComponent<InventoryItem>() : nullptr;
    }
    template <class Slot>
    static void ClearSlotDragHighlight(Slot& slot) {
        slot.isProactiveHighlightActive = false;
        slot.isDragHovering = false;
        RefreshSlotFrame(slot);
    }

    // ---- wearing ----
    void EquipItem(InventoryItem* item);
    void EquipItemViaDragDrop(InventoryItem* inventoryItem);
    void UnequipItem(InventoryItem* item);
    void UnequipItemViaDragDrop(InventoryItem* equippedItem, int targetSlotIndex);
    void UpdateStatTextsPublic() { UpdateStatTexts(); }
    void UpdateStatTexts();

    // ---- totals of the worn items ----
    float GetBonusDamageFromEquipments() const;
    float GetBonusDefenseFromEquipments() const;
    float GetBonusHealthFromEquipments() const;
    float GetBonusManaFromEquipments() const;
    float GetBonusStaminaFromEquipments() const;
    float GetBonusHealthRegenerationFromEquipments() const;
    float GetBonusManaRegenerationFromEquipments() const;
    float GetBonusStaminaRegenerationFromEquipments() const;
    float GetBonusMovementSpeedFromEquipments() const;
    float GetBonusAbilityDamageFromEquipments() const;
    float GetBonusCriticalChanceFromEquipments() const;
    float GetBonusCriticalDamageFromEquipments() const;
    // 10 + 0.5 per attack-stat level above 1 (10 alone without the hub's stat screen), plus the
    // talent attack bonus and the worn damage bonuses.
    float GetTotalAttackDamage() const;
    float GetTotalDefense() const;
    float GetTotalAbilityDamageMultiplier() const { return 1.f + GetBonusAbilityDamageFromEquipments() / 100.f; }
    float GetTotalMovementSpeedMultiplier() const;

    // Called by InventoryItemSlot::AddItem: the array view of one slot.
    void SetSlotEntry(int slot, ItemInfoPtr itemInfo, int count);
    EquipmentItemSlot* FindEquipmentSlot(SlotType type) const;
    // The worn definition of a slot type; none for an empty slot and for `None`.
    ItemInfoPtr WornItem(SlotType type) const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The player object and its stats record: the hub's, else the record's own instance (the hub
    // binds them only when it starts, which may come after this component's first frame).
    static engine::Object* Player();
    static OyuncuUI* Record();
    InventoryItem* CreateItemWidget(const ItemInfoPtr& itemInfo, bool equipped);
    void MarkSlotReceived(int slot);
    void AutoUnlockTabsHoldingItems();
    void GiveInitialLockpicks();
    void EnsureArrays();
    void CloseScreen();
    engine::Object* GoldArea() const;
    void SetPreviewLighting(bool on);
    void ShowTab0();
    static void ReturnWidget(InventoryItem* item);
    void PutOnCharacter(const ItemInfoPtr& definition);
    void TakeOffCharacter(const ItemInfoPtr& definition, SlotType slot);
    void WearLoadedItems();
    float SumWorn(float (*field)(const ItemInfo&)) const;
    void AnimateStatTextColor(engine::Text* text, float newValue, float oldValue);
    void ResetStatAnimations();
    std::array<engine::Text*, 12> StatTexts() const;

    std::array<float, 12> lastShownValues_{};
    std::map<engine::Text*, engine::Color> originalTextColors;
    std::map<engine::Text*, engine::Sequence> activeSequences;
};
