#include "game/spells/SkillHasarVer.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(SkillHasarVer) { t.Field("buzIcindeHapsolduMu", &SkillHasarVer::buzIcindeHapsolduMu); }
