#include "game/TalentSystem/TalentManager.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"

ENGINE_REGISTER(TalentManager) {
    t.Field("currentExperienceBonus", &TalentManager::currentExperienceBonus)
        .Field("currentDamageReduction", &TalentManager::currentDamageReduction)
        .Field("currentGoldFindBonus", &TalentManager::currentGoldFindBonus);
}

void TalentManager::Awake() { engine::ClaimInstance(Instance, this); }

void TalentManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }
