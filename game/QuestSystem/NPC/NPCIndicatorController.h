#pragma once
// Gives its NPC a screen indicator as soon as the indicator manager and the HUD exist, and takes it
// away with the NPC. A quest giver pulses it while it shows "!" or "?".
#include <string>

#include "engine/content/Register.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

class NPCIndicatorUI;

enum class NPCType { None = 0, Merchant = 1, Blacksmith = 2, Alchemy = 3, QuestGiver = 4, Trainer = 5, Custom = 6 };
ENGINE_ENUM_NAMES(NPCType, "None", "Merchant", "Blacksmith", "Alchemy", "QuestGiver", "Trainer", "Custom");

class NPCIndicatorController : public engine::Component {
    ENGINE_COMPONENT(NPCIndicatorController)
public:
    NPCType npcType = NPCType::Merchant;
    std::string npcName = "NPC";  // a localization key
    bool showIcon = true;
    bool showName = true;
    engine::Ref<engine::Object> indicatorTarget;
    float customVerticalOffset = 2.5f;
    engine::Ref<NPCIndicatorUI> spawnedIndicator;

    void SetQuestPulse(bool state);

    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine WaitAndSpawn();
};
