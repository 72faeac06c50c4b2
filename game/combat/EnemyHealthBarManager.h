#pragma once
// The manager of the pooled health bars of a gameplay scene: it keeps the bars on one canvas,
// tracks the enemies and companions that may need one, and twice a second hands bars to those
// within range of the player and takes them back from those that left, died or vanished.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

class HasarVer;
class Yoldas;
class EnemyHealthBarUI;

class EnemyHealthBarManager : public engine::Component {
    ENGINE_COMPONENT(EnemyHealthBarManager)
public:
    static inline engine::Ref<EnemyHealthBarManager> Instance;

    engine::Ref<engine::Canvas> mainCanvas;
    engine::Ref<engine::CanvasScaler> canvasScaler;
    engine::Ref<engine::Object> healthBarContainer;
    engine::Template healthBarPrefab;
    int initialPoolSize = 30;
    int maxPoolSize = 150;
    float enemyCheckInterval = 0.5f;
    float healthBarVisibilityDistance = 30.f;
    float healthBarVisibilityDistanceSquared = 900.f;

    void TrackEnemy(HasarVer* hasarVer);
    void UntrackEnemy(HasarVer* hasarVer);
    void RegisterEnemy(HasarVer* hasarVer);
    void UnregisterEnemy(HasarVer* hasarVer, bool notifyEnemy);
    void TrackYoldas(Yoldas* yoldas);
    void UntrackYoldas(Yoldas* yoldas);
    void RegisterYoldas(Yoldas* yoldas);
    void UnregisterYoldas(Yoldas* yoldas);
    EnemyHealthBarUI* GetHealthBarFromPool();
    void ClearAllHealthBars();
    int GetActiveHealthBarCount() const;
    int GetAvailableHealthBarCount() const;
    int GetTotalPoolSize() const { return static_cast<int>(allHealthBars.size()); }
    void DebugPoolStatus();
    // The bar an enemy or companion holds now, or null.
    EnemyHealthBarUI* BarOf(const HasarVer* hasarVer) const;
    EnemyHealthBarUI* BarOf(const Yoldas* yoldas) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    template <class T>
    struct Pair {
        engine::Ref<T> who;
        engine::Ref<EnemyHealthBarUI> bar;
    };
    std::vector<engine::Ref<EnemyHealthBarUI>> allHealthBars;
    // Keyed by the handle identity, which stays the same after the target is destroyed.
    std::unordered_map<uint64_t, Pair<HasarVer>> enemyToHealthBar;
    std::unordered_map<uint64_t, Pair<Yoldas>> yoldasToHealthBar;
    std::vector<engine::Ref<HasarVer>> allEnemies;
    std::vector<engine::Ref<Yoldas>> allCompanions;
    float enemyCheckTimer = 0.f;
    engine::Ref<engine::Object> playerTransform;
    int _originalSiblingIndex = -1;

    void ValidateCanvasAndContainer();
    void CreateCanvas();
    void CreateContainer();
    EnemyHealthBarUI* CreateNewHealthBar();
    void CheckEnemiesInRange();
    void UnregisterByKey(uint64_t key, bool notifyEnemy);
};
