#pragma once
// A screen indicator floating over an NPC: its type icon and name at the NPC's head (or at a point
// it names), faded out between `fadeStartDistance` and `maxDistance` from the camera, smaller with
// distance, bobbing gently, and lifted by the quest pulse while the NPC has a quest to give or take.
// Fully transparent behind the camera, more than 50 px off screen, or beyond `maxDistance`.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class Camera;
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class NPCIndicatorUI : public engine::Component {
    ENGINE_COMPONENT(NPCIndicatorUI)
public:
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> nameText;
    bool applyBobbingAnimation = true;
    float bobbingSpeed = 2.f;
    float bobbingHeight = 5.f;
    float verticalWorldOffset = 2.5f;
    float fadeStartDistance = 25.f;
    float maxDistance = 40.f;
    bool hideWhenVeryClose = false;
    bool scaleByDistance = true;
    float minScale = 0.5f;
    float maxScale = 1.f;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Canvas> parentCanvas;
    engine::Ref<engine::Object> targetNPC, specificTarget;
    bool isActive = false;
    engine::Vector2 originalLocalPos{0.f};
    float animationTime = 0.f;
    float questPulseOffset = 0.f;
    engine::Ref<engine::Object> mainCameraTransform;
    float sqrMaxDistance = 1600.f, sqrFadeStartDistance = 625.f, sqrHideCloseDistance = 4.f;
    engine::Tween pulseTween;

    static constexpr float kOffScreenMargin = 50.f;
    static constexpr float kQuestPulseHeight = 8.f;
    static constexpr float kQuestPulseSeconds = 0.8f;

    // Alpha and scale at distance d from the camera.
    float AlphaAt(float d) const;
    float ScaleAt(float d) const;

    void Initialize(engine::Object* target, engine::Object* specific);
    void Release();
    void SetQuestPulse(bool state);

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Place();
    float _alpha = 0.f;
};
