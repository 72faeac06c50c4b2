/*
 * Brings out a room's enemies and ties each one to the state id of its spawn point. StartRoutine
 * waits for the data and checks the quest gate before it sets isReady; the trigger and the quest
 * handler do nothing until then. All of them end in Spawn, which skips occupied and
 * remembered-dead points and passes the rest to Make, and Make finishes each enemy with
 * ApplyOverrides. activeEnemies is indexed by spawn point, so a slot, its template and its state
 * id share one number.
 */
#include "game/Dungeon/DungeonSpawner.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/Dungeon/DungeonGenerator.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/QuestSystem/Quest/QuestEvents.h"
#include "game/combat/EnemyOptimization.h"
#include "game/combat/HasarVer.h"
#include "game/combat/OyuncuHasarAl.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/VeritabaniOnyukleyici.h"

ENGINE_REGISTER(DungeonSpawner) {
    t.Field("_uniqueId", &DungeonSpawner::_uniqueId)
        .Field("prefabToSpawn", &DungeonSpawner::prefabToSpawn)
        .Field("spawnOnStart", &DungeonSpawner::spawnOnStart)
        .Field("spawnOnTrigger", &DungeonSpawner::spawnOnTrigger)
        .Field("spawnOnlyOnce", &DungeonSpawner::spawnOnlyOnce)
        .Field("droppableItems", &DungeonSpawner::droppableItems)
        .Field("isMiniBoss", &DungeonSpawner::isMiniBoss)
        .Field("mobTipi", &DungeonSpawner::mobTipi)
        .Field("requiredDefeatQuestID", &DungeonSpawner::requiredDefeatQuestID)
        .Field("overrideHealth", &DungeonSpawner::overrideHealth)
        .Field("overrideDamage", &DungeonSpawner::overrideDamage)
        .Field("overrideScaleMultiplier", &DungeonSpawner::overrideScaleMultiplier)
        .Field("spawnPoints", &DungeonSpawner::spawnPoints)
        .Field("prefabsToSpawnPerPoint", &DungeonSpawner::prefabsToSpawnPerPoint)
        .Method("Spawn", &DungeonSpawner::Spawn);
}

namespace {
bool InDungeon() {
    DungeonStateManager* d = DungeonStateManager::Instance.Get();
    return d && d->IsInDungeon;
}
// Null unless a run is active, so the callers need a single test before they use the multipliers.
EndlessDungeonManager* RunningEndless() {
    EndlessDungeonManager* e = EndlessDungeonManager::Instance.Get();
    return e && e->isEndlessRunActive ? e : nullptr;
}
}  // namespace

std::string DungeonSpawner::GetRuntimeId() const {
    return HasarVer::FormatRuntimeId(_uniqueId, transform().position());
}

std::string DungeonSpawner::PointStateId(int index) const { return GetRuntimeId() + "_" + std::to_string(index); }

int DungeonSpawner::CountSpawnableEnemies() const {
    // Outside a dungeon this stays null and no point counts as dead. With three set points and one
    // stored death inside a dungeon, the result is 2.
    DungeonStateManager* states = InDungeon() ? DungeonStateManager::Instance.Get() : nullptr;
    auto dead = [&](int i) { return states && states->IsObjectStateSaved(PointStateId(i)); };
    if (spawnPoints.empty()) return dead(0) ? 0 : 1;
    int count = 0;
    for (size_t i = 0; i < spawnPoints.size(); ++i)
        if (spawnPoints[i] && !dead(static_cast<int>(i))) ++count;
    return count;
}

void DungeonSpawner::OnEnable() {
    // Dropping empty references and then looking for this spawner keeps it listed once, however
    // often it is enabled.
    std::erase_if(AllSpawners, [](const engine::Ref<DungeonSpawner>& r) { return !r; });
    if (std::none_of(AllSpawners.begin(), AllSpawners.end(), [this](const auto& r) { return r.Get() == this; }))
        AllSpawners.emplace_back(this);
    QuestEvents::OnQuestAccepted.Add(this, &DungeonSpawner::HandleQuestAccepted);
}

