#pragma once
// The professions menu page: binds the rows placed under `contentContainer` (one per profession
// type; a second row of a type stays unbound) to the registry, refreshes them all when the page is
// shown and follows every grant and level-up while it is shown.
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/Professions/ProfessionManager.h"

class ProfessionUIEntry;

class ProfessionsPanelController : public engine::Component {
    ENGINE_COMPONENT(ProfessionsPanelController)
public:
    engine::Ref<engine::Object> contentContainer;

    void Initialize();
    void RefreshAll();
    void HandleExperienceGained(ProfessionType type, int amount);
    void HandleLevelUp(ProfessionType type, int newLevel);
    void ClosePanel();
    const std::map<ProfessionType, engine::Ref<ProfessionUIEntry>>& entryMap() const { return entryMap_; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void Refresh(ProfessionType type);

    std::map<ProfessionType, engine::Ref<ProfessionUIEntry>> entryMap_;
    engine::Ref<ProfessionManager> professionManager_;
};
