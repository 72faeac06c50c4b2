#pragma once
// A short trail of fading, glowing dots behind a flying loot icon. It emits from StartEmitting
// until StopEmitting or until it is switched off, at most one dot a frame; dots already made finish
// their fade. Emission and the fade follow game time, so the trail waits while the game is paused.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

class UILootTrail : public engine::Component {
    ENGINE_COMPONENT(UILootTrail)
public:
    float emissionRate = 0.02f;
    float particleLifetime = 0.5f;
    engine::Vector2 particleSize{20.f, 20.f};
    engine::Color startColor{1.f, 0.9f, 0.4f, 1.f};
    engine::Color endColor{1.f, 0.9f, 0.4f, 0.f};  // only its alpha is used
    float _timer = 0.f;
    bool _isEmitting = false;
    engine::Ref<engine::Object> _particleContainer;
    engine::Texture2DPtr _particleSprite;

    // The soft circle of every dot: white, alpha falling off as the square of the distance share.
    static engine::Texture2DPtr CreateSoftCircle();
    void StartEmitting(engine::Image* icon = nullptr);
    void StopEmitting();
    bool isEmitting() const { return _isEmitting; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void EmitParticle();
};
