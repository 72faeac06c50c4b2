#pragma once
// The items of a newer quest: once quest `GerekliGorevID` is active it lays out its items, one at
// each spawn point or `SpawnMiktari` dropped onto the ground within `SpawnYaricap`, each a
// `YeniToplanabilirItem` reporting `ItemID` with a trigger to walk into, and removes itself, so it
// spawns once per scene load.
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

struct QuestDefinition;

class QuestItemSpawner : public engine::Component {
    ENGINE_COMPONENT(QuestItemSpawner)
public:
    std::string GerekliGorevID;
    std::string ItemID;
    engine::Template ItemPrefab;
    std::vector<engine::Ref<engine::Object>> SpawnNoktalari;  // spawn points
    float SpawnYaricap = 5.f;
    int SpawnMiktari = 1;
    bool hasSpawned = false;

    static inline std::vector<engine::Ref<QuestItemSpawner>> AllSpawners;

    void KontrolEtVeSpawnla();
    void OnQuestStatusChanged(const QuestDefinition& quest);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void Prepare(engine::Object* item, bool forceTrigger);
};
