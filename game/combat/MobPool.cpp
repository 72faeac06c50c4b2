/*
 * Keeps one reusable mob per slot index, so a spawner gets the same instance back for the same
 * slot. Initialize fills the slots under an inactive container, GetMob prepares a slot's mob and
 * activates it, and ReturnMob switches it off, resets it and puts it back. A slot keeps its
 * reference while the mob is out, which lets ReturnAllMobs and PrintPoolStats find it.
 */
#include "game/combat/MobPool.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/tween/Tween.h"
#include "game/combat/HasarVer.h"
#include "game/combat/OyuncuHasarAl.h"
#include "game/combat/Saldir.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(MobPool) {
    t.Field("mobPrefab", &MobPool::mobPrefab)
        .Field("initialPoolSize", &MobPool::initialPoolSize)
        .Field("maxPoolSize", &MobPool::maxPoolSize)
        .Method("Initialize", &MobPool::Initialize)
        .Method("ReturnAllMobs", &MobPool::ReturnAllMobs)
        .Method("PrintPoolStats", &MobPool::PrintPoolStats);
}

namespace {
// A returned mob is not destroyed, so the player's reference to it would not empty by itself and
// would still point at the mob in its next life.
void ClearIfCurrentEnemy(engine::Object* mob) {
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    if (auto* ctl = player ? player->GetComponent<OyuncuMekanikleriUI>() : nullptr)
        if (ctl->suAnkiDusman.Get() == mob) ctl->suAnkiDusman.Reset();
}
}  // namespace

// The part of the path after the last slash, or the whole path when there is none:
// "mobs/forest/Wolf" gives "Wolf".
std::string MobPool::TemplateName() const {
    size_t slash = mobPrefab.path.find_last_of('/');
    return slash == std::string::npos ? mobPrefab.path : mobPrefab.path.substr(slash + 1);
}

// Runs once. A missing template returns before the flag is set, so a later call can still succeed.
void MobPool::Initialize() {
    if (isInitialized) return;
    if (!mobPrefab.valid()) {
        engine::Log::Error("❌ MobPool: No mob prefab assigned, the pool cannot be initialized.");
        return;
    }
    engine::Object* container = engine::Object::Create("MobPool_" + TemplateName(), &transform());
    container->SetActive(false);  // instances kept here never run
    poolParent = container;
    InitializePool();
    isInitialized = true;
}

void MobPool::InitializePool() {
    if (!mobPrefab.valid()) {
        engine::Log::Error("❌ MobPool: No mob prefab assigned.");
        return;
    }
    // A negative size cast to size_t would become enormous, hence the floor at 0; the loop then
    // makes nothing either.
    pooledMobs.assign(static_cast<size_t>(std::max(0, initialPoolSize)), {});
    for (int i = 0; i < initialPoolSize; ++i) pooledMobs[static_cast<size_t>(i)] = CreateSlotInstance(i);
}

engine::Object* MobPool::CreateSlotInstance(int slotIndex) {
    engine::Object* container = poolParent.Get();
    // Created directly below the inactive container, so the mob is not active in the scene even
    // before it is switched off itself.
    engine::Object* mob = engine::Instantiate(mobPrefab, container ? &container->transform() : &transform());
    if (!mob) {
        engine::Log::Error("❌ MobPool: could not create an instance of " + mobPrefab.path);
        return nullptr;
    }
    mob->name = fmt::format("{}_Slot{}", TemplateName(), slotIndex);
    mob->SetActive(false);
    return mob;
}

// Before Initialize there are no slots, so any index is refused. The caller must own the slot:
// nothing here checks whether its mob is still out, and a second request would move that same mob.
engine::Object* MobPool::GetMob(int slotIndex, const engine::Vector3& position, const engine::Quaternion& rotation,
                                engine::Transform* parent) {
    if (slotIndex < 0 || slotIndex >= static_cast<int>(pooledMobs.size())) {
        engine::Log::Error(
            fmt::format("❌ MobPool: Invalid slot index {}. Pool size: {}", slotIndex, pooledMobs.size()));
        return nullptr;
    }
    // The reference is empty when the mob was destroyed or could not be made earlier; the slot is
    // then filled again under the same index.
    engine::Object* mob = pooledMobs[static_cast<size_t>(slotIndex)].Get();
    if (!mob) {
        engine::Log::Warning(fmt::format("⚠️ MobPool: Mob at slot {} was null, recreating...", slotIndex));
        mob = CreateSlotInstance(slotIndex);
        pooledMobs[static_cast<size_t>(slotIndex)] = mob;
        if (!mob) return nullptr;
    }
    // Scaled anew on the values the spawner writes next, not on what the last life left.
    if (auto* health = mob->GetComponent<HasarVer>()) health->MarkNewSpawn();
    if (auto* hit = mob->GetComponent<OyuncuHasarAl>()) hit->MarkNewSpawn();
    // The death step took the body off the mesh; the new life walks on it again.
    if (auto* agent = mob->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(true);
    // Parent and pose are set before activation, so the enable steps already see the new place.
    // The pose comes after the parent because it is given in world space.
    mob->transform().SetParent(parent, true);
    mob->transform().SetPositionAndRotation(position, rotation);
    mob->SetActive(true);  // the enemy's enable steps run now
    return mob;
}

// Switches the mob off before touching its state, so its disable steps still see the values of the
// life that ended.
void MobPool::ReturnMob(engine::Object* mob) {
    if (!mob) return;
    mob->SetActive(false);
    engine::Tweens::Kill(&mob->transform());  // a sinking body must not move the next life
    if (engine::Object* container = poolParent.Get()) mob->transform().SetParent(&container->transform(), false);
    if (auto* health = mob->GetComponent<HasarVer>()) {
        health->sayac = 0.f;
        // Health left at zero would read as a death in the next life. A mob that died with a
        // maximum of 150 goes back holding 150, until the spawner writes new values.
        health->Can = health->azamiCan;
        health->skorArtirildiMi = false;
        health->hitAnimasyonuOynasinMi = false;
        health->olduMu = false;
        health->yokOlduMu = false;
        health->yokOlmaSayaci = 0.f;
    }
    ClearIfCurrentEnemy(mob);
    // Attack state is cleared too, so the next life does not start in the middle of the last one's
    // fight.
    if (auto* fight = mob->GetComponent<Saldir>()) {
        fight->saldirsinMi = false;
        fight->saldirdiMi = false;
        fight->geriDonsunMu = false;
    }
}

// Mobs already in the container are inactive in the hierarchy and are skipped, so they are not
// reset a second time.
void MobPool::ReturnAllMobs() {
    for (auto& slot : pooledMobs)
        if (engine::Object* mob = slot.Get(); mob && mob->activeInHierarchy()) ReturnMob(mob);
}

void MobPool::PrintPoolStats() {
    if (!isInitialized && pooledMobs.empty()) {
        engine::Log::Info("📊 MobPool Stats: Not initialized");
        return;
    }
    int active = 0;
    for (auto& slot : pooledMobs)
        if (engine::Object* mob = slot.Get(); mob && mob->activeInHierarchy()) ++active;
    // Empty slots count as inactive: 10 slots with 3 mobs out and 1 destroyed print 3 active and 7
    // inactive.
    int total = static_cast<int>(pooledMobs.size());
    engine::Log::Info("📊 MobPool Stats for " + TemplateName() + ":\n" + fmt::format("Total Slots: {}\n", total) +
                      fmt::format("Active: {}\n", active) + fmt::format("Inactive: {}", total - active));
}
