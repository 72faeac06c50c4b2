/*
 * Replaces the active affixes when a floor is chosen, announces them and answers queries from that
 * list.
 */
#include "game/EndlessDungeon/AffixManager.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/EndlessDungeon/EndlessPerkManager.h"

ENGINE_REGISTER(AffixManager) { t.Field("affixPool", &AffixManager::affixPool); }

void AffixManager::Awake() {
    if (!engine::ClaimInstance(Instance, this)) return;
    // Reached only when the instance claim succeeds.
    gameObject()->KeepAcrossScenes();
}

void AffixManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void AffixManager::SelectAffixesForFloor(int floor) {
    activeAffixes.clear();
    const int count = floor > 6 ? 2 : floor >= 3 ? 1 : 0;
    if (count > 0 && !affixPool.empty()) activeAffixes = DrawDistinct(affixPool, count);
    // Fires even when the list is empty, so listeners also learn that the previous floor's affixes
    // have ended.
    OnAffixesUpdated.Invoke(activeAffixes);
    engine::Log::Info(fmt::format("[AffixManager] Kat {} için {} affix seçildi.", floor, activeAffixes.size()));
}

bool AffixManager::HasAffix(AffixType type) const {
    for (const DungeonAffixPtr& a : activeAffixes)
        if (a && a->affixType == type) return true;
    return false;
}

// The first match in list order decides. The caller's default comes back when the affix is not
// active; null entries are skipped.
float AffixManager::GetAffixValue(AffixType type, float defaultValue) const {
    for (const DungeonAffixPtr& a : activeAffixes)
        if (a && a->affixType == type) return a->value;
    return defaultValue;
}