void DungeonSpawner::OnDisable() {
    std::erase_if(AllSpawners, [this](const engine::Ref<DungeonSpawner>& r) { return !r || r.Get() == this; });
    QuestEvents::OnQuestAccepted.Remove(this);
}

void DungeonSpawner::Start() { StartCoroutine(StartRoutine()); }

engine::Routine DungeonSpawner::StartRoutine() {
    // Waits only if a loader exists; without one the flag might never turn true and the spawner
    // would hang here.
    if (!VeritabaniOnyukleyici::isDatabaseReady && engine::Runtime::Get().FindObjectOfType<VeritabaniOnyukleyici>(true))
        co_await engine::WaitUntil([] { return VeritabaniOnyukleyici::isDatabaseReady; });
    // An id of 0 or less, such as the default -1, means no gate. The whole object goes, not just
    // this component, so accepting the quest later does not bring the spawner back.
    if (requiredDefeatQuestID > 0 && !IsQuestActive(requiredDefeatQuestID)) {
        engine::Destroy(gameObject());
        co_return;
    }
    // From here on the trigger and HandleQuestAccepted may call Spawn. The slots are sized first,
    // one for each point, or a single one when there are no points.
    isReady = true;
    activeEnemies.assign(static_cast<size_t>(PointCount()), engine::Ref<engine::Object>());
    if (spawnOnStart) Spawn();
}

bool DungeonSpawner::IsQuestActive(int questID) const {
    for (const DTOGorev& row : EntityGorev::OkuInProgressDefeatGorevler())
        if (row.GorevID == questID) return true;
    return false;
}

engine::Object* DungeonSpawner::Make(const engine::Template& t, engine::Transform& at, int index) {
    engine::Object* enemy = engine::Instantiate(t, at.position(), at.rotation(), &transform());
    if (!enemy) return nullptr;
    // Spawn can also be called from outside before StartRoutine has sized the list, so the slot is
    // made on demand.
    if (activeEnemies.size() <= static_cast<size_t>(index)) activeEnemies.resize(static_cast<size_t>(index) + 1);
    activeEnemies[static_cast<size_t>(index)] = enemy;
    ApplyOverrides(enemy, index);
    return enemy;
}

void DungeonSpawner::Spawn() {
    // With spawnOnlyOnce off, a repeated call goes on but fills only slots whose enemy is gone.
    if (hasSpawned && spawnOnlyOnce) return;
    if (!prefabToSpawn.valid() && prefabsToSpawnPerPoint.empty()) {
        engine::Log::Warning("[DungeonSpawner] '" + gameObject()->name +
                             "' objesinde 'prefabToSpawn' ve 'prefabsToSpawnPerPoint' boş bırakılmış!");
        // Marked as done although nothing was made, so OnTriggerEnter does not come back here and
        // log the warning at each entry.
        hasSpawned = true;
        return;
    }
    DungeonStateManager* states = InDungeon() ? DungeonStateManager::Instance.Get() : nullptr;
    // A point's own template wins if it is valid. With two templates in the list and three points,
    // index 2 falls back to prefabToSpawn.
    auto templateFor = [&](size_t i) -> const engine::Template& {
        if (i < prefabsToSpawnPerPoint.size() && prefabsToSpawnPerPoint[i].valid()) return prefabsToSpawnPerPoint[i];
        return prefabToSpawn;
    };

    if (!spawnPoints.empty()) {
        for (size_t i = 0; i < spawnPoints.size(); ++i) {
            engine::Object* point = spawnPoints[i].Get();
            // A slot is taken as long as its enemy exists, so a second call never puts two enemies
            // of this spawner on one point. Empty points are passed over but keep their index,
            // which leaves the ids of the others unchanged.
            if (!SlotFree(i) || !point) continue;
            if (states && states->IsObjectStateSaved(PointStateId(static_cast<int>(i)))) continue;
            const engine::Template& t = templateFor(i);
            if (!t.valid()) continue;
            Make(t, point->transform(), static_cast<int>(i));
        }
        hasSpawned = true;
        return;
    }

    // Without points the spawner's own transform serves as point 0. A taken slot or a missing
    // template returns without setting hasSpawned, so the trigger may try again; a stored death
    // does set it.
    if (!SlotFree(0)) return;
    const engine::Template& t = templateFor(0);
    if (!t.valid()) return;
    if (states && states->IsObjectStateSaved(PointStateId(0))) {
        hasSpawned = true;
        return;
    }
    Make(t, transform(), 0);
    hasSpawned = true;
}

