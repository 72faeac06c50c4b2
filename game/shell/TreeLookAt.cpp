/*
 * Recomputes the rotation every frame from the two positions, height difference included, so the
 * object also tilts.
 */
#include "game/shell/TreeLookAt.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(TreeLookAt) { t.Field("hedef", &TreeLookAt::hedef); }

void TreeLookAt::Update() {
    const engine::Object* target = hedef.Get();
    if (!target) return;
    const engine::Vector3 d = target->transform().position() - transform().position();
    // When both stand at the same point there is no direction to face, and the last rotation
    // stays.
    if (engine::Vec3::SqrMagnitude(d) > 0.f) transform().SetRotation(engine::Quat::LookRotation(d, engine::Vec3::up));
}
