/*
 * Runs the player's bag and its saved records. Two parallel arrays hold the definition and the
 * count of each slot, and the slot widgets mirror them. SaveInventory copies the widgets back over
 * the arrays before it writes, so a change has to reach both sides. Awake fills the name cache,
 * and Start then sizes the arrays, binds the slots and loads first the bag, then the worn items.
 * Saved names without a definition become unknown placeholders, which match no item but are kept
 * in the record.
 */
#include "game/Inventory/Inventory.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content/Register.h"
#include "engine/core/JsonNumbers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/Inventory/EquipmentItemSlot.h"
#include "game/Inventory/InventoryItem.h"
#include "game/Inventory/LockpickMinigameUI.h"
#include "game/Inventory/InventoryItemSlot.h"
#include "game/Inventory/InventoryTabButton.h"
#include "game/Inventory/InventoryTabLockOverlay.h"
#include "game/Inventory/ItemDetailsPanel.h"
#include "game/Inventory/LootManager.h"
#include "game/Inventory/MerchantPanel.h"
#include "game/Inventory/MerchantWarningUI.h"
#include "game/Inventory/SkinnedMeshChanger.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"

// The quoted names are what content binds fields and button handlers to, so they have to stay the
// same when a member is renamed.
ENGINE_REGISTER(Inventory) {
    t.Field("inventorySlots", &Inventory::inventorySlots)
        .Field("tabUnlockCosts", &Inventory::tabUnlockCosts)
        .Field("slotsPerPage", &Inventory::slotsPerPage)
        .Field("itemTemplate", &Inventory::itemTemplate)
        .Field("itemVisualSettings", &Inventory::itemVisualSettings)
        .Field("equipmentItemSlots", &Inventory::equipmentItemSlots)
        .Field("healthAmountText", &Inventory::healthAmountText)
        .Field("damageAmountText", &Inventory::damageAmountText)
        .Field("defenseAmountText", &Inventory::defenseAmountText)
        .Field("manaAmountText", &Inventory::manaAmountText)
        .Field("staminaAmountText", &Inventory::staminaAmountText)
        .Field("healthRegenAmountText", &Inventory::healthRegenAmountText)
        .Field("manaRegenAmountText", &Inventory::manaRegenAmountText)
        .Field("staminaRegenAmountText", &Inventory::staminaRegenAmountText)
        .Field("criticalChanceAmountText", &Inventory::criticalChanceAmountText)
        .Field("criticalDamageAmountText", &Inventory::criticalDamageAmountText)
        .Field("movementSpeedAmountText", &Inventory::movementSpeedAmountText)
        .Field("abilityDamageAmountText", &Inventory::abilityDamageAmountText)
        .Field("inventoryContainer", &Inventory::inventoryContainer)
        .Field("equipmentContainer", &Inventory::equipmentContainer)
        .Field("merchantContainer", &Inventory::merchantContainer)
        .Field("dragLayer", &Inventory::dragLayer)
        .Field("itemDetailsPanel", &Inventory::itemDetailsPanel)
        .Field("merchantPanel", &Inventory::merchantPanel)
        .Field("merchantWarningUI", &Inventory::merchantWarningUI)
        .Field("inventoryBackgroundImage", &Inventory::inventoryBackgroundImage)
        .Field("inventoryPlayerGoldText", &Inventory::inventoryPlayerGoldText)
        .Field("inventoryPlayerGoldContainer", &Inventory::inventoryPlayerGoldContainer)
        .Field("characterPreviewCamera", &Inventory::characterPreviewCamera)
        .Field("tabButtons", &Inventory::tabButtons)
        .Field("tabPanels", &Inventory::tabPanels)
        .Field("lockedTabOverlay", &Inventory::lockedTabOverlay)
        .Method("OpenInventory", &Inventory::OpenInventory)
        .Method("CloseInventory", &Inventory::CloseInventory)
        .Method("CloseInventorySilently", &Inventory::CloseInventorySilently)
        .Method("CloseMerchantContainer", &Inventory::CloseMerchantContainer)
        .Method("OnTabClicked", &Inventory::OnTabClicked)
        .Method("SaveInventory", &Inventory::SaveInventory)
        .Method("AddRandomItemToInventory", &Inventory::AddRandomItemToInventory);
}

