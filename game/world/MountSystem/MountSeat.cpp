/*
 * Registers the saddle's two offsets under their field names.
 */
#include "game/world/MountSystem/MountSeat.h"

#include "engine/content/Register.h"

using MountSystem::MountSeat;

ENGINE_REGISTER(MountSeat) {
    t.Field("positionOffset", &MountSeat::positionOffset).Field("rotationOffset", &MountSeat::rotationOffset);
}
