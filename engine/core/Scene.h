#pragma once
// Scenes, the build list and scene loading.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {

class Object;

struct Scene {
    std::string name;
    int buildIndex = -1;
    int handle = 0;
    bool isLoaded = false;
    bool IsValid() const { return handle != 0; }
    std::vector<Object*> GetRootGameObjects() const;
};

enum class LoadSceneMode { Single, Additive };

// Where scene contents come from. The content layer installs one that reads scene files; the
// default builds an empty scene for every name in the build list.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual bool Exists(const std::string& name) const = 0;
    // First phase (reading and checking), done while an asynchronous load is in progress.
    virtual std::shared_ptr<void> Prepare(const std::string& name, std::string& error) = 0;
    // Second phase: create the objects (the runtime holds back their callbacks meanwhile).
    virtual bool Instantiate(const std::shared_ptr<void>& prepared, std::string& error) = 0;
};

class SceneLoadOperation : public AsyncOperation {
public:
    std::string sceneName;
    int stage = 0;
    std::shared_ptr<void> prepared;
};

class SceneManager {
public:
    static Scene GetActiveScene();
    static void SetBuildList(std::vector<std::string> names);
    static const std::vector<std::string>& BuildList();
    static int sceneCountInBuildSettings();
    static std::string GetSceneNameByBuildIndex(int index);
    static int GetBuildIndexByName(const std::string& name);

    // Takes effect at the end of the current frame (at once when called between frames).
    static bool LoadScene(const std::string& name);
    static bool LoadScene(int buildIndex);
    // Progress rises to 0.9 and holds there while allowSceneActivation is false. Returns null when
    // the load cannot start (unknown scene).
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex);

    static void SetSource(std::shared_ptr<SceneSource> source);
    static SceneSource& Source();

    // Raised after the new scene's objects are created and enabled, before their Start.
    static Event<const Scene&, LoadSceneMode> sceneLoaded;
    static Event<const Scene&> sceneUnloaded;

    // Runtime internals.
    static void ProcessFrame();
    static void Reset();
    static bool LoadNow(const std::string& name, const std::shared_ptr<void>& prepared);
};

}  // namespace engine
