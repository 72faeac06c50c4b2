/*
 * Builds talents, trees and a manager over them in memory, so tests need no content files.
 * MakeTalent feeds MakeTree, and MakeTalentManager or GiveTalentBonus hands the trees to a
 * manager, which builds its nodes before it loads stored progress.
 */
#include "tests/support/Talents.h"

#include <memory>

#include "engine/core/Object.h"

namespace testing_support {

TalentDataPtr MakeTalent(const std::string& id, int tier, std::vector<std::string> prerequisites, int maxLevel,
                         int cost, std::vector<TalentStatEffect> effects) {
    auto d = std::make_shared<TalentData>();
    d->talentID = id;
    d->talentName = id;
    d->description = id + " description";
    d->tier = tier;
    d->requiredTalentIDs = std::move(prerequisites);
    d->maxLevel = maxLevel;
    d->baseTalentPointCost = cost;
    d->statEffects = std::move(effects);
    return d;
}

TalentTreePtr MakeTree(TalentTreeType type, std::vector<TalentDataPtr> talents) {
    auto t = std::make_shared<TalentTree>();
    t->treeType = type;
    t->treeName = "Tree";
    // A talent's own type must match its tree, and the cast is needed because talents are held as
    // const. A talent put in two trees keeps the type of the last.
    for (auto& d : talents) std::const_pointer_cast<TalentData>(d)->treeType = type;
    t->talents = std::move(talents);
    return t;
}

TalentManager* MakeTalentManager(std::vector<TalentTreePtr> trees) {
    auto* m = engine::Object::Create("TalentManager")->AddComponent<TalentManager>();
    m->talentTrees = std::move(trees);
    m->InitializeTalents();
    m->LoadTalentData();
    return m;
}

void GiveTalentBonus(TalentManager& manager, StatType stat, float value) {
    // The count keeps ids distinct: with three talents present the id ends in "_3", so two bonuses
    // to one stat don't collide.
    const std::string id = "Bonus_" + StatTypeName(stat) + "_" + std::to_string(manager.PlayerTalents().size());
    manager.talentTrees.push_back(
        MakeTree(TalentTreeType::Utility, {MakeTalent(id, 1, {}, 5, 1, {{stat, false, value, 0.f}})}));
    manager.InitializeTalents();
    manager.LoadTalentData();
    TalentNode* node = manager.GetTalentNode(id);
    // Set directly, so no talent points are spent.
    node->isUnlocked = true;
    node->currentLevel = 1;
    manager.SaveTalentData();  // so that a later bonus, which reloads the nodes, keeps this one
}

}  // namespace testing_support
