/*
 * Runs the talent window: opening it pauses the game and hides the game panel, closing it reverses
 * both. A talent is selected through ShowTalentInfo, which stores its id, data and button; the
 * info text, the upgrade button's label and the upgrade click all work from that selection.
 * Upgrades and resets are carried out by TalentManager, and the window redraws from its events and
 * from refreshes of its own. Awake must gather the tree views before Start initializes them.
 */
#include "game/TalentSystem/UI/TalentPanelUI.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/TalentSystem/UI/TalentTreeUI.h"
#include "game/TalentSystem/UI/TalentUIButton.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(TalentPanelUI) {
    t.Field("talentPanel", &TalentPanelUI::talentPanel)
        .Field("gamePanel", &TalentPanelUI::gamePanel)
        .Field("warriorTreeUI", &TalentPanelUI::warriorTreeUI)
        .Field("mageTreeUI", &TalentPanelUI::mageTreeUI)
        .Field("survivorTreeUI", &TalentPanelUI::survivorTreeUI)
        .Field("utilityTreeUI", &TalentPanelUI::utilityTreeUI)
        .Field("talentPointsText", &TalentPanelUI::talentPointsText)
        .Field("infoTalentDescriptionText", &TalentPanelUI::infoTalentDescriptionText)
        .Field("upgradeButton", &TalentPanelUI::upgradeButton)
        .Field("upgradeButtonText", &TalentPanelUI::upgradeButtonText)
        .Field("closeButton", &TalentPanelUI::closeButton)
        .Field("resetButton", &TalentPanelUI::resetButton)
        .Field("openButton", &TalentPanelUI::openButton)
        .Field("openSound", &TalentPanelUI::openSound)
        .Field("closeSound", &TalentPanelUI::closeSound)
        .Field("resetConfirmationPanel", &TalentPanelUI::resetConfirmationPanel)
        .Field("resetCostText", &TalentPanelUI::resetCostText)
        .Field("confirmResetButton", &TalentPanelUI::confirmResetButton)
        .Field("cancelResetButton", &TalentPanelUI::cancelResetButton)
        .Method("OpenPanel", &TalentPanelUI::OpenPanel)
        .Method("ClosePanel", &TalentPanelUI::ClosePanel)
        .Method("TogglePanel", &TalentPanelUI::TogglePanel)
        .Method("OnUpgradeButtonClicked", &TalentPanelUI::OnUpgradeButtonClicked)
        .Method("ShowResetConfirmation", &TalentPanelUI::ShowResetConfirmation)
        .Method("HideResetConfirmation", &TalentPanelUI::HideResetConfirmation)
        .Method("ConfirmReset", &TalentPanelUI::ConfirmReset);
}

namespace {
using engine::Format::Float;
using engine::Format::Indexed;

void ButtonSound() {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
}

// Both values of the flag are switched for both names, four calls in all, so opening and closing
// always affect the same set of axes.
void SetTouchAxes(bool on) {
    for (const char* axis : {"Touchpad", "Joystick"}) {
        engine::TouchControls::SetAxisEnabled(axis, true, on);
        engine::TouchControls::SetAxisEnabled(axis, false, on);
    }
}

// An unassigned button is skipped, so a scene may leave out any of them. The listener holds the
// panel as a raw pointer and must not run after the panel is gone.
void Bind(engine::Button* button, TalentPanelUI* panel, void (TalentPanelUI::*handler)()) {
    if (button) button->onClick.AddListener([panel, handler] { (panel->*handler)(); }, panel);
}

// Indexed by the numeric value of StatType, so the order here must match the enum. Adding a stat
// needs a key at the same position; an entry left out at the end would be a null pointer.
const char* const kStatKeys[kStatTypeCount] = {
    "UI_Stat_MaxHealth",      "UI_Stat_MaxMana",        "UI_Stat_MaxStamina",     "UI_Stat_HealthRegen",
    "UI_Stat_ManaRegen",      "UI_Stat_StaminaRegen",   "UI_Stat_AttackDamage",   "UI_Stat_SpellPower",
    "UI_Stat_CriticalChance", "UI_Stat_CriticalDamage", "UI_Stat_Defense",        "UI_Stat_DamageReduction",
    "UI_Stat_MovementSpeed",  "UI_Stat_GoldFind",       "UI_Stat_ExperienceGain", "UI_Stat_CooldownReduction"};
}  // namespace

