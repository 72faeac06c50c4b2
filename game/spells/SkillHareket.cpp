/*
 * Movement is split between two callbacks that exclude each other: Update shifts the transform
 * when there is no rigid body or a kinematic one, and FixedUpdate moves a body that is not
 * kinematic, so one object is not moved twice.
 */
#include "game/spells/SkillHareket.h"

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/Ok.h"

ENGINE_REGISTER(SkillHareket) {
    t.Field("hareketHizi", &SkillHareket::hareketHizi).Field("maxLifetime", &SkillHareket::maxLifetime);
}

void SkillHareket::Awake() {
    cachedTransform_ = &transform();
    rb_ = GetComponent<engine::Rigidbody>();
    ok_ = GetComponent<::Ok>();
}

void SkillHareket::OnEnable() { timer_ = 0.f; }

bool SkillHareket::Stuck() const {
    const ::Ok* ok = ok_.Get();
    return ok && ok->okHasarVerdiMi && !ok->isPiercing;
}

void SkillHareket::Update() {
    // The clock runs before the stuck test, so a projectile resting in its target still ends at
    // maxLifetime. The object is only deactivated, which lets it be enabled again.
    timer_ += engine::Time::deltaTime;
    if (timer_ >= maxLifetime) {
        gameObject()->SetActive(false);
        return;
    }
    if (Stuck()) return;
    const engine::Rigidbody* body = rb_.Get();
    if (!body || body->isKinematic)
        cachedTransform_->SetPosition(cachedTransform_->position() +
                                      cachedTransform_->forward() * hareketHizi * engine::Time::deltaTime);
}

void SkillHareket::FixedUpdate() {
    if (Stuck()) return;
    engine::Rigidbody* body = rb_.Get();
    if (!body || body->isKinematic) return;
    body->MovePosition(cachedTransform_->position() +
                       cachedTransform_->forward() * hareketHizi * engine::Time::fixedDeltaTime);
}
