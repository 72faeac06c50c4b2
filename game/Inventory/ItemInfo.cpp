/*
 * Reads item definitions from JSON assets and hands them out as shared, constant objects. Load
 * turns a path into a definition through Parse and the Take helpers, and Parse calls Load again
 * for the items named in loot tables. One process-wide cache holds the results by path, plus an
 * index from asset name to path that FindByAssetName and LoadAll build when they first need it.
 * The rest reads visual settings and lets authored fields refer to definitions by an "@" path.
 */
#include "game/Inventory/ItemInfo.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/store/Paths.h"

namespace {

using Json = nlohmann::ordered_json;

// Everything read so far for one content folder. byPath holds only definitions that parsed, so a
// path that failed is read and logged again on the next Load.
struct DefinitionCache {
    std::string contentRoot;
    std::map<std::string, ItemInfoPtr> byPath;
    std::map<std::string, std::string> pathByName;  // asset name -> first path in folder order
    bool indexed = false;
    std::set<std::string> loading;  // guards chest tables that name their own chest
};

// Gives the one cache, emptied first if the content folder has changed since the last call. Paths
// are relative to that folder, so entries kept from another folder would answer for the wrong
// files. The object itself stays in place, so references to it remain valid across a reset.
DefinitionCache& Cache() {
    static DefinitionCache c;
    if (c.contentRoot != engine::Paths::Content()) {
        c = DefinitionCache{};
        c.contentRoot = engine::Paths::Content();
    }
    return c;
}

// The text after the last slash, or the whole path when there is none: "Items/IronSword" gives
// "IronSword".
std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes one leading "@", so "@Items/IronSword" and "Items/IronSword" reach the same cache entry.
std::string StripSigil(std::string p) {
    if (!p.empty() && p[0] == '@') p.erase(0, 1);
    return p;
}

// Reads one optional member. An absent or null key leaves `out` alone, which is how the defaults
// in ItemInfo survive. A value of the wrong type for a non-enumeration member throws, and Load
// turns that into a failed definition.
template <class T>
void Take(const Json& j, const char* key, T& out) {
    if (auto it = j.find(key); it != j.end() && !it->is_null()) {
        // An enumeration may be written as its number or its name. The name's position in
        // EnumNames becomes the value, so the names must stay in enumerator order, starting at 0:
        // "Rare" is found at position 2, which is ItemRarity::Rare.
        if constexpr (std::is_enum_v<T>) {
            if (it->is_number_integer()) {
                out = static_cast<T>(it->get<int>());
            } else if (it->is_string()) {
                const std::string name = it->get<std::string>();
                for (int i = 0; i < engine::EnumNames<T>::count; ++i)
                    if (name == engine::EnumNames<T>::names[i]) {
                        out = static_cast<T>(i);
                        return;
                    }
                // A misspelt name fails the definition instead of leaving the default, and the
                // message carries the key so the author can find it.
                throw std::runtime_error(std::string("unknown value '") + name + "' of " + key);
            }
        } else {
            out = it->get<T>();
        }
    }
}

// Reads a template path and checks that the template exists while the definition loads, not when
// the model is first needed. An empty string is accepted and means no template.
void TakeTemplate(const Json& j, const char* key, engine::Template& out) {
    if (auto it = j.find(key); it != j.end() && it->is_string()) {
        std::string p = StripSigil(it->get<std::string>());
        if (!p.empty() && !engine::Content::TemplateExists(p))
            throw std::runtime_error(std::string("missing template '") + p + "' in " + key);
        out.path = p;
    }
}

// Reads one loot table, loading each listed item on the way, so loading a chest also loads what it
// can drop. Entries that are not strings or do not load are left out, while an item listed twice
// is kept twice.
void TakeTable(const Json& j, const char* key, ItemInfo::RarityLootTable& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_object()) return;
    Take(*it, "minDropCount", out.minDropCount);
    Take(*it, "maxDropCount", out.maxDropCount);
    if (auto items = it->find("items"); items != it->end() && items->is_array())
        for (const Json& e : *items)
            if (e.is_string())
                if (ItemInfoPtr item = ItemInfo::Load(StripSigil(e.get<std::string>()))) out.items.push_back(item);
}