void TalentPanelUI::Awake() {
    // The first panel keeps the instance. A second one destroys its own object and returns before
    // it touches the shared reference.
    if (TalentPanelUI* other = Instance.Get(); other && other != this) {
        engine::Log::Warning("Multiple TalentPanelUI instances found! Destroying duplicate.");
        engine::Destroy(gameObject());
        return;
    }
    Instance = engine::Ref<TalentPanelUI>(this);
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    // A source already on the object keeps its settings; one is added, with playing on awake
    // turned off, when there is none.
    if (!source) {
        source = gameObject()->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
    }
    audioSource = engine::Ref<engine::AudioSource>(source);
    // Gathers the assigned trees, so the loops over the list serve a scene with fewer than four.
    allTreeUIs.clear();
    for (const engine::Ref<TalentTreeUI>* tree : {&warriorTreeUI, &mageTreeUI, &survivorTreeUI, &utilityTreeUI})
        if (*tree) allTreeUIs.push_back(*tree);
}

// Subscribes here and not in Awake, since the manager publishes its instance in its own Awake.
void TalentPanelUI::Start() {
    Bind(closeButton.Get(), this, &TalentPanelUI::ClosePanel);
    Bind(resetButton.Get(), this, &TalentPanelUI::ShowResetConfirmation);
    Bind(confirmResetButton.Get(), this, &TalentPanelUI::ConfirmReset);
    Bind(cancelResetButton.Get(), this, &TalentPanelUI::HideResetConfirmation);
    Bind(openButton.Get(), this, &TalentPanelUI::OpenPanel);
    Bind(upgradeButton.Get(), this, &TalentPanelUI::OnUpgradeButtonClicked);
    if (TalentManager* manager = TalentManager::Instance.Get()) {
        // Passing this as the second argument ties the handlers to the panel, and OnDestroy
        // removes them by the same key.
        manager->OnTalentPointsChanged.Add([this](int points) { UpdateTalentPointsDisplay(points); }, this);
        manager->OnTalentUpgraded.Add([this](const std::string& id, int level) { OnTalentUpgraded(id, level); }, this);
        // Remembers that the handlers were added, so OnDestroy does not try to remove them when no
        // manager was present at this point.
        subscribed_ = true;
    }
    if (talentPanel) talentPanel->SetActive(false);
    if (resetConfirmationPanel) resetConfirmationPanel->SetActive(false);
    for (const engine::Ref<TalentTreeUI>& tree : allTreeUIs)
        if (tree) {
            // The trees are switched on and initialized while the window itself is hidden, so they
            // are ready for the first RefreshTrees.
            tree->gameObject()->SetActive(true);
            tree->Initialize();
        }
}

void TalentPanelUI::OnDestroy() {
    if (subscribed_)
        if (TalentManager* manager = TalentManager::Instance.Get()) {
            manager->OnTalentPointsChanged.Remove(this);
            manager->OnTalentUpgraded.Remove(this);
        }
    if (talentPanel) engine::Tweens::Kill(&talentPanel->transform());
    if (resetConfirmationPanel) engine::Tweens::Kill(&resetConfirmationPanel->transform());
    // The comparison matters for a destroyed duplicate: without it, its removal would clear the
    // reference to the panel that remains.
    if (Instance.Get() == this) Instance.Reset();
}

// Does nothing when already open, so a repeated call plays no second sound. The steps here and in
// ClosePanel mirror each other: a state changed in one has to be put back in the other.
void TalentPanelUI::OpenPanel() {
    if (isPanelOpen) return;
    ButtonSound();
    isPanelOpen = true;
    // Stops scaled game time while the window is open; ClosePanel sets it to 1 again.
    engine::Time::timeScale = 0.f;
    if (gamePanel) {
        // The touch axes go off together with the game panel, and ClosePanel turns them on under
        // the same condition. Without a game panel they are left alone both ways.
        gamePanel->SetActive(false);
        SetTouchAxes(false);
    }
    if (talentPanel) {
        talentPanel->SetActive(true);
        talentPanel->transform().SetLocalScale(engine::Vector3(1.f));
    }
    Play(openSound);
    const TalentManager* manager = TalentManager::Instance.Get();
    // The title and the trees are redrawn at each opening, so they are right even if the panel
    // never subscribed to the manager's events.
    UpdateTalentPointsDisplay(manager ? manager->GetAvailableTalentPoints() : 0);
    RefreshTrees();
}

