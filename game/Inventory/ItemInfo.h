#pragma once
// An item definition: one JSON asset under content/Resources ({"kind": "ItemInfo", ...}), read once
// and never changed at run time. An item is identified by its asset name (the file name without
// folder or extension): that is what the inventory caches, stacks and saves. `itemName` is only its
// localization key; three inventory queries compare it instead (HasItem, GetItemCount,
// RemoveItemFromInventory), so two assets sharing an `itemName` count as one item there and as two
// everywhere else.
//
// A saved name is never joined into a path: names resolve through the index of the definitions
// that exist (`FindByAssetName`), so a stored or restored text can only ever name a shipped item.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Register.h"
#include "engine/core/Math.h"

// The name of an enumeration value as content writes it ("Legendary", "Equipment"); "?" outside.
template <class E>
const char* EnumText(E value) {
    const int i = static_cast<int>(value);
    return i >= 0 && i < engine::EnumNames<E>::count ? engine::EnumNames<E>::names[i] : "?";
}

// The gathered resource an item stands for (gathering nodes).
enum class ResourceType {
    IronOre = 0,
    GoldOre = 1,
    SilverOre = 2,
    CopperOre = 3,
    MithrilOre = 4,
    AdamantiteOre = 5,
    HealthHerb = 6,
    ManaHerb = 7,
    StaminaHerb = 8,
    RareHerb = 9,
    MagicHerb = 10,
    CommonFish = 11,
    RareFish = 12,
    EpicFish = 13,
    LegendaryFish = 14,
    IronSword = 15,
    IronArmor = 16,
    GoldRing = 17,
    HealthPotion = 18,
    ManaPotion = 19,
    StaminaPotion = 20,
    CookedFish = 21,
    HerbBread = 22,
    PowerStew = 23,
};
ENGINE_ENUM_NAMES(ResourceType, "IronOre", "GoldOre", "SilverOre", "CopperOre", "MithrilOre", "AdamantiteOre",
                  "HealthHerb", "ManaHerb", "StaminaHerb", "RareHerb", "MagicHerb", "CommonFish", "RareFish",
                  "EpicFish", "LegendaryFish", "IronSword", "IronArmor", "GoldRing", "HealthPotion", "ManaPotion",
                  "StaminaPotion", "CookedFish", "HerbBread", "PowerStew");

// The profession that gathers or crafts an item (also the one a recipe teaches).
enum class ProfessionType { Mining = 0, Herbalism = 1, Fishing = 2, Blacksmithing = 3, Alchemy = 4, Cooking = 5 };
ENGINE_ENUM_NAMES(ProfessionType, "Mining", "Herbalism", "Fishing", "Blacksmithing", "Alchemy", "Cooking");

// How rare an item is, best first; selects the frame colour.
enum class ItemRarity { Legendary = 0, Epic = 1, Rare = 2, Common = 3, Thrash = 4 };
ENGINE_ENUM_NAMES(ItemRarity, "Legendary", "Epic", "Rare", "Common", "Thrash");

struct ItemInfo;
using ItemInfoPtr = std::shared_ptr<const ItemInfo>;

struct ItemInfo {
    static constexpr const char* kKind = "ItemInfo";

    enum class ItemType { Equipment, Consumable, Quest, Material, Resource, CraftedItem, Food, Recipe, Coin, Chest };
    using Rarity = ItemRarity;
    // 0 to 11 index the twelve equipment slots; None marks items that are not worn.
    enum class EquipmentSlotType {
        Head,
        Necklace,
        Shoulders,
        Upper,
        Leg,
        Lower,
        Arm,
        Ring,
        Ring2,
        Trinket,
        OneHandedWeapon,
        Shield,
        None
    };
    static constexpr int kEquipmentSlotCount = 12;

    // One of a chest item's four loot tables.
    struct RarityLootTable {
        int minDropCount = 0;
        int maxDropCount = 0;
        std::vector<ItemInfoPtr> items;
    };

    // Not authored: the asset's name and its path under content/Resources.
    std::string name;
    std::string assetPath;
    // A stand-in for a saved name that no definition has any more: it holds the slot and is saved
    // back under that name, and no query or stack ever matches it.
    bool unknown = false;