// Every authored member of a definition; anything else is a typo that would silently read as
// the default, so it fails the definition instead.
constexpr const char* kMembers[] = {"kind",
                                    "id",
                                    "itemName",
                                    "description",
                                    "icon",
                                    "equipment",
                                    "itemType",
                                    "rarity",
                                    "price",
                                    "isStackable",
                                    "maxStackSize",
                                    "level",
                                    "equipmentSlotType",
                                    "damageBonus",
                                    "defenseBonus",
                                    "healthBonus",
                                    "healthRegenerationBonus",
                                    "manaBonus",
                                    "manaRegenerationBonus",
                                    "staminaBonus",
                                    "staminaRegenerationBonus",
                                    "abilityDamageBonus",
                                    "criticalChanceBonus",
                                    "criticalDamageBonus",
                                    "movementSpeedBonus",
                                    "resourceType",
                                    "requiredProfession",
                                    "gatheringExperience",
                                    "craftingExperience",
                                    "isFood",
                                    "buffDuration",
                                    "healthBuff",
                                    "manaBuff",
                                    "damageBuff",
                                    "defenseBuff",
                                    "minCoinValue",
                                    "maxCoinValue",
                                    "recipeProfessionType",
                                    "chestModelTemplate",
                                    "commonLoot",
                                    "rareLoot",
                                    "epicLoot",
                                    "legendaryLoot"};

// Builds a definition from its JSON, throwing on the first bad member. A new authored member needs
// both an entry in kMembers and a line here: without the entry the definition is refused, without
// the line the value is ignored.
ItemInfo Parse(const Json& j) {
    // The key check comes before anything is read, so a misspelt key fails the definition before
    // its loot tables start loading other items.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(kMembers), std::end(kMembers), it.key()) == std::end(kMembers))
            throw std::runtime_error("unknown field '" + it.key() + "'");
    ItemInfo d;
    Take(j, "id", d.id);
    Take(j, "itemName", d.itemName);
    Take(j, "description", d.description);
    Take(j, "icon", d.icon);
    TakeTemplate(j, "equipment", d.equipment);
    Take(j, "itemType", d.itemType);
    Take(j, "rarity", d.rarity);
    Take(j, "price", d.price);
    Take(j, "isStackable", d.isStackable);
    Take(j, "maxStackSize", d.maxStackSize);
    Take(j, "level", d.level);
    Take(j, "equipmentSlotType", d.equipmentSlotType);
    Take(j, "damageBonus", d.damageBonus);
    Take(j, "defenseBonus", d.defenseBonus);
    Take(j, "healthBonus", d.healthBonus);
    Take(j, "healthRegenerationBonus", d.healthRegenerationBonus);
    Take(j, "manaBonus", d.manaBonus);
    Take(j, "manaRegenerationBonus", d.manaRegenerationBonus);
    Take(j, "staminaBonus", d.staminaBonus);
    Take(j, "staminaRegenerationBonus", d.staminaRegenerationBonus);
    Take(j, "abilityDamageBonus", d.abilityDamageBonus);
    Take(j, "criticalChanceBonus", d.criticalChanceBonus);
    Take(j, "criticalDamageBonus", d.criticalDamageBonus);
    Take(j, "movementSpeedBonus", d.movementSpeedBonus);
    Take(j, "resourceType", d.resourceType);
    Take(j, "requiredProfession", d.requiredProfession);
    Take(j, "gatheringExperience", d.gatheringExperience);
    Take(j, "craftingExperience", d.craftingExperience);
    Take(j, "isFood", d.isFood);
    Take(j, "buffDuration", d.buffDuration);
    Take(j, "healthBuff", d.healthBuff);
    Take(j, "manaBuff", d.manaBuff);
    Take(j, "damageBuff", d.damageBuff);
    Take(j, "defenseBuff", d.defenseBuff);
    Take(j, "minCoinValue", d.minCoinValue);
    Take(j, "maxCoinValue", d.maxCoinValue);
    Take(j, "recipeProfessionType", d.recipeProfessionType);
    TakeTemplate(j, "chestModelTemplate", d.chestModelTemplate);
    TakeTable(j, "commonLoot", d.commonLoot);
    TakeTable(j, "rareLoot", d.rareLoot);
    TakeTable(j, "epicLoot", d.epicLoot);
    TakeTable(j, "legendaryLoot", d.legendaryLoot);
    return d;
}

}  // namespace