namespace {

using Json = nlohmann::ordered_json;

// Store keys of the two JSON records. Under a changed key an existing save would look like no save
// at all.
constexpr const char* kInventoryKey = "ItemsInTheInventory";
constexpr const char* kEquippedKey = "EquippedItems";
// Where an unreadable record is kept, so that a fix can still recover it.
constexpr const char* kUnreadableSuffix = "_Unreadable";

// Compares asset names and decides which stacks may merge. An unknown placeholder equals nothing,
// not even another with the same name, so no pieces are ever merged into one.
bool SameAsset(const ItemInfoPtr& a, const ItemInfoPtr& b) {
    return a && b && !a->unknown && !b->unknown && a->name == b->name;
}
// Compares the itemName field instead of the asset name, so two definitions that share it count as
// one item when pieces are counted, looked for or removed, though they do not stack together.
bool SameItemName(const ItemInfoPtr& a, const ItemInfoPtr& b) {
    return a && b && !a->unknown && !b->unknown && a->itemName == b->itemName;
}

// Holds one copy per key: a second unreadable record replaces the first. It is saved at once,
// because the caller may go on to overwrite the original.
void KeepAside(const char* key, const std::string& text, const std::string& why) {
    engine::ProgressStore::SetString(std::string(key) + kUnreadableSuffix, text);
    engine::ProgressStore::Save();
    engine::Log::Error(fmt::format("[Inventory] Load Error: {} ({}; the text is kept under \"{}{}\")", why, key, key,
                                   kUnreadableSuffix));
}

}  // namespace

// ---- creation ----

void Inventory::Awake() {
    GameManager* hub = GameManager::Instance.Get();
    // When the hub already holds another inventory, this one neither replaces it nor fills its own
    // cache.
    if (hub && hub->inventory && hub->inventory.Get() != this) return;
    if (hub) hub->inventory = engine::Ref<Inventory>(this);
    InitializeItemInfoCache();
}

// Prefers the hub's player object and falls back to the object that carries the OyuncuUI instance;
// null when neither exists.
engine::Object* Inventory::Player() {
    GameManager* hub = GameManager::Instance.Get();
    if (engine::Object* player = hub ? hub->oyuncu.Get() : nullptr) return player;
    OyuncuUI* record = OyuncuUI::Instance.Get();
    return record ? record->gameObject() : nullptr;
}

OyuncuUI* Inventory::Record() {
    GameManager* hub = GameManager::Instance.Get();
    if (OyuncuUI* record = hub ? hub->oyuncuUI.Get() : nullptr) return record;
    return OyuncuUI::Instance.Get();
}

void Inventory::Start() {
    GameManager* hub = GameManager::Instance.Get();
    // Taken before the load below, because the gift of lockpicks at its end searches this list
    // first.
    if (hub && hub->lootManager) lootManager = hub->lootManager;
    if (!_skinnedMeshChanger)
        if (engine::Object* player = Player())
            _skinnedMeshChanger =
                engine::Ref<SkinnedMeshChanger>(player->GetComponentInChildren<SkinnedMeshChanger>(true));
    // Both arrays get their full size before the load indexes into them. An empty slot is a null
    // definition with a count of 1.
    itemsInTheInventory.assign(kSlotCount, nullptr);
    stackCountsInTheInventory.assign(kSlotCount, 1);
    if (equippedItems.size() != ItemInfo::kEquipmentSlotCount)
        equippedItems.assign(ItemInfo::kEquipmentSlotCount, nullptr);
    for (size_t i = 0; i < inventorySlots.size(); ++i)
        if (InventoryItemSlot* slot = inventorySlots[i].Get()) {
            // A slot's index is its position in the list, and the same number indexes both arrays
            // and the saved record. Slots are bound before LoadInventory, which puts widgets into
            // them.
            slot->itemSlotIndex = static_cast<int>(i);
            slot->inventory = engine::Ref<Inventory>(this);
        }
    if (engine::Object* camera = characterPreviewCamera.Get()) camera->SetActive(false);
    LoadInventory();
    LoadEquippedItems();
}

void Inventory::OnDestroy() {
    // Stops the text sequences still running, so that none outlives this component.
    for (auto& [text, sequence] : activeSequences) sequence.Kill();
    activeSequences.clear();
}

// Brings the arrays to their fixed sizes but keeps their contents, unlike the assign calls in
// Start. Methods that index by slot call it first, since they may run before Start has.
void Inventory::EnsureArrays() {
    if (itemsInTheInventory.size() != kSlotCount) itemsInTheInventory.resize(kSlotCount);
    if (stackCountsInTheInventory.size() != kSlotCount) stackCountsInTheInventory.resize(kSlotCount, 1);
    if (equippedItems.size() != ItemInfo::kEquipmentSlotCount) equippedItems.resize(ItemInfo::kEquipmentSlotCount);
}