    int id = 0;
    std::string itemName;
    std::string description;
    std::string icon;
    engine::Template equipment;  // the worn model, carrying `Equipment`
    ItemType itemType = ItemType::Equipment;
    Rarity rarity = Rarity::Legendary;
    int price = 0;
    bool isStackable = false;
    int maxStackSize = 999;
    int level = 1;
    EquipmentSlotType equipmentSlotType = EquipmentSlotType::Head;
    int damageBonus = 0;
    int defenseBonus = 0;
    int healthBonus = 0;
    float healthRegenerationBonus = 0.f;
    int manaBonus = 0;
    float manaRegenerationBonus = 0.f;
    int staminaBonus = 0;
    float staminaRegenerationBonus = 0.f;
    float abilityDamageBonus = 0.f;
    float criticalChanceBonus = 0.f;
    float criticalDamageBonus = 0.f;
    float movementSpeedBonus = 0.f;
    ResourceType resourceType = ResourceType::IronOre;
    ProfessionType requiredProfession = ProfessionType::Mining;
    int gatheringExperience = 10;
    int craftingExperience = 15;
    bool isFood = false;
    float buffDuration = 300.f;
    int healthBuff = 0;
    int manaBuff = 0;
    int damageBuff = 0;
    int defenseBuff = 0;
    int minCoinValue = 30;
    int maxCoinValue = 40;
    ProfessionType recipeProfessionType = ProfessionType::Mining;
    engine::Template chestModelTemplate;
    RarityLootTable commonLoot, rareLoot, epicLoot, legendaryLoot;

    // The definition at a resource path ("Items/IronSword"), read once; none (logged) when the
    // path holds no item definition.
    static ItemInfoPtr Load(const std::string& path);
    // The definition whose asset name is `assetName`, from the resource folders "Items/", "Chests/",
    // "ItemInfos/", "ScriptableObjects/" and the resource root, in that order; none when no
    // definition has that name. Names with a folder separator never resolve.
    static ItemInfoPtr FindByAssetName(const std::string& assetName);
    // An authored reference ("@Items/IronSword", or the path alone): none for null or "", and an
    // error (thrown, naming the path) for a path that holds no definition.
    static ItemInfoPtr LoadAuthored(const nlohmann::ordered_json& j);
    // Every definition of the resource folders, by asset name.
    static std::vector<ItemInfoPtr> LoadAll();
    // A stand-in for a name no definition has (see `unknown`).
    static ItemInfoPtr Unknown(const std::string& assetName, EquipmentSlotType slot = EquipmentSlotType::None);
    // The slot type's own name ("Head", "Ring2", ...), "?" outside the enumeration.
    static const char* SlotTypeName(EquipmentSlotType slot);
    // Forgets the definitions read so far (tests that change the content folder).
    static void ClearCache();
};

ENGINE_ENUM_NAMES(ItemInfo::ItemType, "Equipment", "Consumable", "Quest", "Material", "Resource", "CraftedItem", "Food",
                  "Recipe", "Coin", "Chest");
ENGINE_ENUM_NAMES(ItemInfo::EquipmentSlotType, "Head", "Necklace", "Shoulders", "Upper", "Leg", "Lower", "Arm", "Ring",
                  "Ring2", "Trinket", "OneHandedWeapon", "Shield", "None");

// The slot frames and the five rarity colours (a single definition asset).
struct ItemVisualSettings {
    static constexpr const char* kKind = "ItemVisualSettings";
    std::string assetPath;  // not authored
    std::string emptyFrameSprite;
    std::string filledFrameSprite;
    engine::Color thrashColor{0.5f, 0.5f, 0.5f, 1.f};
    engine::Color commonColor{0.f, 1.f, 0.f, 1.f};
    engine::Color rareColor{0.f, 0.5f, 1.f, 1.f};
    engine::Color epicColor{0.5f, 0.f, 0.5f, 1.f};
    engine::Color legendaryColor{1.f, 0.5f, 0.f, 1.f};

    // White for a value outside the five rarities.
    engine::Color GetRarityColor(ItemRarity rarity) const;
};
void from_json(const nlohmann::ordered_json& j, ItemVisualSettings& v);
using ItemVisualSettingsPtr = std::shared_ptr<const ItemVisualSettings>;

// Definitions in authored fields: "@Items/IronSword" (or the path without "@"); null for none.
template <>
struct engine::FieldCodec<ItemInfoPtr> {
    static void Read(const Json& j, ItemInfoPtr& v, LoadContext& ctx);
    static Json Write(const ItemInfoPtr& v) { return v ? Json("@" + v->assetPath) : Json(nullptr); }
};
template <>
struct engine::FieldCodec<ItemVisualSettingsPtr> {
    static void Read(const Json& j, ItemVisualSettingsPtr& v, LoadContext& ctx);
    static Json Write(const ItemVisualSettingsPtr& v) { return v ? Json("@" + v->assetPath) : Json(nullptr); }
};
