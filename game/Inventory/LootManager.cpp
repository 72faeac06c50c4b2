/*
 * Rolls the content of a dropped loot bag, shows it in a window and moves what the player takes
 * into the inventory or the coin score, with an icon flying to the HUD. CreateLoot fills a Loot,
 * OpenLootContainer copies its entries into slots, and a click goes through PickItem, which
 * decides whether the item is taken, and then TakeSlot, which empties the slot and starts the
 * flight. Slot index and Loot index stay the same throughout, so taken entries are nulled and not
 * erased. The window stops game time while open, so the flights run on unscaled time.
 */
#include "game/Inventory/LootManager.h"

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/store/Stores.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/Loot.h"
#include "game/Inventory/UILootTrail.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/WarningUI.h"

ENGINE_REGISTER(LootManager) {
    t.Field("items", &LootManager::items)
        .Field("inventory", &LootManager::inventory)
        .Field("lootPrefab", &LootManager::lootPrefab)
        .Field("lootContainer", &LootManager::lootContainer)
        .Field("lootItemIcons", &LootManager::lootItemIcons)
        .Field("lootItemQuantityTexts", &LootManager::lootItemQuantityTexts)
        .Field("defaultCoinItem", &LootManager::defaultCoinItem)
        .Field("flyEffectPrefab", &LootManager::flyEffectPrefab)
        .Field("poolSize", &LootManager::poolSize)
        .Method("OnClick_CloseLootContainer", &LootManager::OnClick_CloseLootContainer)
        .Method("OnClick_LootItemSlot", &LootManager::OnClick_LootItemSlot)
        .Method("OnClick_LootAllItems", &LootManager::OnClick_LootAllItems);
}

// The item is written as a reference, its asset path behind an "@", and not as a copy of its data.
// A drop without an item writes null there.
void to_json(nlohmann::ordered_json& j, const LootManager::DroppableItem& d) {
    j = {{"itemInfo", d.itemInfo ? nlohmann::ordered_json("@" + d.itemInfo->assetPath) : nlohmann::ordered_json()},
         {"itemDropChance", d.itemDropChance}};
}

void from_json(const nlohmann::ordered_json& j, LootManager::DroppableItem& d) {
    d.itemInfo = ItemInfo::LoadAuthored(j.value("itemInfo", nlohmann::ordered_json()));
    // An entry that gives no chance drops half the time.
    d.itemDropChance = j.value("itemDropChance", 50);
}

namespace {

// An empty pointer counts as no coin, so callers may test an unset defaultCoinItem or a cleared
// slot directly.
bool IsCoin(const ItemInfoPtr& item) { return item && item->itemType == ItemInfo::ItemType::Coin; }

void PlayClick() {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
}

void ShowInventoryFull() {
    if (WarningUI* toast = WarningUI::Instance.Get()) {
        std::string text = VyLocalization::Get("UI_Warn_InvFull");
        // An empty result or the key itself coming back both count as a missing translation, and
        // the English text takes its place.
        if (text.empty() || text == "UI_Warn_InvFull") text = "Inventory Full!";
        toast->ShowError(text);
    }
}

}  // namespace

// ---- lifecycle ----

void LootManager::Awake() {
    GameManager* hub = GameManager::Instance.Get();
    // The first manager to register with the hub stays the registered one; a later one leaves
    // without touching it.
    if (hub && hub->lootManager && hub->lootManager.Get() != this) return;
    if (hub) hub->lootManager = engine::Ref<LootManager>(this);
    // Taken once at start, because OpenLootContainer puts the panel back to this scale on each
    // opening.
    if (engine::Object* panel = lootContainer.Get()) _originalScale = panel->transform().localScale();
}

void LootManager::Start() { InitializePool(); }

Inventory* LootManager::Bag() const {
    // A directly assigned inventory wins over the hub's. Null comes back when neither exists, and
    // PickItem then refuses the item as if the inventory were full.
    if (Inventory* inv = inventory.Get()) return inv;
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->inventory.Get() : nullptr;
}

// ---- filling a bag ----

