#pragma once
// The endless mode's lasting currency, Abyss Shards, and three permanent upgrade levels. The only
// holder of the balance: every change is stored at once. The upgrade levels are kept and sold but
// nothing in the game reads them.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

class EndlessMetaManager : public engine::Component {
    ENGINE_COMPONENT(EndlessMetaManager)
public:
    static constexpr const char* PREF_ABYSS_SHARDS = "Endless_AbyssShards";
    static constexpr const char* PREF_UPGRADE_HEALTH = "Endless_Meta_HealthLvl";
    static constexpr const char* PREF_UPGRADE_DAMAGE = "Endless_Meta_DamageLvl";
    static constexpr const char* PREF_UPGRADE_REROLL = "Endless_Meta_RerollLvl";

    static inline engine::Ref<EndlessMetaManager> _instance;
    static inline engine::Event<int> OnShardsChanged;

    // The manager: the one found in the scene, else a new kept one. Never empty.
    static EndlessMetaManager* Instance();
    // Creates the kept manager when none exists (at game start).
    static void AutoInitialize();

    int AbyssShards() const { return _abyssShards; }
    int HealthUpgradeLevel() const { return _healthUpgradeLevel; }
    int DamageUpgradeLevel() const { return _damageUpgradeLevel; }
    int RerollUpgradeLevel() const { return _rerollUpgradeLevel; }

    void LoadMetaData();
    void SaveAll();
    void AddShards(int amount);
    bool HasEnoughShards(int amount) const { return _abyssShards >= amount; }
    bool SpendShards(int amount);
    static int GetUpgradeCost(int currentLevel) { return 100 * currentLevel + 100; }
    bool UpgradeHealth();
    bool UpgradeDamage();
    bool UpgradeReroll();

    void Awake() override;
    void OnDestroy() override;

private:
    int _abyssShards = 0;
    int _healthUpgradeLevel = 0;
    int _damageUpgradeLevel = 0;
    int _rerollUpgradeLevel = 0;
};