// ---- the definition cache ----

void Inventory::InitializeItemInfoCache() {
    // Fills the cache once, until ResetItemInfoCache clears the flag. The flag is set even if no
    // loot manager was found; lookups then go to the folder search and add what it finds.
    if (cacheInitialized) return;
    itemInfoCache.clear();
    GameManager* hub = GameManager::Instance.Get();
    // The key is the asset name, which the records store too. With duplicate names emplace keeps
    // the first definition.
    if (LootManager* loot = hub ? hub->lootManager.Get() : nullptr)
        for (const ItemInfoPtr& item : loot->items)
            if (item) itemInfoCache.emplace(item->name, item);
    cacheInitialized = true;
}

// Placeholders stay out, as FindItemInfoByName would otherwise hand one back as a real definition.
void Inventory::AddToItemInfoCache(const ItemInfoPtr& itemInfo) {
    if (itemInfo && !itemInfo->unknown) itemInfoCache.emplace(itemInfo->name, itemInfo);
}

void Inventory::ResetItemInfoCache() {
    itemInfoCache.clear();
    cacheInitialized = false;
}

// Tries the cache, then the item folders, and remembers a find for the next call. It returns null
// on failure; both loaders then put a placeholder in the slot so that the saved name is not lost.
ItemInfoPtr Inventory::FindItemInfoByName(const std::string& name) {
    if (auto it = itemInfoCache.find(name); it != itemInfoCache.end()) return it->second;
    engine::Log::Warning("[Inventory] Item '" + name + "' is not in the cache; searching the item folders.");
    if (ItemInfoPtr found = ItemInfo::FindByAssetName(name)) {
        AddToItemInfoCache(found);
        return found;
    }
    engine::Log::Error("[Inventory] Item not found: " + name);
    engine::Log::Error("[Inventory] No item definition has the asset name '" + name + "'");
    return nullptr;
}

// Stands in for GetRarityColor when no visual settings are assigned. A rarity outside the four
// cases gets grey.
engine::Color Inventory::DefaultRarityColor(ItemRarity rarity) {
    switch (rarity) {
        case ItemRarity::Legendary:
            return {1.f, 0.5f, 0.f, 1.f};
        case ItemRarity::Epic:
            return {0.5f, 0.f, 0.5f, 1.f};
        case ItemRarity::Rare:
            return {0.f, 0.5f, 1.f, 1.f};
        case ItemRarity::Common:
            return {0.f, 1.f, 0.f, 1.f};
        default:
            return {0.5f, 0.5f, 0.5f, 1.f};
    }
}

engine::Color Inventory::GetRarityColor(ItemRarity rarity) const {
    return itemVisualSettings ? itemVisualSettings->GetRarityColor(rarity) : DefaultRarityColor(rarity);
}

// ---- slots ----

void Inventory::SetSlotEntry(int slot, ItemInfoPtr itemInfo, int count) {
    // Changes the arrays only. The caller also has to update the slot widget before the next save,
    // which would otherwise restore the widget's content.
    EnsureArrays();
    if (slot < 0 || slot >= kSlotCount) return;
    itemsInTheInventory[static_cast<size_t>(slot)] = std::move(itemInfo);
    // Tests the stored pointer because itemInfo has been moved from by now. A cleared slot gets
    // the count 1 whatever was passed.
    stackCountsInTheInventory[static_cast<size_t>(slot)] = itemsInTheInventory[static_cast<size_t>(slot)] ? count : 1;
}

InventoryItemSlot* Inventory::GetInventoryItemSlot(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(inventorySlots.size())) return nullptr;
    return inventorySlots[static_cast<size_t>(slot)].Get();
}

// Reads the slot widget, not the array, and gives 0 for an index without a slot.
int Inventory::GetStackCountAtSlot(int slot) const {
    const InventoryItemSlot* s = GetInventoryItemSlot(slot);
    return s ? s->StackCount() : 0;
}

// Returns true only if the stack lives on after losing a piece. A stack of 3 becomes 2 and gives
// true; a single piece or an item that does not stack empties the slot and gives false, as does a
// bad index.
bool Inventory::TakeOnePieceAt(int slot) {
    if (slot < 0 || slot >= static_cast<int>(itemsInTheInventory.size())) return false;
    const ItemInfoPtr& held = itemsInTheInventory[static_cast<size_t>(slot)];
    int& count = stackCountsInTheInventory[static_cast<size_t>(slot)];
    if (held && held->isStackable && count > 1) {
        // Array and widget are both lowered before the save, which takes its count from the
        // widget.
        count -= 1;
        RemoveFromStackAtSlot(slot, 1);
        SaveInventory();
        return true;
    }
    TakeItemFromInventory(slot);
    return false;
}

