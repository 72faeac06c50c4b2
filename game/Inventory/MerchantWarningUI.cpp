/*
 * Runs the popup as a single tween sequence on the panel. ShowWarning records the panel's resting
 * placement on first use, sets the start pose and builds the sequence, whose last step switches
 * the panel off and puts the placement back. HideWarning does the same at once. Both stop the
 * running sequence first, so two never pull at the panel together.
 */
#include "game/Inventory/MerchantWarningUI.h"

#include "engine/content/Register.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

ENGINE_REGISTER(MerchantWarningUI) {
    t.Field("warningPanel", &MerchantWarningUI::warningPanel)
        .Field("warningText", &MerchantWarningUI::warningText)
        .Field("canvasGroup", &MerchantWarningUI::canvasGroup)
        .Field("showDuration", &MerchantWarningUI::showDuration)
        .Field("animationDuration", &MerchantWarningUI::animationDuration)
        .Field("yOffset", &MerchantWarningUI::yOffset)
        .Field("showEase", &MerchantWarningUI::showEase)
        .Field("hideEase", &MerchantWarningUI::hideEase);
}

void MerchantWarningUI::Awake() {
    if (engine::Object* panel = warningPanel.Get(); panel && !canvasGroup) {
        auto* group = panel->GetComponent<engine::CanvasGroup>();
        if (!group) group = panel->AddComponent<engine::CanvasGroup>();
        canvasGroup = engine::Ref<engine::CanvasGroup>(group);
    }
    // Replaces whatever showDuration held before. With animationDuration at 0.5 a warning then
    // takes 0.5 + 1 + 0.5 = 2 seconds in all.
    showDuration = 1.f;
}

void MerchantWarningUI::RecordPlacement() {
    // Measured once only: a later call can find the panel shrunk or lowered in mid-tween and would
    // record that as its resting placement.
    if (_isInitialized) return;
    engine::Object* panel = warningPanel.Get();
    if (!panel) return;
    const bool wasActive = panel->activeSelf();
    if (!wasActive) panel->SetActive(true);
    _originalPosition = panel->transform().localPosition();
    _originalScale = panel->transform().localScale();
    if (!wasActive) panel->SetActive(false);
    _isInitialized = true;
}

void MerchantWarningUI::ShowWarning(const std::string& message) {
    engine::Object* panel = warningPanel.Get();
    if (!panel) return;
    RecordPlacement();
    _currentSequence.Kill();
    if (engine::Text* text = warningText.Get()) text->text = message;
    engine::Transform& t = panel->transform();
    panel->SetActive(true);
    t.SetLocalScale(engine::Vector3(0.f));
    // With a resting y of 200 and yOffset 50 the panel starts at 150 and climbs to 200.
    t.SetLocalPosition(_originalPosition - engine::Vector3(0.f, yOffset, 0.f));
    engine::CanvasGroup* group = canvasGroup.Get();
    if (group) group->alpha = 0.f;
    engine::Ref<engine::Object> panelRef(panel);
    engine::Sequence s = engine::Tweens::NewSequence();
    s.Append(engine::Tweens::Scale(t, _originalScale, animationDuration).SetEase(showEase))
        .Join(engine::Tweens::LocalMove(t, _originalPosition, animationDuration).SetEase(showEase));
    if (group) s.Join(engine::UiTweens::Fade(*group, 1.f, animationDuration).SetEase(engine::Ease::OutQuad));
    s.AppendInterval(showDuration);
    engine::Tween shrink = engine::Tweens::Scale(t, 0.f, animationDuration).SetEase(hideEase);
    // The shrink has to start right after the hold: it joins the fade when there is a group and is
    // appended itself when there is none.
    if (group)
        s.Append(engine::UiTweens::Fade(*group, 0.f, animationDuration).SetEase(engine::Ease::InQuad)).Join(shrink);
    else
        s.Append(shrink);
    s.OnComplete([this, panelRef] {
         engine::Object* p = panelRef.Get();
         if (!p) return;
         p->SetActive(false);
         p->transform().SetLocalPosition(_originalPosition);
         p->transform().SetLocalScale(_originalScale);
     })
        .SetUpdate(true)
        .SetLink(gameObject());
    _currentSequence = s;
}

void MerchantWarningUI::HideWarning() {
    _currentSequence.Kill();
    engine::Object* panel = warningPanel.Get();
    if (!panel) return;
    panel->SetActive(false);
    // Before the first recording the two fields hold only their defaults, which would move the
    // panel.
    if (_isInitialized) {
        panel->transform().SetLocalPosition(_originalPosition);
        panel->transform().SetLocalScale(_originalScale);
    }
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = 1.f;
}