void TalentPanelUI::ClosePanel() {
    // This guard also protects the time scale: closing a window that is not open must not restart
    // time that something else has stopped.
    if (!isPanelOpen) return;
    ButtonSound();
    isPanelOpen = false;
    if (talentPanel) talentPanel->SetActive(false);
    engine::Time::timeScale = 1.f;
    if (gamePanel) {
        gamePanel->SetActive(true);
        SetTouchAxes(true);
    }
    Play(closeSound);
}

void TalentPanelUI::TogglePanel() {
    if (!talentPanel) {
        OpenPanel();
        return;
    }
    // Takes the state from the object itself, because other code may have shown or hidden it. If
    // the flag said open while the object was hidden, ClosePanel would run and the window would
    // not appear.
    isPanelOpen = talentPanel->activeSelf();
    if (isPanelOpen)
        ClosePanel();
    else
        OpenPanel();
}

void TalentPanelUI::UpdateTalentPointsDisplay(int points) {
    if (!talentPointsText) return;
    // The singular text is for exactly 1. With the fallback texts, 1 gives "Talents(1 point)"
    // while 0 and 2 give "Talents(0 points)" and "Talents(2 points)".
    const std::string format = points == 1 ? VyLocalization::GetOr("UI_TalentsTitle_Point", "Talents({0} point)")
                                           : VyLocalization::GetOr("UI_TalentsTitle_Points", "Talents({0} points)");
    talentPointsText->text = Indexed(format, {std::to_string(points)});
}

// All trees are redrawn, because a talent reaching its maximum can open others that require it, in
// any tree. The info text is rebuilt only if the upgraded talent is the selected one.
void TalentPanelUI::OnTalentUpgraded(const std::string& talentID, int) {
    RefreshTrees();
    if (talentID != currentSelectedTalentID) return;
    if (const TalentNode* node = SelectedNode())
        ShowTalentInfo(*node, currentSelectedTalentData, currentSelectedButton.Get());
}

// Looks the node up by id at each use, because a stored pointer would dangle once the manager
// rebuilds its list. Null means no selection, no manager or an id the manager does not know.
const TalentNode* TalentPanelUI::SelectedNode() const {
    const TalentManager* manager = TalentManager::Instance.Get();
    return manager && !currentSelectedTalentID.empty() ? manager->GetTalentNode(currentSelectedTalentID) : nullptr;
}

std::string TalentPanelUI::GetStatDisplayName(StatType statType) {
    const int i = static_cast<int>(statType);
    // A value outside the enum is shown as its number, which also keeps the key table from being
    // read past its end.
    if (i < 0 || i >= kStatTypeCount) return std::to_string(i);
    return VyLocalization::GetOr(kStatKeys[i], TalentTreeUI::GetStatDisplayName(statType));
}

// Joins the name, description, effects and level into one line of rich text. The node supplies the
// progress and the data supplies the texts and the maximum, so both must describe the same talent.
std::string TalentPanelUI::BuildInfoText(const TalentNode& node, const TalentData& data) {
    std::string effects;
    for (const TalentStatEffect& e : data.statEffects) {
        const std::string pct = e.isPercentage ? "%" : "";
        const std::string now = Float(node.isUnlocked ? e.GetValueAtLevel(node.currentLevel) : 0.f);
        // The next value is worked out at the maximum level too, but that branch below does not
        // show it.
        const std::string next = Float(e.GetValueAtLevel(node.currentLevel + 1));
        const std::string stat = GetStatDisplayName(e.statType);
        if (!effects.empty()) effects += ", ";
        // A locked talent shows what the first level would give, a maxed one its current value,
        // and others the step between. With formatted values 10 and 15 for a percentage stat, the
        // last form reads "+10% → +15%" and then the stat's name.
        if (!node.isUnlocked)
            effects += Indexed("+{0}{1} {2}", {next, pct, stat});
        else if (node.IsMaxLevel())
            effects += Indexed("+{0}{1} {2} (MAX)", {now, pct, stat});
        else
            effects += Indexed("+{0}{1} → +{2}{3} {4}", {now, pct, next, pct, stat});
    }
    // The talent's id forms the translation keys, and the authored name and description stand in
    // when there is no translation.
    const std::string name = VyLocalization::GetOr(data.talentID + "_Name", data.talentName);
    const std::string description = VyLocalization::GetOr(data.talentID + "_Desc", data.description);
    std::string text = "<b><color=#FFD700>" + name + "</color></b>: " + description;
    if (!effects.empty()) text += " (" + effects + ")";
    return text + Indexed(" ({0}/{1})", {std::to_string(node.currentLevel), std::to_string(data.maxLevel)});
}

