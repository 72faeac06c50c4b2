/*
 * Stores dungeon object states as separate keys in ProgressStore and decides on each scene load
 * whether they are kept or wiped. Two comma-joined lists act as indexes: one names the dungeon
 * prefixes, and each dungeon has another naming its state keys, so a reset can find what to
 * delete. OnSceneLoaded sets the dungeon flag and the current prefix; the methods that save, read
 * and remove states build their keys from that prefix and do nothing while the flag is off.
 * ForceResetAllDungeons walks both levels of lists and works from any scene.
 */
#include "game/shell/DungeonStateManager.h"

#include <cmath>
#include <fmt/format.h>
#include <vector>

#include "engine/content/Register.h"
#include "engine/core/Clock.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/store/Stores.h"

ENGINE_REGISTER(DungeonStateManager) {
    t.Field("IsInDungeon", &DungeonStateManager::IsInDungeon)
        .Method("ForceResetAllDungeons", &DungeonStateManager::ForceResetAllDungeons);
}

namespace {
using engine::ProgressStore;

// Holds the prefixes of the dungeons entered so far; OnSceneLoaded adds to it and
// ForceResetAllDungeons walks it and then deletes it.
constexpr const char* kAllDungeonsList = "DungeonState_AllDungeonsList";

// Empty fields are kept: "a,,b" gives "a", "" and "b", and an empty list gives one empty entry.
// Callers therefore test for an empty list first and skip empty entries.
std::vector<std::string> SplitEntries(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t comma = list.find(',', start);
        out.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// Reverses SplitEntries; no entries give an empty string, which the readers of the lists take as
// nothing stored.
std::string JoinEntries(const std::vector<std::string>& entries) {
    std::string out;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) out += ',';
        out += entries[i];
    }
    return out;
}

// Whole entries only: the key ending in "_1" is not held by a list that holds the one ending in "_10".
bool HoldsEntry(const std::string& list, const std::string& entry) {
    if (list.empty()) return false;
    for (const auto& e : SplitEntries(list))
        if (e == entry) return true;
    return false;
}

// Adds an entry once, so entering a dungeon again or saving the same object again does not
// lengthen the list. The first entry goes in without a leading comma. Save is not called here.
void AddEntry(const std::string& listKey, const std::string& entry) {
    std::string list = ProgressStore::GetString(listKey, "");
    if (HoldsEntry(list, entry)) return;
    ProgressStore::SetString(listKey, list.empty() ? entry : list + "," + entry);
}

// The list is stored data, so it is not trusted: only keys of this dungeon's own states go, never
// another dungeon's, its list or any other progress a damaged or edited list might name.
void DeleteListedKeys(const std::string& prefix) {
    std::string list = ProgressStore::GetString(prefix + "SavedKeys", "");
    if (list.empty()) return;
    for (const auto& key : SplitEntries(list)) {
        // The key must be longer than the prefix, so a bare "DungeonState_Cave_" is refused while
        // "DungeonState_Cave_chest" is deleted.
        if (key.size() > prefix.size() && key.starts_with(prefix))
            ProgressStore::DeleteKey(key);
        else if (!key.empty())
            engine::Log::Warning("[DungeonStateManager] Ignored '" + key + "' in the saved keys of '" + prefix +
                                 "': not one of that dungeon's states");
    }
}

// An entry of the list of dungeons is "DungeonState_" + the name of a dungeon scene + "_".
bool IsDungeonPrefix(const std::string& prefix) {
    constexpr std::string_view kHead = "DungeonState_";
    // The head has 13 characters, so the shortest accepted prefix has 15: the head, a name of one
    // letter and the closing underscore. The length is checked first, which also keeps the substr
    // below in range.
    if (prefix.size() < kHead.size() + 2 || !prefix.starts_with(kHead) || prefix.back() != '_') return false;
    // Cuts off the head and the last underscore: "DungeonState_Cave_" is tested as "Cave", while
    // "DungeonState_Realm1_" fails because "Realm1" is not a dungeon scene.
    return DungeonStateManager::IsDungeonScene(
        std::string_view(prefix).substr(kHead.size(), prefix.size() - kHead.size() - 1));
}

int64_t NowUnixSeconds() { return static_cast<int64_t>(std::floor(engine::Clock::UtcNow().ToUnixSeconds())); }
}  // namespace

bool DungeonStateManager::IsDungeonScene(std::string_view sceneName) {
    // The boot scene holds no gameplay: counting it would give it a list entry and a timestamp.
    if (sceneName.empty() || sceneName == "Loading") return false;
    // "Realm" is matched as a beginning and "MainMenu" as a whole name, so "Realm2" is no dungeon
    // but "MainMenu2" would be one.
    return !(sceneName.starts_with("Realm") || sceneName == "MainMenu");
}

void DungeonStateManager::Initialize() {
    if (Instance) return;
    engine::Object* object = engine::Object::Create("DungeonStateManager");
    object->AddComponent<DungeonStateManager>();
    object->KeepAcrossScenes();
}

void DungeonStateManager::Awake() {
    // A component that fails to claim Instance leaves before subscribing, so its subscription
    // stays 0 and OnDestroy has nothing to remove.
    if (!engine::ClaimInstance(Instance, this)) return;
    _sceneLoadedSubscription = engine::SceneManager::sceneLoaded.Add(this, &DungeonStateManager::OnSceneLoaded);
}

