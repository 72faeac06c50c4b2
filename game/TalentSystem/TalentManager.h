#pragma once
// The talent manager: the player's state of every talent of the authored trees, the balance of
// unspent talent points and the bonuses derived from them. It is the only source of talent
// bonuses: readers ask `GetTotalStatBonus` when they compute a value, read the four kept totals,
// or receive spell power and cooldowns from `ApplyStatBonuses`.
//
// State lives in the progress store under "TalentPoint" and "Talent_" + id + "_Level" /
// "_Unlocked"; every change writes all of them at once. The store is read only at creation, so a
// later writer (the cloud restore) reaches the manager through `LoadTalentData`.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "game/TalentSystem/TalentData.h"

class OyuncuMekanikleriUI;
class OyuncuUI;
class TalentPanelUI;

class TalentManager : public engine::Component {
    ENGINE_COMPONENT(TalentManager)
public:
    static inline engine::Ref<TalentManager> Instance;

    std::vector<TalentTreePtr> talentTrees;
    engine::Ref<TalentPanelUI> talentPanelUI;  // taken from TalentPanelUI::Instance before the first frame
    engine::KeyCode openPanelKey = engine::KeyCode::T;
    bool enableKeyboardInput = true;

    int availableTalentPoints = 0;
    engine::Event<const std::string&, int> OnTalentUpgraded;  // id, new level
    engine::Event<int> OnTalentPointsChanged;                 // the balance
    engine::Event<StatType, float> OnStatBonusChanged;        // every positive total, when applied

    engine::Ref<OyuncuUI> oyuncuUI;
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;

    // The last applied totals, in percent.
    float currentDamageReduction = 0.f;
    float currentMovementSpeedBonus = 0.f;
    float currentGoldFindBonus = 0.f;
    float currentExperienceBonus = 0.f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void AddTalentPoints(int amount);
    int GetAvailableTalentPoints() const { return availableTalentPoints; }
    bool UpgradeTalent(const std::string& talentID);
    bool CanUpgradeTalent(const std::string& talentID) const;
    void ResetAllTalents();
    TalentNode* GetTalentNode(const std::string& talentID);
    const TalentNode* GetTalentNode(const std::string& talentID) const;
    std::vector<TalentNode*> GetTalentsInTree(TalentTreeType treeType);
    // The nodes in insertion order: trees in order, then each tree's list.
    const std::vector<TalentNode>& PlayerTalents() const { return playerTalents; }

    // The live total of one stat: per unlocked talent, its first effect on the stat.
    float GetTotalStatBonus(StatType statType) const;
    // Every stat's total over every effect of the unlocked talents.
    std::map<StatType, float> CalculateAllStatBonuses() const;
    void ApplyTalentBonuses();
    void ApplyStatBonuses(const std::map<StatType, float>& bonuses);
    float GetBaseSkillPower(int skillIndex) const;

    void InitializeTalents();
    void LoadTalentData();
    void SaveTalentData();

    // Refused upgrades and the window key's warning name these texts.
    static constexpr const char* kMaxLevelToast = "Talent Already Max Level!";

private:
    std::vector<TalentNode> playerTalents;
    std::map<std::string, size_t> nodeIndex;
    // The action controller's spell powers before talents first scaled them: a reset to no spell
    // power puts them back.
    std::optional<std::vector<float>> unboostedSpellPowers;
};
