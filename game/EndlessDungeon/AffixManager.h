#pragma once
// Chooses the floor's modifiers from the pool by floor number: none below floor 3, one up to
// floor 6, two above. Kept across scene loads once a scene made it; nothing reads the affixes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/EndlessDungeon/DungeonAffixSO.h"

class AffixManager : public engine::Component {
    ENGINE_COMPONENT(AffixManager)
public:
    static inline engine::Ref<AffixManager> Instance;
    static inline engine::Event<const std::vector<DungeonAffixPtr>&> OnAffixesUpdated;

    std::vector<DungeonAffixPtr> affixPool;
    std::vector<DungeonAffixPtr> activeAffixes;

    void SelectAffixesForFloor(int floor);
    bool HasAffix(AffixType type) const;
    float GetAffixValue(AffixType type, float defaultValue) const;
    std::vector<DungeonAffixPtr> GetActiveAffixes() const { return activeAffixes; }

    void Awake() override;
    void OnDestroy() override;
};
