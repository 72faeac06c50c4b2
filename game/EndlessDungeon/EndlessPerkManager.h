#pragma once
// The perks chosen during a run (on the perk cards), cleared when the run ends. Kept across scene
// loads once a scene made it; nothing reads the bonuses.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "game/EndlessDungeon/EndlessPerkSO.h"

// Up to `count` distinct entries of a pool, each a uniformly random index of what is left.
template <class T>
std::vector<T> DrawDistinct(const std::vector<T>& pool, int count) {
    std::vector<T> left = pool, drawn;
    while (static_cast<int>(drawn.size()) < count && !left.empty()) {
        const int i = engine::Random::Range(0, static_cast<int>(left.size()));
        drawn.push_back(left[static_cast<size_t>(i)]);
        left.erase(left.begin() + i);
    }
    return drawn;
}

class EndlessPerkManager : public engine::Component {
    ENGINE_COMPONENT(EndlessPerkManager)
public:
    static inline engine::Ref<EndlessPerkManager> Instance;

    std::vector<EndlessPerkPtr> perkPool;
    std::vector<EndlessPerkPtr> activePerks;

    std::vector<EndlessPerkPtr> GetRandomPerks(int count) const;
    void ApplyPerk(const EndlessPerkPtr& perk);
    float GetTotalBonus(EndlessPerkType type) const;
    std::vector<EndlessPerkPtr> GetActivePerks() const { return activePerks; }
    void ResetPerks();
    void HandleRunStateChanged(bool isRunning);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
