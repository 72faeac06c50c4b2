/*
 * Keeps the one active scene and swaps it for another, taking the contents from a replaceable
 * SceneSource. LoadNow does the switch: it prepares the new scene, destroys the old one, builds
 * the new one and raises the events. LoadScene goes there at once between frames, but inside a
 * frame it only leaves a name for ProcessFrame to pick up. LoadSceneAsync queues an operation that
 * ProcessFrame advances by at most one stage per call. All of them share the state behind S().
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {
class EmptySceneSource : public SceneSource {
public:
    bool Exists(const std::string& name) const override {
        auto& b = SceneManager::BuildList();
        return std::find(b.begin(), b.end(), name) != b.end();
    }
    // A null result means failure to LoadNow and ProcessFrame, so a dummy value is returned
    // although there is nothing to prepare.
    std::shared_ptr<void> Prepare(const std::string&, std::string&) override { return std::make_shared<int>(0); }
    bool Instantiate(const std::shared_ptr<void>&, std::string&) override { return true; }
};

struct SceneState {
    std::vector<std::string> build;
    std::shared_ptr<SceneSource> source = std::make_shared<EmptySceneSource>();
    Scene active;
    // Starts at 1 because handle 0 marks an invalid scene and -1 the kept objects. Reset leaves it
    // alone, so handles are not reused afterwards.
    int nextHandle = 1;
    // Empty means no request. A second LoadScene in the same frame overwrites the first, so the
    // last one wins.
    std::string pendingSync;
    std::vector<std::shared_ptr<SceneLoadOperation>> ops;
};
SceneState& S() {
    static SceneState s;
    return s;
}
}  // namespace

Event<const Scene&, LoadSceneMode> SceneManager::sceneLoaded;
Event<const Scene&> SceneManager::sceneUnloaded;

std::vector<Object*> Scene::GetRootGameObjects() const { return Runtime::Get().RootObjects(handle); }

Scene SceneManager::GetActiveScene() { return S().active; }
void SceneManager::SetBuildList(std::vector<std::string> names) { S().build = std::move(names); }
const std::vector<std::string>& SceneManager::BuildList() { return S().build; }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(S().build.size()); }

std::string SceneManager::GetSceneNameByBuildIndex(int index) {
    auto& b = S().build;
    return index >= 0 && index < static_cast<int>(b.size()) ? b[static_cast<size_t>(index)] : std::string();
}

int SceneManager::GetBuildIndexByName(const std::string& name) {
    auto& b = S().build;
    // With duplicate names the first position wins.
    auto it = std::find(b.begin(), b.end(), name);
    return it == b.end() ? -1 : static_cast<int>(it - b.begin());
}

void SceneManager::SetSource(std::shared_ptr<SceneSource> source) {
    // Null brings back the default source, so the pointer is never empty and callers use it
    // unchecked.
    S().source = source ? std::move(source) : std::make_shared<EmptySceneSource>();
}
SceneSource& SceneManager::Source() { return *S().source; }

bool SceneManager::LoadNow(const std::string& name, const std::shared_ptr<void>& preparedIn) {
    auto& s = S();
    std::string error;
    // Preparing comes before anything is destroyed, so a failure here leaves the old scene
    // running.
    std::shared_ptr<void> prepared = preparedIn ? preparedIn : s.source->Prepare(name, error);
    if (!prepared) {
        Log::Error("[SceneManager] Scene '" + name + "' could not be loaded: " + error);
        return false;
    }
    auto& rt = Runtime::Get();
    // A copy, since s.active is replaced below. While sceneUnloaded runs, GetActiveScene still
    // gives the old scene.
    Scene old = s.active;
    if (old.IsValid()) {
        rt.DestroyScene(old.handle);
        sceneUnloaded.Invoke(old);
    }
    Scene scene;
    scene.name = name;
    scene.buildIndex = GetBuildIndexByName(name);
    scene.handle = s.nextHandle++;
    scene.isLoaded = true;
    s.active = scene;
    // Set before Instantiate, so code that reads the active handle while building already sees the
    // new scene.
    rt.activeSceneHandle = scene.handle;
    rt.BeginConstruction();
    bool ok = s.source->Instantiate(prepared, error);
    // Called before ok is looked at, so the nested construction count is balanced when building
    // fails too.
    rt.EndConstruction();
    // The old scene is gone by now, so a failed build stays active and sceneLoaded is still
    // raised; only the return value and the log tell.
    if (!ok) Log::Error("[SceneManager] Scene '" + name + "' failed while building: " + error);
    sceneLoaded.Invoke(s.active, LoadSceneMode::Single);
    return ok;
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!S().source->Exists(name)) {
        Log::Error("[SceneManager] Scene '" + name + "' couldn't be loaded because it is not in the build list");
        return false;
    }
    if (Runtime::Get().inFrame()) {
        // True here means accepted, not loaded: a later failure in LoadNow is only logged.
        S().pendingSync = name;
        return true;
    }
    return LoadNow(name, nullptr);
}

bool SceneManager::LoadScene(int buildIndex) {
    std::string name = GetSceneNameByBuildIndex(buildIndex);
    if (name.empty()) {
        Log::Error("[SceneManager] No scene at build index " + std::to_string(buildIndex));
        return false;
    }
    return LoadScene(name);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!S().source->Exists(name)) {
        Log::Error("[SceneManager] Scene '" + name + "' couldn't be loaded because it is not in the build list");
        return nullptr;
    }
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = name;
    S().ops.push_back(op);
    return op;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    std::string name = GetSceneNameByBuildIndex(buildIndex);
    if (name.empty()) return nullptr;
    return LoadSceneAsync(name);
}

void SceneManager::ProcessFrame() {
    auto& s = S();
    if (!s.pendingSync.empty()) {
        std::string name = std::move(s.pendingSync);
        // Cleared before LoadNow, so a request made by a callback during the load is kept for the
        // next call.
        s.pendingSync.clear();
        s.ops.clear();  // a synchronous load replaces anything in flight
        LoadNow(name, nullptr);
        return;
    }
    if (s.ops.empty()) return;
    // One load at a time, in the order they were asked for.
    auto op = s.ops.front();
    // An operation needs at least three calls: progress 0.3, then Prepare and 0.9, then
    // activation.
    switch (op->stage) {
        case 0:
            op->progress = 0.3f;
            op->stage = 1;
            break;
        case 1: {
            std::string error;
            op->prepared = s.source->Prepare(op->sceneName, error);
            if (!op->prepared) {
                Log::Error("[SceneManager] Scene '" + op->sceneName + "' could not be loaded: " + error);
                s.ops.erase(s.ops.begin());
                // Complete is also called after a failed Prepare, so completion alone does not
                // prove that the scene was loaded.
                op->Complete();
                return;
            }
            op->progress = 0.9f;
            op->stage = 2;
            break;
        }
        default:
            // An operation held back here stays at the front and so holds up those queued behind
            // it.
            if (!op->allowSceneActivation) break;
            // Taken off the queue before LoadNow, whose listeners may change ops; the local op
            // keeps the operation alive.
            s.ops.erase(s.ops.begin());
            LoadNow(op->sceneName, op->prepared);
            // Drops the prepared contents even if the caller holds on to the operation.
            op->prepared.reset();
            op->Complete();
            break;
    }
}

// Forgets the active scene and waiting loads but destroys no objects itself. The build list, the
// source and the event listeners stay.
void SceneManager::Reset() {
    auto& s = S();
    s.active = Scene{};
    s.pendingSync.clear();
    s.ops.clear();
    Runtime::Get().activeSceneHandle = 0;
}

}  // namespace engine