bool Inventory::RemoveFromStackAtSlot(int slot, int amount) {
    InventoryItemSlot* s = GetInventoryItemSlot(slot);
    return s && s->TryRemoveFromStack(amount);
}

bool Inventory::IsTabUnlocked(int tab) const {
    // The first tab needs no stored flag; the others stay locked until theirs is set.
    if (tab <= 0) return true;
    return engine::ProgressStore::GetBool(fmt::format("InventoryTab_{}_Unlocked", tab), false);
}

int Inventory::GetEmptyInventorySlotIndex() const {
    // The floor of 1 prevents a division by zero. Dividing the slot index by the page size gives
    // its tab: with 5 slots per page, slot 7 is on tab 1.
    const int perPage = std::max(1, slotsPerPage);
    for (int i = 0; i < static_cast<int>(itemsInTheInventory.size()) && i < kSlotCount; ++i)
        if (!itemsInTheInventory[static_cast<size_t>(i)] && IsTabUnlocked(i / perPage)) return i;
    return -1;
}

// Counts just the empty slots on unlocked tabs, the ones that can take a new item.
// GetEmptyInventorySlotCount also counts those on locked tabs.
int Inventory::GetEmptySlotCount() const {
    const int perPage = std::max(1, slotsPerPage);
    int n = 0;
    for (int i = 0; i < static_cast<int>(itemsInTheInventory.size()) && i < kSlotCount; ++i)
        if (!itemsInTheInventory[static_cast<size_t>(i)] && IsTabUnlocked(i / perPage)) ++n;
    return n;
}

int Inventory::GetEmptyInventorySlotCount() const {
    return static_cast<int>(std::count(itemsInTheInventory.begin(), itemsInTheInventory.end(), nullptr));
}

bool Inventory::CheckChestInventorySpace(const ItemInfoPtr& chestInfo) const {
    if (!chestInfo) return false;
    // Plans for the largest drop of all four rarities and gives each piece its own slot, ignoring
    // room in open stacks. One is added to the empty slots, so 4 of them admit a chest whose
    // maxima sum to 5.
    const int needed = chestInfo->commonLoot.maxDropCount + chestInfo->rareLoot.maxDropCount +
                       chestInfo->epicLoot.maxDropCount + chestInfo->legendaryLoot.maxDropCount;
    return GetEmptySlotCount() + 1 >= needed;
}

bool Inventory::TryUnlockTab(int tab) {
    if (IsTabUnlocked(tab)) return true;
    const int price = TabUnlockCost(tab);
    OyuncuUI* stats = Record();
    // The gems are spent before the flag is set, so a failed payment leaves the tab locked. A tab
    // already open returned true above at no cost.
    if (!stats || !stats->HasEnoughGem(price) || !stats->SpendGem(price)) return false;
    engine::ProgressStore::SetBool(fmt::format("InventoryTab_{}_Unlocked", tab), true);
    RefreshInventoryUI();
    return true;
}

// Searches by widget identity, not by definition, because the same item may lie in several slots.
int Inventory::SlotIndexOf(const InventoryItem* item) const {
    if (!item) return -1;
    for (size_t i = 0; i < inventorySlots.size(); ++i)
        if (const InventoryItemSlot* s = inventorySlots[i].Get(); s && s->item.Get() == item)
            return static_cast<int>(i);
    return -1;
}

