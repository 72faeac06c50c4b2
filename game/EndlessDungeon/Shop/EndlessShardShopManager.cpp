/*
 * Sells goods for shards from a list of offers that is filled with defaults when empty. A purchase
 * runs in a fixed order: balance check, delivery check for chests, payment, handing out the goods,
 * then the purchase event. Payment goes through the meta manager, while the goods land in the
 * talent manager, the inventory or the hub, depending on the offer's type. The component stays
 * alive across scenes, so shop panels reach it through its shared instance.
 */
#include "game/EndlessDungeon/Shop/EndlessShardShopManager.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/EndlessDungeon/EndlessMetaManager.h"
#include "game/EndlessDungeon/EndlessRewardManager.h"
#include "game/Inventory/Inventory.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(EndlessShardShopManager) {}

namespace {

// Without a feedback manager the message is dropped and the purchase goes on unaffected.
void Say(const std::string& text, const engine::Color& color) {
    if (FeedbackManager* feedback = FeedbackManager::Instance.Get())
        feedback->ShowGlobalFloatingText(text, color, 2.5f, 36);
}

const engine::Color kRed{1.f, 0.f, 0.f, 1.f};
const engine::Color kGreen{0.f, 1.f, 0.f, 1.f};

// Null while the hub or its inventory is missing; callers must test it.
Inventory* Bag() {
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->inventory.Get() : nullptr;
}

OyuncuUI* Stats() {
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->oyuncuUI.Get() : nullptr;
}

bool IsChest(ShardShopOfferType t) {
    return t == ShardShopOfferType::RareChest || t == ShardShopOfferType::EpicChest ||
           t == ShardShopOfferType::LegendaryChest;
}

// Whatever is neither legendary nor epic comes out as the rare chest, so a type must be known to
// be a chest before it is passed in.
const char* ChestAsset(ShardShopOfferType t) {
    return t == ShardShopOfferType::LegendaryChest ? "LegendaryChest"
           : t == ShardShopOfferType::EpicChest    ? "EpicChest"
                                                   : "RareChest";
}

}  // namespace

// A second copy that fails to claim the instance returns before it is kept across scenes or given
// offers.
void EndlessShardShopManager::Awake() {
    if (!engine::ClaimInstance(Instance, this)) return;
    gameObject()->KeepAcrossScenes();
    if (offers.empty()) InitializeDefaultOffers();
}

void EndlessShardShopManager::Start() {
    // Covers a list emptied after Awake; existing offers are left alone.
    if (offers.empty()) InitializeDefaultOffers();
}

void EndlessShardShopManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

// Replaces the whole list. The ids and costs here are repeated in the shop panel's fixed table,
// which finds offers by these ids and shows those costs when it has no offer, so change both
// together. Quantity counts for talent points and potions: the health pack costs 50 and gives 10,
// or 5 shards a potion. Chests do not read it.
void EndlessShardShopManager::InitializeDefaultOffers() {
    offers = {
        {"offer_talent_point",
         "+1 Yetenek Puanı",
         "Karakterini güçlendirmek için 1 Talent Puanı kazandırır.",
         ShardShopOfferType::TalentPoint,
         150,
         1,
         {}},
        {"offer_rare_chest",
         "Nadir Sandık",
         "Nadir ekipmanlar ve altın içeren ganimet sandığı.",
         ShardShopOfferType::RareChest,
         100,
         1,
         {}},
        {"offer_epic_chest",
         "Epik Sandık",
         "Yüksek seviye güçlü eşyalar içeren epik sandık.",
         ShardShopOfferType::EpicChest,
         300,
         1,
         {}},
        {"offer_legendary_chest",
         "Efsanevi Sandık",
         "En nadide efsanevi hazineleri barındıran sandık.",
         ShardShopOfferType::LegendaryChest,
         750,
         1,
         {}},
        {"offer_hp_potions",
         "10x Can İksiri",
         "Zorlu savaşlarda anında can yenileyen iksir paketi.",
         ShardShopOfferType::HealthPotionPack,
         50,
         10,
         {}},
        {"offer_mana_potions",
         "10x Mana İksiri",
         "Büyü yeteneklerini kesintisiz kullanman için mana paketi.",
         ShardShopOfferType::ManaPotionPack,
         50,
         10,
         {}},
    };
}

