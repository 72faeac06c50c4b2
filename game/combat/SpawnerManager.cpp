/*
 * Holds the registered spawners and, on a timer, sorts each active one by the player's distance
 * into spawn, hold or take away. The result is written as two flags on the spawner, olusturulsunMu
 * and yokEdilsinMi; nothing is created or removed here. Quest resets walk the same list, matching
 * spawners by quest number or enemy type. Awake claims the shared Instance and OnDestroy releases
 * it.
 */
#include "game/combat/SpawnerManager.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/combat/Saldir.h"
#include "game/combat/Spawner.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(SpawnerManager) {
    t.Field("globalDistanceCheckInterval", &SpawnerManager::globalDistanceCheckInterval)
        .Field("despawnMultiplier", &SpawnerManager::despawnMultiplier)
        .Field("hardDespawnMultiplier", &SpawnerManager::hardDespawnMultiplier)
        .Field("debugMode", &SpawnerManager::debugMode)
        .Method("DebugManagerStatus", &SpawnerManager::DebugManagerStatus)
        .Method("ResetSpawnersForQuest", &SpawnerManager::ResetSpawnersForQuest);
}

void SpawnerManager::Awake() { engine::ClaimInstance(Instance, this); }

void SpawnerManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void SpawnerManager::FindPlayer() {
    // While no player is held the lookup is repeated from Update, so a GameManager that arrives
    // after Start is still found.
    if (playerTransform) return;
    if (GameManager* hub = GameManager::Instance.Get()) playerTransform = hub->oyuncu;
}

void SpawnerManager::Start() { FindPlayer(); }

void SpawnerManager::Update() {
    FindPlayer();
    checkTimer += engine::Time::deltaTime;
    if (checkTimer >= globalDistanceCheckInterval) {
        // The overshoot is dropped and at most one pass runs per frame: with frames of 0.2 s and
        // an interval of 0.5 s, the pass comes at 0.6 s and counting restarts from 0.
        checkTimer = 0.f;
        CheckAllSpawners();
    }
}

// True if the player's current enemy is a direct child of this spawner, or if a listed enemy that
// is still active has its attack flag set.
bool SpawnerManager::KeepsFighting(Spawner& s) const {
    engine::Object* player = playerTransform.Get();
    auto* ctl = player ? player->GetComponent<OyuncuMekanikleriUI>() : nullptr;
    if (engine::Object* current = ctl ? ctl->suAnkiDusman.Get() : nullptr)
        if (current->transform().parent() == &s.transform()) return true;
    for (const auto& m : s.moblar) {
        engine::Object* mob = m.Get();
        // A switched-off enemy may still carry its attack flag, so it must not hold the spawner.
        if (!mob || !mob->activeInHierarchy()) continue;
        if (auto* fight = mob->GetComponent<Saldir>(); fight && fight->saldirsinMi) return true;
    }
    return false;
}

void SpawnerManager::CheckAllSpawners() {
    // Cleared before the player test, so without a player the count reads 0 while the spawners'
    // flags stay as they were.
    activeSpawnerCount = 0;
    engine::Object* player = playerTransform.Get();
    if (!player) return;
    engine::Vector3 p = player->transform().position();
    // Walking backwards lets a dead entry be erased in place: only entries already visited shift
    // down.
    for (int i = static_cast<int>(registeredSpawners.size()) - 1; i >= 0; --i) {
        Spawner* s = registeredSpawners[static_cast<size_t>(i)].Get();
        if (!s) {
            registeredSpawners.erase(registeredSpawners.begin() + i);
            continue;
        }
        // An inactive spawner stays registered, but its flags are left alone and it is not
        // counted.
        if (!s->gameObject()->activeInHierarchy()) continue;
        ++totalChecksPerformed;
        float r = s->spawnerOlusmaMesafesi;
        float d2 = engine::Vec3::SqrMagnitude(s->transform().position() - p);
        float r2 = r * r;
        // For r = 20, soft is 25 and hard is 60. At distance 22 only a spawner that has already
        // spawned is kept; at 40 fighting decides; at 61 it is cleared regardless.
        float soft = despawnMultiplier * r, hard = hardDespawnMultiplier * r;
        bool keep = false, takeAway = false;
        if (d2 < r2) {
            keep = true;
        } else if (d2 <= soft * soft) {
            keep = s->olusturulduMu;  // otherwise the flags stay as they are
        } else if (d2 <= hard * hard) {
            keep = KeepsFighting(*s);
            takeAway = !keep;
        } else {
            takeAway = true;
        }
        // The two flags are written as opposites. When neither case holds, in the band between r
        // and soft with nothing spawned, both keep their last values.
        if (keep) {
            s->olusturulsunMu = true;
            s->yokEdilsinMi = false;
            ++activeSpawnerCount;
        } else if (takeAway) {
            s->olusturulsunMu = false;
            s->yokEdilsinMi = true;
        }
    }
}

void SpawnerManager::RegisterSpawner(Spawner* spawner) {
    if (!spawner) {
        engine::Log::Warning("⚠️ SpawnerManager: Cannot register null spawner");
        return;
    }
    // A spawner that registers twice is kept once, so no pass counts it twice.
    for (const auto& r : registeredSpawners)
        if (r.Get() == spawner) return;
    registeredSpawners.emplace_back(spawner);
}

void SpawnerManager::UnregisterSpawner(Spawner* spawner) {
    auto it = std::find_if(registeredSpawners.begin(), registeredSpawners.end(),
                           [spawner](const engine::Ref<Spawner>& r) { return r.Get() == spawner; });
    if (it == registeredSpawners.end()) return;
    registeredSpawners.erase(it);
    if (debugMode)
        engine::Log::Info(fmt::format("♻️ SpawnerManager: Unregistered spawner '{}'. Total: {}",
                                      spawner ? spawner->gameObject()->name : std::string(), registeredSpawners.size()));
}

void SpawnerManager::ResetSpawnersForQuest(int questID) {
    if (questID <= 0) return;
    // Stays empty unless the quest is of type "defeat". If the row cannot be read the error is
    // logged and spawners tied to the quest by number are still reset.
    std::string kind;
    try {
        DTOGorev row = EntityGorev::OkuGorevGorevIDIle(questID);
        if (row.GorevTipi == "defeat") kind = row.GorevParametresi1;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[SpawnerManager] Quest row could not be read: ") + e.what());
    }
    int reset = 0;
    for (const auto& r : registeredSpawners) {
        Spawner* s = r.Get();
        if (!s) continue;
        // The empty test matters: without it, a quest with no enemy type would also match spawners
        // whose mobTipi is empty.
        if (s->aitOlduguGorevID == questID || (!kind.empty() && s->mobTipi == kind)) {
            s->ResetSpawnTimers();
            ++reset;
        }
    }
    if (debugMode && reset > 0)
        engine::Log::Info(fmt::format(
            "✨ SpawnerManager: Reset timers for {} spawners associated with Quest ID: {} (Mob Type: {})", reset, questID,
            kind));
}

// The active count comes from the last pass, so it can lag behind the current flags.
void SpawnerManager::DebugManagerStatus() {
    engine::Log::Info(std::string("📊 SPAWNER MANAGER STATUS:\n") +
                      fmt::format("- Registered Spawners: {}\n", registeredSpawners.size()) +
                      fmt::format("- Active Spawners: {}\n", activeSpawnerCount) +
                      fmt::format("- Check Interval: {}s\n", globalDistanceCheckInterval) +
                      fmt::format("- Total Checks Performed: {}\n", totalChecksPerformed) +
                      fmt::format("- Player Cached: {}", playerTransform ? "True" : "False"));
}
