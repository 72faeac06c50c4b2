#pragma once
// The enemies of a newer quest: once quest `GerekliGorevID` is active it places its enemies, one at
// each spawn point or `SpawnMiktari` at random within `SpawnYaricap`, gives them the quest's stats,
// target id and drops, and removes itself, so it spawns once per scene load. Without a template it
// does nothing and stays.
//
// Drops: the authored candidates, else up to three drawn from the loot table by rarity; each is
// rolled, and when none falls one of them is given anyway.
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/Inventory/LootManager.h"

struct QuestDefinition;

class QuestEnemySpawner : public engine::Component {
    ENGINE_COMPONENT(QuestEnemySpawner)
public:
    std::string GerekliGorevID;
    std::string TargetID;
    engine::Template EnemyPrefab;
    std::vector<engine::Ref<engine::Object>> SpawnNoktalari;  // spawn points
    float SpawnYaricap = 5.f;
    int SpawnMiktari = 1;
    float mobCani = 150.f;
    float mobHasari = 20.f;
    int mobAltinDegeri = 50;
    int mobTecrubeDegeri = 20;
    std::vector<LootManager::DroppableItem> droppableItems;
    bool hasSpawned = false;

    static inline std::vector<engine::Ref<QuestEnemySpawner>> AllSpawners;

    // The drop chance in percent of an item drawn from the loot table, by rarity.
    static int DropChanceForRarity(int rarity);

    void KontrolEtVeSpawnla();
    void SpawnEnemies();
    void DusmanOzellikleriniAyarla(engine::Object* enemy);
    void ForceSpawnTest();
    void OnQuestStatusChanged(const QuestDefinition& quest);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
};
