/*
 * Pays one entry of a configured reward list per claim and keeps the progress in PlainStore as two
 * values: the index of the next entry and the time of the last claim. ClaimReward ties the steps
 * together: CanClaimReward opens it, ClaimIndex picks the entry, GiveReward pays and saves, and
 * only then are the new index and time written. Each time rule is worked out from the stored time
 * and the clock when asked, so nothing has to tick between claims. The codec at the top turns the
 * authored JSON into the config and back.
 */
#include "game/progression/DailyRewardManager.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/store/Stores.h"
#include "game/Inventory/Inventory.h"
#include "game/shell/GameManager.h"

namespace {
void ReadItemReward(const engine::Json& j, DailyRewardConfig::ItemReward& r, engine::LoadContext& ctx) {
    if (j.contains("itemDefinition"))
        engine::FieldCodec<ItemInfoPtr>::Read(j.at("itemDefinition"), r.itemDefinition, ctx);
    if (j.contains("amount")) r.amount = j.at("amount").get<int>();
}
// Missing numbers become 0, which the paying code passes over, so an entry needs to list only what
// it gives. emplace_back hands ReadItemReward the new element itself, which is filled before the
// next one can move the vector's storage.
void ReadReward(const engine::Json& j, DailyRewardConfig::DailyReward& r, engine::LoadContext& ctx) {
    r.day = j.value("day", 0);
    r.goldAmount = j.value("goldAmount", 0);
    r.healthPotionAmount = j.value("healthPotionAmount", 0);
    r.manaPotionAmount = j.value("manaPotionAmount", 0);
    if (j.contains("items"))
        for (const auto& item : j.at("items")) ReadItemReward(item, r.items.emplace_back(), ctx);
}
}  // namespace

// The reward list as a scene writes it: {"rewards": [{"goldAmount": 500, "items": [...]}, ...]};
// null or a missing field leaves the manager without a list.
template <>
struct engine::FieldCodec<std::optional<DailyRewardConfig>> {
    static void Read(const Json& j, std::optional<DailyRewardConfig>& v, LoadContext& ctx) {
        // Resetting first means that null or a wrong type ends with no list rather than the
        // previous one. An object without "rewards" differs: it gives a list that is present but
        // empty.
        v.reset();
        if (j.is_null()) return;
        if (!j.is_object()) {
            ctx.Error("expected a daily reward list {\"rewards\": [...]}");
            return;
        }
        DailyRewardConfig c;
        if (j.contains("rewards"))
            for (const auto& r : j.at("rewards")) ReadReward(r, c.rewards.emplace_back(), ctx);
        v = std::move(c);
    }
    static Json Write(const std::optional<DailyRewardConfig>& v) {
        // Read takes null as no list, so an absent config survives a round trip.
        if (!v) return nullptr;
        Json rewards = Json::array();
        for (const auto& r : v->rewards) {
            Json items = Json::array();
            for (const auto& i : r.items)
                items.push_back(
                    {{"itemDefinition", FieldCodec<ItemInfoPtr>::Write(i.itemDefinition)}, {"amount", i.amount}});
            rewards.push_back({{"day", r.day},
                               {"goldAmount", r.goldAmount},
                               {"healthPotionAmount", r.healthPotionAmount},
                               {"manaPotionAmount", r.manaPotionAmount},
                               {"items", items}});
        }
        return Json{{"rewards", rewards}};
    }
};

ENGINE_REGISTER(DailyRewardManager) {
    t.Field("config", &DailyRewardManager::config)
        .Field("useMidnightReset", &DailyRewardManager::useMidnightReset)
        .Field("streakResetHours", &DailyRewardManager::streakResetHours)
        .Method("CheckRewardStatus", &DailyRewardManager::CheckRewardStatus)
        .Method("ClaimReward", &DailyRewardManager::ClaimReward);
}

using engine::DateTime;

void DailyRewardManager::Awake() { engine::ClaimInstance(Instance, this); }
void DailyRewardManager::Start() { CheckRewardStatus(); }
void DailyRewardManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

// Tests once per call and remembers nothing, so two calls on an open claim raise the event twice.
void DailyRewardManager::CheckRewardStatus() {
    if (CanClaimReward()) OnRewardAvailable.Invoke();
}

bool DailyRewardManager::LastClaim(DateTime& out) const {
    const std::string text = engine::PlainStore::GetString(LastClaimDateKey, "");
    return !text.empty() && DateTime::TryParseAsLocal(text, out);
}

// Claimed Monday 09:59, the next claim opens Monday 10:00; claimed Monday 10:00, it opens Tuesday
// 10:00. The 9 covers all of 09:xx, so it must change together with the 10 in both AddHours calls.
DateTime DailyRewardManager::OpeningAfter(const DateTime& last) const {
    if (!useMidnightReset) return last.AddHours(24.0);
    // 10:00 on the claim's own date when it came before 10:00, else 10:00 the next day.
    return last.Hour() <= 9 ? last.Date().AddHours(10.0) : last.Date().AddDays(1.0).AddHours(10.0);
}

bool DailyRewardManager::CanClaimReward() const {
    DateTime last;
    if (!LastClaim(last)) return true;  // never claimed, or a text that does not read as a time
    const DateTime now = engine::Clock::Now();
    if (useMidnightReset) return now >= OpeningAfter(last);
    // These 24 hours must match the ones in OpeningAfter, or the countdown would reach zero at
    // another moment than the claim opens.
    return now.SecondsSince(last) / 3600.0 >= 24.0;
}