std::pair<int, int> LootManager::CoinRange(int enemyGoldValue) {
    // The middle of the range is a third of the enemy's gold and the spread a fifth of that
    // middle, both at least 1. Gold 30 gives middle 10 and spread 2, so 8 to 12; gold 0 gives
    // middle 1 and spread 1, and the lower end is held at 1, so 1 to 2.
    int c = engine::Mathf::RoundToInt(static_cast<float>(enemyGoldValue) / 3.f);
    if (c < 1) c = 1;
    int s = engine::Mathf::RoundToInt(static_cast<float>(c) * 0.2f);
    if (s < 1) s = 1;
    return {std::max(1, c - s), c + s};
}

void LootManager::CreateLoot(const engine::Vector3& lootPos, const std::vector<DroppableItem>* droppableItems,
                             int enemyGoldValue) {
    if (!lootPrefab.valid()) {
        engine::Log::Error("[LootManager] No loot bag template is set: no loot can be created.");
        return;
    }
    engine::Object* bag = engine::Instantiate(lootPrefab, lootPos, engine::Quat::Euler({270.f, 0.f, 0.f}));
    Loot* loot = bag ? bag->GetComponent<Loot>() : nullptr;
    // A bag without a Loot could never be opened or emptied, so the object just created is
    // destroyed again.
    if (!loot) {
        engine::Log::Error("[LootManager] The loot bag template carries no Loot.");
        if (bag) engine::Destroy(bag);
        return;
    }
    // The two lists run in parallel: the quantity at an index belongs to the entry at that index,
    // so they must be extended together.
    std::vector<ItemInfoPtr> entries;
    std::vector<int> quantities;
    // The coin goes in first and uses up one of the window's slots, which leaves one fewer for the
    // rolled drops. Without a valid coin item the bag holds drops alone.
    if (IsCoin(defaultCoinItem)) {
        const auto [low, high] = CoinRange(enemyGoldValue);
        const int coins = engine::Random::Range(low, high + 1);
        // The last bag's range stays on the shared coin: PickItem falls back to it.
        auto* coin = const_cast<ItemInfo*>(defaultCoinItem.get());
        coin->minCoinValue = low;
        coin->maxCoinValue = high;
        entries.push_back(defaultCoinItem);
        quantities.push_back(coins);
    }
    if (droppableItems)
        for (const DroppableItem& drop : *droppableItems) {
            if (!drop.IsValid()) continue;
            // The roll starts at 1, so a chance of 0 never drops and a chance of 100 lets every
            // roll through. With 30, a roll of 30 still drops and 31 does not. Each entry is
            // rolled on its own, so one bag can hold several drops or none.
            const int roll = engine::Random::Range(1, 101);
            if (roll > drop.itemDropChance) continue;
            // Stackable items come in piles of 1 to 5, others singly. The pile is rolled before
            // the capacity test, so a drop that finds no slot still uses up its random numbers.
            const int quantity = drop.itemInfo->isStackable ? engine::Random::Range(1, 6) : 1;
            // The window shows six entries; what it cannot show is never put in the bag.
            if (static_cast<int>(entries.size()) >= _lootItemSlotCapacity) continue;
            entries.push_back(drop.itemInfo);
            quantities.push_back(quantity);
        }
    loot->Init(std::move(entries), &quantities);
}

// ---- the window ----

void LootManager::ClearSlot(int index) {
    // Clears only the window's side; the Loot keeps its entry, so a bag that was closed with items
    // left can be shown again.
    _lootItemSlots[static_cast<size_t>(index)] = nullptr;
    _lootItemQuantities[static_cast<size_t>(index)] = 0;
    // The icon and label lists are filled from content and may be shorter than the slot count, so
    // each is checked on its own.
    if (index < static_cast<int>(lootItemIcons.size()))
        if (engine::Image* icon = lootItemIcons[static_cast<size_t>(index)].Get()) {
            icon->sprite.clear();
            icon->SetEnabled(false);
        }
    if (index < static_cast<int>(lootItemQuantityTexts.size()))
        if (engine::Text* label = lootItemQuantityTexts[static_cast<size_t>(index)].Get())
            label->gameObject()->SetActive(false);
}

