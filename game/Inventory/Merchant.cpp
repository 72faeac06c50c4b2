/*
 * Keeps a shop's stock and purse and turns the shopkeeper towards the player. Start seeds the
 * generator and does the first restock; after that Update, OnEnable and entry into the trigger go
 * through TryRefreshStore, which restocks once the cooldown has passed or queues the restock until
 * the trade ends. Restocks, purchases and sales share merchantInventory and itemsForSale, two
 * lists matched by index, so a slot filled or emptied in one must change in the other. The trigger
 * callbacks arm the turn and Update carries it out.
 */
#include "game/Inventory/Merchant.h"

#include <functional>
#include <string>

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/Inventory/Inventory.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"

void from_json(const nlohmann::ordered_json& j, MerchantItem& v) {
    // Start from the defaults so that an object being reused keeps nothing of its old rule. The
    // fallbacks below repeat the struct's own defaults, so a key left out reads the same as an
    // untouched member.
    v = MerchantItem{};
    v.itemInfo = ItemInfo::LoadAuthored(j.value("itemInfo", nlohmann::ordered_json()));
    v.isGuaranteed = j.value("isGuaranteed", false);
    v.itemWeight = j.value("itemWeight", 50);
    v.maxQuantity = j.value("maxQuantity", 1);
    v.minStackCount = j.value("minStackCount", 1);
    v.maxStackCount = j.value("maxStackCount", 5);
}

void to_json(nlohmann::ordered_json& j, const MerchantItem& v) {
    // The item is written as "@" plus its asset path, not by content; a rule without an item
    // writes JSON null.
    j = {{"itemInfo", v.itemInfo ? nlohmann::ordered_json("@" + v.itemInfo->assetPath) : nlohmann::ordered_json()},
         {"isGuaranteed", v.isGuaranteed},
         {"itemWeight", v.itemWeight},
         {"maxQuantity", v.maxQuantity},
         {"minStackCount", v.minStackCount},
         {"maxStackCount", v.maxStackCount}};
}

ENGINE_REGISTER(Merchant) {
    // Only authored settings are registered. The purse, the stock and the refresh time are built
    // by Start and RefreshStore.
    t.Field("possibleItemsForSale", &Merchant::possibleItemsForSale)
        .Field("sabitMi", &Merchant::sabitMi)
        .Field("merchantLevel", &Merchant::merchantLevel)
        .Field("maxItemsInStore", &Merchant::maxItemsInStore)
        .Field("itemsToStock", &Merchant::itemsToStock)
        .Field("refreshCooldown", &Merchant::refreshCooldown)
        .Field("startingGold", &Merchant::startingGold);
}

namespace {

bool IsCoin(const ItemInfoPtr& item) { return item && item->itemType == ItemInfo::ItemType::Coin; }

float Now() { return static_cast<float>(engine::Time::realtimeSinceStartup); }

bool IsPlayer(engine::Collider& other) { return other.gameObject()->CompareTag("Player"); }

}  // namespace

void Merchant::Awake() { isInitialized = true; }

void Merchant::Start() {
    rng_ = engine::Random::Global();
    // NextU64 advances the copy, not the global generator. Mixing in the name gives two merchants
    // that start from the same global state different seeds.
    rng_.Seed(rng_.NextU64() ^ std::hash<std::string>{}(gameObject()->name));
    _currentGold = startingGold;
    _baslangicRotasyonu = transform().rotation();
    if (GameManager* hub = GameManager::Instance.Get(); hub && hub->oyuncu) _playerTransform = hub->oyuncu;
    // Size the lists before the first restock; started_ then lets later OnEnable calls restock
    // too.
    ResizeStock();
    started_ = true;
    RefreshStore();
}

void Merchant::OnEnable() {
    // An enable that comes before Start must not restock: the generator is not seeded yet and the
    // starting rotation is unknown.
    if (started_) TryRefreshStore();
}

