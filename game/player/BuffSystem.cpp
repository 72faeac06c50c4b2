/*
 * Keeps the buffs in one list, activeBuffs, where name and type together form the key. AddBuff
 * inserts or refreshes an entry, the Tick coroutine started by Start counts entries down, and
 * expired ones leave through RemoveBuff like any other removal. The static events report each of
 * these changes. ConsumeFood is a front end that turns one item into as many as four AddBuff
 * calls.
 */
#include "game/player/BuffSystem.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "game/player/OyuncuUI.h"

ENGINE_REGISTER(BuffSystem) {}

void BuffSystem::Start() {
    oyuncuUI = engine::Ref<OyuncuUI>(GetComponent<OyuncuUI>());
    StartCoroutine(Tick());
}

// Time runs out in whole steps: a buff of 2.5 s goes to 1.5, 0.5 and -0.5 and is removed on the
// third tick. The ticks are not aligned with the moment of adding, so the first can come early.
engine::Routine BuffSystem::Tick() {
    while (true) {
        co_await engine::WaitForSeconds(1.f);
        // Expired buffs are copied and removed after the loop, since erasing inside it would
        // invalidate the iteration. For the same reason listeners of OnBuffUpdated must not add or
        // remove buffs.
        std::vector<ActiveBuff> expired;
        for (ActiveBuff& buff : activeBuffs) {
            buff.remainingTime -= 1.f;
            if (buff.remainingTime <= 0.f)
                expired.push_back(buff);
            else
                OnBuffUpdated.Invoke(buff);
        }
        for (const ActiveBuff& buff : expired) RemoveBuff(buff.buffName, buff.buffType);
    }
}

void BuffSystem::AddBuff(const std::string& buffName, BuffType buffType, int buffValue, float duration) {
    auto it = std::find_if(activeBuffs.begin(), activeBuffs.end(),
                           [&](const ActiveBuff& b) { return b.buffName == buffName && b.buffType == buffType; });
    if (it != activeBuffs.end()) {
        // A refresh replaces time and value, even with smaller ones, and does not heal again.
        it->remainingTime = duration;
        it->totalDuration = duration;
        it->buffValue = buffValue;
        OnBuffUpdated.Invoke(*it);
    } else {
        activeBuffs.push_back({buffName, buffType, buffValue, duration, duration});
        // The lookup covers a buff added before Start has filled oyuncuUI.
        if (OyuncuUI* record = oyuncuUI ? oyuncuUI.Get() : GetComponent<OyuncuUI>()) {
            if (buffType == BuffType::Health)
                record->OyuncuCani =
                    std::min(record->OyuncuCani + static_cast<float>(buffValue), record->OyuncuAzamiCani);
            else if (buffType == BuffType::Mana)
                record->OyuncuManasi =
                    std::min(record->OyuncuManasi + static_cast<float>(buffValue), record->OyuncuAzamiManasi);
        }
        OnBuffAdded.Invoke(activeBuffs.back());
    }
    engine::Log::Info(fmt::format("Buff added: {} (+{} {}) for {} seconds", buffName, buffValue,
                                  engine::EnumNames<BuffType>::names[static_cast<int>(buffType)], duration));
}

void BuffSystem::RemoveBuff(const std::string& buffName, BuffType buffType) {
    auto it = std::find_if(activeBuffs.begin(), activeBuffs.end(),
                           [&](const ActiveBuff& b) { return b.buffName == buffName && b.buffType == buffType; });
    if (it == activeBuffs.end()) return;
    // The copy must come before the erase. RemoveBuffByName passes a reference into this very
    // element, so afterwards only the copy may be read. Listeners are told after the erase, and
    // totals they query no longer include the buff.
    const ActiveBuff removed = *it;
    activeBuffs.erase(it);
    OnBuffRemoved.Invoke(removed);
    engine::Log::Info("Buff removed: " + removed.buffName);
}

// Removes only the earliest added entry of that name; others with the same name but a different
// type stay.
void BuffSystem::RemoveBuffByName(const std::string& buffName) {
    auto it = std::find_if(activeBuffs.begin(), activeBuffs.end(),
                           [&](const ActiveBuff& b) { return b.buffName == buffName; });
    if (it != activeBuffs.end()) RemoveBuff(it->buffName, it->buffType);
}

// Adds up buffs of different names: damage buffs of 5 and 3 give 8, and no match gives 0.
int BuffSystem::GetTotalBuffValue(BuffType buffType) const {
    int total = 0;
    for (const ActiveBuff& b : activeBuffs)
        if (b.buffType == buffType) total += b.buffValue;
    return total;
}

bool BuffSystem::HasBuff(const std::string& buffName) const {
    return std::any_of(activeBuffs.begin(), activeBuffs.end(),
                       [&](const ActiveBuff& b) { return b.buffName == buffName; });
}

bool BuffSystem::HasBuffType(BuffType buffType) const {
    return std::any_of(activeBuffs.begin(), activeBuffs.end(),
                       [&](const ActiveBuff& b) { return b.buffType == buffType; });
}

// The suffix becomes part of the buff's name, so HasBuff and RemoveBuffByName need the full name,
// not the bare item name. Amounts of 0 or less add no buff.
void BuffSystem::ConsumeFood(const ItemInfo& foodItem) {
    if (!foodItem.isFood) return;
    if (foodItem.healthBuff > 0)
        AddBuff(foodItem.itemName + " (Sağlık)", BuffType::Health, foodItem.healthBuff, foodItem.buffDuration);
    if (foodItem.manaBuff > 0)
        AddBuff(foodItem.itemName + " (Mana)", BuffType::Mana, foodItem.manaBuff, foodItem.buffDuration);
    if (foodItem.damageBuff > 0)
        AddBuff(foodItem.itemName + " (Hasar)", BuffType::Damage, foodItem.damageBuff, foodItem.buffDuration);
    if (foodItem.defenseBuff > 0)
        AddBuff(foodItem.itemName + " (Savunma)", BuffType::Defense, foodItem.defenseBuff, foodItem.buffDuration);
    engine::Log::Info(
        fmt::format("Consumed {} - Buffs applied for {} seconds", foodItem.itemName, foodItem.buffDuration));
}
