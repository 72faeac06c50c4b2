/*
 * Builds and draws one talent tree inside a window: a button per talent in tier rows, lines from
 * prerequisites to dependants, and a tooltip. Initialize runs once, from Start or from a caller,
 * and needs the tree data; it places the buttons first because the lines are drawn between the
 * buttons' final positions. Talent state is read through the talent manager and is not changed
 * here. The maps of buttons and positions, both keyed by talent id, link the steps: positions
 * steer the layout of later tiers, buttons serve the lines and RefreshAllButtons.
 */
#include "game/TalentSystem/UI/TalentTreeUI.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/TalentSystem/UI/TalentUIButton.h"

ENGINE_REGISTER(TalentTreeUI) {
    t.Field("treeType", &TalentTreeUI::treeType)
        .Field("talentTreeData", &TalentTreeUI::talentTreeData)
        .Field("treeNameText", &TalentTreeUI::treeNameText)
        .Field("treeDescriptionText", &TalentTreeUI::treeDescriptionText)
        .Field("treeIconImage", &TalentTreeUI::treeIconImage)
        .Field("talentButtonsContainer", &TalentTreeUI::talentButtonsContainer)
        .Field("talentButtonPrefab", &TalentTreeUI::talentButtonPrefab)
        .Field("connectionLinesContainer", &TalentTreeUI::connectionLinesContainer)
        .Field("connectionLinePrefab", &TalentTreeUI::connectionLinePrefab)
        .Field("tooltipPanel", &TalentTreeUI::tooltipPanel)
        .Field("tooltipTitleText", &TalentTreeUI::tooltipTitleText)
        .Field("tooltipDescriptionText", &TalentTreeUI::tooltipDescriptionText)
        .Field("tooltipLevelText", &TalentTreeUI::tooltipLevelText)
        .Field("tooltipEffectsText", &TalentTreeUI::tooltipEffectsText)
        .Field("tooltipRequirementsText", &TalentTreeUI::tooltipRequirementsText)
        .Field("tierSpacing", &TalentTreeUI::tierSpacing)
        .Field("talentSpacing", &TalentTreeUI::talentSpacing)
        .Method("Initialize", &TalentTreeUI::Initialize)
        .Method("RefreshAllButtons", &TalentTreeUI::RefreshAllButtons)
        .Method("HideTalentTooltip", &TalentTreeUI::HideTalentTooltip);
}

namespace {
using engine::Format::Float;
using engine::Format::Indexed;

// Indexed by the numeric value of StatType, so the order here must follow the enum. A new stat
// needs its name in the same place: an entry left out at the end would be a null pointer, which
// cannot be turned into a std::string.
const char* const kEnglishStatNames[kStatTypeCount] = {
    "Max Health",     "Max Mana",    "Max Stamina",     "Health Regen",      "Mana Regen", "Stamina Regen",
    "Attack Damage",  "Spell Power", "Critical Chance", "Critical Damage",   "Defense",    "Damage Reduction",
    "Movement Speed", "Gold Find",   "Experience Gain", "Cooldown Reduction"};

void DestroyChildren(engine::RectTransform* container) {
    if (!container) return;
    for (engine::Transform* child : container->gameObject()->transform().children())
        engine::Destroy(child->gameObject());
}

// Gives the enum's own name for log messages; a value outside the enum comes out as its number
// instead of reading past the name table.
std::string TreeName(TalentTreeType t) {
    const int i = static_cast<int>(t);
    return i >= 0 && i < engine::EnumNames<TalentTreeType>::count ? engine::EnumNames<TalentTreeType>::names[i]
                                                                  : std::to_string(i);
}
}  // namespace

// An out-of-range stat yields its number as text, so bad content shows up as a digit in the
// tooltip rather than as a read past the table.
std::string TalentTreeUI::GetStatDisplayName(StatType statType) {
    const int i = static_cast<int>(statType);
    return i >= 0 && i < kStatTypeCount ? kEnglishStatNames[i] : std::to_string(i);
}

// Without data nothing is built and isInitialized stays false, so a caller can still assign the
// tree later and call Initialize itself.
void TalentTreeUI::Start() {
    if (talentTreeData) Initialize();
}

// The tooltip's show and hide tweens work on the panel's transform, so they are stopped here and
// do not outlive this view.
void TalentTreeUI::OnDestroy() {
    if (tooltipPanel) engine::Tweens::Kill(&tooltipPanel->transform());
}

