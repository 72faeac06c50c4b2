/*
 * Turns a floor number and loot multiplier into a reward record, finds the matching chest item and
 * pays the record out. CalculateFloorRewards fills the record without touching the player, so it
 * can serve a preview, and DistributeRewards pays exactly what the record holds. Chest items come
 * from GetChestItem, which tries direct paths and names before a scan and remembers hits in three
 * static slots shared by all callers.
 */
#include "game/EndlessDungeon/EndlessRewardManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "engine/content/Resources.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/store/Stores.h"
#include "game/EndlessDungeon/EndlessMetaManager.h"
#include "game/Inventory/Inventory.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"

namespace {

// (f x base) x m in single precision, to the nearest integer with halves to the even neighbour.
int Nearest(int f, float base, float m) {
    // The grouping matters for the last bit of the result, so keep the order of the factors.
    const float product = (static_cast<float>(f) * base) * m;
    // nearbyint follows the current rounding mode, half to even by default: floor 1 with base 15
    // and multiplier 1.5 gives 22.5 and so 22, floor 3 gives 67.5 and so 68.
    return static_cast<int>(std::nearbyint(product));
}

// Makes "Epic Chest" and "EpicChest" both "epicchest" for comparison. The cast to unsigned char is
// needed because tolower is undefined for negative values, which bytes of non-ASCII text can be.
std::string Squashed(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The match is case-sensitive and looks for a word inside the name, so "RareChest" and "Rare
// Chest" share one slot. Null means the name has no slot and its result is not remembered.
ItemInfoPtr* CacheSlot(const std::string& name, ItemInfoPtr& legendary, ItemInfoPtr& epic, ItemInfoPtr& rare) {
    if (name.find("Legendary") != std::string::npos) return &legendary;
    if (name.find("Epic") != std::string::npos) return &epic;
    if (name.find("Rare") != std::string::npos) return &rare;
    return nullptr;
}

// An item definition at a resource path, only when one is there (no log for a miss).
ItemInfoPtr AtPath(const std::string& path) {
    if (!engine::Resources::Exists(path)) return nullptr;
    ItemInfoPtr item = ItemInfo::Load(path);
    // A definition marked unknown counts as a miss, so GetChestItem goes on to its next source.
    return item && !item->unknown ? item : nullptr;
}

}  // namespace

std::string EndlessRewardData::GetRewardSummaryText() const {
    return fmt::format("• 🔮 {} Abyss Shards\n• 💎 {} Gems\n• 📦 {}\n• 💰 {} Altın\n• ⭐ {} EXP", abyssShards, gems,
                       chestName, engine::Format::Thousands(gold), engine::Format::Thousands(exp));
}

// Floor 10 with multiplier 1.5 gives 225 shards, 5250 gold, 3000 experience and the legendary
// chest.
EndlessRewardData EndlessRewardManager::CalculateFloorRewards(int floor, float lootMultiplier) {
    // The clamp also matters for the chest: 0 % 10 is 0, so an unclamped floor 0 would earn a
    // legendary one.
    const int f = std::max(floor, 1);
    const float m = std::max(lootMultiplier, 1.f);
    EndlessRewardData r;
    r.abyssShards = std::max(15, Nearest(f, 15.f, m));
    // The upper bound is exclusive. Since each call draws again, pass the same record on if the
    // shown and the paid gems must agree.
    r.gems = engine::Random::Range(3, 5);
    r.gold = Nearest(f, 350.f, m);
    r.exp = Nearest(f, 200.f, m);
    std::string asset;
    // Tens are tested before fives because every multiple of 10 is also a multiple of 5.
    if (f % 10 == 0) {
        r.chestName = "Legendary Chest";
        asset = "LegendaryChest";
    } else if (f % 5 == 0) {
        r.chestName = "Epic Chest";
        asset = "EpicChest";
    } else {
        r.chestName = "Rare Chest";
        asset = "RareChest";
    }
    // May be null when no definition is found; the chest name stays set for display.
    r.chestItem = GetChestItem(asset);
    r.floor = f;
    return r;
}

bool EndlessRewardManager::DistributeRewards(const EndlessRewardData& rewards) {
    if (rewards.abyssShards > 0) EndlessMetaManager::Instance()->AddShards(rewards.abyssShards);
    GameManager* hub = GameManager::Instance.Get();
    OyuncuUI* stats = hub ? hub->oyuncuUI.Get() : nullptr;
    // Falls back to the global instance, so gold and experience can be paid without a hub; the
    // gems below need both.
    if (!stats) stats = OyuncuUI::Instance.Get();
    if (rewards.gems > 0 && hub && stats) stats->AddGem(rewards.gems);
    if (stats) {
        if (rewards.gold > 0) stats->AddCoin(rewards.gold);
        if (rewards.exp > 0) {
            stats->TecrubeInt += rewards.exp;
            // Experience is added to the field directly, so its new total is stored here by hand.
            engine::ProgressStore::SetInt("OyuncuTecrubesi", stats->TecrubeInt);
        }
    }
    FeedbackManager* feedback = FeedbackManager::Instance.Get();
    Inventory* bag = hub ? hub->inventory.Get() : nullptr;
    if (rewards.chestItem && bag) {
        // A full bag costs the player only the chest: everything else has been paid by now, and
        // the result is still true.
        if (bag->GetEmptySlotCount() <= 0) {
            engine::Log::Warning("[EndlessRewardManager] Envanter dolu olduğu için sandık eklenemedi!");
            if (feedback)
                feedback->ShowGlobalFloatingText("Envanter Dolu! Sandık eklenemedi.", engine::Color(1.f, 0.f, 0.f, 1.f),
                                                 3.f, 36);
        } else {
            bag->AddItemToInventory(rewards.chestItem, true, 1);
        }
    }
    if (feedback)
        feedback->ShowGlobalFloatingText(
            fmt::format("🏆 KAT {} ÖDÜLLERİ ALINDI!\n+{} Shards | +{} Gem | +1 {}", rewards.floor, rewards.abyssShards,
                        rewards.gems, rewards.chestName),
            engine::Color(1.f, 0.85f, 0.2f, 1.f), 3.5f, 34);
    engine::Log::Info(fmt::format("[EndlessRewardManager] Kat {} ödülleri: {} shard, {} gem, {}, {} altın, {} EXP",
                                  rewards.floor, rewards.abyssShards, rewards.gems, rewards.chestName, rewards.gold,
                                  rewards.exp));
    return true;
}

ItemInfoPtr EndlessRewardManager::GetChestItem(const std::string& chestName) {
    ItemInfoPtr* slot = CacheSlot(chestName, _cachedLegendaryChest, _cachedEpicChest, _cachedRareChest);
    // Only hits are remembered, so a failed lookup is searched again on the next call.
    if (slot && *slot) return *slot;
    ItemInfoPtr found = AtPath("Chests/" + chestName);
    if (!found) found = ItemInfo::FindByAssetName(chestName);
    if (!found) found = AtPath("_items/Chests/" + chestName);
    if (!found) {
        // Last resort: any definition whose asset name or display name holds the wanted name.
        const std::string wanted = Squashed(chestName);
        // Folders are tried in this order and the first match wins, with the root last.
        for (const char* folder : {"Items/", "ItemInfos/", "ScriptableObjects/", ""}) {
            for (const std::string& path : engine::Resources::List(folder)) {
                // Relies on List returning paths that begin with the folder: "Items/EpicChest"
                // leaves "EpicChest". A rest that still holds a slash lies in a subfolder and is
                // skipped.
                const std::string rest = path.substr(std::string(folder).size());
                if (rest.empty() || rest.find('/') != std::string::npos) continue;
                ItemInfoPtr item = ItemInfo::FindByAssetName(rest);
                if (!item) continue;
                if (Squashed(rest).find(wanted) != std::string::npos ||
                    Squashed(item->itemName).find(wanted) != std::string::npos) {
                    found = item;
                    break;
                }
            }
            // The inner break leaves only the current folder's list; this one stops the search.
            if (found) break;
        }
    }
    if (found && slot) *slot = found;
    return found;
}

void EndlessRewardManager::ClearCache() {
    _cachedRareChest.reset();
    _cachedEpicChest.reset();
    _cachedLegendaryChest.reset();
}