int64_t DailyRewardManager::TimeUntilNextReward() const {
    DateTime last;
    if (!LastClaim(last)) return 0;
    const int64_t left = OpeningAfter(last).ticks - engine::Clock::Now().ticks;
    return left > 0 ? left : 0;
}

int DailyRewardManager::GetCurrentDay() const { return engine::PlainStore::GetInt(CurrentDayKey, 0); }

// With the boundary on, a claim on Monday 12:00 opens the next on Tuesday 10:00, and the index
// holds until Wednesday 10:00, when it becomes 0. With it off and 48 hours set, 47 hours later
// still continues and 48 starts over. Only the result changes; the stored index stays until
// ClaimReward writes it.
int DailyRewardManager::ClaimIndex() const {
    int i = GetCurrentDay();
    DateTime last;
    if (LastClaim(last)) {
        const DateTime now = engine::Clock::Now();
        if (useMidnightReset ? now >= OpeningAfter(last).AddDays(1.0)
                             : now.SecondsSince(last) / 3600.0 >= static_cast<double>(streakResetHours))
            i = 0;
    }
    return i;
}

// An index out of range, such as one saved when the list was longer, falls back to the first
// entry, so null means only that there is no list or an empty one. The pointer leads into config
// and does not outlive a change to the list.
const DailyRewardConfig::DailyReward* DailyRewardManager::GetRewardForDay(int i) const {
    if (!config || config->rewards.empty()) return nullptr;
    if (i >= 0 && i < static_cast<int>(config->rewards.size())) return &config->rewards[static_cast<size_t>(i)];
    return &config->rewards[0];
}

// Gold and potions need only the GameManager, items its inventory as well. No reward at all counts
// as payable, so such a claim is still recorded.
bool DailyRewardManager::CanPayReward(int i) const {
    const DailyRewardConfig::DailyReward* reward = GetRewardForDay(i);
    if (!reward) return true;
    GameManager* hub = GameManager::Instance.Get();
    const bool pays = reward->goldAmount > 0 || reward->healthPotionAmount > 0 || reward->manaPotionAmount > 0;
    if (pays && !hub) return false;
    if (!reward->items.empty() && !(hub && hub->inventory)) return false;
    return true;
}

void DailyRewardManager::ClaimReward() {
    if (!CanClaimReward()) {
        engine::Log::Warning("Günlük ödül henüz alınamaz!");
        return;
    }
    // Read before anything is stored, because ClaimIndex judges the streak by the previous claim's
    // time.
    int i = ClaimIndex();
    // A part that cannot be paid keeps the claim open instead of recording it unpaid.
    if (!GiveReward(i)) return;
    // With seven entries, paying index 6 gives 7, which wraps to 0.
    i += 1;
    if (config && i >= static_cast<int>(config->rewards.size())) i = 0;
    engine::PlainStore::SetInt(CurrentDayKey, i);
    const DateTime now = engine::Clock::Now();
    engine::PlainStore::SetString(LastClaimDateKey, now.ToLocalRoundTrip(engine::Clock::LocalOffsetSeconds()));
    engine::PlainStore::Save();
    // Raised after the new index and time are stored, so a listener that asks the manager back, as
    // DailyRewardUI does, sees the claim as made.
    OnRewardClaimed.Invoke();
    CheckRewardStatus();
}

// Pays on every call without asking whether a claim is open; that check belongs to ClaimReward.
bool DailyRewardManager::GiveReward(int dayIndex) {
    const DailyRewardConfig::DailyReward* reward = GetRewardForDay(dayIndex);
    if (!reward) return true;
    GameManager* hub = GameManager::Instance.Get();
    if (!CanPayReward(dayIndex)) {
        if (!hub && reward->goldAmount > 0)
            engine::Log::Warning("[DailyReward] GameManager.Instance bulunamadı. Altın verilemedi.");
        if (!reward->items.empty() && !(hub && hub->inventory))
            engine::Log::Warning("[DailyReward] Inventory sistemi bulunamadı. Eşyalar verilemedi.");
        return false;
    }
    // CanPayReward has returned true, so a positive amount proves that hub is set, and a non-empty
    // item list proves the same of inventory in the loop below.
    if (reward->goldAmount > 0) hub->AddGold(reward->goldAmount);
    if (reward->healthPotionAmount > 0) hub->AddHealthPotion(reward->healthPotionAmount);
    if (reward->manaPotionAmount > 0) hub->AddManaPotion(reward->manaPotionAmount);
    Inventory* inventory = hub ? hub->inventory.Get() : nullptr;
    for (const DailyRewardConfig::ItemReward& entry : reward->items) {
        if (!entry.itemDefinition || entry.amount <= 0) continue;
        // One unit per call; a unit that finds no room is not paid.
        for (int n = 0; n < entry.amount; ++n) inventory->AddItemToInventory(entry.itemDefinition, false, 1);
    }
    // What was paid is on disk before the claim is recorded.
    if (inventory && !reward->items.empty()) inventory->SaveInventory();
    engine::ProgressStore::Save();
    return true;
}
