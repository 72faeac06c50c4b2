/*
 * Stores a generated villager's identity and names its object after it.
 */
#include "game/world/TerrainGeneration/NPCController.h"

#include "engine/content/Register.h"
#include "engine/core/Object.h"

ENGINE_REGISTER(NPCController) {
    t.Field("npcName", &NPCController::npcName)
        .Field("role", &NPCController::role)
        .Field("personalityTrait", &NPCController::personalityTrait);
}

void NPCController::Initialize(const std::string& name, const std::string& r, const std::string& personality) {
    npcName = name;
    role = r;
    personalityTrait = personality;
    // Reads the members set just above, so it must come last: role "Smith" and name "Ada" give
    // "NPC_Smith_Ada".
    gameObject()->name = "NPC_" + role + "_" + npcName;
}
