#pragma once
// Remembers, per dungeon, which enemies are dead and which chests and nodes are spent, and forgets
// it all when the dungeon is entered more than ten minutes after the entry that last reset it.
// One for the whole game, created before the first scene and kept across scene loads.
//
// Every gameplay scene that does not begin with "Realm" counts as a dungeon: not "MainMenu", and not
// the boot scene "Loading". Object ids are chosen by the callers. The stored lists are not trusted:
// a reset deletes only keys that carry the dungeon's own prefix.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
struct Scene;
enum class LoadSceneMode;
}  // namespace engine

class DungeonStateManager : public engine::Component {
    ENGINE_COMPONENT(DungeonStateManager)
public:
    static inline engine::Ref<DungeonStateManager> Instance;
    static constexpr int DUNGEON_RESET_MINUTES = 10;

    bool IsInDungeon = false;

    // Creates the kept object "DungeonStateManager" with this component (once, before the first scene).
    static void Initialize();
    // The object-state store's rule: not "Realm...", "MainMenu", "Loading" or "" (case-sensitive).
    static bool IsDungeonScene(std::string_view sceneName);

    void SaveObjectState(const std::string& objectId, const std::string& state);
    bool IsObjectStateSaved(const std::string& objectId) const;
    std::string GetObjectState(const std::string& objectId) const;
    void RemoveObjectState(const std::string& objectId);
    void ForceResetAllDungeons();

    const std::string& currentDungeonPrefix() const { return _currentDungeonPrefix; }
    // The scene whose entry rule ran last. Objects of a scene are built and enabled before the
    // rule runs for it, so until it names their scene the dungeon flag still speaks of the last one.
    const std::string& enteredScene() const { return _enteredScene; }

    // Runs the entry rule for a scene; called on every scene load.
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);

    void Awake() override;
    void OnDestroy() override;

private:
    std::string _currentDungeonPrefix;
    std::string _enteredScene;
    int _sceneLoadedSubscription = 0;
};
