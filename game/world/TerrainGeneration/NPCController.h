#pragma once
// Who a generated villager is: a first name, a role and a personality trait. The object is named
// "NPC_<role>_<name>", the identity its quests are given under.
#include <string>

#include "engine/core/Component.h"

class NPCController : public engine::Component {
    ENGINE_COMPONENT(NPCController)
public:
    std::string npcName;
    std::string role;
    std::string personalityTrait;

    void Initialize(const std::string& name, const std::string& role, const std::string& personality);
};