// Looks in the cache, then checks the asset's kind, then parses. Callers asking for one path share
// one object until the cache is emptied. Failure is logged and returned as null, never thrown from
// parsing, so one bad item in a loot table does not bring down its chest.
ItemInfoPtr ItemInfo::Load(const std::string& path) {
    DefinitionCache& cache = Cache();
    if (auto it = cache.byPath.find(path); it != cache.byPath.end()) return it->second;
    // The path is still being parsed further up the call stack, so one of its loot tables led back
    // to it. Returning null ends the recursion, and TakeTable leaves that entry out.
    if (cache.loading.count(path)) {
        engine::Log::Error("[ItemInfo] '" + path + "' names itself in its own loot tables");
        return nullptr;
    }
    const Json* j = engine::Resources::LoadJson(path);
    if (!j || !j->is_object() || j->value("kind", std::string()) != kKind) {
        engine::Log::Error("[ItemInfo] '" + path + "' is not an item definition");
        return nullptr;
    }
    // Must be set before Parse, since Parse is what may come back to this path through TakeTable.
    cache.loading.insert(path);
    ItemInfoPtr result;
    try {
        auto d = std::make_shared<ItemInfo>(Parse(*j));
        // The name and path come from where the asset lies and are filled in after parsing. They
        // are not in kMembers, so an asset that tries to author them is refused.
        d->name = BaseName(path);
        d->assetPath = path;
        result = d;
    } catch (const std::exception& e) {
        engine::Log::Error("[ItemInfo] '" + path + "' is not a valid item definition: " + e.what());
    }
    // Reached after success and failure alike, because the catch above swallows the exception. A
    // path left in `loading` would be refused by later calls as naming itself.
    Cache().loading.erase(path);
    if (result) Cache().byPath[path] = result;
    return result;
}

namespace {
// The index of every definition by asset name, built on first use.
DefinitionCache& IndexedCache() {
    DefinitionCache& cache = Cache();
    if (!cache.indexed) {
        // Set before the scan, so the folders are walked once per cache, even if nothing is found.
        cache.indexed = true;
        // Folder order decides between two assets of one name; only direct children count, so
        // the name alone picks the file.
        for (const char* folder : {"Items/", "Chests/", "ItemInfos/", "ScriptableObjects/", ""}) {
            const std::string prefix = folder;
            for (const std::string& p : engine::Resources::List(folder)) {
                const std::string rest = p.substr(prefix.size());
                // With the prefix cut off, "Items/IronSword" leaves "IronSword", while
                // "Items/Old/IronSword" leaves "Old/IronSword" and is skipped. The empty prefix of
                // the last folder admits only assets directly in the root.
                if (rest.empty() || rest.find('/') != std::string::npos) continue;
                const Json* j = engine::Resources::LoadJson(p);
                // Only the kind is checked here, so an indexed asset may still fail in Load.
                // emplace does not replace an existing entry, which is what makes the earlier
                // folder win.
                if (j && j->is_object() && j->value("kind", std::string()) == ItemInfo::kKind)
                    cache.pathByName.emplace(rest, p);
            }
        }
    }
    return cache;
}
}  // namespace

// Refuses names with either kind of slash before touching the index. The name is then only a key
// to look up, and the path given to Load is one found by the scan.
ItemInfoPtr ItemInfo::FindByAssetName(const std::string& assetName) {
    if (assetName.empty() || assetName.find('/') != std::string::npos || assetName.find('\\') != std::string::npos)
        return nullptr;
    DefinitionCache& cache = IndexedCache();
    auto it = cache.pathByName.find(assetName);
    return it == cache.pathByName.end() ? nullptr : Load(it->second);
}

// Stricter than Load: a reference that names something must resolve, or this throws. Anything but
// a string, as well as an empty string, means no item.
ItemInfoPtr ItemInfo::LoadAuthored(const Json& j) {
    if (!j.is_string() || j.get<std::string>().empty()) return nullptr;
    std::string path = j.get<std::string>();
    if (path[0] == '@') path.erase(0, 1);
    ItemInfoPtr found = Load(path);
    if (!found) throw std::runtime_error("missing item definition '" + path + "'");
    return found;
}

