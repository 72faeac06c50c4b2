/*
 * Builds one flat list of talent nodes from the authored trees, restores their levels from the
 * progress store, and spends or refunds points on them. Awake keeps the needed order: nodes are
 * built first, then saved levels are read into them. Upgrading and resetting both change the nodes
 * and the balance, save them together, then total the stats and pass them to the action
 * controller, the kept totals and the inventory. That last stage needs the game hub, the player
 * and its components; without them the saved state still changes. The panel follows through
 * events.
 */
#include "game/TalentSystem/TalentManager.h"

#include <algorithm>

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/store/Stores.h"
#include "game/Inventory/Inventory.h"
#include "game/TalentSystem/UI/TalentPanelUI.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/WarningUI.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"

ENGINE_REGISTER(TalentManager) {
    t.Field("talentTrees", &TalentManager::talentTrees)
        .Field("talentPanelUI", &TalentManager::talentPanelUI)
        .Field("enableKeyboardInput", &TalentManager::enableKeyboardInput)
        .Method("AddTalentPoints", &TalentManager::AddTalentPoints)
        .Method("ResetAllTalents", &TalentManager::ResetAllTalents)
        .Method("ApplyTalentBonuses", &TalentManager::ApplyTalentBonuses);
}

namespace {
using engine::Log;
using engine::ProgressStore;

constexpr const char* kTalentPointKey = "TalentPoint";

std::string LevelKey(const std::string& id) { return "Talent_" + id + "_Level"; }
std::string UnlockedKey(const std::string& id) { return "Talent_" + id + "_Unlocked"; }

void Toast(const std::string& message, WarningType type) {
    if (WarningUI* toast = WarningUI::Instance.Get()) toast->ShowWarning(message, type);
}

// The unboosted power of a spell at its level: entry level - 1 of its table, 0 outside it.
float PowerAt(const std::vector<float>& table, int level) {
    // Levels count from 1 and entries from 0, so level 3 reads entry 2. The lower test comes first
    // because level 0 would pass the size test and then index entry -1.
    return level >= 1 && static_cast<size_t>(level) <= table.size() ? table[static_cast<size_t>(level - 1)] : 0.f;
}
}  // namespace

void TalentManager::Awake() {
    // A manager that fails to claim the instance stops here, with no nodes built and nothing
    // loaded.
    if (!engine::ClaimInstance(Instance, this)) return;
    InitializeTalents();
    LoadTalentData();
}

void TalentManager::Start() {
    // A panel assigned in content is kept. Otherwise the instance is read here and not in Awake,
    // because the panel publishes itself in its own Awake.
    if (!talentPanelUI) talentPanelUI = TalentPanelUI::Instance;
}

void TalentManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void TalentManager::Update() {
    if (!enableKeyboardInput || !engine::Input::GetKeyDown(openPanelKey)) return;
    if (TalentPanelUI* panel = talentPanelUI.Get())
        panel->TogglePanel();
    else
        Log::Warning("TalentPanelUI reference is missing in TalentManager!");
}

// Rebuilds the list from nothing, all talents locked at level 0, so saved progress has to be
// loaded again afterwards. The rebuild also invalidates node pointers handed out earlier.
void TalentManager::InitializeTalents() {
    playerTalents.clear();
    nodeIndex.clear();
    for (const TalentTreePtr& tree : talentTrees) {
        if (!tree) {
            Log::Warning("TalentManager: Null talent tree found!");
            continue;
        }
        for (const TalentDataPtr& talent : tree->talents) {
            if (!talent) {
                Log::Warning("TalentManager: Null talent data found in tree!");
                continue;
            }
            if (nodeIndex.count(talent->talentID)) continue;  // the first definition of an id wins
            // The index stores a position and not a pointer, because push_back may move the nodes
            // while the list grows. It is taken before the push, so the first talent gets 0.
            nodeIndex[talent->talentID] = playerTalents.size();
            playerTalents.push_back({talent->talentID, 0, false, talent});
        }
    }
}

