#pragma once
// A merchant NPC: a stock of `maxItemsInStore` slots, `itemsToStock` of them filled from its
// catalogue at every restock (guaranteed rules first, then weighted picks without repetition; coins
// never), and a purse of its own refilled to `startingGold` at every restock. Restocks come every
// `refreshCooldown` seconds of real time, so they keep coming while the game is paused; one that
// falls due while the player trades waits until he stops. What the player sold that the catalogue
// does not offer survives a restock when there is room. Nothing of a merchant is saved.
//
// Around it a trigger volume: the player walking in makes it turn to him and offers the HUD's
// Trade button; walking out closes the trade screen.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class Collider;
}

// One rule of a merchant's catalogue.
struct MerchantItem {
    ItemInfoPtr itemInfo;
    bool isGuaranteed = false;
    int itemWeight = 50;
    int maxQuantity = 1;
    int minStackCount = 1;
    int maxStackCount = 5;
};
void from_json(const nlohmann::ordered_json& j, MerchantItem& v);

// One stock slot; empty without an item.
struct MerchantInventorySlot {
    ItemInfoPtr itemInfo;
    int stackCount = 0;
    bool IsEmpty() const { return !itemInfo; }
};

class Merchant : public engine::Component {
    ENGINE_COMPONENT(Merchant)
public:
    std::vector<ItemInfoPtr> itemsForSale;
    std::vector<MerchantInventorySlot> merchantInventory;
    std::vector<MerchantItem> possibleItemsForSale;
    bool sabitMi = false;
    int merchantLevel = 1;
    int maxItemsInStore = 20;
    int itemsToStock = 12;
    float refreshCooldown = 300.f;
    int startingGold = 1000;
    int _currentGold = 0;
    float lastRefreshTime = 0.f;
    engine::Event<> OnMerchantRefresh;
    bool _isInteracting = false;
    bool _refreshQueued = false;
    engine::Ref<engine::Object> _playerTransform;
    engine::Quaternion _hedefRotasyon{1, 0, 0, 0};
    engine::Quaternion _baslangicRotasyonu{1, 0, 0, 0};
    bool _oyuncuyaBaksinMi = false;
    bool _playerInRange = false;
    bool isInitialized = false;

    int CurrentGold() const { return _currentGold; }
    int MerchantLevel() const { return merchantLevel; }
    void TryRefreshStore();
    void RefreshStore();
    void RefreshStoreManually() { RefreshStore(); }
    bool CanRefreshStore() const;
    bool IsPlayerSoldItem(const ItemInfoPtr& item) const;
    int DetermineItemQuantity(const MerchantItem& merchantItem) const;
    std::vector<ItemInfoPtr> GetItemsForSale() const { return itemsForSale; }
    std::vector<MerchantInventorySlot>& GetMerchantInventory();
    bool PurchaseItem(const ItemInfoPtr& item, int quantity);
    int BuyItemFromPlayer(const ItemInfoPtr& item, std::string& errorMessage, int quantity);
    void SetInteracting(bool value);
    bool IsInteracting() const { return _isInteracting; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void ResizeStock();
    // The merchant's own draws: a copy of the game's generator taken at start and turned by the
    // merchant's name, so a merchant in a scene never shifts the rolls of anything else.
    mutable engine::Rng rng_;
    void Turn(float dt);
    bool started_ = false;
};