// The result points into the offers list, so adding, removing or refilling offers can leave it
// dangling. Use it at once or copy it. An empty id is not compared, which allows a search by type
// alone.
const ShardShopOffer* EndlessShardShopManager::FindOffer(ShardShopOfferType type, const std::string& id) const {
    for (const ShardShopOffer& o : offers)
        if ((!id.empty() && o.id == id) || o.offerType == type) return &o;
    return nullptr;
}

// True means that the shards were spent and the reward step has run; each refusal returns false
// before that step. A balance equal to the cost is enough: 100 shards buy the rare chest, while 99
// are refused.
bool EndlessShardShopManager::TryPurchaseOffer(const ShardShopOffer* offer) {
    if (!offer) return false;
    EndlessMetaManager* meta = EndlessMetaManager::Instance();
    // A missing meta manager is treated like an empty balance, so the player gets the same
    // message.
    if (!meta || meta->AbyssShards() < offer->shardCost) {
        Say("Yetersiz Abyss Shard!", kRed);
        return false;
    }
    // The goods must be givable before anything is spent: a chest needs its item and a free slot.
    if (IsChest(offer->offerType)) {
        Inventory* bag = Bag();
        // A full inventory is told to the player, who can make room. A missing inventory or chest
        // item goes to the log instead.
        if (bag && bag->GetEmptySlotCount() <= 0) {
            Say("Envanter Dolu! Yer açmalısın.", kRed);
            return false;
        }
        if (!bag || !EndlessRewardManager::GetChestItem(ChestAsset(offer->offerType))) {
            engine::Log::Warning("[EndlessShardShopManager] Sandık verilemiyor, satın alma yapılmadı: " + offer->title);
            return false;
        }
    }
    // Copied: a listener of the purchase may change the offer list.
    const ShardShopOffer bought = *offer;
    // Spending has the last word: if it fails here, nothing is handed out. From this line on the
    // copy is used, not the pointer.
    if (!meta->SpendShards(bought.shardCost)) return false;
    ApplyOfferReward(bought);
    // Raised after the goods are handed out, so listeners see the state after the purchase.
    OnPurchaseSuccessful.Invoke();
    return true;
}

// Hands out goods without checking or charging anything, so payment must come first.
void EndlessShardShopManager::ApplyOfferReward(const ShardShopOffer& offer) {
    switch (offer.offerType) {
        case ShardShopOfferType::TalentPoint:
            // The points go to one place: the talent manager when there is one, otherwise straight
            // to the player's stats. Adding to both would count them twice.
            if (TalentManager* talents = TalentManager::Instance.Get())
                talents->AddTalentPoints(offer.quantity);
            else if (OyuncuUI* stats = Stats())
                stats->talentPoint += offer.quantity;
            Say(fmt::format("+{} Yetenek Puanı Kazanıldı!", offer.quantity), kGreen);
            break;
        case ShardShopOfferType::RareChest:
            DeliverChest(ChestAsset(offer.offerType), "Nadir Sandık");
            break;
        case ShardShopOfferType::EpicChest:
            DeliverChest(ChestAsset(offer.offerType), "Epik Sandık");
            break;
        case ShardShopOfferType::LegendaryChest:
            DeliverChest(ChestAsset(offer.offerType), "Efsanevi Sandık");
            break;
        case ShardShopOfferType::HealthPotionPack:
            if (GameManager* hub = GameManager::Instance.Get()) hub->AddHealthPotion(offer.quantity);
            Say(fmt::format("+{} Can İksiri Eklendi!", offer.quantity), kGreen);
            break;
        case ShardShopOfferType::ManaPotionPack:
            if (GameManager* hub = GameManager::Instance.Get()) hub->AddManaPotion(offer.quantity);
            Say(fmt::format("+{} Mana İksiri Eklendi!", offer.quantity), engine::Color(0.2f, 0.6f, 1.f, 1.f));
            break;
        case ShardShopOfferType::CustomItem:
            break;
    }
    engine::Log::Info(
        fmt::format("[EndlessShardShopManager] Başarıyla satın alındı: {} (-{} Shards)", offer.title, offer.shardCost));
}

// The two names serve different ends: the identifier finds the item, while the display name
// appears only in the message.
void EndlessShardShopManager::DeliverChest(const std::string& chestAssetIdentifier,
                                           const std::string& displayChestName) {
    ItemInfoPtr item = EndlessRewardManager::GetChestItem(chestAssetIdentifier);
    if (Inventory* bag = Bag(); item && bag) bag->AddItemToInventory(item, true, 1);
    Say("+1 " + displayChestName + " Envantere Eklendi!", engine::Color(1.f, 0.92156863f, 0.015686275f, 1.f));
}
