/*
 * Draws perks to offer from the pool, records the ones taken and sums their values by type on
 * request. The taken list lasts for one run: the dungeon manager's run event with false clears it,
 * so bonuses do not carry over.
 */
#include "game/EndlessDungeon/EndlessPerkManager.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"

ENGINE_REGISTER(EndlessPerkManager) { t.Field("perkPool", &EndlessPerkManager::perkPool); }

void EndlessPerkManager::Awake() {
    if (!engine::ClaimInstance(Instance, this)) return;
    gameObject()->KeepAcrossScenes();
}

void EndlessPerkManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void EndlessPerkManager::OnEnable() {
    EndlessDungeonManager::OnEndlessRunStateChanged.Add(this, &EndlessPerkManager::HandleRunStateChanged);
}

void EndlessPerkManager::OnDisable() { EndlessDungeonManager::OnEndlessRunStateChanged.Remove(this); }

std::vector<EndlessPerkPtr> EndlessPerkManager::GetRandomPerks(int count) const {
    // An empty pool yields an empty offer and the draw is skipped.
    if (perkPool.empty()) return {};
    return DrawDistinct(perkPool, count);
}

void EndlessPerkManager::ApplyPerk(const EndlessPerkPtr& perk) {
    if (!perk) return;
    // Taking the same perk again adds another entry, so its value counts once per pick.
    activePerks.push_back(perk);
    engine::Log::Info(fmt::format("[EndlessPerkManager] Perk alındı: {} ({} {})", perk->perkName, perk->value,
                                  engine::EnumNames<EndlessPerkType>::names[static_cast<int>(perk->perkType)]));
}

float EndlessPerkManager::GetTotalBonus(EndlessPerkType type) const {
    float total = 0.f;
    for (const EndlessPerkPtr& p : activePerks)
        if (p && p->perkType == type) total += p->value;
    return total;
}

void EndlessPerkManager::ResetPerks() {
    activePerks.clear();
    engine::Log::Info("[EndlessPerkManager] Run perkleri sıfırlandı.");
}

void EndlessPerkManager::HandleRunStateChanged(bool isRunning) {
    // Cleared at the end of a run, not at its start, so the true event leaves the list alone.
    if (!isRunning) ResetPerks();
}
