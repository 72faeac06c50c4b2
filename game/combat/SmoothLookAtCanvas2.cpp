/*
 * Stops physics from turning the body at Start, then in each LateUpdate turns this object towards
 * its target, gradually or at once.
 */
#include "game/combat/SmoothLookAtCanvas2.h"

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

ENGINE_REGISTER(SmoothLookAtCanvas2) {
    t.Field("target", &SmoothLookAtCanvas2::target)
        .Field("damping", &SmoothLookAtCanvas2::damping)
        .Field("smooth", &SmoothLookAtCanvas2::smooth)
        .Field("bakmaUzakligi", &SmoothLookAtCanvas2::bakmaUzakligi);
}

void SmoothLookAtCanvas2::Start() {
    // Adds the rotation lock to the constraints already set instead of replacing them.
    if (auto* body = GetComponent<engine::Rigidbody>()) body->constraints |= engine::RigidbodyConstraints::FreezeRotation;
}

void SmoothLookAtCanvas2::LateUpdate() {
    engine::Object* t = target.Get();
    if (!t) return;
    const engine::Vector3 to = t->transform().position() - transform().position();
    if (glm::length(to) >= bakmaUzakligi) return;
    if (smooth) {
        const engine::Quaternion look = engine::Quat::LookRotation(to, engine::Vec3::up);
        // Turns by a share of the remaining angle: at 60 frames a second and damping 6 that is 0.1
        // per frame.
        transform().SetRotation(
            engine::Quat::Slerp(transform().rotation(), look, engine::Time::deltaTime * damping));
    } else {
        transform().LookAt(t->transform().position());
    }
}
