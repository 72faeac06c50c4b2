/*
 * Start makes the object's collider a trigger, and OnTriggerEnter filters what enters, reports the
 * target and destroys the object.
 */
#include "game/QuestSystem/LocationTrigger.h"

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/QuestSystem/Quest/QuestEvents.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(LocationTrigger) {
    t.Field("RequiredQuestID", &LocationTrigger::RequiredQuestID).Field("TargetID", &LocationTrigger::TargetID);
}

void LocationTrigger::Start() {
    if (engine::Collider* c = GetComponent<engine::Collider>()) c->isTrigger = true;
}

void LocationTrigger::OnTriggerEnter(engine::Collider& other) {
    NewQuestManager* manager = NewQuestManager::Instance.Get();
    // Without a quest manager isTriggered stays false, so a later entry can still count.
    if (isTriggered || !manager) return;
    GameManager* hub = GameManager::Instance.Get();
    if (hub && hub->oyuncu) {
        if (other.gameObject() != hub->oyuncu.Get()) return;
    } else if (other.gameObject()->tag != "Player") {
        return;
    }
    if (!RequiredQuestID.empty() && !manager->IsQuestActive(RequiredQuestID)) return;
    // Set before the event goes out, so a second entry during its handlers, or before the object
    // is gone, is ignored.
    isTriggered = true;
    QuestEvents::OnLocationReached(TargetID);
    engine::Log::Info("LocationTrigger tetiklendi! Hedef: " + TargetID);
    engine::Destroy(gameObject());
}
