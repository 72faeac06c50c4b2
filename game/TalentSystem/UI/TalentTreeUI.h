#pragma once
// One tree view of the talents window: one button per talent of its tree in tier rows (tier 1 at
// the top, each further tier one spacing lower), siblings of one parent set spread evenly under
// their parents, lines from prerequisites to dependants, and a tooltip for one talent. Built once;
// afterwards only redrawn.
#include <map>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/TalentSystem/TalentData.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine
class TalentUIButton;

class TalentTreeUI : public engine::Component {
    ENGINE_COMPONENT(TalentTreeUI)
public:
    TalentTreeType treeType = TalentTreeType::Aggressive;
    TalentTreePtr talentTreeData;
    engine::Ref<engine::Text> treeNameText, treeDescriptionText;
    engine::Ref<engine::Image> treeIconImage;
    engine::Ref<engine::RectTransform> talentButtonsContainer;
    engine::Template talentButtonPrefab;
    engine::Ref<engine::RectTransform> connectionLinesContainer;
    engine::Template connectionLinePrefab;
    engine::Ref<engine::Object> tooltipPanel;
    engine::Ref<engine::Text> tooltipTitleText, tooltipDescriptionText, tooltipLevelText, tooltipEffectsText,
        tooltipRequirementsText;
    float tierSpacing = 150.f;
    float talentSpacing = 120.f;

    std::map<std::string, engine::Ref<TalentUIButton>> talentButtons;
    std::map<std::string, engine::Vector2> buttonPositions;
    std::vector<engine::Ref<engine::Object>> connectionLines;
    bool isInitialized = false;

    void Start() override;
    void OnDestroy() override;

    void Initialize();
    void CreateTalentButtons();
    float CalculateXPosition(const TalentData& talentData, const std::map<std::string, engine::Vector2>& positions,
                             int index, int tierCount) const;
    void CreateConnectionLines();
    engine::Object* CreateLine(engine::Vector2 parentCenter, engine::Vector2 childCenter, float parentBottomY,
                               float childTopY, const std::string& parentID, const std::string& childID);
    void UpdateConnectionLines() {}  // lines are built once
    void RefreshAllButtons();
    void ShowTalentTooltip(const TalentNode& node, const TalentData& data, engine::Vector2 buttonPosition);
    void HideTalentTooltip();
    static std::string GetStatDisplayName(StatType statType);
};
