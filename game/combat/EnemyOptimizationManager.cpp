/*
 * Keeps a list of registered enemies and compares each one's squared distance to the player with a
 * limit, calling Sleep or WakeUp only when the state has to change. The player comes from
 * GameManager and is cached once found; until then no enemy is judged and the timer does not
 * advance. Registration and the timed pass share one decision, so a new enemy need not wait for
 * the next pass.
 */
#include "game/combat/EnemyOptimizationManager.h"

#include <algorithm>

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/combat/EnemyOptimization.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(EnemyOptimizationManager) {
    t.Field("checkInterval", &EnemyOptimizationManager::checkInterval)
        .Field("cullingDistanceSqr", &EnemyOptimizationManager::cullingDistanceSqr);
}

// The result is read back from Instance, so it depends on Awake having claimed it.
EnemyOptimizationManager* EnemyOptimizationManager::Ensure() {
    if (EnemyOptimizationManager* m = Instance.Get()) return m;
    engine::Object* o = engine::Object::Create("EnemyOptimizationManager");
    o->AddComponent<EnemyOptimizationManager>();
    return Instance.Get();
}

void EnemyOptimizationManager::Awake() { engine::ClaimInstance(Instance, this); }

void EnemyOptimizationManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void EnemyOptimizationManager::Start() { FindPlayer(); }

bool EnemyOptimizationManager::FindPlayer() {
    if (player_) return true;
    if (GameManager* hub = GameManager::Instance.Get()) player_ = hub->oyuncu;
    return static_cast<bool>(player_);
}

// Needs a valid player_, so callers run FindPlayer first. With a limit of 10000, an enemy at
// exactly 100 m stays awake and one at 120 m (14400) sleeps.
void EnemyOptimizationManager::Decide(EnemyOptimization& enemy) const {
    engine::Vector3 d = enemy.transform().position() - player_->transform().position();
    bool far = engine::Vec3::SqrMagnitude(d) > cullingDistanceSqr;
    if (far && !enemy.isSleeping)
        enemy.Sleep();
    else if (!far && enemy.isSleeping)
        enemy.WakeUp();
}

void EnemyOptimizationManager::RegisterEnemy(EnemyOptimization* enemy) {
    if (!enemy) return;
    if (std::find(registeredEnemies.begin(), registeredEnemies.end(), engine::Ref<EnemyOptimization>(enemy)) ==
        registeredEnemies.end())
        registeredEnemies.emplace_back(enemy);
    if (FindPlayer()) Decide(*enemy);
}

// Also drops entries whose enemy no longer exists.
void EnemyOptimizationManager::UnregisterEnemy(EnemyOptimization* enemy) {
    std::erase_if(registeredEnemies,
                  [enemy](const engine::Ref<EnemyOptimization>& r) { return !r || r.Get() == enemy; });
}

void EnemyOptimizationManager::CheckAll() {
    if (!FindPlayer()) return;
    for (size_t i = registeredEnemies.size(); i-- > 0;) {
        EnemyOptimization* e = registeredEnemies[i].Get();
        if (!e || !e->gameObject()->activeInHierarchy()) continue;
        Decide(*e);
    }
}

void EnemyOptimizationManager::Update() {
    if (!FindPlayer()) return;
    timer_ += engine::Time::deltaTime;
    if (timer_ < checkInterval) return;
    // Overshoot is discarded, so one long frame causes one pass.
    timer_ = 0.f;
    CheckAll();
}