void LootManager::OpenLootContainer(Loot* loot) {
    // The slots are emptied first, even for a null loot, so nothing of the previous bag remains
    // where the new one has fewer entries.
    for (int i = 0; i < _lootItemSlotCapacity; ++i) ClearSlot(i);
    if (!loot) return;
    for (size_t i = 0; i < loot->droppedItems.size() && i < _lootItemSlotCapacity; ++i) {
        const ItemInfoPtr& entry = loot->droppedItems[i];
        // An entry taken on an earlier visit is null. Its slot stays empty and the later entries
        // keep their positions, which PickItem and TakeSlot need to reach the right place in the
        // Loot.
        if (!entry) continue;
        _lootItemSlots[i] = entry;
        if (i < lootItemIcons.size())
            if (engine::Image* icon = lootItemIcons[i].Get()) {
                icon->sprite = entry->icon;
                icon->SetEnabled(true);
            }
        // A missing quantity counts as one piece.
        const int quantity = i < loot->itemQuantities.size() ? loot->itemQuantities[i] : 1;
        _lootItemQuantities[i] = quantity;
        if (i < lootItemQuantityTexts.size())
            if (engine::Text* label = lootItemQuantityTexts[i].Get()) {
                // Coins and stackable items show their number even when it is 1; for single items
                // the label stays hidden.
                const bool show = IsCoin(entry) || entry->isStackable;
                label->text = std::to_string(quantity);
                label->gameObject()->SetActive(show);
            }
    }
    if (engine::Object* panel = lootContainer.Get()) {
        panel->SetActive(true);
        panel->transform().SetLocalScale(_originalScale);
    }
    _currentLoot = engine::Ref<Loot>(loot);
    // Stops everything that runs on scaled time while the window is open; CloseLootContainer sets
    // it going again.
    engine::Time::timeScale = 0.f;
    if (auto* image = GetComponent<engine::Image>()) image->SetEnabled(true);
}

void LootManager::CloseLootContainer() {
    // The bag's own close action runs first, while the panel is still up and _currentLoot still
    // points to the bag.
    if (Loot* shown = _currentLoot.Get())
        if (shown->customCloseAction) shown->customCloseAction();
    if (engine::Object* panel = lootContainer.Get()) panel->SetActive(false);
    _currentLoot.Reset();
    // Time goes back to 1 and not to the value it had before the opening, so a slower or faster
    // speed set earlier does not return.
    engine::Time::timeScale = 1.f;
}

void LootManager::OnClick_CloseLootContainer() {
    PlayClick();
    if (lootContainer) CloseLootContainer();
}

void LootManager::MoveAwayFromLoot(Loot* loot) {
    // Only the bag on show closes the window. Leaving a second bag that lies nearby changes
    // nothing.
    if (loot && _currentLoot.Get() == loot) CloseLootContainer();
}

// ---- taking ----

