/*
 * Takes one panel through a grow, hold and shrink animation, with its text coloured by message
 * type. Awake claims the shared instance if it is free and records the panel's resting scale,
 * which ShowWarning grows to and RestPanel puts back. ShowWarning stops the running sequence
 * before building its own, so one sequence at most is held. Normal completion and HideWarning both
 * end in RestPanel.
 */
#include "game/shell/WarningUI.h"

#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace {
// Compares the squared length, so the limit of 1e-10 stands for a length of 0.00001 and no square
// root is needed.
bool IsZeroScale(const engine::Vector3& s) { return engine::Vec3::SqrMagnitude(s) < 1e-10f; }
}  // namespace

ENGINE_REGISTER(WarningUI) {
    t.Field("warningPanel", &WarningUI::warningPanel)
        .Field("warningText", &WarningUI::warningText)
        .Field("showDuration", &WarningUI::showDuration)
        .Field("animationDuration", &WarningUI::animationDuration)
        .Field("showEase", &WarningUI::showEase)
        .Field("hideEase", &WarningUI::hideEase)
        .Field("defaultColor", &WarningUI::defaultColor)
        .Field("errorColor", &WarningUI::errorColor)
        .Field("warningColor", &WarningUI::warningColor)
        .Field("successColor", &WarningUI::successColor)
        .Field("infoColor", &WarningUI::infoColor)
        .Method("ShowWarning", static_cast<void (WarningUI::*)(const std::string&)>(&WarningUI::ShowWarning))
        .Method("ShowWarningMessage", &WarningUI::ShowWarningMessage)
        .Method("ShowError", &WarningUI::ShowError)
        .Method("ShowSuccess", &WarningUI::ShowSuccess)
        .Method("ShowInfo", &WarningUI::ShowInfo)
        .Method("HideWarning", &WarningUI::HideWarning);
}

void WarningUI::Awake() {
    // A later component finds the instance taken and leaves it alone; the comparison at the end of
    // Awake relies on that to recognise a duplicate.
    if (!Instance) Instance = engine::Ref<WarningUI>(this);
    engine::Object* panel = warningPanel.Get();
    if (!panel) {
        // Stays registered, and refuses every toast with its own error.
        engine::Log::Error("[WarningUI] Warning panel is not assigned!");
        return;
    }
    // The scale is read with the panel active, then the authored state comes back.
    bool wasActive = panel->activeSelf();
    panel->SetActive(true);
    _originalScale = panel->transform().localScale();
    // With a resting scale of zero the grow step would end where it starts and the toast would
    // stay invisible.
    if (IsZeroScale(_originalScale)) {
        _originalScale = engine::Vec3::one;
        panel->transform().SetLocalScale(_originalScale);
        engine::Log::Warning("[WarningUI] Warning panel scale was zero; using (1, 1, 1).");
    }
    panel->SetActive(wasActive);

    if (Instance.Get() != this) {
        engine::Log::Warning("[WarningUI] Multiple instances detected! Destroying duplicate.");
        engine::Destroy(gameObject());
    }
}

void WarningUI::OnDestroy() {
    StopSequence();
    engine::ReleaseInstance(Instance, this);
}

engine::Color WarningUI::ColorFor(WarningType type) const {
    switch (type) {
        case WarningType::Error: return errorColor;
        case WarningType::Warning: return warningColor;
        case WarningType::Success: return successColor;
        case WarningType::Info: return infoColor;
        case WarningType::Default: break;
    }
    // Reached by Default and also by a number outside the enum, which a cast could produce.
    return defaultColor;
}

void WarningUI::StopSequence() {
    // Killed where it stands: its completion step does not run.
    _currentSequence.Kill();
    _currentSequence = engine::Sequence();
}

// The scale is put back as well because a stopped or finished animation can leave the panel at
// zero or partly grown.
void WarningUI::RestPanel() {
    if (engine::Object* panel = warningPanel.Get()) {
        panel->SetActive(false);
        panel->transform().SetLocalScale(_originalScale);
    }
}

void WarningUI::ShowWarning(const std::string& message, WarningType type) {
    engine::Object* panel = warningPanel.Get();
    engine::Text* text = warningText.Get();
    if (!panel || !text) {
        engine::Log::Error("[WarningUI] Warning UI components not configured!");
        return;
    }
    // Comes before the panel is touched: an older sequence left running would write the same
    // scale, and its completion would hide the new message.
    StopSequence();

    text->text = message;
    text->color = ColorFor(type);

    panel->SetActive(true);
    if (IsZeroScale(_originalScale)) {
        _originalScale = engine::Vec3::one;
        engine::Log::Warning("[WarningUI] Warning panel scale was zero; using (1, 1, 1).");
    }

    engine::Transform& t = panel->transform();
    // Growth starts from zero and aims at the recorded scale, not the panel's current one, which
    // may come from an animation cut off halfway.
    t.SetLocalScale(engine::Vec3::zero);
    // The completion step holds a reference instead of a bare this, so it does nothing once the
    // component is gone.
    engine::Ref<WarningUI> self(this);
    // With the default timings the toast grows for 0.3 seconds, holds for 2 and shrinks for 0.3,
    // 2.6 seconds in all.
    _currentSequence = engine::Tweens::NewSequence();
    _currentSequence.Append(engine::Tweens::Scale(t, _originalScale, animationDuration).SetEase(showEase))
        .AppendInterval(showDuration)
        .Append(engine::Tweens::Scale(t, engine::Vec3::zero, animationDuration).SetEase(hideEase))
        .SetUpdate(true)
        .SetLink(panel)
        .OnComplete([self] {
            if (WarningUI* w = self.Get()) {
                w->_currentSequence = engine::Sequence();
                w->RestPanel();
            }
        });
}

void WarningUI::HideWarning() {
    // Stopping comes first, since a live sequence would go on changing the scale that RestPanel
    // restores.
    StopSequence();
    RestPanel();
}
