#pragma once
// Keeps up to five treasure chests standing on the first realm's spawn points and replaces
// emptied ones every ten minutes of real time, across restarts of the game: the time of the last
// full set or replenish step and the filled and emptied places live in the plain store. A place
// emptied since the last step is filled again only when no fresh place is free.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class RealmChestSpawner : public engine::Component {
    ENGINE_COMPONENT(RealmChestSpawner)
public:
    std::vector<engine::Ref<engine::Object>> spawnPoints;
    engine::Template chestPrefab;
    int maxActiveChests = 5;
    float spawnIntervalMinutes = 10.f;

    std::vector<engine::Ref<engine::Object>> activeChests;  // one element per spawn point
    std::vector<int> activeChestIndices;
    std::vector<int> recentLootedIndices;
    int64_t lastSpawnTimeTicks = 0;

    static constexpr const char* PrefsLastTime = "Realm1_LastChestSpawnTime";
    static constexpr const char* PrefsActiveIndices = "Realm1_ActiveChestIndices";
    static constexpr const char* PrefsLootedIndices = "Realm1_RecentLootedIndices";

    void LoadData();
    void SaveData();
    void SpawnCompletelyNewSet();
    void SpawnFromSavedIndices();
    void CheckForLootedChests();
    void CheckForReplenish();
    void ReplenishChests(int count);
    void ClearAllChests();
    void SortIndicesByDistanceToPlayerOrRandom(std::vector<int>& indices);
    bool SpawnChestAt(int index);

    // "3,0,7" from a list, and back; pieces that are not whole numbers are skipped.
    static std::string JoinIndices(const std::vector<int>& indices);
    static std::vector<int> ParseIndices(const std::string& text);

    void Start() override;
    void Update() override;

private:
    bool PresentPoint(int index) const;
    bool IntervalPassed() const;

    bool _running = false;
    float checkTimer = 0.f;
};
