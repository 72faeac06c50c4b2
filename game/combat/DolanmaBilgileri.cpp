/*
 * Registers the patrol points; the component has no behaviour of its own.
 */
#include "game/combat/DolanmaBilgileri.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(DolanmaBilgileri) { t.Field("dolanmaNoktalari", &DolanmaBilgileri::dolanmaNoktalari); }