void DungeonSpawner::ApplyOverrides(engine::Object* enemy, int index) {
    if (!enemy) return;
    if (auto* health = enemy->GetComponent<HasarVer>()) {
        // This must be the same id that Spawn and CountSpawnableEnemies look up, or a stored death
        // would not be matched to its point.
        health->uniqueId = PointStateId(index);
        // A fixed override beats the run's multiplier; the two are never combined. Maximum and
        // current health are set together, so the enemy starts full: a maximum of 100 with a
        // multiplier of 1.5 gives 150 for both.
        if (overrideHealth > 0.f) {
            health->Can = health->azamiCan = overrideHealth;
        } else if (EndlessDungeonManager* run = RunningEndless()) {
            health->Can = health->azamiCan = health->azamiCan * run->GetHealthMultiplier();
        }
        if (!enemy->GetComponent<EnemyOptimization>()) enemy->AddComponent<EnemyOptimization>();
        health->dungeonSpawner = this;
        if (isMiniBoss) health->isBoss = true;
    }
    float m = overrideScaleMultiplier;
    // Zero, negative and practically unchanged factors leave the scale alone. Otherwise the factor
    // multiplies the scale the enemy already has, so calling this twice on one enemy would apply
    // it twice.
    if (m > 0.f && std::fabs(m - 1.f) >= 0.000001f * std::max(m, 1.f))
        enemy->transform().SetLocalScale(enemy->transform().localScale() * m);
    if (auto* hit = enemy->GetComponent<OyuncuHasarAl>()) {
        if (overrideDamage > 0.f)
            hit->dusmanHasari = overrideDamage;
        else if (EndlessDungeonManager* run = RunningEndless())
            hit->dusmanHasari *= run->GetDamageMultiplier();
    }
}

void DungeonSpawner::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    if (isReady && spawnOnTrigger && !hasSpawned) Spawn();
}

void DungeonSpawner::HandleQuestAccepted(const QuestDefinition& questDef) {
    if (!isReady) return;
    if (!prefabToSpawn.valid() && prefabsToSpawnPerPoint.empty()) return;
    bool matches = false;
    for (const QuestObjective& o : questDef.Objectives) {
        if (o.Type != ObjectiveType::KillEnemy) continue;
        // Either the enemy type equals the target exactly, or the shared template's name contains
        // it: a target "Skeleton" matches a template named "SkeletonArcher". The names of
        // per-point templates are not looked at.
        if (o.TargetID == mobTipi ||
            (prefabToSpawn.valid() &&
             DungeonGenerator::TemplateName(prefabToSpawn).find(o.TargetID) != std::string::npos)) {
            matches = true;
            break;
        }
    }
    if (!matches) return;
    // Stored deaths are forgotten first, because Spawn would skip those points, and hasSpawned is
    // cleared to get past spawnOnlyOnce. Enemies still alive keep their slots and are not doubled.
    if (DungeonStateManager* states = InDungeon() ? DungeonStateManager::Instance.Get() : nullptr)
        for (int i = 0; i < PointCount(); ++i) states->RemoveObjectState(PointStateId(i));
    hasSpawned = false;
    Spawn();
}
