#pragma once
// Draws the current tutorial step over the HUD: the dimming image with its soft hole over the
// target, a pulsing frame around the target, the target itself pulsing, a hand or an arrow pointer,
// and the localized instruction line. Everything animates in unscaled time, so it plays while the
// tutorial has slowed the game or a menu has stopped it. At most one pointer loop, one fade, one
// target pulse and one frame pulse run at a time: each new one kills the one before.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/Tween.h"
#include "game/Tutorial/TutorialStep.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class TutorialMaskClickFilter;

class TutorialOverlayUI : public engine::Component {
    ENGINE_COMPONENT(TutorialOverlayUI)
public:
    engine::Ref<engine::Image> maskImage;
    engine::Ref<engine::RectTransform> spotlightFrame;
    engine::Ref<engine::Text> instructionText;
    engine::Ref<engine::Object> handPointer;
    engine::Ref<engine::Object> arrowPointer;
    std::string arrowSprite;  // empty: none
    float spotlightPadding = 10.f;
    float fadeDuration = 0.5f;
    bool pulseTarget = true;
    float targetPulseScale = 1.08f;
    float targetPulseDuration = 0.8f;
    bool pulseSpotlight = true;
    float spotlightPulseScale = 1.12f;
    float spotlightPulseDuration = 0.8f;
    bool pulseHandOnly = false;
    engine::Ref<TutorialMaskClickFilter> maskClickFilter;

    static constexpr const char* kArrowResource = "Sprites/TutorialArrow";

    void ShowStep(const std::string& key, engine::RectTransform* target, TutorialPointerType pointer,
                  HandAnimationType animation, engine::Vector2 handOffset, engine::Vector2 textOffset);
    // The pointer is the arrow for ArrowPoint, the hand otherwise.
    void ShowStep(const std::string& key, engine::RectTransform* target, HandAnimationType animation,
                  engine::Vector2 handOffset, engine::Vector2 textOffset);
    void ShowStep(const std::string& key, engine::RectTransform* target);
    void Hide();
    // The centre of the target's rectangle in world space; the zero vector for none.
    static engine::Vector3 GetTargetWorldCenter(engine::RectTransform* target);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::RectTransform> myRectTransform;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Tween _pointerTween, _fadeTween, _targetTween, _spotlightTween, _spotlightFadeTween;
    engine::Ref<engine::RectTransform> _currentTarget;
    engine::Vector3 _originalTargetScale{1.f};
    engine::Vector2 _initialTextAnchoredPosition{0.f};
    bool _isInitialized = false;
    bool _setUp = false;

    void SetUp();
    void PreparePointers();
    void PlaceSpotlight(engine::RectTransform& target);
    void HighlightTarget(engine::RectTransform* target, TutorialPointerType pointer);
    void ResetHighlight();
    void AnimateHand(engine::RectTransform& target, HandAnimationType animation, engine::Vector2 offset);
    void PlaceArrow(engine::RectTransform& target, engine::Vector2 offset);
    void HidePointers();
    void StopAnimations();
};
