/*
 * Keeps a page of profession rows in step with the profession manager. OnEnable refreshes the page
 * and then subscribes to the manager's two static events; OnDisable removes both subscriptions.
 * Rows are bound lazily: a refresh that finds no manager or no bound row runs Initialize first,
 * and updates then reach their row through entryMap_, keyed by profession type.
 */
#include "game/Professions/ProfessionsPanelController.h"

#include "engine/content/Register.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "game/Professions/ProfessionUIEntry.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(ProfessionsPanelController) {
    t.Field("contentContainer", &ProfessionsPanelController::contentContainer)
        .Method("RefreshAll", &ProfessionsPanelController::RefreshAll)
        .Method("ClosePanel", &ProfessionsPanelController::ClosePanel);
}

void ProfessionsPanelController::OnEnable() {
    RefreshAll();
    ProfessionManager::OnExperienceGained.Add(this, &ProfessionsPanelController::HandleExperienceGained);
    ProfessionManager::OnProfessionLevelUp.Add(this, &ProfessionsPanelController::HandleLevelUp);
}

// Adds to whatever OnEnable has bound already; types that have a row in the map are left as they
// are.
void ProfessionsPanelController::Start() { Initialize(); }

void ProfessionsPanelController::OnDisable() {
    ProfessionManager::OnExperienceGained.Remove(this);
    ProfessionManager::OnProfessionLevelUp.Remove(this);
}

// Can be called repeatedly: the manager is searched for only until it is found. Without a manager
// or a container the map stays untouched, so a later call can try again.
void ProfessionsPanelController::Initialize() {
    if (!professionManager_)
        professionManager_ =
            engine::Ref<ProfessionManager>(engine::Runtime::Get().FindObjectOfType<ProfessionManager>());
    ProfessionManager* manager = professionManager_.Get();
    engine::Object* container = contentContainer.Get();
    if (!manager || !container) return;
    for (ProfessionUIEntry* row : container->GetComponentsInChildren<ProfessionUIEntry>(false)) {
        if (entryMap_.count(row->targetProfession)) continue;
        // A type without a record in the manager gets no map entry, so its row is tried again by
        // the next Initialize.
        if (const ProfessionData* p = manager->GetProfession(row->targetProfession)) {
            row->Initialize(*p);
            entryMap_[row->targetProfession] = engine::Ref<ProfessionUIEntry>(row);
        }
    }
}

void ProfessionsPanelController::RefreshAll() {
    if (!professionManager_ || entryMap_.empty()) Initialize();
    ProfessionManager* manager = professionManager_.Get();
    if (!manager) return;
    // Records with no bound row, or whose row no longer exists, are passed over.
    for (const ProfessionData& p : manager->professions)
        if (auto it = entryMap_.find(p.professionType); it != entryMap_.end())
            if (ProfessionUIEntry* row = it->second.Get()) row->UpdateDisplay(p);
}

void ProfessionsPanelController::Refresh(ProfessionType type) {
    ProfessionManager* manager = professionManager_.Get();
    const ProfessionData* p = manager ? manager->GetProfession(type) : nullptr;
    if (!p) return;
    if (auto it = entryMap_.find(type); it != entryMap_.end())
        if (ProfessionUIEntry* row = it->second.Get()) row->UpdateDisplay(*p);
}

// The amount is ignored because Refresh reads the current record from the manager, so the row
// shows totals and never sums up increments.
void ProfessionsPanelController::HandleExperienceGained(ProfessionType type, int) { Refresh(type); }

void ProfessionsPanelController::HandleLevelUp(ProfessionType type, int) { Refresh(type); }

void ProfessionsPanelController::ClosePanel() {
    GameManager* hub = GameManager::Instance.Get();
    InterfaceRealm* hud = hub ? hub->interfaceRealm.Get() : nullptr;
    // The HUD's own closing (it also gives the touch controls back) when it offers one.
    const engine::TypeInfo* type = engine::TypeRegistry::Find("InterfaceRealm");
    // The method is found by name at run time. If InterfaceRealm stops registering it under this
    // name, the page falls back to the plain deactivation below without any error.
    if (hud && type && type->FindMethod("BtnCloseProfessionsPanel")) {
        engine::TypeRegistry::Call(*hud, "BtnCloseProfessionsPanel");
        return;
    }
    gameObject()->SetActive(false);
}