// Overwrites the balance and the nodes with stored values; an absent key reads as 0, meaning no
// points, level 0 and locked. It raises no event and applies no bonus, so after a later reload the
// kept totals and spell powers stay as they were until ApplyTalentBonuses runs.
void TalentManager::LoadTalentData() {
    availableTalentPoints = ProgressStore::GetInt(kTalentPointKey, 0);
    // The player's stats hold a copy of the balance, which is refreshed here when the hub already
    // knows them. A null hub leaves the reference as it was.
    if (GameManager* hub = GameManager::Instance.Get(); hub && hub->oyuncuUI) {
        oyuncuUI = hub->oyuncuUI;
        oyuncuUI->talentPoint = availableTalentPoints;
    }
    for (TalentNode& node : playerTalents) {
        node.currentLevel = ProgressStore::GetInt(LevelKey(node.talentID), 0);
        node.isUnlocked = ProgressStore::GetInt(UnlockedKey(node.talentID), 0) == 1;
    }
}

void TalentManager::SaveTalentData() {
    ProgressStore::SetInt(kTalentPointKey, availableTalentPoints);
    if (OyuncuUI* stats = oyuncuUI.Get()) {
        stats->talentPoint = availableTalentPoints;
        ProgressStore::SetInt(kTalentPointKey, stats->talentPoint);
    }
    for (const TalentNode& node : playerTalents) {
        ProgressStore::SetInt(LevelKey(node.talentID), node.currentLevel);
        ProgressStore::SetInt(UnlockedKey(node.talentID), node.isUnlocked ? 1 : 0);
    }
    ProgressStore::Save();
}

// The balance is saved before listeners are told, so a handler that reads the store finds the new
// number.
void TalentManager::AddTalentPoints(int amount) {
    availableTalentPoints += amount;
    SaveTalentData();
    OnTalentPointsChanged.Invoke(availableTalentPoints);
}

// The pointer refers into playerTalents and lasts until InitializeTalents rebuilds that list, so
// callers look a node up again by id instead of keeping it. An unknown id gives null.
TalentNode* TalentManager::GetTalentNode(const std::string& talentID) {
    auto it = nodeIndex.find(talentID);
    return it == nodeIndex.end() ? nullptr : &playerTalents[it->second];
}

const TalentNode* TalentManager::GetTalentNode(const std::string& talentID) const {
    auto it = nodeIndex.find(talentID);
    return it == nodeIndex.end() ? nullptr : &playerTalents[it->second];
}

std::vector<TalentNode*> TalentManager::GetTalentsInTree(TalentTreeType treeType) {
    std::vector<TalentNode*> out;
    // The tree type comes from the talent's own data, not from the tree asset that listed it. The
    // pointers have the same lifetime as those from GetTalentNode.
    for (TalentNode& node : playerTalents)
        if (node.talentData && node.talentData->treeType == treeType) out.push_back(&node);
    return out;
}

// Answers for prerequisites alone: an unlocked talent passes even at its maximum, and cost is
// ignored. UpgradeTalent makes those two checks itself.
bool TalentManager::CanUpgradeTalent(const std::string& talentID) const {
    const TalentNode* node = GetTalentNode(talentID);
    if (!node) return false;
    if (node->isUnlocked) return true;  // further levels need no prerequisite check
    // Tiers only place the rows: a talent opens when every prerequisite is bought to its maximum.
    for (const std::string& id : node->talentData->requiredTalentIDs) {
        const TalentNode* required = GetTalentNode(id);
        // A required id with no node counts as unmet, so the talent stays closed. With two
        // prerequisites at 5/5 and 4/5, the second one refuses.
        if (!required || !required->isUnlocked || !required->IsMaxLevel()) return false;
    }
    return true;
}

