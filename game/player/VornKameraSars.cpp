/*
 * Passes `Power` on once; it is dropped unless `CameraFX` is already filled.
 */
#include "game/player/VornKameraSars.h"

#include "engine/content/Register.h"
#include "game/player/KameraEfekti.h"

ENGINE_REGISTER(VornKameraSars) { t.Field("Power", &VornKameraSars::Power); }

void VornKameraSars::Start() { KameraEfekti::Sars(Power); }
