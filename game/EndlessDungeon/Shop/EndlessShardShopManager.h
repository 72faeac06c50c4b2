#pragma once
// The shard shop's offers and purchases. A purchase checks that the goods can be given before it
// spends: too few shards or, for a chest, a full inventory refuses without spending anything.
#include <string>
#include <vector>

#include "engine/content/Register.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

enum class ShardShopOfferType {
    TalentPoint = 0,
    RareChest = 1,
    EpicChest = 2,
    LegendaryChest = 3,
    HealthPotionPack = 4,
    ManaPotionPack = 5,
    CustomItem = 6
};
ENGINE_ENUM_NAMES(ShardShopOfferType, "TalentPoint", "RareChest", "EpicChest", "LegendaryChest", "HealthPotionPack",
                  "ManaPotionPack", "CustomItem");

struct ShardShopOffer {
    std::string id;
    std::string title;
    std::string description;
    ShardShopOfferType offerType = ShardShopOfferType::CustomItem;
    int shardCost = 0;
    int quantity = 1;
    std::string iconSprite;
};

class EndlessShardShopManager : public engine::Component {
    ENGINE_COMPONENT(EndlessShardShopManager)
public:
    static inline engine::Ref<EndlessShardShopManager> Instance;
    static inline engine::Event<> OnPurchaseSuccessful;

    std::vector<ShardShopOffer> offers;

    // The first offer with that id (when given), else the first of that type; none otherwise.
    const ShardShopOffer* FindOffer(ShardShopOfferType type, const std::string& id) const;
    bool TryPurchaseOffer(const ShardShopOffer* offer);
    void ApplyOfferReward(const ShardShopOffer& offer);
    // One chest item into the inventory, when the item and the inventory exist.
    void DeliverChest(const std::string& chestAssetIdentifier, const std::string& displayChestName);
    void InitializeDefaultOffers();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
