#pragma once
// A dungeon's entry or exit portal. Inside an endless run only exits work (an entry switches
// itself off), and an exit opens only once the floor's objective is met. The enabled portals are
// listed for the quest guidance.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class DungeonPortal : public engine::Component {
    ENGINE_COMPONENT(DungeonPortal)
public:
    static inline std::vector<engine::Ref<DungeonPortal>> AllPortals;
    // Every portal that exists, enabled or not, in the order they were made (which is the order the
    // runtime keeps its components in): a search over all of them needs no scan of every component.
    static const std::vector<DungeonPortal*>& Existing() { return existing_; }

    DungeonPortal();
    ~DungeonPortal() override;

    bool isExit = false;
    std::string targetSceneName = "Dungeon1";
    std::string targetSpawnPointName = "Dungeon1_Entrance";
    bool _playerInRange = false;

    // In the endless scene, or while a run is on.
    static bool IsInEndlessRun();
    void OnInteract();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    static inline std::vector<DungeonPortal*> existing_;
};