bool LootManager::PickItem(const ItemInfoPtr& itemInfo, int slotIndex) {
    if (!itemInfo) return false;
    const bool inWindow = slotIndex >= 0 && slotIndex < _lootItemSlotCapacity;
    // Coins go to the score and not into the inventory, so they can be taken even when the
    // inventory is full.
    if (IsCoin(itemInfo)) {
        int amount = inWindow ? _lootItemQuantities[static_cast<size_t>(slotIndex)]
                              : engine::Random::Range(itemInfo->minCoinValue, itemInfo->maxCoinValue + 1);
        // The talent bonus is a percentage on top: 20 coins with a bonus of 25 become 20 * 1.25 =
        // 25. It is applied at pickup, so the number shown in the window is the one without it.
        if (const TalentManager* talents = TalentManager::Instance.Get();
            talents && talents->currentGoldFindBonus > 0.f)
            amount =
                engine::Mathf::RoundToInt(static_cast<float>(amount) * (1.f + talents->currentGoldFindBonus / 100.f));
        GameManager* hub = GameManager::Instance.Get();
        engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
        OyuncuUI* record = player ? player->GetComponent<OyuncuUI>() : OyuncuUI::Instance.Get();
        if (record) {
            record->SkorInt += amount;
            // The new total is written to the store at once, under the same name as the field.
            engine::ProgressStore::SetInt("SkorInt", record->SkorInt);
        }
        return true;
    }
    Inventory* bag = Bag();
    // At least one piece is asked for, even if the slot's stored quantity is 0.
    const int quantity = inWindow ? std::max(1, _lootItemQuantities[static_cast<size_t>(slotIndex)]) : 1;
    if (!bag || bag->IsInventoryFull()) {
        ShowInventoryFull();
        if (itemInfo->isStackable && inWindow)
            engine::Log::Warning(
                fmt::format("[LootManager] Cannot loot {} x{} - Inventory is full!", itemInfo->itemName, quantity));
        else
            engine::Log::Warning("[LootManager] Cannot loot " + itemInfo->itemName + " - Inventory is full!");
        return false;
    }
    if (itemInfo->isStackable && inWindow) {
        int notAdded = 0;
        bag->AddItemToInventory(itemInfo, true, quantity, &notAdded);
        // A pile can fit in part. Of 5 pieces with room for 3, notAdded is 2: three are in the
        // inventory already, and the remaining 2 are written to the slot, the Loot and the label.
        // Returning false keeps the callers from emptying the slot, and a later click asks only
        // for those 2.
        if (notAdded > 0) {
            // What found no room stays in the bag for a later try.
            _lootItemQuantities[static_cast<size_t>(slotIndex)] = notAdded;
            if (Loot* shown = _currentLoot.Get())
                if (static_cast<size_t>(slotIndex) < shown->itemQuantities.size())
                    shown->itemQuantities[static_cast<size_t>(slotIndex)] = notAdded;
            if (static_cast<size_t>(slotIndex) < lootItemQuantityTexts.size())
                if (engine::Text* label = lootItemQuantityTexts[static_cast<size_t>(slotIndex)].Get())
                    label->text = std::to_string(notAdded);
            ShowInventoryFull();
            return false;
        }
        engine::Log::Info(fmt::format("📦 Stackable item looted! {} x{}", itemInfo->itemName, quantity));
        return true;
    }
    // Items that do not stack go in as a single piece, whatever quantity the slot holds.
    bag->AddItemToInventory(itemInfo, true, 1);
    return true;
}

void LootManager::TakeSlot(int index, bool playFlight) {
    // The item is copied out before the slot is cleared, because the flight below still needs its
    // icon and type.
    const ItemInfoPtr item = _lootItemSlots[static_cast<size_t>(index)];
    engine::Vector3 from{0.f};
    std::optional<engine::Vector3> scale;
    std::optional<engine::Vector2> size;
    engine::Image* icon =
        index < static_cast<int>(lootItemIcons.size()) ? lootItemIcons[static_cast<size_t>(index)].Get() : nullptr;
    // Position, scale and size are read while the icon still shows the item, so the flying copy
    // starts exactly over it.
    if (icon) {
        from = icon->transform().position();
        scale = icon->transform().lossyScale();
        if (auto* rect = icon->GetComponent<engine::RectTransform>()) size = rect->sizeDelta();
    }
    _lootItemSlots[static_cast<size_t>(index)] = nullptr;
    _lootItemQuantities[static_cast<size_t>(index)] = 0;
    if (icon) {
        icon->sprite.clear();
        icon->SetEnabled(false);
    }
    // The entry is nulled and not removed: erasing it would shift the later ones and break their
    // match with the slots, also in the middle of the loop in OnClick_LootAllItems.
    if (Loot* shown = _currentLoot.Get())
        if (static_cast<size_t>(index) < shown->droppedItems.size())
            shown->droppedItems[static_cast<size_t>(index)] = nullptr;
    // Coins fly too, but pass false for the indicator, since nothing new lies in the inventory.
    if (playFlight && item && !item->icon.empty()) PlayLootFlyAnimation(item->icon, from, scale, size, !IsCoin(item));
    if (index < static_cast<int>(lootItemQuantityTexts.size()))
        if (engine::Text* label = lootItemQuantityTexts[static_cast<size_t>(index)].Get())
            label->gameObject()->SetActive(false);
}

