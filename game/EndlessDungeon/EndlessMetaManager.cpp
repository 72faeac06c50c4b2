/*
 * Keeps the Abyss Shards balance and the upgrade levels in memory as a copy of the progress store.
 * Awake loads them once the instance is claimed; after that each earning, spending or upgrade
 * changes the copy, writes it back, saves and raises OnShardsChanged. Instance finds or creates
 * the manager on demand, so callers need no set-up order.
 */
#include "game/EndlessDungeon/EndlessMetaManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/store/Stores.h"

ENGINE_REGISTER(EndlessMetaManager) {}

namespace {

// A stored level or balance; a negative or damaged value counts as none.
int StoredCount(const char* key) { return std::max(0, engine::ProgressStore::GetInt(key, 0)); }

}  // namespace

EndlessMetaManager* EndlessMetaManager::Instance() {
    if (!_instance) {
        if (EndlessMetaManager* found = engine::Runtime::Get().FindObjectOfType<EndlessMetaManager>())
            _instance = found;
        else
            AutoInitialize();
    }
    return _instance.Get();
}

void EndlessMetaManager::AutoInitialize() {
    if (_instance) return;
    engine::Object* o = engine::Object::Create("EndlessMetaManager");
    o->AddComponent<EndlessMetaManager>();
    o->KeepAcrossScenes();
}

void EndlessMetaManager::Awake() {
    if (!engine::ClaimInstance(_instance, this)) return;
    gameObject()->KeepAcrossScenes();
    // Loaded only after a successful claim, so a duplicate manager neither reads the store nor
    // announces a balance.
    LoadMetaData();
}

void EndlessMetaManager::OnDestroy() { engine::ReleaseInstance(_instance, this); }

void EndlessMetaManager::LoadMetaData() {
    _abyssShards = StoredCount(PREF_ABYSS_SHARDS);
    _healthUpgradeLevel = StoredCount(PREF_UPGRADE_HEALTH);
    _damageUpgradeLevel = StoredCount(PREF_UPGRADE_DAMAGE);
    _rerollUpgradeLevel = StoredCount(PREF_UPGRADE_REROLL);
    OnShardsChanged.Invoke(_abyssShards);
}

void EndlessMetaManager::SaveAll() {
    engine::ProgressStore::SetInt(PREF_ABYSS_SHARDS, _abyssShards);
    engine::ProgressStore::SetInt(PREF_UPGRADE_HEALTH, _healthUpgradeLevel);
    engine::ProgressStore::SetInt(PREF_UPGRADE_DAMAGE, _damageUpgradeLevel);
    engine::ProgressStore::SetInt(PREF_UPGRADE_REROLL, _rerollUpgradeLevel);
    engine::ProgressStore::Save();
    OnShardsChanged.Invoke(_abyssShards);
}

void EndlessMetaManager::AddShards(int amount) {
    // Zero and negative amounts are ignored, so this cannot be used to take shards away.
    if (amount <= 0) return;
    _abyssShards += amount;
    engine::ProgressStore::SetInt(PREF_ABYSS_SHARDS, _abyssShards);
    engine::ProgressStore::Save();
    OnShardsChanged.Invoke(_abyssShards);
    engine::Log::Info(fmt::format("[EndlessMetaManager] +{} Abyss Shard, toplam {}", amount, _abyssShards));
}

bool EndlessMetaManager::SpendShards(int amount) {
    // Something that costs nothing succeeds without a save or an event; a negative amount cannot
    // add to the balance.
    if (amount <= 0) return true;
    if (_abyssShards < amount) return false;
    _abyssShards -= amount;
    engine::ProgressStore::SetInt(PREF_ABYSS_SHARDS, _abyssShards);
    engine::ProgressStore::Save();
    OnShardsChanged.Invoke(_abyssShards);
    engine::Log::Info(fmt::format("[EndlessMetaManager] -{} Abyss Shard, kalan {}", amount, _abyssShards));
    return true;
}

bool EndlessMetaManager::UpgradeHealth() {
    // The price rises with the level held: 100 for the first, 200 for the second. It matches
    // GetUpgradeCost, so a change here belongs there too.
    const int cost = 100 * (_healthUpgradeLevel + 1);
    if (_abyssShards < cost) return false;
    _abyssShards -= cost;
    ++_healthUpgradeLevel;
    // Balance and level are saved together, so the store does not get the payment without the
    // upgrade.
    SaveAll();
    return true;
}

bool EndlessMetaManager::UpgradeDamage() {
    const int cost = 100 * (_damageUpgradeLevel + 1);
    if (_abyssShards < cost) return false;
    _abyssShards -= cost;
    ++_damageUpgradeLevel;
    SaveAll();
    return true;
}

bool EndlessMetaManager::UpgradeReroll() {
    const int cost = 500 * (_rerollUpgradeLevel + 1);
    // Three levels at most, priced 500, 1000 and 1500, or 3000 in all. At the cap the call fails
    // without charging.
    if (_abyssShards < cost || _rerollUpgradeLevel >= 3) return false;
    _abyssShards -= cost;
    ++_rerollUpgradeLevel;
    SaveAll();
    return true;
}