// Tells whether all pieces fit together: each one finds the room that the earlier ones left.
// freedSlot is treated as already empty, for a caller about to vacate it; an index out of range
// frees nothing. Null items and amounts below 1 are skipped, while an unknown item fails the whole
// check.
bool Inventory::CanFitAll(const std::vector<std::pair<ItemInfoPtr, int>>& pieces, int freedSlot) const {
    // A dry run of AddItemToInventory over copies of the counts.
    std::vector<ItemInfoPtr> items = itemsInTheInventory;
    std::vector<int> counts = stackCountsInTheInventory;
    items.resize(kSlotCount);
    counts.resize(kSlotCount, 1);
    if (freedSlot >= 0 && freedSlot < kSlotCount) {
        items[static_cast<size_t>(freedSlot)] = nullptr;
        counts[static_cast<size_t>(freedSlot)] = 1;
    }
    const int perPage = std::max(1, slotsPerPage);
    for (const auto& [item, amount] : pieces) {
        if (!item || amount <= 0) continue;
        if (item->unknown) return false;
        int remaining = amount;
        if (item->isStackable)
            for (size_t i = 0; i < items.size() && remaining > 0; ++i)
                if (SameAsset(items[i], item) && counts[i] < item->maxStackSize) {
                    // With a maximum of 20, a slot holding 15 and 12 pieces to place, 5 go here
                    // and 7 remain for later stacks or empty slots.
                    const int put = std::min(remaining, item->maxStackSize - counts[i]);
                    counts[i] += put;
                    remaining -= put;
                }
        for (size_t i = 0; i < items.size() && remaining > 0; ++i) {
            // The lock matters only for a fresh slot; an open stack on a locked tab is still
            // topped up, as in AddItemToInventory.
            if (items[i] || !IsTabUnlocked(static_cast<int>(i) / perPage)) continue;
            const int put = item->isStackable ? std::min(remaining, std::max(1, item->maxStackSize)) : 1;
            items[i] = item;
            counts[i] = put;
            remaining -= put;
        }
        if (remaining > 0) return false;
    }
    return true;
}

// ---- widgets and marks ----

InventoryItem* Inventory::CreateItemWidget(const ItemInfoPtr& itemInfo, bool equipped) {
    // Without a valid template a bare object is used, and the component is added if it is lacking.
    // The widget is not in a slot yet: the caller has to add it.
    engine::Object* o = itemTemplate.valid() ? engine::Instantiate(itemTemplate) : engine::Object::Create("Item");
    if (!o) return nullptr;
    InventoryItem* item = o->GetComponent<InventoryItem>();
    if (!item) item = o->AddComponent<InventoryItem>();
    // Set before Init, so that Init can already reach the inventory.
    item->inventory = engine::Ref<Inventory>(this);
    item->Init(itemInfo, equipped);
    return item;
}

// Call it once the widget sits in its slot, since the new-item mark is put on the widget. The tab
// check is separate from the open check: a piece landing on another tab is announced even while
// the inventory is open.
void Inventory::MarkSlotReceived(int slot) {
    if (!isInventoryOpen) {
        if (InventoryItemSlot* s = GetInventoryItemSlot(slot))
            if (InventoryItem* item = s->item.Get()) item->SetNewItemIndicator(true);
        SetInventoryMainIndicator(true);
    }
    if (const int tab = slot / std::max(1, slotsPerPage); tab != currentTabIndex) {
        SetTabNotification(tab, true);
        SetInventoryMainIndicator(true);
    }
}

// ---- adding ----

int Inventory::AddItemToInventory(const ItemInfoPtr& itemInfo, bool save, int amount, int* notAdded) {
    // Set before the checks, so that a rejected call reports the whole amount as not added.
    if (notAdded) *notAdded = amount > 0 ? amount : 0;
    if (!itemInfo || amount <= 0 || itemInfo->unknown) return -1;
    EnsureArrays();
    AddToItemInfoCache(itemInfo);
    int remaining = amount;
    // Each exit past the checks goes through here, so that the leftover is reported and the save
    // is made on partial success as well.
    auto finish = [&](int result) {
        if (notAdded) *notAdded = remaining;
        if (save) SaveInventory();
        return result;
    };

    if (itemInfo->isStackable) {
        // Open stacks are filled before an empty slot is used. The widget's count is set along
        // with the array's, because the save reads it back from the widget.
        for (int i = 0; i < kSlotCount; ++i) {
            const ItemInfoPtr& held = itemsInTheInventory[static_cast<size_t>(i)];
            int& count = stackCountsInTheInventory[static_cast<size_t>(i)];
            if (!SameAsset(held, itemInfo) || count >= itemInfo->maxStackSize) continue;
            const int put = std::min(remaining, itemInfo->maxStackSize - count);
            count += put;
            remaining -= put;
            if (InventoryItemSlot* s = GetInventoryItemSlot(i)) s->SetStackCount(count);
            MarkSlotReceived(i);
            if (remaining <= 0) return finish(i);
        }
    }

    int slot = GetEmptyInventorySlotIndex();
    int result = -1;
    while (slot != -1 && remaining > 0) {
        // An item that does not stack takes one slot per piece. The floor of 1 makes each pass
        // place something even if the maximum stack size is 0 or less.
        const int pieces = itemInfo->isStackable ? std::min(remaining, std::max(1, itemInfo->maxStackSize)) : 1;
        SetSlotEntry(slot, itemInfo, pieces);
        if (InventoryItemSlot* s = GetInventoryItemSlot(slot)) {
            // Any widget left in the slot goes first. SetSlotEntry has already filled the array
            // entry, so the search at the end of the pass moves on to another slot.
            s->RemoveItem();
            if (InventoryItem* widget = CreateItemWidget(itemInfo, false)) s->AddItem(widget, pieces);
        }
        MarkSlotReceived(slot);
        remaining -= pieces;
        result = slot;
        if (remaining <= 0) return finish(slot);
        slot = GetEmptyInventorySlotIndex();
    }

    // Reached with pieces left over; those already placed stay. The result is the last newly
    // filled slot, so -1 does not prove that nothing was added: with a maximum of 20, a stack of
    // 15, 12 new pieces and no empty slot, 5 are merged, notAdded is 7 and -1 is returned.
    engine::Log::Warning("[Inventory] Inventory is full!");
    AnalyticsManager::LogEvent("inventory_full_warning");
    return finish(result);
}

