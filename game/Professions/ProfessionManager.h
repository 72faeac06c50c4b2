#pragma once
// Lives on the gameplay hub's object (the hub adds it when missing) and is reached through
// `GameManager::professionManager`/`craftingManager`. Its professions, levels and recipes belong
// to the professions subsystem.
#include "engine/core/Component.h"

class ProfessionManager : public engine::Component {
    ENGINE_COMPONENT(ProfessionManager)
};
