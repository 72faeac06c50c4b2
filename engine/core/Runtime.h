#pragma once
// The frame loop. Order within a frame: posted main-thread calls and input; fixed steps (fixed
// updates, then physics and its trigger and contact callbacks); Start of new components, then
// Update in creation order; routines and delayed calls that are due; animation; navigation;
// LateUpdate; tweens; scene activation; end-of-frame waits; deferred destruction.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

// A facility that takes part in the frame (physics, animation, navigation, tweens, interface).
class System {
public:
    virtual ~System() = default;
    virtual void OnInput() {}
    virtual void OnFixedStep(float) {}
    virtual void OnAnimation(float) {}
    virtual void OnNavigation(float) {}
    virtual void OnAfterLateUpdate() {}
    virtual void OnEndOfFrame() {}
    // Runtime::Reset: drop every piece of state.
    virtual void OnReset() {}
};

// The frame's routine passes test every entry's end, owner and wait before they know whether it is
// due: those lead, and an entry starts a cache line, so the test reads one line of it.
struct alignas(64) RoutineEntry {
    bool finished = false;
    Ref<Component> owner;
    WaitState wait;
    uint64_t id = 0;
    Component* ownerRaw = nullptr;
    Routine::Handle root;
    Routine::Handle current;
};

class Runtime {
public:
    static Runtime& Get();

    // One frame of the given real duration (seconds).
    void Step(float unscaledDeltaTime);
    void RunFor(double seconds, float step = 1.f / 60.f);
    void RunFrames(int frames, float step = 1.f / 60.f);
    bool inFrame() const { return inFrame_; }

    // Destroys every object (kept ones too), ends all routines and resets time and systems.
    void Reset();

    void AddSystem(System* system);
    void RemoveSystem(System* system);

    // Holding back Awake and OnEnable while a tree is built from content, so its fields and
    // references are in place first. Nested calls are counted.
    void BeginConstruction();
    void EndConstruction();
    bool constructing() const { return constructionDepth_ > 0; }

    // Application notices: every live component hears them, and the stores save.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    static inline Event<bool> onApplicationPause;
    static inline Event<bool> onApplicationFocus;
    static inline Event<> onApplicationQuit;
    static inline Event<> onBeforeReset;

    // Lookups across the loaded scenes and the kept objects (live and, unless asked, active only).
    Object* FindWithTag(const std::string& tag) const;
    std::vector<Object*> FindGameObjectsWithTag(const std::string& tag) const;
    Object* Find(const std::string& nameOrPath) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto* c : components_)
            if (c && !c->destroyed_ && (includeInactive || c->isActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* c : components_)
            if (c && !c->destroyed_ && (includeInactive || c->isActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    std::vector<Object*> RootObjects(int sceneHandle) const;
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
    size_t componentCount() const;

    // Internals used by Object, Component, routines and scene loading.
    Object* CreateObject(const std::string& name, Transform* parent);
    void OnComponentAdded(Component* c);
    void UpdateActivation(Object* root);
    void SetComponentEnabled(Component* c, bool on);
    void DestroyObject(Object* o, float delay);
    void DestroyComponent(Component* c, float delay);
    void DestroyScene(int sceneHandle);
    uint64_t StartRoutine(Component* owner, Routine routine);
    void StopRoutine(uint64_t id);
    void StopRoutines(const Component* owner);
    bool IsRoutineRunning(uint64_t id) const;
    void ResumeRoutine(RoutineEntry* entry);
    void AddInvoke(Component* owner, const std::string& method, float delay, float rate);
    void CancelInvokes(const Component* owner, const std::string* method);
    bool IsInvoking(const Component* owner, const std::string& method) const;
    int activeSceneHandle = 0;
    static constexpr int kKeptSceneHandle = -1;

    // Runs a callback and logs anything it throws, so one failing component never ends the frame.
    template <class F>
    static void Guard(const Component* c, const char* what, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            LogFailure(c, what, e.what());
        } catch (...) {
            LogFailure(c, what, "unknown error");
        }
    }
    static void LogFailure(const Component* c, const char* what, const char* message);

private:
    Runtime() = default;
    void RunStarts();
    void RunRoutines(WaitKind phase);
    void RunInvokes();
    void FinishDestroy();
    void FreeObject(Object* o);
    void CallDisable(Component* c);
    void RemoveDeadComponents();

    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Component*> components_;  // creation order; null where destroyed
    // The components that may have a Start to run, keyed by the order they were added: put here
    // each time one that has not started runs OnEnable (the only way one becomes ready), so the
    // pass never looks at the many that wait on inactive objects. Kept as a heap (lowest key
    // first); an entry whose component died, started or was disabled again is simply dropped.
    struct StartCandidate {
        uint32_t order;
        Ref<Component> component;
    };
    std::vector<StartCandidate> startCandidates_;
    uint32_t nextStartOrder_ = 0;
    void StartCandidateAdd(Component* c);
    std::vector<Component*> pendingAwake_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    struct InvokeEntry {
        Ref<Component> owner;
        const Component* ownerRaw;
        std::string method;
        double due;
        float rate;
        bool cancelled = false;
    };
    std::vector<InvokeEntry> invokes_;
    struct DelayedDestroy {
        Ref<Object> object;
        Ref<Component> component;
        double due;
    };
    std::vector<DelayedDestroy> delayed_;
    std::vector<Object*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<System*> systems_;
    uint64_t nextRoutineId_ = 1;
    int constructionDepth_ = 0;
    bool inFrame_ = false;
    bool componentsDirty_ = false;
    double fixedAccumulator_ = 0.0;
};

}  // namespace engine