void Inventory::AddRandomItemToInventory() {
    GameManager* hub = GameManager::Instance.Get();
    LootManager* loot = lootManager ? lootManager.Get() : (hub ? hub->lootManager.Get() : nullptr);
    if (!loot || loot->items.empty()) return;
    AddItemToInventory(loot->items[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(loot->items.size())))],
                       true, 1);
}

// ---- removing and queries ----

bool Inventory::RemoveItemFromInventory(const ItemInfoPtr& itemInfo, int amount) {
    // Works from the first slot upwards and takes what it finds. If the bag holds too little, the
    // pieces found are still gone and the result is false, so a caller that needs all or nothing
    // should ask GetItemCount first.
    if (!itemInfo || amount <= 0) return false;
    EnsureArrays();
    for (int i = 0; i < kSlotCount; ++i) {
        if (!SameItemName(itemsInTheInventory[static_cast<size_t>(i)], itemInfo)) continue;
        const int count = stackCountsInTheInventory[static_cast<size_t>(i)];
        InventoryItemSlot* s = GetInventoryItemSlot(i);
        if (itemInfo->isStackable && amount < count) {
            stackCountsInTheInventory[static_cast<size_t>(i)] = count - amount;
            if (s) s->TryRemoveFromStack(amount);
            SaveInventory();
            return true;
        }
        // To remove 12 from stacks of 5 and 10, the first slot is emptied and 7 remain; as 7 is
        // less than 10, the branch above then leaves 3 in the second.
        amount -= itemInfo->isStackable ? count : 1;
        SetSlotEntry(i, nullptr, 1);
        if (s) s->RemoveItem();
        if (amount <= 0) {
            SaveInventory();
            return true;
        }
    }
    SaveInventory();
    return amount <= 0;
}

InventoryItem* Inventory::TakeItemFromInventory(int slot) {
    if (slot < 0 || slot >= kSlotCount) {
        engine::Log::Warning(fmt::format("Inventory absolute index out of range: {}", slot));
        return nullptr;
    }
    // Clears the array and then the widget, both before the save. The whole stack goes, and the
    // detached widget is returned, or null if the slot had none.
    SetSlotEntry(slot, nullptr, 1);
    InventoryItemSlot* s = GetInventoryItemSlot(slot);
    InventoryItem* removed = s ? s->RemoveItem() : nullptr;
    SaveInventory();
    return removed;
}

bool Inventory::HasItem(const ItemInfoPtr& itemInfo) const {
    return std::any_of(itemsInTheInventory.begin(), itemsInTheInventory.end(),
                       [&](const ItemInfoPtr& held) { return SameItemName(held, itemInfo); });
}

// Sums the counts over all slots, locked tabs included. Placeholders add nothing.
int Inventory::GetItemCount(const ItemInfoPtr& itemInfo) const {
    int total = 0;
    for (size_t i = 0; i < itemsInTheInventory.size() && i < stackCountsInTheInventory.size(); ++i)
        if (SameItemName(itemsInTheInventory[i], itemInfo)) total += stackCountsInTheInventory[i];
    return total;
}

// ---- records ----

