/*
 * Registers the bone name list as a content field, without further logic.
 */
#include "game/Inventory/BoneNameCollector.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(BoneNameCollector) { t.Field("boneNames", &BoneNameCollector::boneNames); }
