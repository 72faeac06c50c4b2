#pragma once
// One pooled health bar: every frame after movement it sits over its enemy or companion on the
// screen, fades with the camera's distance and shows the target's health, name and colour.
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/Gradient.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class HasarVer;
class Yoldas;

// Red at 0, yellow at 0.5, green at 1, opaque: the colour of a bar over the health fraction.
engine::Gradient DefaultHealthGradient();
// False for a gradient without colour keys or still at its untouched white default.
bool GradientHasColorKeys(const engine::Gradient& g);

class EnemyHealthBarUI : public engine::Component {
    ENGINE_COMPONENT(EnemyHealthBarUI)
public:
    // What a shown bar reads every frame comes first, together, so that frame touches as few cache
    // lines of it as it can; the texts, sprites and gradient behind are read where they are needed.
    float yOffset = 50.f;
    float fadeStartDistance = 30.f;
    float maxDistance = 50.f;
    bool debugMode = false;
    bool useViewportMethod = true;

private:
    bool isActive = false;
    // What the texts show now, so an unchanged bar writes no text.
    int shownCurrent_ = -1, shownMax_ = -1;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Canvas> parentCanvas;
    // The canvas's own rectangle, looked up once per canvas (a bar's canvas keeps it).
    engine::Ref<engine::RectTransform> canvasRect_;
    engine::Ref<engine::Canvas> canvasRectOwner_;
    std::string shownNameKey_;

public:
    engine::Ref<engine::Object> targetEnemy;
    engine::Ref<HasarVer> targetHasarVer;
    engine::Ref<Yoldas> targetYoldas;
    engine::Ref<engine::Slider> healthSlider;
    engine::Ref<engine::Text> healthText;
    engine::Ref<engine::Text> enemyNameText;
    engine::Ref<engine::Image> fillImage;
    std::string enemyFillSprite;
    engine::Gradient healthColorGradient;
    std::string companionFillSprite;

    void Initialize(engine::Object* targetTransform, HasarVer* hasarVer, Yoldas* yoldas);
    void Release();
    bool IsActive() const { return isActive; }
    void ForceUpdate();
    void UpdatePosition();
    void UpdateHealthBar();

    // The group alpha the bar shows now (for tests and the debug view).
    float CurrentAlpha() const { return canvasGroup ? canvasGroup->alpha : 0.f; }

    void Awake() override;
    void LateUpdate() override;

private:
    engine::RectTransform* CanvasRect(engine::Canvas& canvas);

    void CacheParts();
};