void LootManager::OnClick_LootItemSlot(int slotIndex) {
    // An empty slot ignores the click without a sound.
    if (slotIndex < 0 || slotIndex >= _lootItemSlotCapacity || !_lootItemSlots[static_cast<size_t>(slotIndex)]) return;
    Loot* shown = _currentLoot.Get();
    // The bag is gone while its window is still open. Closing is needed here, or game time would
    // stay stopped.
    if (!shown) {
        CloseLootContainer();
        return;
    }
    PlayClick();
    engine::Log::Info(fmt::format("OnClick_LootItemSlot. Slot index= {}", slotIndex));
    // A refused or only partly taken item leaves here, so slot and Loot keep what remains.
    if (!PickItem(_lootItemSlots[static_cast<size_t>(slotIndex)], slotIndex)) return;
    TakeSlot(slotIndex, true);
    if (shown->IsEmpty()) {
        shown->DestroyLoot();
        CloseLootContainer();
    }
}

void LootManager::OnClick_LootAllItems() {
    PlayClick();
    Loot* shown = _currentLoot.Get();
    if (!shown) {
        CloseLootContainer();
        return;
    }
    int taken = 0;
    bool somethingStayed = false;
    // The loop goes on after a refusal, because later entries may still fit: coins need no room at
    // all. A pile taken in part counts as left behind and not as taken.
    for (size_t i = 0; i < shown->droppedItems.size() && i < _lootItemSlotCapacity; ++i) {
        if (!shown->droppedItems[i]) continue;
        if (PickItem(_lootItemSlots[i], static_cast<int>(i))) {
            TakeSlot(static_cast<int>(i), true);
            ++taken;
        } else {
            somethingStayed = true;
        }
    }
    // The window closes only when the bag is empty; otherwise it stays open with the rest in it.
    if (shown->IsEmpty()) {
        shown->DestroyLoot();
        CloseLootContainer();
    } else if (somethingStayed && taken > 0) {
        engine::Log::Warning(fmt::format(
            "[LootManager] Looted {} items, but some items could not be looted due to full inventory.", taken));
    }
}

// ---- flights ----

void LootManager::InitializePool() {
    if (!flyEffectPrefab.valid()) return;
    // The container is made once, but a further call would still add another poolSize icons; the
    // callers below call this only when the container is missing.
    if (!_poolContainer) {
        engine::Object* container = engine::Object::Create("LootFlyEffect_Pool");
        auto* rect = container->AddComponent<engine::RectTransform>();
        if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) {
            container->transform().SetParent(&hud->transform(), false);
            container->transform().SetAsLastSibling();
        }
        // Anchors at both corners with zero offsets stretch the container over its whole parent.
        rect->SetAnchorMin({0.f, 0.f});
        rect->SetAnchorMax({1.f, 1.f});
        rect->SetOffsetMin({0.f, 0.f});
        rect->SetOffsetMax({0.f, 0.f});
        _poolContainer = engine::Ref<engine::Object>(container);
    }
    for (int i = 0; i < poolSize; ++i)
        if (engine::Object* icon = engine::Instantiate(flyEffectPrefab, &_poolContainer->transform())) {
            // Inactive is the mark of a free icon, which GetPooledFlyEffect looks for.
            icon->SetActive(false);
            _flyEffectPool.emplace_back(icon);
        }
}

