#pragma once
// The shard shop panel of the portal-keeper room: the balance, one buy button and price text per
// fixed offer, optional extra slots and a close button. A button can be pressed exactly when the
// balance covers its price; buttons are bound from scratch each time, so none fires twice.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/EndlessDungeon/Shop/EndlessShardShopManager.h"

namespace engine {
class Button;
class Image;
class ScrollRect;
class Text;
}  // namespace engine

class EndlessShardShopUI : public engine::Component {
    ENGINE_COMPONENT(EndlessShardShopUI)
public:
    struct CustomShopSlot {
        std::string offerId;
        ShardShopOfferType offerType = ShardShopOfferType::CustomItem;
        engine::Ref<engine::Button> buyButton;
        engine::Ref<engine::Text> priceText;
    };

    static inline engine::Ref<EndlessShardShopUI> Instance;

    engine::Ref<engine::Object> _hudContainer;
    engine::Ref<engine::Text> _shardsBalanceText;
    engine::Ref<engine::Button> _closeButton;
    engine::Ref<engine::ScrollRect> _shopScrollRect;
    engine::Ref<engine::Button> _talentPointBuyButton;
    engine::Ref<engine::Text> _talentPointPriceText;
    engine::Ref<engine::Button> _rareChestBuyButton;
    engine::Ref<engine::Text> _rareChestPriceText;
    engine::Ref<engine::Button> _epicChestBuyButton;
    engine::Ref<engine::Text> _epicChestPriceText;
    engine::Ref<engine::Button> _legendaryChestBuyButton;
    engine::Ref<engine::Text> _legendaryChestPriceText;
    engine::Ref<engine::Button> _hpPotionBuyButton;
    engine::Ref<engine::Text> _hpPotionPriceText;
    engine::Ref<engine::Button> _manaPotionBuyButton;
    engine::Ref<engine::Text> _manaPotionPriceText;
    std::vector<CustomShopSlot> _customSlots;
    engine::Ref<engine::Image> shardsIconImage;
    engine::Ref<engine::Object> offersContainer;

    // The panel root; the component's own object while none is set.
    engine::Object* hudContainer() { return _hudContainer ? _hudContainer.Get() : gameObject(); }
    engine::Object* shopPanel() { return hudContainer(); }

    void OpenShop();
    void CloseShop();
    void RefreshUI();
    void UpdateShardsBalance(int shards);
    void UpdateAllOfferBindings(int currentShards);
    static void UpdateSlotState(engine::Button* button, engine::Text* priceText, ShardShopOfferType offerType,
                                const std::string& offerId, int fallbackCost, int currentShards);
    static void BindOfferButton(engine::Button* button, ShardShopOfferType offerType, const std::string& offerId);
    void RegisterButtonListeners();
    void FindPrefabReferences();
    void ResetScrollPosition();
    engine::Routine ResetScrollNextFrame();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnPurchase() { RefreshUI(); }
};
