#pragma once
// The trade screen's warning popup: it rises and fades in, holds for a second, fades out and
// shrinks away, all in real time so it plays while the game is paused.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

class MerchantWarningUI : public engine::Component {
    ENGINE_COMPONENT(MerchantWarningUI)
public:
    engine::Ref<engine::Object> warningPanel;
    engine::Ref<engine::Text> warningText;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    float showDuration = 2.f;  // set to 1 at creation
    float animationDuration = 0.5f;
    float yOffset = 50.f;
    engine::Ease showEase = engine::Ease::OutBack;
    engine::Ease hideEase = engine::Ease::InBack;

    void ShowWarning(const std::string& message);
    void ShowMerchantNoGoldWarning() { ShowWarning("Merchant doesn't have enough gold"); }
    void HideWarning();
    bool IsShowing() const { return _currentSequence.IsActive(); }

    void Awake() override;

private:
    void RecordPlacement();
    engine::Vector3 _originalPosition{0.f};
    engine::Vector3 _originalScale{1.f};
    engine::Sequence _currentSequence;
    bool _isInitialized = false;
};
