#pragma once
// The item details popup of the inventory screen: the icon, name, rarity, description, price and,
// for equipment, every stat with its difference to the piece worn in the same slot; below it the
// actions that fit: equip, unequip, disenchant, learn, unlock (chest items), buy or sell, with a
// quantity bar for stacks.
//
// It is open in exactly one mode at a time: an inventory item (a sale while trading), an item for
// sale, a merchant's stock, or a read-only preview. An action that completes closes it; a refused
// one leaves it open with the reason.
//
// The rule a reader must not break: a disenchant pays nothing unless every piece it pays fits, and
// then the item goes before the pieces come, so the item's own slot can take them.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

class InventoryItem;
class MerchantItemSlot;
class StackQuantitySelector;

class ItemDetailsPanel : public engine::Component {
    ENGINE_COMPONENT(ItemDetailsPanel)
public:
    enum class Mode { Closed, InventoryItem, ForSale, MerchantStock, Preview };

    // A disenchant's pay, drawn in this order: gems, then the material amounts, then experience.
    struct DisenchantResult {
        int gems = 0;
        std::vector<std::pair<ItemInfoPtr, int>> materials;
        int experience = 0;
    };
    // The Blacksmithing recipe that makes an item, as far as disenchanting reads it.
    struct RecipeView {
        std::vector<std::pair<ItemInfoPtr, int>> ingredients;
        int experienceGained = 0;
    };

    engine::Ref<engine::Button> equipButton, unEquipButton, buyButton, sellButton, learnButton, unlockButton,
        disenchantButton;
    std::string gemIconSprite;
    engine::Ref<engine::Image> itemIcon;
    engine::Ref<engine::RectTransform> StatSlotTopLeft, StatSlotTopRight, StatSlotBottomCenter;
    engine::Ref<engine::Text> itemNameText, itemDescriptionText, itemRarityText, itemPriceText, sellPriceText;
    engine::Ref<engine::Text> itemDamageBonusText, itemDefenseBonusText, itemHealthBonusText,
        itemHealthRegenerationBonusText, itemManaBonusText, itemManaRegenerationBonusText, itemStaminaBonusText,
        itemStaminaRegenerationBonusText, itemCriticalChanceBonusText, itemCriticalDamageBonusText,
        itemMovementSpeedBonusText, itemAbilityDamageBonusText;
    engine::Ref<engine::Text> warningText, recipeWarningText;
    engine::Ref<StackQuantitySelector> stackQuantitySelector;
    engine::Ref<engine::ScrollRect> scrollRect;

    engine::Transform& BuyButtonTransform();
    engine::Transform& SellButtonTransform();
    Mode mode() const { return mode_; }
    InventoryItem* item() const { return _item.Get(); }
    const ItemInfoPtr& merchantItem() const { return _merchantItem; }

    // ---- opening ----
    void ShowItemDetails(InventoryItem* item, bool isItemEquipped, bool isShopPreview);
    void ShowInventoryItemForSale(InventoryItem* item);
    void ShowMerchantItemDetails(const ItemInfoPtr& itemInfo, MerchantItemSlot* merchantSlot);
    void ShowPreviewItem(const ItemInfoPtr& itemInfo);

    // ---- content ----
    void ShowItemInfo(const ItemInfoPtr& itemInfo, bool showPrice, bool isSellPrice);
    // The line of one stat: hidden at 0, else the value, the label, and the difference to the worn
    // piece in green (+d) or red (d) when there is one.
    static std::string StatLine(float currentValue, float equippedValue, const std::string& statName, bool isFloat,
                                const std::string& suffix);
    void UpdateStatText(engine::Text* textComponent, float currentValue, float equippedValue,
                        const std::string& statName, bool isFloat, const std::string& suffix);
    void ArrangeStats();
    void RefreshButtonLayouts();

    // ---- buttons ----
    void OnClick_EquipItem();
    void OnClick_UnEquipItem();
    void OnClick_BuyItem();
    void OnClick_SellItem();
    void OnClick_LearnRecipe();
    void OnClick_UnlockChest();
    void OnClick_DisenchantItem();
    void CloseItemDetails();

    // ---- quantities ----
    void ShowBuyQuantitySelector();
    void ShowQuantitySelector();
    bool BuyItemWithQuantity(int quantity);
    bool SellItemWithQuantity(int quantity);
    void OnBuyQuantityConfirmed(int quantity);
    void OnQuantityConfirmed(int quantity);
    void OnQuantityCancelled() {}

    // ---- messages ----
    void ShowWarning(const std::string& message);
    void ShowRecipeMessage(const std::string& message, const engine::Color& color);

    // ---- helpers ----
    static bool IsRecipeItem(const ItemInfoPtr& itemInfo);
    static ProfessionType GetRecipeProfessionType(const ItemInfoPtr& itemInfo);
    // Logs why no recipe can be learned, by profession.
    static void FindRecipeByItem(const ItemInfoPtr& itemInfo);
    static std::optional<RecipeView> FindCraftingRecipeForItem(const ItemInfoPtr& itemInfo);
    static ItemInfoPtr GetFallbackCraftingMaterial(const ItemInfoPtr& itemInfo);
    // The draws of a disenchant (no effect): by the recipe that makes the item when there is one,
    // else by rarity.
    static DisenchantResult RollDisenchant(const ItemInfoPtr& itemInfo, const std::optional<RecipeView>& recipe);
    // The fallback material's word by level and rarity: "Adamantite", "Mithril", "Gold", ...
    static const char* FallbackMaterialWord(int level, ItemRarity rarity);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetButtons(bool equip, bool unequip, bool buy, bool sell, bool learn, bool unlock, bool disenchant);
    void Open(Mode mode);
    void Close(bool sound);
    engine::Routine ScrollToTopNextFrame();
    void LocalizeButtons();
    std::vector<engine::Text*> StatTexts() const;
    engine::Vector3 EffectStart();

    engine::Ref<InventoryItem> _item;
    ItemInfoPtr _merchantItem;
    engine::Ref<MerchantItemSlot> _merchantSlot;
    engine::Tween _warningTween;
    engine::Vector2 _savedContentPosition{0.f};
    Mode mode_ = Mode::Closed;
};