void TalentTreeUI::Initialize() {
    if (isInitialized || !talentTreeData) return;
    if (treeNameText) treeNameText->text = talentTreeData->treeName;
    if (treeDescriptionText) treeDescriptionText->text = talentTreeData->description;
    // The tint belongs to the icon: a tree without one leaves both the authored sprite and its
    // colour alone.
    if (treeIconImage && !talentTreeData->treeIcon.empty()) {
        treeIconImage->sprite = talentTreeData->treeIcon;
        treeIconImage->color = talentTreeData->treeColor;
    }
    // The order matters: CreateConnectionLines looks its end points up in talentButtons and reads
    // their anchored positions, so it would draw nothing before the buttons exist.
    CreateTalentButtons();
    CreateConnectionLines();
    if (tooltipPanel) tooltipPanel->SetActive(false);
    isInitialized = true;
}

// Rebuilds all buttons from the tree data, tier by tier from 1 upwards. The ascending order is
// what lets CalculateXPosition find the prerequisites of a talent already placed in
// buttonPositions. Without a container, a prefab or data it leaves everything as it was.
void TalentTreeUI::CreateTalentButtons() {
    engine::RectTransform* container = talentButtonsContainer.Get();
    if (!container || !talentButtonPrefab.valid() || !talentTreeData) return;
    DestroyChildren(container);
    talentButtons.clear();
    buttonPositions.clear();
    TalentManager* manager = TalentManager::Instance.Get();
    for (int tier = 1; tier <= talentTreeData->GetMaxTier(); ++tier) {
        const std::vector<TalentDataPtr> row = talentTreeData->GetTalentsInTier(tier);
        for (size_t index = 0; index < row.size(); ++index) {
            const TalentData& talent = *row[index];
            engine::Object* copy = engine::Instantiate(talentButtonPrefab, &container->gameObject()->transform());
            if (!copy) continue;
            copy->name = talent.talentID;  // a button is found by its talent
            // The prefab may come without the button component; one is then added, so the rest of
            // the loop can count on it.
            TalentUIButton* button = copy->GetComponent<TalentUIButton>();
            if (!button) button = copy->AddComponent<TalentUIButton>();
            // Tier 1 sits at y 0 and each further tier goes down by tierSpacing: with 150, tier 3
            // lands at 150 * (1 - 3) = -300.
            const engine::Vector2 at{
                CalculateXPosition(talent, buttonPositions, static_cast<int>(index), static_cast<int>(row.size())),
                tierSpacing * static_cast<float>(1 - tier)};
            // Recorded before the node lookup, so talents depending on this one are still centred
            // under it when the manager does not know it.
            buttonPositions[talent.talentID] = at;
            if (auto* rect = copy->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(at);
            const TalentNode* node = manager ? manager->GetTalentNode(talent.talentID) : nullptr;
            // A talent without a node, or with no manager present, keeps its placed copy but is
            // neither initialised nor entered in talentButtons. RefreshAllButtons therefore passes
            // it by and no line starts or ends at it.
            if (!node) {
                engine::Log::Warning("TalentTreeUI: Could not find TalentNode for " + talent.talentID);
                continue;
            }
            // Comes after SetAnchoredPosition, because the button reads its resting position from
            // its rect in Initialize.
            button->Initialize(*node);
            talentButtons[talent.talentID] = engine::Ref<TalentUIButton>(button);
        }
    }
}

// Chooses the x of one talent. With no placed prerequisite the row is centred on 0; otherwise the
// talent goes under the mean x of its prerequisites, and talents sharing the same prerequisites
// are spread around that mean. Prerequisites missing from positions are left out of the mean.
float TalentTreeUI::CalculateXPosition(const TalentData& talentData,
                                       const std::map<std::string, engine::Vector2>& positions, int index,
                                       int tierCount) const {
    float sum = 0.f;
    int placed = 0;
    for (const std::string& id : talentData.requiredTalentIDs)
        if (auto it = positions.find(id); it != positions.end()) {
            sum += it->second.x;
            ++placed;
        }
    // Centres the row on 0. With a spacing of 120, three talents get -120, 0 and 120, and four get
    // -180, -60, 60 and 180. It also keeps the division below from running with a zero count.
    if (placed == 0) return (static_cast<float>(index) - static_cast<float>(tierCount - 1) / 2.f) * talentSpacing;
    const float mean = sum / static_cast<float>(placed);

    // Siblings: the talents of the same tier with the same prerequisites (this one among them).
    std::vector<std::string> siblings;
    // The comparison ignores order: equal list lengths plus every id of this talent found in the
    // other's list. So {A, B} and {B, A} count as siblings, while {A} and {A, B} do not.
    for (const TalentDataPtr& other : talentTreeData->GetTalentsInTier(talentData.tier)) {
        if (other->requiredTalentIDs.size() != talentData.requiredTalentIDs.size()) continue;
        bool same = true;
        for (const std::string& id : talentData.requiredTalentIDs)
            same = same && std::find(other->requiredTalentIDs.begin(), other->requiredTalentIDs.end(), id) !=
                               other->requiredTalentIDs.end();
        if (same) siblings.push_back(other->talentID);
    }
    // A talent alone under its prerequisites sits exactly at their mean.
    if (siblings.size() < 2) return mean;
    const auto k = std::find(siblings.begin(), siblings.end(), talentData.talentID) - siblings.begin();
    // Spreads the siblings evenly about the mean in the order of the tier list. Two siblings under
    // a mean of 60 with spacing 120 get 60 - 60 = 0 and 60 + 60 = 120.
    return mean + talentSpacing * (static_cast<float>(k) - static_cast<float>(siblings.size() - 1) / 2.f);
}

// Replaces the existing lines with one per pair of prerequisite and dependant, so a talent with
// two prerequisites gets two. Pairs in which either end has no entry in talentButtons are skipped.
void TalentTreeUI::CreateConnectionLines() {
    if (!connectionLinesContainer) {
        engine::Log::Warning(Indexed("[{0}] ConnectionLinesContainer is null!", {TreeName(treeType)}));
        return;
    }
    if (!talentButtonsContainer) {
        engine::Log::Warning(Indexed("[{0}] TalentButtonsContainer is null!", {TreeName(treeType)}));
        return;
    }
    // Old lines go before new ones are made, so calling this again does not stack duplicates.
    for (const engine::Ref<engine::Object>& line : connectionLines)
        if (line) engine::Destroy(line.Get());
    connectionLines.clear();
    if (!talentTreeData) return;
    for (const TalentDataPtr& talent : talentTreeData->talents) {
        if (!talent || talent->requiredTalentIDs.empty()) continue;
        auto child = talentButtons.find(talent->talentID);
        if (child == talentButtons.end() || !child->second) continue;
        auto* childRect = child->second->GetComponent<engine::RectTransform>();
        for (const std::string& parentID : talent->requiredTalentIDs) {
            auto parent = talentButtons.find(parentID);
            if (parent == talentButtons.end() || !parent->second || !childRect) continue;
            auto* parentRect = parent->second->GetComponent<engine::RectTransform>();
            if (!parentRect) continue;
            const engine::Vector2 from = parentRect->anchoredPosition(), to = childRect->anchoredPosition();
            if (engine::Object* line =
                    CreateLine(from, to, from.y - parentRect->sizeDelta().y, to.y, parentID, talent->talentID))
                connectionLines.emplace_back(line);
        }
    }
}

// Makes a single line object, from the prefab if one is set and otherwise from a bare white image,
// then names, places and turns it. Returns null when the object lacks a rect or an image; the
// caller keeps only non-null results.
engine::Object* TalentTreeUI::CreateLine(engine::Vector2 parentCenter, engine::Vector2 childCenter, float parentBottomY,
                                         float childTopY, const std::string& parentID, const std::string& childID) {
    const std::string name = "Line_" + parentID + "_to_" + childID;
    engine::Transform* container = &connectionLinesContainer->gameObject()->transform();
    engine::Object* line = nullptr;
    const bool templated = connectionLinePrefab.valid();
    if (templated) {
        line = engine::Instantiate(connectionLinePrefab, container);
    } else {
        line = engine::Object::Create(name);
        line->AddComponent<engine::RectTransform>();
        line->AddComponent<engine::Image>()->color = engine::Colors::white;
        line->transform().SetParent(container, false);
    }
    auto* rect = line ? line->GetComponent<engine::RectTransform>() : nullptr;
    engine::Image* image = line ? line->GetComponent<engine::Image>() : nullptr;
    // A prefab may carry its image on a child instead of its root.
    if (line && !image) image = line->GetComponentInChildren<engine::Image>();
    if (!rect || !image) {
        engine::Log::Error("[" + TreeName(treeType) + "] Line from " + parentID + " to " + childID +
                           " has no rect or image");
        // The unusable copy is removed here because the caller gets only null and could not clean
        // it up.
        if (line) engine::Destroy(line);
        return nullptr;
    }
    line->name = name;
    line->transform().SetParent(container, false);
    rect->SetAnchoredPosition3D({parentCenter.x, (parentBottomY + childTopY) / 2.f + rect->sizeDelta().y, 0.f});
    // Only the line built in code is sized; a prefab keeps its authored size. From (0, 0) to (120,
    // -150) the length is about 192, with a thickness of 3.
    if (!templated) rect->SetSizeDelta({glm::distance(parentCenter, childCenter), 3.f});
    // The factor turns radians into degrees. A child straight below its parent gives -90, and one
    // at offset (120, -150) about -51.
    const float degrees = std::atan2(childCenter.y - parentCenter.y, childCenter.x - parentCenter.x) * 57.29578f;
    line->transform().SetLocalEulerAngles({0.f, 0.f, degrees});
    return line;
}

void TalentTreeUI::RefreshAllButtons() {
    for (auto& [id, button] : talentButtons)
        if (button) button->UpdateVisuals();
}

// Fills whichever text fields are assigned, then shows the panel growing from nothing. The numbers
// are taken at call time, so a level gained while the tooltip is open appears only at the next
// call.
void TalentTreeUI::ShowTalentTooltip(const TalentNode& node, const TalentData& data, engine::Vector2) {
    if (!tooltipPanel) return;
    if (tooltipTitleText) tooltipTitleText->text = data.talentName;
    if (tooltipDescriptionText) tooltipDescriptionText->text = data.description;
    if (tooltipLevelText)
        tooltipLevelText->text =
            node.isUnlocked
                ? Indexed("Level: {0}/{1}", {std::to_string(node.currentLevel), std::to_string(data.maxLevel)})
                : "Locked";
    if (tooltipEffectsText) {
        std::string text = "Effects:\n";
        for (const TalentStatEffect& e : data.statEffects) {
            const std::string pct = e.isPercentage ? "%" : "";
            // The current value counts as 0 while the talent is locked. At level 2, "now" is the
            // value at level 2 and "next" the value at level 3; a talent at its maximum shows only
            // "now", so the value beyond the last level is not displayed.
            const std::string now = Float(node.isUnlocked ? e.GetValueAtLevel(node.currentLevel) : 0.f);
            const std::string next = Float(e.GetValueAtLevel(node.currentLevel + 1));
            const std::string stat = GetStatDisplayName(e.statType);
            if (!node.isUnlocked)
                text += Indexed("• {0}: +{1}{2}\n", {stat, next, pct});
            else if (node.IsMaxLevel())
                text += Indexed("• {0}: +{1}{2} (MAX)\n", {stat, now, pct});
            else
                text += Indexed("• {0}: +{1}{2} → +{3}{4}\n", {stat, now, pct, next, pct});
        }
        tooltipEffectsText->text = text;
    }
    if (tooltipRequirementsText) {
        const TalentManager* manager = TalentManager::Instance.Get();
        std::string text = "Requirements:\n";
        for (const std::string& id : data.requiredTalentIDs) {
            const TalentNode* required = manager ? manager->GetTalentNode(id) : nullptr;
            if (!required || !required->talentData) continue;
            // A prerequisite turns green only at its maximum level; being merely unlocked is not
            // enough.
            const bool met = required->isUnlocked && required->IsMaxLevel();
            text += "• <color=" + std::string(met ? "green" : "red") + ">" + required->talentData->talentName +
                    " (Max)</color>\n";
        }
        // Without a manager the balance counts as 0, so a positive cost shows red. A balance equal
        // to the cost is enough: cost 2 is green with 2 points and red with 1.
        const int balance = manager ? manager->GetAvailableTalentPoints() : 0;
        text +=
            Indexed("• Talent Points: <color={0}>{1}</color>\n",
                    {balance < data.baseTalentPointCost ? "red" : "green", std::to_string(data.baseTalentPointCost)});
        tooltipRequirementsText->text = text;
    }
    tooltipPanel->SetActive(true);
    // Starts from zero scale each time, so the panel grows in even if an earlier call left it at
    // full size.
    tooltipPanel->transform().SetLocalScale(engine::Vector3(0.f));
    engine::Tweens::Scale(tooltipPanel->transform(), engine::Vector3(1.f), 0.2f).SetEase(engine::Ease::OutBack);
}

void TalentTreeUI::HideTalentTooltip() {
    if (!tooltipPanel) return;
    // The callback holds its own reference to the panel instead of this view, and tests it because
    // the panel may be gone by the time the shrinking ends.
    engine::Ref<engine::Object> panel = tooltipPanel;
    engine::Tweens::Scale(tooltipPanel->transform(), engine::Vector3(0.f), 0.15f)
        .SetEase(engine::Ease::InBack)
        .OnComplete([panel] {
            if (panel) panel->SetActive(false);
        });
}
