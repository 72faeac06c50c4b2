#include "game/TalentSystem/TalentManager.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/store/Stores.h"
#include "game/player/OyuncuUI.h"

ENGINE_REGISTER(TalentManager) {
    t.Field("currentExperienceBonus", &TalentManager::currentExperienceBonus)
        .Field("currentDamageReduction", &TalentManager::currentDamageReduction)
        .Field("currentGoldFindBonus", &TalentManager::currentGoldFindBonus)
        .Method("AddTalentPoints", &TalentManager::AddTalentPoints);
}

namespace {
constexpr const char* kTalentPointKey = "TalentPoint";

// The player's stats record mirrors the balance in its own count of talent points.
template <class T>
void MirrorBalance(T& stats, int balance) {
    if constexpr (requires(T& s) { s.talentPoint = 0; })
        stats.talentPoint = balance;
    else
        (void)stats, (void)balance;
}
}  // namespace

void TalentManager::Awake() {
    if (!engine::ClaimInstance(Instance, this)) return;
    LoadTalentData();
}

void TalentManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void TalentManager::LoadTalentData() {
    availableTalentPoints = engine::ProgressStore::GetInt(kTalentPointKey, 0);
    if (OyuncuUI* stats = OyuncuUI::Instance.Get()) MirrorBalance(*stats, availableTalentPoints);
}

void TalentManager::SaveTalentData() {
    engine::ProgressStore::SetInt(kTalentPointKey, availableTalentPoints);
    if (OyuncuUI* stats = OyuncuUI::Instance.Get()) MirrorBalance(*stats, availableTalentPoints);
    engine::ProgressStore::Save();
}

void TalentManager::AddTalentPoints(int amount) {
    availableTalentPoints += amount;
    SaveTalentData();
    OnTalentPointsChanged.Invoke(availableTalentPoints);
}

float TalentManager::GetTotalStatBonus(StatType statType) const {
    int i = static_cast<int>(statType);
    return i >= 0 && i < kStatTypeCount ? totalStatBonuses[static_cast<size_t>(i)] : 0.f;
}
