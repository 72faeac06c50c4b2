#pragma once
// The HUD's toast: one panel with one text that pops up, stays for a moment and shrinks away,
// coloured by the kind of message. Every subsystem reports refused actions and small successes
// through `WarningUI::Instance`, passing texts already localized. A new message replaces the
// running one at once (there is no queue), and the toast runs in real time so it also shows while
// a full-screen menu holds the time scale at 0.
#include <string>

#include "engine/content/Register.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class Text;
}  // namespace engine

enum class WarningType { Default = 0, Error = 1, Warning = 2, Success = 3, Info = 4 };
ENGINE_ENUM_NAMES(WarningType, "Default", "Error", "Warning", "Success", "Info");

class WarningUI : public engine::Component {
    ENGINE_COMPONENT(WarningUI)
public:
    static inline engine::Ref<WarningUI> Instance;

    engine::Ref<engine::Object> warningPanel;
    engine::Ref<engine::Text> warningText;
    float showDuration = 2.f;
    float animationDuration = 0.3f;
    engine::Ease showEase = engine::Ease::OutBack;
    engine::Ease hideEase = engine::Ease::InBack;
    engine::Color defaultColor{1.f, 1.f, 1.f, 1.f};
    engine::Color errorColor{1.f, 0.3f, 0.3f, 1.f};
    engine::Color warningColor{1.f, 0.8f, 0.f, 1.f};
    engine::Color successColor{0.3f, 1.f, 0.3f, 1.f};
    engine::Color infoColor{0.3f, 0.7f, 1.f, 1.f};

    void ShowWarning(const std::string& message, WarningType type);
    void ShowWarning(const std::string& message) { ShowWarning(message, WarningType::Default); }
    void ShowWarningMessage(const std::string& message) { ShowWarning(message, WarningType::Warning); }
    void ShowError(const std::string& message) { ShowWarning(message, WarningType::Error); }
    void ShowSuccess(const std::string& message) { ShowWarning(message, WarningType::Success); }
    void ShowInfo(const std::string& message) { ShowWarning(message, WarningType::Info); }
    // Hides the toast at once, ready for the next one.
    void HideWarning();

    // The panel's resting scale, as read when the toast was created.
    engine::Vector3 originalScale() const { return _originalScale; }
    bool IsShowing() const { return _currentSequence.IsActive(); }

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Color ColorFor(WarningType type) const;
    void StopSequence();
    void RestPanel();

    engine::Vector3 _originalScale{1.f};
    engine::Sequence _currentSequence;
};