// Returns an inactive icon, which the caller must activate to claim it; until then the next call
// would return the same one. It becomes free again when its flight ends and switches it off.
engine::Object* LootManager::GetPooledFlyEffect() {
    if (!_poolContainer) InitializePool();
    engine::Object* container = _poolContainer.Get();
    // A container made before the HUD existed has no parent. It is attached at the next request,
    // and its scale is set back to 1.
    if (container && !container->transform().parent())
        if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) {
            container->transform().SetParent(&hud->transform(), false);
            container->transform().SetAsLastSibling();
            container->transform().SetLocalScale(engine::Vector3(1.f));
            engine::Log::Info("LootManager: Corrected PoolContainer parent to InterfaceRealm.");
        }
    for (const auto& ref : _flyEffectPool)
        if (engine::Object* icon = ref.Get(); icon && !icon->activeSelf()) return icon;
    if (!flyEffectPrefab.valid() || !container) {
        engine::Log::Error("LootManager: the flying icon template is missing.");
        return nullptr;
    }
    // With every pooled icon in flight the pool grows by one and keeps it: with 3 icons, a fourth
    // flight at the same time leaves a pool of 4.
    engine::Object* icon = engine::Instantiate(flyEffectPrefab, &container->transform());
    if (!icon) return nullptr;
    icon->SetActive(false);
    _flyEffectPool.emplace_back(icon);
    engine::Log::Info(fmt::format("LootManager: Pool expanded. New item created. Size: {}", _flyEffectPool.size()));
    return icon;
}

void LootManager::PlayLootFlyAnimation(const std::string& icon, const engine::Vector3& startPos,
                                       std::optional<engine::Vector3> startLossyScale,
                                       std::optional<engine::Vector2> startSizeDelta, bool triggerIndicator) {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    engine::Object* indicator = hud ? hud->InventoryNotificationIndicator.Get() : nullptr;
    // Without the indicator there is no place to fly to. The item has already been given by then,
    // so only the effect is dropped.
    if (!GameManager::Instance || !hud || !indicator) return;
    if (engine::Object* container = _poolContainer.Get(); container && !container->activeSelf()) {
        container->SetActive(true);
        engine::Log::Warning("LootManager: Forced _poolContainer to be Active.");
    }
    engine::Object* fly = GetPooledFlyEffect();
    if (!fly) {
        engine::Log::Error("LootManager: flyObj is NULL");
        return;
    }
    engine::Transform& t = fly->transform();
    // A reused icon may still carry a tween, which would pull against the new flight.
    engine::Tweens::Kill(&t);
    const engine::Vector3 target = indicator->transform().position();
    // The start takes the target's depth, so the icon moves in the indicator's plane.
    t.SetPosition({startPos.x, startPos.y, target.z});
    t.SetLocalScale(engine::Vector3(1.f));
    fly->SetActive(true);
    t.SetAsLastSibling();
    auto* image = fly->GetComponent<engine::Image>();
    if (!image) image = fly->AddComponent<engine::Image>();
    image->sprite = icon;
    image->preserveAspect = true;
    UILootTrail* trail = fly->GetComponent<UILootTrail>();
    if (!trail) trail = fly->AddComponent<UILootTrail>();
    trail->SetEnabled(true);
    trail->startColor = {1.f, 1.f, 0.8f, 1.f};
    // Stopped before it is started, so a reused trail does not go on from its last flight.
    trail->StopEmitting();
    trail->StartEmitting(image);
    engine::Ref<UILootTrail> trailRef(trail);
    if (startSizeDelta)
        if (auto* rect = fly->GetComponent<engine::RectTransform>()) rect->SetSizeDelta(*startSizeDelta);
    const float r = engine::Random::Range(-100.f, 100.f);
    if (startLossyScale)
        if (engine::Transform* parent = t.parent(); parent && parent->lossyScale().x != 0.f) {
            const engine::Vector3 w = *startLossyScale, p = parent->lossyScale();
            // A source with practically no scale would make the icon invisible, so it flies at
            // scale 1.
            if (glm::dot(w, w) < 1e-10f) {
                engine::Log::Warning("LootManager: Source Scale is Zero. Using Default.");
                t.SetLocalScale(engine::Vector3(1.f));
            } else {
                t.SetLocalScale({w.x / p.x, w.y / p.y, p.z != 0.f ? w.z / p.z : 1.f});
            }
        }
    const engine::Vector3 s = t.position();
    // The midpoint is pushed aside by r across and half of r upward, so icons from the same slot
    // take different curves. From x 0 to 400 with r = 60, the middle lies at x 260.
    const engine::Vector3 middle{(s.x + target.x) / 2.f + r, (s.y + target.y) / 2.f + r / 2.f, (s.z + target.z) / 2.f};
    engine::Ref<engine::Object> flyRef(fly), indicatorRef(indicator);
    // The path and the shrinking to 0.2 run side by side for 1.2 seconds. Unscaled time is needed
    // because the open window holds the time scale at 0, where the icon would hang still.
    engine::Tweens::NewSequence()
        .Append(engine::Tweens::Path(t, {middle, target}, 1.2f, engine::PathType::CatmullRom, 10)
                    .SetEase(engine::Ease::InQuad))
        .Join(engine::Tweens::Scale(t, 0.2f, 1.2f).SetEase(engine::Ease::InBack))
        .OnComplete([this, flyRef, indicatorRef, triggerIndicator, trailRef] {
            // The HUD objects are reached through handles, because they may be destroyed during
            // the flight.
            if (UILootTrail* t = trailRef.Get()) t->StopEmitting();
            // Hiding the icon also gives it back to the pool.
            if (engine::Object* done = flyRef.Get()) done->SetActive(false);
            if (triggerIndicator) PlayInventoryBounceEffect(indicatorRef.Get());
            InterfaceRealm* hud = InterfaceRealm::Instance.Get();
            // The landing sound is the second entry, so the list needs at least two. A small
            // random pitch keeps several landings from sounding alike.
            if (hud && hud->sfxButton.size() >= 2 && hud->sfxButton[1])
                if (auto* source = hud->GetComponent<engine::AudioSource>()) {
                    source->pitch = engine::Random::Range(0.95f, 1.05f);
                    source->PlayOneShot(hud->sfxButton[1]);
                }
        })
        .SetUpdate(true)
        .SetTarget(&t, fly)
        .SetLink(fly);
}