void DungeonStateManager::OnDestroy() {
    if (_sceneLoadedSubscription) engine::SceneManager::sceneLoaded.Remove(_sceneLoadedSubscription);
    _sceneLoadedSubscription = 0;
    engine::ReleaseInstance(Instance, this);
}

void DungeonStateManager::OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode) {
    // Recorded before the dungeon test, so that scenes which are not dungeons are named here too.
    _enteredScene = scene.name;
    if (!IsDungeonScene(scene.name)) {
        // The prefix keeps the last dungeon's value; the flag is what stops the state methods from
        // using it.
        IsInDungeon = false;
        return;
    }
    IsInDungeon = true;
    _currentDungeonPrefix = "DungeonState_" + scene.name + "_";
    AddEntry(kAllDungeonsList, _currentDungeonPrefix);

    const std::string timestampKey = _currentDungeonPrefix + "EntryTimestamp";
    const std::string savedKeysKey = _currentDungeonPrefix + "SavedKeys";
    // 0 stands for no recorded entry and leads to the reset branch.
    int64_t entry = ProgressStore::GetLong(timestampKey, 0);
    int64_t now = NowUnixSeconds();
    // A clock set back gives a negative time passed, which keeps the states.
    int64_t passed = now - entry;
    // Exactly 600 seconds still keeps the states; 601 resets them. The timestamp is not renewed
    // here, so the limit runs from the last reset: with a reset at 0, an entry at 500 keeps the
    // states and one at 700 wipes them.
    if (entry != 0 && passed <= DUNGEON_RESET_MINUTES * 60) {
        engine::Log::Info(fmt::format(
            "[DungeonStateManager] Entering Dungeon '{0}'. Time passed: {1}s (Limit: 600s). No reset.", scene.name,
            passed));
        return;
    }
    engine::Log::Info("[DungeonStateManager] Resetting Dungeon '" + scene.name + "'. 10+ mins passed or first entry.");
    // Must run before the key list is emptied below, since it reads that list to learn what to
    // delete.
    DeleteListedKeys(_currentDungeonPrefix);
    ProgressStore::SetLong(timestampKey, now);
    ProgressStore::SetString(savedKeysKey, "");
    ProgressStore::Save();
}

// An object id must not contain a comma, because its key joins a comma-separated list. Saving an
// id again replaces the state and leaves the list unchanged.
void DungeonStateManager::SaveObjectState(const std::string& objectId, const std::string& state) {
    if (!IsInDungeon || objectId.empty()) return;
    std::string key = _currentDungeonPrefix + objectId;
    ProgressStore::SetString(key, state);
    AddEntry(_currentDungeonPrefix + "SavedKeys", key);
    ProgressStore::Save();
}

bool DungeonStateManager::IsObjectStateSaved(const std::string& objectId) const {
    if (!IsInDungeon || objectId.empty()) return false;
    // Tests for the key rather than its value, so a state saved as an empty string counts as
    // saved, though GetObjectState returns "" for it just as for a missing one.
    return ProgressStore::HasKey(_currentDungeonPrefix + objectId);
}

std::string DungeonStateManager::GetObjectState(const std::string& objectId) const {
    if (!IsInDungeon || objectId.empty()) return {};
    return ProgressStore::GetString(_currentDungeonPrefix + objectId, "");
}

void DungeonStateManager::RemoveObjectState(const std::string& objectId) {
    if (!IsInDungeon || objectId.empty()) return;
    std::string key = _currentDungeonPrefix + objectId;
    // With no stored state, neither the list nor the store is written.
    if (!ProgressStore::HasKey(key)) return;
    ProgressStore::DeleteKey(key);
    std::string savedKeysKey = _currentDungeonPrefix + "SavedKeys";
    std::string list = ProgressStore::GetString(savedKeysKey, "");
    if (HoldsEntry(list, key)) {
        std::vector<std::string> entries = SplitEntries(list);
        std::erase(entries, key);
        ProgressStore::SetString(savedKeysKey, JoinEntries(entries));
    }
    ProgressStore::Save();
}

void DungeonStateManager::ForceResetAllDungeons() {
    engine::Log::Info("[DungeonStateManager] FORCE RESETTING ALL DUNGEONS...");
    std::string list = ProgressStore::GetString(kAllDungeonsList, "");
    if (!list.empty()) {
        for (const auto& prefix : SplitEntries(list)) {
            if (!IsDungeonPrefix(prefix)) {
                if (!prefix.empty())
                    engine::Log::Warning("[DungeonStateManager] Ignored '" + prefix +
                                         "' in the list of dungeons: not a dungeon's prefix");
                continue;
            }
            DeleteListedKeys(prefix);
            // The timestamp and the key list are not entries of the saved keys, so they are
            // deleted by name. This comes after DeleteListedKeys, which needs the list.
            ProgressStore::DeleteKey(prefix + "EntryTimestamp");
            ProgressStore::DeleteKey(prefix + "SavedKeys");
        }
    }
    ProgressStore::DeleteKey(kAllDungeonsList);
    ProgressStore::Save();
    engine::Log::Info("[DungeonStateManager] ALL DUNGEONS HAVE BEEN FULLY RESET!");
}
