#pragma once
// Flies a spell effect object straight ahead along its forward direction and switches it off at the
// end of its lifetime, counted from each time it is enabled. A projectile (`Ok`) that has struck
// without piercing stops where it hit; its lifetime still runs out. With a moving rigid body the
// flight goes through the physics step, otherwise through the transform every frame.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Rigidbody;
}
class Ok;

class SkillHareket : public engine::Component {
    ENGINE_COMPONENT(SkillHareket)
public:
    float hareketHizi = 5.f;  // metres per second
    float maxLifetime = 5.f;  // seconds

    float lifetime() const { return timer_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    bool Stuck() const;

    engine::Transform* cachedTransform_ = nullptr;
    engine::Ref<engine::Rigidbody> rb_;
    engine::Ref<::Ok> ok_;
    float timer_ = 0.f;
};