// Makes this talent the selection and redraws everything that depends on it. It is also called
// again for the same talent after an upgrade, to show the new level.
void TalentPanelUI::ShowTalentInfo(const TalentNode& node, const TalentDataPtr& data, TalentUIButton* button) {
    // The old button is released before the new one is marked. When both are the same button it
    // ends up selected; in the reverse order it would end up unselected.
    if (TalentUIButton* previous = currentSelectedButton.Get()) previous->SetSelected(false);
    currentSelectedTalentID = node.talentID;
    currentSelectedTalentData = data;
    currentSelectedButton = engine::Ref<TalentUIButton>(button);
    if (button) button->SetSelected(true);
    if (infoTalentDescriptionText && data) infoTalentDescriptionText->text = BuildInfoText(node, *data);
    // Comes last because it finds the node through the id and data stored above.
    UpdateUpgradeButton();
}

// Without a selected node and its data, the button keeps its last look.
void TalentPanelUI::UpdateUpgradeButton() {
    const TalentNode* node = SelectedNode();
    if (!upgradeButton || !node || !currentSelectedTalentData) return;
    upgradeButton->interactable = true;  // refusals come as the manager's toasts
    if (!upgradeButtonText) return;
    // The maximum is tested before the plain unlocked case, which would otherwise also catch it. A
    // talent at 5/5 reads MAX LEVEL, at 3/5 UPGRADE, and a locked one UNLOCK.
    if (node->isUnlocked && currentSelectedTalentData && node->currentLevel >= currentSelectedTalentData->maxLevel)
        upgradeButtonText->text = VyLocalization::GetOr("UI_TalentMaxLevel", "MAX LEVEL");
    else if (node->isUnlocked)
        upgradeButtonText->text = VyLocalization::GetOr("UI_TalentUpgrade", "UPGRADE");
    else
        upgradeButtonText->text = VyLocalization::GetOr("UI_TalentUnlock", "UNLOCK");
}

void TalentPanelUI::OnUpgradeButtonClicked() {
    if (currentSelectedTalentID.empty()) return;
    ButtonSound();
    TalentManager* manager = TalentManager::Instance.Get();
    // A refusal has already shown any toast it has and changed nothing, so there is nothing to
    // redraw.
    if (!manager || !manager->UpgradeTalent(currentSelectedTalentID)) return;
    if (const TalentNode* node = SelectedNode())
        ShowTalentInfo(*node, currentSelectedTalentData, currentSelectedButton.Get());
    // The manager's event normally did this redraw during the call. Repeating it covers a panel
    // that found no manager in Start and so never subscribed.
    RefreshTrees();
}

// Only asks the question; talents and points stay as they are until ConfirmReset.
void TalentPanelUI::ShowResetConfirmation() {
    ButtonSound();
    if (!resetConfirmationPanel) return;
    resetConfirmationPanel->SetActive(true);
    resetConfirmationPanel->transform().SetLocalScale(engine::Vector3(1.f));
}

void TalentPanelUI::HideResetConfirmation() {
    ButtonSound();
    if (resetConfirmationPanel) resetConfirmationPanel->SetActive(false);
}

void TalentPanelUI::ConfirmReset() {
    ButtonSound();
    if (TalentManager* manager = TalentManager::Instance.Get()) {
        manager->ResetAllTalents();
        // A reset raises just the points event, whose handler updates the title, so the trees have
        // to be redrawn from here.
        RefreshTrees();
    }
    HideResetConfirmation();
}

void TalentPanelUI::RefreshTrees() {
    // The references are tested again because a tree view may have been destroyed since Awake
    // gathered it.
    for (const engine::Ref<TalentTreeUI>& tree : allTreeUIs)
        if (tree) tree->RefreshAllButtons();
}

void TalentPanelUI::Play(const engine::AudioClipPtr& clip) {
    // A missing clip means silence, so both sounds are optional.
    if (audioSource && clip) audioSource->PlayOneShot(clip);
}