// Only grows the two lists, so filled slots are never cut off here; RefreshStore is what brings
// them to the exact size. A negative maxItemsInStore counts as 0.
void Merchant::ResizeStock() {
    const size_t n = static_cast<size_t>(std::max(0, maxItemsInStore));
    if (merchantInventory.size() < n) {
        if (!merchantInventory.empty())
            engine::Log::Info(
                fmt::format("[Merchant] merchantInventory resizing from {} to {}", merchantInventory.size(), n));
        merchantInventory.resize(n);
    }
    if (itemsForSale.size() < n) {
        if (!itemsForSale.empty())
            engine::Log::Info(fmt::format("[Merchant] itemsForSale resizing from {} to {}", itemsForSale.size(), n));
        itemsForSale.resize(n);
    }
}

// Returns the live list, not a copy: a restock rewrites the slots behind the reference.
std::vector<MerchantInventorySlot>& Merchant::GetMerchantInventory() {
    if (merchantInventory.empty() && maxItemsInStore > 0) {
        engine::Log::Info("[Merchant] merchantInventory is null, initializing...");
        merchantInventory.assign(static_cast<size_t>(maxItemsInStore), {});
    }
    return merchantInventory;
}

// With a cooldown of 300 and a last restock at 120 seconds, this turns true at 420.
bool Merchant::CanRefreshStore() const { return refreshCooldown <= Now() - lastRefreshTime; }

void Merchant::TryRefreshStore() {
    if (!CanRefreshStore()) return;
    if (_isInteracting) {
        // Update comes here every frame while the player trades, so the flag also keeps the
        // message to one line per queued restock.
        if (!_refreshQueued)
            engine::Log::Info("[Merchant] " + gameObject()->name +
                              " refresh time arrived but player is interacting. Refresh queued.");
        _refreshQueued = true;
        return;
    }
    RefreshStore();
    _refreshQueued = false;
}

void Merchant::SetInteracting(bool value) {
    _isInteracting = value;
    // The cooldown is not asked again, because the flag is set only after it has run out.
    if (!value && _refreshQueued) {
        engine::Log::Info("[Merchant] " + gameObject()->name + " interaction ended. Performing queued refresh.");
        RefreshStore();
        _refreshQueued = false;
    }
}

// Items are matched by name, not by pointer. Whatever the catalogue also lists counts as the
// merchant's own, so pieces of it bought from the player do not outlast a restock.
bool Merchant::IsPlayerSoldItem(const ItemInfoPtr& item) const {
    for (const MerchantItem& rule : possibleItemsForSale)
        if (rule.itemInfo && item && rule.itemInfo->name == item->name) return false;
    return true;
}

int Merchant::DetermineItemQuantity(const MerchantItem& rule) const {
    // Items that do not stack use maxQuantity alone. The + 1 makes the upper limit itself
    // reachable: a maxQuantity of 3 draws from 1 to 3.
    if (!rule.itemInfo || !rule.itemInfo->isStackable) return rng_.Range(1, std::max(1, rule.maxQuantity) + 1);
    const int low = std::max(1, rule.minStackCount);
    // A maximum below the minimum is raised to it: 8 and 5 give Range(8, 9), so 8.
    return rng_.Range(low, std::max(low, rule.maxStackCount) + 1);
}