void Inventory::SaveInventory() {
    EnsureArrays();
    // The widgets win over the arrays here: a slot widget without an item clears its entry. A
    // missing slot widget leaves the entry as it was, so its item is still saved.
    for (size_t i = 0; i < inventorySlots.size() && i < kSlotCount; ++i) {
        InventoryItemSlot* s = inventorySlots[i].Get();
        if (!s) continue;
        InventoryItem* item = s->item.Get();
        if (!item || !item->ItemInfo) {
            itemsInTheInventory[i] = nullptr;
            stackCountsInTheInventory[i] = 1;
        } else {
            itemsInTheInventory[i] = item->ItemInfo;
            stackCountsInTheInventory[i] = s->StackCount();
        }
    }
    Json slots = Json::array();
    // Every slot is written, empty ones too, because the position in the list is the slot index on
    // loading. A placeholder writes its saved name back.
    for (size_t i = 0; i < kSlotCount; ++i) {
        const ItemInfoPtr& held = itemsInTheInventory[i];
        slots.push_back(
            {{"itemName", held ? held->name : std::string()}, {"stackCount", held ? stackCountsInTheInventory[i] : 1}});
    }
    engine::ProgressStore::SetString(kInventoryKey, Json{{"slots", slots}}.dump());
    engine::ProgressStore::Save();
}

void Inventory::SaveEquippedItems() {
    EnsureArrays();
    Json names = Json::array();
    // The position in the list is the slot type's number, which LoadEquippedItems relies on.
    for (const ItemInfoPtr& worn : equippedItems) names.push_back(worn ? worn->name : std::string());
    engine::ProgressStore::SetString(kEquippedKey, Json{{"items", names}}.dump());
    engine::ProgressStore::Save();
}

void Inventory::LoadInventory() {
    EnsureArrays();
    const std::string text = engine::ProgressStore::GetString(kInventoryKey, "");
    if (!text.empty()) {
        // Read the whole record first: a record that fails half-way places nothing.
        std::vector<std::pair<std::string, int>> records;
        // A parse error, a missing field or a wrong type throws, and all end in the one handler
        // below. A missing stack count alone is accepted and read as 1.
        try {
            const Json j = Json::parse(text);
            const Json& slots = j.at("slots");
            if (!slots.is_array()) throw std::runtime_error("\"slots\" is not a list");
            for (size_t i = 0; i < slots.size() && i < kSlotCount; ++i) {
                std::string name = slots[i].at("itemName").get<std::string>();
                // A count past an int's range would convert to anything: the record is unreadable.
                int count = 1;
                if (auto c = slots[i].find("stackCount"); c != slots[i].end() && !engine::JsonToInt(*c, count))
                    throw std::runtime_error("a stack count is not a whole number in range");
                records.emplace_back(std::move(name), count);
            }
        } catch (const std::exception& e) {
            // Keep what is there: the next save would otherwise overwrite the only copy.
            KeepAside(kInventoryKey, text, e.what());
            records.clear();
            // Has to follow KeepAside: giving the lockpicks saves the bag and so replaces the
            // unreadable record.
            GiveInitialLockpicks();
            return;
        }
        for (size_t i = 0; i < records.size(); ++i) {
            const auto& [name, count] = records[i];
            if (name.empty()) {
                itemsInTheInventory[i] = nullptr;
                stackCountsInTheInventory[i] = 1;
                continue;
            }
            if (ItemInfoPtr found = FindItemInfoByName(name)) {
                itemsInTheInventory[i] = found;
                // A known item counts at least 1, so a saved 0 or negative count cannot leave a
                // slot that looks filled but holds no pieces.
                stackCountsInTheInventory[i] = std::max(1, count);
            } else {
                // Held and written back as it was saved, in case the definition comes back.
                itemsInTheInventory[i] = ItemInfo::Unknown(name);
                stackCountsInTheInventory[i] = count;
            }
        }
        AutoUnlockTabsHoldingItems();
        RefreshInventoryUI();
    }
    // Comes after the record has been placed; given earlier, the lockpicks could be overwritten by
    // the loaded slots.
    GiveInitialLockpicks();
}

void Inventory::GiveInitialLockpicks() {
    // The flag makes this a one-time gift, although every load of the bag calls it.
    if (engine::PlainStore::GetInt("InitialLockpicksGiven", 0) != 0) return;
    ItemInfoPtr lockpick;
    GameManager* hub = GameManager::Instance.Get();
    LootManager* loot = lootManager ? lootManager.Get() : (hub ? hub->lootManager.Get() : nullptr);
    if (loot)
        for (const ItemInfoPtr& item : loot->items)
            if (item && item->name == "Lockpick") {
                lockpick = item;
                break;
            }
    // A master list without it: the lock-picking game knows the definition it counts.
    if (!lockpick)
        if (LockpickMinigameUI* game = LockpickMinigameUI::Instance.Get()) lockpick = game->lockpickItem;
    // With no definition found the flag stays unset, so the next load tries again.
    if (!lockpick) return;
    AddItemToInventory(lockpick, true, 10);
    engine::PlainStore::SetInt("InitialLockpicksGiven", 1);
    engine::PlainStore::Save();
}