// The checks run in the order unknown id, maximum level, prerequisites, cost, and the first
// failure decides which toast appears. They all return before anything is changed, so a refused
// upgrade leaves nodes, balance and store untouched.
bool TalentManager::UpgradeTalent(const std::string& talentID) {
    TalentNode* node = GetTalentNode(talentID);
    if (!node) {
        Log::Warning("Talent bulunamadı: " + talentID);
        return false;
    }
    if (node->IsMaxLevel()) {
        Toast(kMaxLevelToast, WarningType::Warning);
        Log::Info("Talent zaten maksimum seviyede!");
        return false;
    }
    if (!CanUpgradeTalent(talentID)) {
        Toast(VyLocalization::GetOr("UI_Warn_CannotUnlockTalent", "Cannot Unlock This Talent!"), WarningType::Error);
        Log::Info("Talent gereksinimleri karşılanmıyor!");
        return false;
    }
    const int cost = node->talentData->baseTalentPointCost;
    // A balance equal to the cost is enough: 2 points buy a talent costing 2 and leave 0.
    if (availableTalentPoints < cost) {
        Toast(VyLocalization::GetOr("UI_Warn_NotEnoughTalentPoints", "Not Enough Talent Points!"), WarningType::Error);
        Log::Info("Yetersiz talent point!");
        return false;
    }
    // The level and the balance both change before the save, so the store never receives a new
    // level with the old balance from here.
    node->Upgrade();
    availableTalentPoints -= cost;
    SaveTalentData();
    // Level and name are copied before the handlers run, so the log line describes this upgrade
    // whatever a handler does to the node.
    const int level = node->currentLevel;
    const std::string name = node->talentData->talentName;
    // Handlers run before ApplyTalentBonuses, so the kept totals still hold the earlier values at
    // this point. A handler that needs the new bonus can ask GetTotalStatBonus, which sums the
    // nodes directly.
    OnTalentUpgraded.Invoke(talentID, level);
    OnTalentPointsChanged.Invoke(availableTalentPoints);
    ApplyTalentBonuses();
    AnalyticsManager::LogEventWithParam("talent_upgraded", "talent_id", talentID);
    Log::Info("Talent upgrade edildi: " + name + " - Seviye " + std::to_string(level));
    return true;
}

void TalentManager::ResetAllTalents() {
    int refund = 0;
    for (TalentNode& node : playerTalents) {
        if (!node.isUnlocked) continue;
        // A level always costs the same base amount, so level times cost returns what was paid:
        // level 3 at cost 2 gives back 6.
        refund += node.currentLevel * (node.talentData ? node.talentData->baseTalentPointCost : 0);
        node.currentLevel = 0;
        node.isUnlocked = false;
    }
    availableTalentPoints += refund;
    SaveTalentData();
    // With all nodes locked the totals are 0, which makes the apply step restore the unboosted
    // spell powers and a cooldown scale of 1. OnTalentUpgraded is not raised by a reset, so views
    // of the nodes must refresh themselves.
    ApplyTalentBonuses();
    OnTalentPointsChanged.Invoke(availableTalentPoints);
    Log::Info("Tüm talentler sıfırlandı. " + std::to_string(refund) + " talent point iade edildi.");
}

float TalentManager::GetTotalStatBonus(StatType statType) const {
    float total = 0.f;
    for (const TalentNode& node : playerTalents) total += node.GetStatBonus(statType);
    return total;
}

std::map<StatType, float> TalentManager::CalculateAllStatBonuses() const {
    std::map<StatType, float> totals;
    // Seeding the stats with 0 keeps those without a talent in the map, so a kept total drops back
    // to 0 when its last talent is reset.
    for (int i = 0; i < kStatTypeCount; ++i) totals[static_cast<StatType>(i)] = 0.f;
    for (const TalentNode& node : playerTalents) {
        if (!node.isUnlocked || !node.talentData) continue;
        for (const TalentStatEffect& e : node.talentData->statEffects)
            totals[e.statType] += e.GetValueAtLevel(node.currentLevel);
    }
    return totals;
}

// Can be called repeatedly, since the results are computed from base values and do not build on
// the last call. The references are fetched anew each time, so they follow the hub's current
// player; if the hub, the player or either component is missing, nothing is applied.
void TalentManager::ApplyTalentBonuses() {
    GameManager* hub = GameManager::Instance.Get();
    if (!hub) return;
    oyuncuUI = hub->oyuncuUI;
    engine::Object* player = hub->oyuncu.Get();
    if (!player) return;
    oyuncuMekanikleriUI = engine::Ref<OyuncuMekanikleriUI>(player->GetComponent<OyuncuMekanikleriUI>());
    if (oyuncuUI && oyuncuMekanikleriUI) ApplyStatBonuses(CalculateAllStatBonuses());
}

