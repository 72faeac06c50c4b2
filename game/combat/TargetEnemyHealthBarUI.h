#pragma once
// The HUD bar of the enemy the player is fighting: it slides into view while there is one, shows
// its health, name and a colour from red to green, dresses bosses larger and in gold, and slides
// back out when the fight ends.
#include "engine/core/Component.h"
#include "engine/render/Gradient.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class HasarVer;
class Spawner;
class BuyuluKuleSpawner;

class TargetEnemyHealthBarUI : public engine::Component {
    ENGINE_COMPONENT(TargetEnemyHealthBarUI)
public:
    engine::Ref<engine::Slider> healthSlider;
    engine::Ref<engine::Text> healthText;
    engine::Ref<engine::Text> enemyNameText;
    engine::Ref<engine::Image> fillImage;
    engine::Gradient healthColorGradient;
    float visibleYPosition = 147.f;
    float hiddenYPosition = 500.f;
    float animationSpeed = 10.f;

    void SetTarget(HasarVer* hasarVer);
    void ClearTarget();
    HasarVer* GetCurrentTarget() const;
    bool IsVisible() const;
    // Whether the target gets the boss styling.
    static bool IsBossTarget(const HasarVer& target);

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<HasarVer> currentTarget;
    bool isVisible = false;
    engine::Ref<BuyuluKuleSpawner> cachedBuyuluKuleSpawner;
    engine::Ref<Spawner> cachedSpawner;
    engine::Ref<engine::Object> lastParentTransform;
    bool hasParentRecord_ = false;
    // What the health text shows now, so an unchanged target writes no text each frame.
    int shownCurrent_ = -1, shownMax_ = -1;
    engine::Ref<HasarVer> tutorialLoggedFor_;  // the target the tutorial lines were last logged for

    void RefreshHealth();
    void RefreshName();
};