// Walks the index, which is a sorted map, so the result is in asset name order. Definitions that
// fail to load are logged by Load and left out.
std::vector<ItemInfoPtr> ItemInfo::LoadAll() {
    std::vector<ItemInfoPtr> all;
    for (const auto& [name, path] : IndexedCache().pathByName)
        if (ItemInfoPtr found = Load(path)) all.push_back(std::move(found));
    return all;
}

// Makes a new object on each call and does not put it in the cache, so Load and FindByAssetName
// never return it.
ItemInfoPtr ItemInfo::Unknown(const std::string& assetName, EquipmentSlotType slot) {
    auto d = std::make_shared<ItemInfo>();
    d->name = assetName;
    d->unknown = true;
    d->itemName = "UI_UnknownItem";
    d->itemType = ItemType::Quest;
    d->rarity = Rarity::Thrash;
    // Stackable without room: the saved count is kept as it was and nothing is ever added to it.
    d->isStackable = true;
    d->maxStackSize = 0;
    d->equipmentSlotType = slot;
    return d;
}

const char* ItemInfo::SlotTypeName(EquipmentSlotType slot) { return EnumText(slot); }

// Definitions already handed out live on through their shared pointers. A later Load of the same
// path makes a new object, so pointers from before and after the call differ for one asset.
void ItemInfo::ClearCache() { Cache() = DefinitionCache{}; }

engine::Color ItemVisualSettings::GetRarityColor(ItemRarity rarity) const {
    switch (rarity) {
        case ItemRarity::Thrash:
            return thrashColor;
        case ItemRarity::Common:
            return commonColor;
        case ItemRarity::Rare:
            return rareColor;
        case ItemRarity::Epic:
            return epicColor;
        case ItemRarity::Legendary:
            return legendaryColor;
    }
    // Reached only by a number that matches no enumerator; the switch has no default, so a
    // compiler can warn when a rarity is added without a colour.
    return {1.f, 1.f, 1.f, 1.f};
}

namespace {
// Takes three or more numbers as red, green, blue and an optional alpha: [1, 0.5, 0] becomes
// opaque orange. A missing, non-array or shorter value gives the fallback.
engine::Color ReadColor(const Json& j, const char* key, engine::Color fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < 3) return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
            it->size() > 3 ? (*it)[3].get<float>() : 1.f};
}
}  // namespace

void from_json(const nlohmann::ordered_json& j, ItemVisualSettings& v) {
    v.emptyFrameSprite = j.value("emptyFrameSprite", std::string());
    v.filledFrameSprite = j.value("filledFrameSprite", std::string());
    // The colour already in `v` is the fallback, so an unauthored colour keeps the default from
    // the header. The sprites above become empty instead.
    v.thrashColor = ReadColor(j, "thrashColor", v.thrashColor);
    v.commonColor = ReadColor(j, "commonColor", v.commonColor);
    v.rareColor = ReadColor(j, "rareColor", v.rareColor);
    v.epicColor = ReadColor(j, "epicColor", v.epicColor);
    v.legendaryColor = ReadColor(j, "legendaryColor", v.legendaryColor);
}

// Null and empty text both clear the field without an error. A value of another type reports an
// error and leaves the field as it was, while a path that does not load reports one and leaves it
// null.
void engine::FieldCodec<ItemInfoPtr>::Read(const Json& j, ItemInfoPtr& v, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string()) {
        ctx.Error("expected an item definition \"@Items/Name\"");
        return;
    }
    const std::string path = StripSigil(j.get<std::string>());
    if (path.empty()) {
        v.reset();
        return;
    }
    v = ItemInfo::Load(path);
    if (!v) ctx.Error("missing item definition '" + path + "'");
}

void engine::FieldCodec<ItemVisualSettingsPtr>::Read(const Json& j, ItemVisualSettingsPtr& v, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    // Anything but a string is treated like an empty path here and clears the field.
    const std::string path = j.is_string() ? StripSigil(j.get<std::string>()) : std::string();
    if (path.empty()) {
        v.reset();
        return;
    }
    auto loaded = engine::Resources::Load<ItemVisualSettings>(path);
    if (!loaded) {
        ctx.Error("missing item visual settings '" + path + "'");
        return;
    }
    // Copied so that the path can be recorded without altering the object that Resources returned.
    // Write needs assetPath to put the reference back as "@" and the path.
    auto copy = std::make_shared<ItemVisualSettings>(*loaded);
    copy->assetPath = path;
    v = copy;
}
