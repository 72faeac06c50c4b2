/*
 * Exposes the model's sensors and footstep method to the engine, and hands each footstep to the
 * riding controller together with the model's definition.
 */
#include "game/world/MountSystem/MountInstance.h"

#include "engine/content/Register.h"
#include "game/world/MountSystem/MountController.h"

ENGINE_REGISTER(MountInstance) {
    t.Field("frontSensor", &MountInstance::frontSensor)
        .Field("backSensor", &MountInstance::backSensor)
        .Method("PlayFootstep", &MountInstance::PlayFootstep);
}

void MountInstance::Start() { cachedController = GetComponentInParent<MountController>(); }

void MountInstance::PlayFootstep() {
    MountController* controller = cachedController.Get();
    // Covers a step that comes before Start has filled the handle.
    if (!controller) controller = GetComponentInParent<MountController>();
    if (controller) controller->PlayMountFootstep(mountData.get());
}