void Inventory::AutoUnlockTabsHoldingItems() {
    // Guards the divisions below and stops when there is no second page. With 40 slots and 10 per
    // page, tabs 1 to 3 are examined.
    if (slotsPerPage <= 0 || kSlotCount / slotsPerPage < 2) return;
    bool unlocked = false;
    for (int tab = 1; tab < kSlotCount / slotsPerPage; ++tab) {
        if (IsTabUnlocked(tab)) continue;
        // One item anywhere on the page opens the tab without payment, so that saved items do not
        // end up behind a lock.
        for (int i = tab * slotsPerPage; i < (tab + 1) * slotsPerPage && i < kSlotCount; ++i)
            if (itemsInTheInventory[static_cast<size_t>(i)]) {
                engine::ProgressStore::SetBool(fmt::format("InventoryTab_{}_Unlocked", tab), true);
                unlocked = true;
                break;
            }
    }
    if (unlocked) engine::ProgressStore::Save();
}

// Rebuilds the widgets from the arrays, the reverse of what SaveInventory does. No save may run
// between removing a widget and adding its successor, as it would read the slot as empty and clear
// the entry.
void Inventory::RefreshInventoryUI() {
    EnsureArrays();
    for (size_t i = 0; i < inventorySlots.size() && i < kSlotCount; ++i) {
        InventoryItemSlot* s = inventorySlots[i].Get();
        if (!s) continue;
        s->RemoveItem();
        const ItemInfoPtr held = itemsInTheInventory[i];
        if (!held) continue;
        if (InventoryItem* widget = CreateItemWidget(held, false)) s->AddItem(widget, stackCountsInTheInventory[i]);
    }
    RefreshTabPanels();
}

void Inventory::LoadEquippedItems() {
    EnsureArrays();
    const std::string text = engine::ProgressStore::GetString(kEquippedKey, "");
    // With no record the method leaves equippedItems as it is and wears nothing.
    if (text.empty()) {
        engine::Log::Info("[Inventory] No saved equipped items data found");
        return;
    }
    std::vector<std::string> names;
    try {
        const Json j = Json::parse(text);
        for (const Json& n : j.at("items")) names.push_back(n.get<std::string>());
    } catch (const std::exception& e) {
        // Nothing is worn rather than a half-read set; the text waits aside for a fix.
        KeepAside(kEquippedKey, text, e.what());
        return;
    }
    // The position gives the slot type, and names beyond the last slot type are ignored.
    for (size_t i = 0; i < names.size() && i < ItemInfo::kEquipmentSlotCount; ++i) {
        if (names[i].empty()) {
            equippedItems[i] = nullptr;
            continue;
        }
        ItemInfoPtr found = FindItemInfoByName(names[i]);
        if (!found) {
            engine::Log::Error("[Inventory] Failed to find equipped item: " + names[i]);
            // The placeholder takes its slot type from the position, so it holds its place and its
            // name goes into the next equipment record.
            found = ItemInfo::Unknown(names[i], static_cast<SlotType>(i));
        }
        equippedItems[i] = found;
    }
    // Runs once after the loop, when all entries of the record are in place.
    WearLoadedItems();
}

// Empties widgets and arrays of both bag and equipment, then loads again from the store. The
// clearing itself is not saved here, since the records have to survive it.
void Inventory::ReloadInventory() {
    EnsureArrays();
    for (auto& ref : inventorySlots)
        if (InventoryItemSlot* s = ref.Get()) s->RemoveItem();
    // Needed before the load, because a missing or unreadable record leaves the arrays untouched
    // and the old items would stay.
    itemsInTheInventory.assign(kSlotCount, nullptr);
    stackCountsInTheInventory.assign(kSlotCount, 1);
    for (auto& ref : equipmentItemSlots)
        if (EquipmentItemSlot* s = ref.Get()) s->RemoveEquippedItem();
    equippedItems.assign(ItemInfo::kEquipmentSlotCount, nullptr);
    LoadInventory();
    LoadEquippedItems();
}
