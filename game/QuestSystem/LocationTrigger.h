#pragma once
// A place the newer quests send the player to: the first time the player walks into its trigger
// (while quest `RequiredQuestID` is active, when one is named) it reports `TargetID` through
// QuestEvents.OnLocationReached and removes itself, so it fires once per scene load.
#include <string>

#include "engine/core/Component.h"

class LocationTrigger : public engine::Component {
    ENGINE_COMPONENT(LocationTrigger)
public:
    std::string RequiredQuestID;
    std::string TargetID;
    bool isTriggered = false;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
