#pragma once
// The talents window: the four tree views, the points title, the info pane of the selected talent
// with its upgrade button, and the reset question. A view over the talent manager: it never
// changes talent state itself, it asks the manager and redraws on its events. While it is open the
// game is paused (time scale 0), the HUD's game panel is hidden and the touch axes are off.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/TalentSystem/TalentData.h"

namespace engine {
class AudioSource;
class Button;
class Text;
}  // namespace engine
class TalentTreeUI;
class TalentUIButton;

class TalentPanelUI : public engine::Component {
    ENGINE_COMPONENT(TalentPanelUI)
public:
    static inline engine::Ref<TalentPanelUI> Instance;

    engine::Ref<engine::Object> talentPanel;  // the window's root
    engine::Ref<engine::Object> gamePanel;    // the HUD's game panel
    engine::Ref<TalentTreeUI> warriorTreeUI, mageTreeUI, survivorTreeUI, utilityTreeUI;
    engine::Ref<engine::Text> talentPointsText, infoTalentDescriptionText, upgradeButtonText;
    engine::Ref<engine::Button> upgradeButton, closeButton, resetButton, openButton;
    engine::AudioClipPtr openSound, closeSound;
    engine::Ref<engine::Object> resetConfirmationPanel;
    engine::Ref<engine::Text> resetCostText;  // authored with the question; nothing writes it
    engine::Ref<engine::Button> confirmResetButton, cancelResetButton;

    std::vector<engine::Ref<TalentTreeUI>> allTreeUIs;
    engine::Ref<engine::AudioSource> audioSource;
    bool isPanelOpen = false;
    // The selection: the last clicked talent (by id; the node stays the manager's).
    std::string currentSelectedTalentID;
    TalentDataPtr currentSelectedTalentData;
    engine::Ref<TalentUIButton> currentSelectedButton;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OpenPanel();
    void ClosePanel();
    void TogglePanel();
    void UpdateTalentPointsDisplay(int points);
    void OnTalentUpgraded(const std::string& talentID, int newLevel);
    void ShowTalentInfo(const TalentNode& node, const TalentDataPtr& data, TalentUIButton* button);
    void UpdateUpgradeButton();
    void OnUpgradeButtonClicked();
    void ShowResetConfirmation();
    void HideResetConfirmation();
    void ConfirmReset();
    static std::string GetStatDisplayName(StatType statType);
    // The info pane's text for a talent in the given state.
    static std::string BuildInfoText(const TalentNode& node, const TalentData& data);

private:
    void RefreshTrees();
    void Play(const engine::AudioClipPtr& clip);
    const TalentNode* SelectedNode() const;
    bool subscribed_ = false;
};
