#pragma once
// Talent fixtures built in memory: a manager whose one tree holds the given talents, and a helper
// that gives a manager a bought talent raising one stat by a fixed amount.
#include <string>
#include <vector>

#include "game/TalentSystem/TalentData.h"
#include "game/TalentSystem/TalentManager.h"

namespace testing_support {

// A talent definition with one effect (value at every level when perLevel is 0).
TalentDataPtr MakeTalent(const std::string& id, int tier = 1, std::vector<std::string> prerequisites = {},
                         int maxLevel = 5, int cost = 1, std::vector<TalentStatEffect> effects = {});
TalentTreePtr MakeTree(TalentTreeType type, std::vector<TalentDataPtr> talents);
// A manager (on a new object) over the trees, nodes built and the store read.
TalentManager* MakeTalentManager(std::vector<TalentTreePtr> trees);
// Adds to the manager a talent bought at level 1 whose effect gives `value` of the stat.
void GiveTalentBonus(TalentManager& manager, StatType stat, float value);

}  // namespace testing_support