void LootManager::PlayLootFlyAnimationFromScreenCenter(const std::string& icon) {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (!GameManager::Instance || !hud) return;
    if (!_poolContainer) InitializePool();
    engine::Vector3 start{0.f};
    if (auto* rect = hud->GetComponentInChildren<engine::RectTransform>()) {
        auto* canvas = hud->GetComponentInChildren<engine::Canvas>();
        // An overlay canvas is converted without a camera; the other modes use the canvas's own.
        const engine::Camera* cam = canvas && canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay
                                        ? canvas->worldCamera.Get()
                                        : nullptr;
        // The start lies 150 pixels above the centre: on a 1920 by 1080 screen that is (960, 690).
        engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(
            *rect, {engine::Screen::width() / 2.f, engine::Screen::height() / 2.f + 150.f}, cam, start);
    }
    engine::Object* indicator = hud->InventoryNotificationIndicator.Get();
    const engine::Vector3 scale = indicator ? indicator->transform().lossyScale() * 0.8f : engine::Vector3(0.8f);
    PlayLootFlyAnimation(icon, start, scale, engine::Vector2(60.f, 60.f), true);
}

void LootManager::PlayInventoryBounceEffect(engine::Object* indicator) {
    if (!indicator) return;
    if (!indicator->activeSelf()) indicator->SetActive(true);
    // Looks for the part to bounce in this order: a child of that name, a sibling of that name,
    // the first child, then the indicator itself.
    engine::Transform* part = indicator->transform().Find("BounceIcon");
    if (!part)
        if (engine::Transform* parent = indicator->transform().parent()) part = parent->Find("BounceIcon");
    if (!part && indicator->transform().childCount() > 0) part = indicator->transform().GetChild(0);
    if (!part) part = &indicator->transform();
    // Items landing close together would start a punch in the middle of the last one. Stopping it
    // and resetting the scale to 1 keeps the icon from growing or shrinking over time.
    engine::Tweens::Kill(part);
    part->SetLocalScale(engine::Vector3(1.f));
    if (part != &indicator->transform()) {
        engine::Tweens::Kill(&indicator->transform());
        indicator->transform().SetLocalScale(engine::Vector3(1.f));
    }
    engine::Tweens::PunchScale(*part, engine::Vector3(0.3f), 0.2f, 10, 1.f).SetUpdate(true);
}
