#pragma once
// A red arrow floating, bouncing and spinning over the hero's current enemy. It follows the enemy
// while there is one; losing the target hides the arrow where it was last placed.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

class OyuncuMekanikleriUI;

class CurrentEnemyIndicator : public engine::Component {
    ENGINE_COMPONENT(CurrentEnemyIndicator)
public:
    engine::Ref<engine::Object> player;
    engine::Ref<engine::Object> arrowMesh;  // a child of the indicator
    float heightOffset = 3.f;
    engine::Vector3 positionOffset{0.f};
    float bounceAmount = 0.75f;
    float bounceDuration = 1.f;
    engine::Ease bounceEase = engine::Ease::InOutSine;
    bool rotateArrow = true;
    float rotationSpeed = 135.f;  // degrees per second
    engine::Color arrowColor{1.f, 0.f, 0.f, 1.f};
    engine::Vector3 arrowScale{1.f};
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;
    engine::Ref<engine::Object> currentEnemy;
    engine::Tween bounceTween, rotationTween;

    void SetVisible(bool visible);
    void SetColor(const engine::Color& color);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SwitchTo(engine::Object* enemy);
    void Place();
    void StopAnimations();
};
