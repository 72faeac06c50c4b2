#include "game/combat/EnemySkillController.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(EnemySkillController) { t.Field("isCastingSkill", &EnemySkillController::isCastingSkill); }

// No slot has a usable skill definition yet, so no cast can start.
bool EnemySkillController::TryUseSkill(engine::Object*) { return false; }