void Merchant::RefreshStore() {
    // An empty catalogue changes nothing: stock, purse and refresh time stay as they are and no
    // event is sent.
    if (possibleItemsForSale.empty()) return;
    _currentGold = startingGold;
    // Copy the player's goods out first, since the assign calls below wipe every slot.
    std::vector<MerchantInventorySlot> kept;
    for (const MerchantInventorySlot& slot : merchantInventory)
        if (!slot.IsEmpty() && IsPlayerSoldItem(slot.itemInfo)) kept.push_back(slot);
    const size_t size = static_cast<size_t>(std::max(0, maxItemsInStore));
    merchantInventory.assign(size, {});
    itemsForSale.assign(size, nullptr);

    // These point into possibleItemsForSale, which must not change until the picks are done.
    std::vector<const MerchantItem*> guaranteed, weighted;
    for (const MerchantItem& rule : possibleItemsForSale) {
        if (!rule.itemInfo || IsCoin(rule.itemInfo)) continue;
        if (rule.isGuaranteed)
            guaranteed.push_back(&rule);
        else if (rule.itemWeight > 0)
            weighted.push_back(&rule);
    }
    // Bounds the catalogue's share by the slots there are. With 12 to stock in 20 slots, at least
    // 8 stay free for kept goods; 30 to stock would be cut to 20.
    const size_t n = std::min(static_cast<size_t>(std::max(0, itemsToStock)), size);
    size_t filled = 0;
    // Writes both lists at the same index. Callers must check filled < n first, as there is no
    // bounds check here.
    auto fill = [&](const MerchantItem& rule) {
        merchantInventory[filled] = {rule.itemInfo, DetermineItemQuantity(rule)};
        itemsForSale[filled] = rule.itemInfo;
        ++filled;
    };
    for (const MerchantItem* rule : guaranteed) {
        if (filled >= n) break;
        fill(*rule);
    }
    // Weighted draw without repetition: the total is summed anew each round because the picked
    // rule leaves the list. With weights 50, 30 and 20, r lies in 0 to 99; r = 65 passes the first
    // (running 50) and takes the second (running 80). The next round draws from a total of 70.
    while (filled < n && !weighted.empty()) {
        int total = 0;
        for (const MerchantItem* rule : weighted) total += rule->itemWeight;
        if (total <= 0) break;
        const int r = rng_.Range(0, total);
        int running = 0;
        for (size_t i = 0; i < weighted.size(); ++i) {
            running += weighted[i]->itemWeight;
            if (r < running) {
                fill(*weighted[i]);
                weighted.erase(weighted.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    // Kept goods take the first free slots in their old order, so their index may change; when no
    // slot is free the rest are dropped.
    for (const MerchantInventorySlot& slot : kept) {
        auto empty = std::find_if(merchantInventory.begin(), merchantInventory.end(),
                                  [](const MerchantInventorySlot& s) { return s.IsEmpty(); });
        if (empty == merchantInventory.end()) break;
        *empty = slot;
        itemsForSale[static_cast<size_t>(empty - merchantInventory.begin())] = slot.itemInfo;
    }
    // The time is set and the event sent last, so listeners read the finished stock.
    lastRefreshTime = Now();
    OnMerchantRefresh.Invoke();
}

bool Merchant::PurchaseItem(const ItemInfoPtr& item, int quantity) {
    if (!item) return false;
    _currentGold += item->price * quantity;
    // One slot must hold the whole quantity; pieces are not gathered from several. With stacks of
    // 3 and 5, buying 4 skips the first and leaves 1 in the second.
    for (size_t i = 0; i < merchantInventory.size(); ++i) {
        MerchantInventorySlot& slot = merchantInventory[i];
        if (slot.IsEmpty() || slot.itemInfo->name != item->name || slot.stackCount < quantity) continue;
        slot.stackCount -= quantity;
        if (slot.stackCount <= 0) {
            slot = {};
            if (i < itemsForSale.size()) itemsForSale[i] = nullptr;
        }
        return true;
    }
    for (size_t i = 0; i < itemsForSale.size(); ++i) {
        if (!itemsForSale[i] || itemsForSale[i]->name != item->name) continue;
        itemsForSale[i] = nullptr;
        if (i < merchantInventory.size()) merchantInventory[i] = {};
        return true;
    }
    return false;
}

// Returns the index of the slot that took the item, or -1 with the reason in errorMessage. The
// purse is charged only where a slot is found, so a refusal leaves gold and stock unchanged.
int Merchant::BuyItemFromPlayer(const ItemInfoPtr& item, std::string& errorMessage, int quantity) {
    errorMessage.clear();
    if (!item) {
        errorMessage = "No item";
        return -1;
    }
    if (IsCoin(item)) {
        errorMessage = "Coins cannot be sold to merchants";
        engine::Log::Warning("[Merchant] Player tried to sell coin item: " + item->itemName);
        return -1;
    }
    // Three pieces at a sell price of 20 need 60 in the purse; exactly 60 is enough.
    const int cost = quantity * Inventory::SellPricePerPiece(*item);
    if (_currentGold < cost) {
        errorMessage = "Merchant doesn't have enough gold";
        engine::Log::Warning(fmt::format("[Merchant] Cannot buy {} {} from player. Merchant gold: {}, Required: {}",
                                         quantity, item->itemName, _currentGold, cost));
        return -1;
    }
    ResizeStock();
    // A stackable item joins the first slot of the same name, with no upper limit on the stack, so
    // it can be sold even when no slot is free. itemsForSale already names the item there.
    if (item->isStackable)
        for (size_t i = 0; i < merchantInventory.size(); ++i) {
            MerchantInventorySlot& slot = merchantInventory[i];
            if (slot.IsEmpty() || slot.itemInfo->name != item->name) continue;
            slot.stackCount += quantity;
            _currentGold -= cost;
            engine::Log::Info(fmt::format(
                "[Merchant] Added {} to existing stack at slot {}. New stack count: {}. Merchant gold: {} (-{})",
                item->itemName, i, slot.stackCount, _currentGold, cost));
            return static_cast<int>(i);
        }
    for (size_t i = 0; i < merchantInventory.size(); ++i) {
        if (!merchantInventory[i].IsEmpty()) continue;
        merchantInventory[i] = {item, quantity};
        itemsForSale[i] = item;
        _currentGold -= cost;
        return static_cast<int>(i);
    }
    const auto used = std::count_if(merchantInventory.begin(), merchantInventory.end(),
                                    [](const MerchantInventorySlot& s) { return !s.IsEmpty(); });
    engine::Log::Error(fmt::format("[Merchant] Could not add {} - inventory is full! ({}/{})", item->itemName, used,
                                   merchantInventory.size()));
    errorMessage = "Merchant inventory is full";
    return -1;
}

// ---- facing the player ----

void Merchant::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    TryRefreshStore();
    if (!_playerTransform) _playerTransform = engine::Ref<engine::Object>(other.gameObject());
    _oyuncuyaBaksinMi = true;
    _playerInRange = true;
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->ShowInteractButton(this);
}

// Rearms the turn only beyond 5 degrees, while Turn stops within 0.1, so small steps by the player
// do not keep the merchant moving.
void Merchant::OnTriggerStay(engine::Collider& other) {
    if (!IsPlayer(other) || sabitMi) return;
    engine::Object* player = _playerTransform.Get();
    if (!player) return;
    const engine::Vector3 toPlayer = player->transform().position() - transform().position();
    if (engine::Vec3::Angle(transform().forward(), toPlayer) > 5.f) _oyuncuyaBaksinMi = true;
}

void Merchant::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    _playerInRange = false;
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->HideInteractButton();
    GameManager* hub = GameManager::Instance.Get();
    if (Inventory* inv = hub ? hub->inventory.Get() : nullptr; inv && inv->isInventoryOpen)
        inv->CloseInventorySilently();
    // With _playerInRange now false, Turn aims at the starting rotation. The 0.1 matches Turn's
    // own stopping limit.
    if (!sabitMi && engine::Quat::Angle(transform().rotation(), _baslangicRotasyonu) > 0.1f) _oyuncuyaBaksinMi = true;
}

void Merchant::Turn(float dt) {
    engine::Quaternion target = _baslangicRotasyonu;
    if (_playerInRange)
        if (engine::Object* player = _playerTransform.Get()) {
            // Height is dropped so that the merchant stays upright. If the player stands on the
            // same spot there is no direction to look in, and the current rotation is kept.
            engine::Vector3 flat = player->transform().position() - transform().position();
            flat.y = 0.f;
            target = glm::dot(flat, flat) < 1e-10f ? transform().rotation() : engine::Quat::LookRotation(flat);
        }
    // Each frame closes a share of the angle that is left: at dt = 0.02 the share is 0.1, so 90
    // degrees become 81, then 72.9. The steps keep shrinking, hence the snap to the target below
    // 0.1 degrees.
    transform().SetRotation(engine::Quat::Slerp(transform().rotation(), target, dt * 5.f));
    if (engine::Quat::Angle(transform().rotation(), target) < 0.1f) {
        transform().SetRotation(target);
        _oyuncuyaBaksinMi = false;
    }
}

void Merchant::Update() {
    if (_oyuncuyaBaksinMi && !sabitMi) Turn(engine::Time::deltaTime);
    TryRefreshStore();
}