void TalentManager::ApplyStatBonuses(const std::map<StatType, float>& bonuses) {
    // A stat absent from the map reads as 0, so callers may pass a partial map.
    auto total = [&](StatType s) {
        auto it = bonuses.find(s);
        return it == bonuses.end() ? 0.f : it->second;
    };
    OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();

    // 1. Spell power scales the unboosted powers; when it falls back to none, the powers held
    // before the first scaling return.
    if (actions) {
        const float power = total(StatType::SpellPower);
        std::vector<float>& table = actions->skillPowerlar;
        if (power > 0.f) {
            // The copy is taken once, while the table is still unscaled. Taking it again on a
            // later call would store boosted powers as the ones to restore.
            if (!unboostedSpellPowers) unboostedSpellPowers = table;
            // Starts from the spell book's power at its current level, not from the table's own
            // value, which may be scaled already. Base 20 with 50 spell power gives 30, and a
            // second call gives 30 again instead of 45.
            for (size_t i = 0; i < table.size(); ++i)
                table[i] = (power / 100.f + 1.f) * GetBaseSkillPower(static_cast<int>(i));
        } else if (unboostedSpellPowers) {
            table = *unboostedSpellPowers;
            // Clearing the copy lets the next positive spell power take a fresh one.
            unboostedSpellPowers.reset();
        }
    }

    // 2. The kept totals.
    currentDamageReduction = total(StatType::DamageReduction);
    currentMovementSpeedBonus = total(StatType::MovementSpeed);
    currentGoldFindBonus = total(StatType::GoldFind);
    currentExperienceBonus = total(StatType::ExperienceGain);

    // 3. Cooldowns shrink by at most half. The controller scales its own fixed lengths, so the
    // reduction holds for every later cooldown and a reset brings the lengths back.
    if (actions) {
        const float reduction = total(StatType::CooldownReduction);
        // A reduction of 30 gives a scale of 0.7, while 80 is capped and gives 0.5. Passing 1 when
        // there is no reduction undoes an earlier scale.
        actions->SetCooldownScale(reduction > 0.f ? 1.f - std::min(reduction / 100.f, 0.5f) : 1.f);
    }

    // 4. Announce every positive total.
    for (const auto& [stat, value] : bonuses)
        if (value > 0.f) OnStatBonusChanged.Invoke(stat, value);

    // 5. The stat texts and the stats' maxima follow.
    if (GameManager* hub = GameManager::Instance.Get())
        if (Inventory* inventory = hub->inventory.Get()) inventory->UpdateStatTextsPublic();
}

// Reads the power from the spell book by the spell's position in the action controller's table, so
// the cases must keep that table's order. Without a book, or with a level outside its table, the
// result is 0.
float TalentManager::GetBaseSkillPower(int skillIndex) const {
    GameManager* hub = GameManager::Instance.Get();
    const SkillSecmeEkraniKontrol* book = hub ? hub->skillSecmeEkraniKontrol.Get() : nullptr;
    if (!book) return 0.f;
    switch (skillIndex) {
        case 0:
            return PowerAt(book->healSkillPowerlari, book->HealingLeveli);
        // This spell adds two parts from two tables at the same level. The first table decides
        // whether there is any power; a second table that is too short adds 0, so parts of 40 and
        // 15 give 55, or 40 alone.
        case 1: {
            const int level = book->ThunderStormLeveli;
            if (level < 1 || static_cast<size_t>(level) > book->thunderStormSkillPowerlari_1.size()) return 0.f;
            return book->thunderStormSkillPowerlari_1[static_cast<size_t>(level - 1)] +
                   PowerAt(book->thunderStormSkillPowerlari_2, level);
        }
        case 2:
            return PowerAt(book->fireFissureSkillPowerlari, book->FireFissureLeveli);
        case 3:
            return PowerAt(book->iceArrowSkillPowerlari, book->IceArrowLeveli);
        case 4:
            return PowerAt(book->meteorSkillPowerlari, book->MeteorLeveli);
        case 5:
            return PowerAt(book->firePhoenixSkillPowerlari, book->FirePhoenixLeveli);
        default:
            return 0.f;
    }
}
