/*
 * Switches the renderers and colliders of an object and its children on while one quest is active
 * and off otherwise, checking at start and when that quest is accepted or completed.
 */
#include "game/QuestSystem/GorevAktifseObjeyiAc.h"

#include "engine/content/Register.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/QuestSystem/Quest/QuestEvents.h"

ENGINE_REGISTER(GorevAktifseObjeyiAc) { t.Field("GerekliGorevID", &GorevAktifseObjeyiAc::GerekliGorevID); }

void GorevAktifseObjeyiAc::OnEnable() {
    _accepted = QuestEvents::OnQuestAccepted.Add([this](const QuestDefinition& q) { OnQuestStatusChanged(q); });
    _completed = QuestEvents::OnQuestCompleted.Add([this](const QuestDefinition& q) { OnQuestStatusChanged(q); });
}

void GorevAktifseObjeyiAc::OnDisable() {
    // The handlers capture this object, so they must be removed before it goes away.
    QuestEvents::OnQuestAccepted.Remove(_accepted);
    QuestEvents::OnQuestCompleted.Remove(_completed);
}

void GorevAktifseObjeyiAc::Start() { KontrolEtVeAyarla(); }

void GorevAktifseObjeyiAc::OnQuestStatusChanged(const QuestDefinition& quest) {
    if (quest.QuestID == GerekliGorevID) KontrolEtVeAyarla();
}

void GorevAktifseObjeyiAc::KontrolEtVeAyarla() {
    NewQuestManager* manager = NewQuestManager::Instance.Get();
    // Without a manager the parts keep their current state.
    if (!manager) return;
    const bool open = manager->IsQuestActive(GerekliGorevID);
    // Only the parts are switched; this component stays enabled and keeps hearing quest events.
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true)) r->SetEnabled(open);
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(open);
}
