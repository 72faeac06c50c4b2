#pragma once
// Recycles short-lived effect objects (hit sparks, slashes, explosions, projectiles) so that a
// fight does not create and destroy objects. One queue of free instances per effect template;
// an instance is handed out placed and playing and comes back after a time, when its particle
// systems have ended, or when the caller returns it. The pool lives as long as the game and
// empties itself on every scene load, so no effect outlives the scene that used it.
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"

// The mark every pooled instance carries: which template it came from and its authored scale.
class VFXPooledObject : public engine::Component {
    ENGINE_COMPONENT(VFXPooledObject)
public:
    int templateId = 0;
    engine::Vector3 originalScale{1.f};
    // Bumped each time the instance is handed out, so a return scheduled for an earlier use
    // cannot take back the instance from its next holder.
    uint32_t useCount = 0;
};

class VFXPool : public engine::Component {
    ENGINE_COMPONENT(VFXPool)
public:
    // The pool in use; looked up among the loaded objects, else made on first use.
    static VFXPool* Instance();

    int maxPooledPerTemplate = 20;
    engine::Ref<engine::Object> poolParent;  // holds every instance, free or in use

    // duration > 0: back after that many seconds of game time; < 0: when its longest particle
    // system has ended; 0: the caller returns it. Null for an empty template.
    engine::Object* Spawn(const engine::Template& prefab, const engine::Vector3& position,
                          const engine::Quaternion& rotation, float duration = -1.f);
    void ReturnToPool(engine::Object* obj);
    void ReturnToPoolDelayed(engine::Object* obj, float delay);
    void Preload(const engine::Template& prefab, int count);
    void ClearPool();

    // For tests and the bench: free instances queued for a template, and every live instance.
    int FreeCount(const engine::Template& prefab) const;
    int CreatedCount() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<VFXPool> instance_;
    std::unordered_map<int, std::deque<engine::Ref<engine::Object>>> pooledObjects;
    std::vector<engine::Ref<engine::Object>> allCreatedObjects;
    int sceneLoadedListener_ = 0;
    engine::Transform* Container() const { return poolParent ? &poolParent->transform() : nullptr; }

    engine::Object* CreateInstance(const engine::Template& prefab, int key, const engine::Vector3& position,
                                   const engine::Quaternion& rotation);
    engine::Routine ReturnAfter(engine::Ref<engine::Object> obj, uint32_t use, float delay);
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);
};
