#include "game/QuestSystem/NPC/GorevVerenManager.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(GorevVerenManager) {}
