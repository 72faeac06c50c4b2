#pragma once
// A quest item of the newer quests lying in the world: the player walks into its trigger, presses
// the interact button and stands still for 4 s; the item then reports `ItemID` through
// QuestEvents.OnItemGathered and is gone. Combat, a step or leaving the trigger breaks the gathering
// off, and the button is offered again while the player stays.
//
// The enabled items are listed in `AllItems`, read by the guidance to point at the nearest one.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

class YeniToplanabilirItem : public engine::Component {
    ENGINE_COMPONENT(YeniToplanabilirItem)
public:
    std::string ItemID;
    bool isCollected = false;
    bool isGathering = false;
    engine::RoutineHandle gatheringCoroutine;
    engine::Ref<engine::Object> currentPlayer;

    static inline std::vector<engine::Ref<YeniToplanabilirItem>> AllItems;

    bool IsCollected() const { return isCollected; }
    void StartGathering(engine::Object* player);
    void InterruptGathering();
    void CompleteGathering();

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void OfferButton();
};
