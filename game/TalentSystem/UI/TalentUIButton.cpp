/*
 * Draws one talent's button and passes clicks on it to the talent panel. Initialize binds it to a
 * talent id; from then on each redraw and click fetches the node from the manager again, so the
 * display follows the manager's current state. Before binding, hover, click and redraw do nothing.
 * The selection flag is kept here and survives redraws, while hovering only tweens the scale
 * around the size recorded in Awake.
 */
#include "game/TalentSystem/UI/TalentUIButton.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/TalentSystem/UI/TalentPanelUI.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(TalentUIButton) {
    t.Field("iconImage", &TalentUIButton::iconImage)
        .Field("iconOverlay", &TalentUIButton::iconOverlay)
        .Field("borderImage", &TalentUIButton::borderImage)
        .Field("levelText", &TalentUIButton::levelText)
        .Field("levelTextBackground", &TalentUIButton::levelTextBackground)
        .Field("lockIcon", &TalentUIButton::lockIcon)
        .Field("maxLevelIcon", &TalentUIButton::maxLevelIcon)
        .Field("normalBorderColor", &TalentUIButton::normalBorderColor)
        .Field("selectedBorderColor", &TalentUIButton::selectedBorderColor)
        .Field("hoverSound", &TalentUIButton::hoverSound)
        .Field("clickSound", &TalentUIButton::clickSound)
        .Field("upgradeSound", &TalentUIButton::upgradeSound)
        .Field("lockedSound", &TalentUIButton::lockedSound)
        .Field("bounceHeight", &TalentUIButton::bounceHeight)
        .Field("bounceDuration", &TalentUIButton::bounceDuration)
        .Method("OnTalentButtonHoverEnter", &TalentUIButton::OnTalentButtonHoverEnter)
        .Method("OnTalentButtonHoverExit", &TalentUIButton::OnTalentButtonHoverExit)
        .Method("OnTalentButtonClicked", &TalentUIButton::OnTalentButtonClicked);
}

namespace {
void SetActive(const engine::Ref<engine::Object>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

// Records the authored scale, which both hover tweens use as their base, and makes sure there is
// an audio source for the button's sounds, adding one if the object has none.
void TalentUIButton::Awake() {
    originalScale = transform().localScale();
    if (auto* rect = GetComponent<engine::RectTransform>()) originalPosition = rect->anchoredPosition();
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) source = gameObject()->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->volume = 0.65f;
    audioSource = engine::Ref<engine::AudioSource>(source);
}

// Stops a hover tween still running on this transform when the button is destroyed, for instance
// when the tree rebuilds its buttons.
void TalentUIButton::OnDestroy() { engine::Tweens::Kill(&transform()); }

// Must run before the button reacts to anything. The position is read again because the tree view
// places the copy after creating it.
void TalentUIButton::Initialize(const TalentNode& node) {
    talentID = node.talentID;
    talentData = node.talentData;
    isInitialized = true;
    if (auto* rect = GetComponent<engine::RectTransform>()) originalPosition = rect->anchoredPosition();
    UpdateVisuals();
}

// Looks the node up on each call instead of storing the pointer, so nothing here depends on how
// long the manager keeps a node in place.
const TalentNode* TalentUIButton::Node() const {
    const TalentManager* manager = TalentManager::Instance.Get();
    return isInitialized && manager ? manager->GetTalentNode(talentID) : nullptr;
}

void TalentUIButton::UpdateVisuals() {
    const TalentNode* node = Node();
    if (!node || !talentData) return;
    const TalentManager* manager = TalentManager::Instance.Get();
    const bool available = manager && manager->CanUpgradeTalent(talentID);
    // A talent that is still locked but can be upgraded right now is not closed: it shows its
    // level background without lock or overlay. One that is locked and cannot be upgraded gets
    // both. An unlocked talent is never closed, even when no further upgrade is possible.
    const bool closed = !node->isUnlocked && !available;
    if (iconImage && !talentData->icon.empty()) iconImage->sprite = talentData->icon;
    if (levelText) levelText->text = std::to_string(node->currentLevel) + "/" + std::to_string(talentData->maxLevel);
    SetActive(levelTextBackground, node->isUnlocked || available);
    SetActive(lockIcon, closed);
    if (iconOverlay) iconOverlay->gameObject()->SetActive(closed);
    SetActive(maxLevelIcon, node->IsMaxLevel());
    if (borderImage) {
        borderImage->gameObject()->SetActive(true);
        // Takes the colour from the stored flag, so a redraw after an upgrade does not lose the
        // selection.
        borderImage->color = isSelected ? selectedBorderColor : normalBorderColor;
    }
}

void TalentUIButton::SetSelected(bool selected) {
    isSelected = selected;
    if (borderImage) borderImage->color = selected ? selectedBorderColor : normalBorderColor;
}

void TalentUIButton::OnTalentButtonHoverEnter() {
    if (!isInitialized) return;
    // Scales from the recorded size and not the current one, so entering repeatedly stops at 1.1
    // times instead of growing to 1.21.
    engine::Tweens::Scale(transform(), originalScale * 1.1f, 0.2f).SetEase(engine::Ease::OutBack);
    Play(hoverSound);
}

void TalentUIButton::OnTalentButtonHoverExit() {
    if (!isInitialized) return;
    engine::Tweens::Scale(transform(), originalScale, 0.2f).SetEase(engine::Ease::InBack);
}

void TalentUIButton::OnTalentButtonClicked() {
    if (!isInitialized) return;
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
    // The panel gets the node together with this button. If the panel, the node or the data is
    // missing, nothing is selected, but the click sound below still plays.
    if (TalentPanelUI* panel = TalentPanelUI::Instance.Get())
        if (const TalentNode* node = Node(); node && talentData) panel->ShowTalentInfo(*node, talentData, this);
    Play(clickSound);
}

void TalentUIButton::Play(const engine::AudioClipPtr& clip) {
    if (audioSource && clip) audioSource->PlayOneShot(clip);
}
