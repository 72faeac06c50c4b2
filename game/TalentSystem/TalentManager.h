#pragma once
// The talent manager. What is here is what combat reads of it: the current bonuses in percent,
// 0 while no talent is unlocked. The talent trees and the applying of their bonuses belong to the
// talent code.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class TalentManager : public engine::Component {
    ENGINE_COMPONENT(TalentManager)
public:
    static inline engine::Ref<TalentManager> Instance;

    float currentExperienceBonus = 0.f;  // added to kill experience
    float currentDamageReduction = 0.f;  // taken off enemy hits on the player
    float currentGoldFindBonus = 0.f;

    void Awake() override;
    void OnDestroy() override;
};
