/*
 * Spawn takes the first live instance from its template's queue, or creates one, counts the use
 * and may schedule a return; ReturnToPool hides the instance and queues it again. pooledObjects
 * holds the instances waiting for use, while allCreatedObjects also tracks those handed out, so
 * ClearPool can destroy effects that are still playing. Both hold references that may have gone
 * empty, so each is resolved before use. The marker component on an instance links it to its queue
 * and tells one use from the next.
 */
#include "game/shell/VFXPool.h"

#include <algorithm>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/ParticleSystem.h"

ENGINE_REGISTER(VFXPooledObject) {
    t.Field("templateId", &VFXPooledObject::templateId).Field("originalScale", &VFXPooledObject::originalScale);
}

ENGINE_REGISTER(VFXPool) {
    t.Field("maxPooledPerTemplate", &VFXPool::maxPooledPerTemplate).Field("poolParent", &VFXPool::poolParent);
}

using engine::Object;
using engine::Ref;

VFXPool* VFXPool::Instance() {
    if (VFXPool* p = instance_.Get()) return p;
    if (VFXPool* found = engine::Runtime::Get().FindObjectOfType<VFXPool>()) {
        instance_ = found;
        return found;
    }
    Object* o = Object::Create("VFXPool");
    VFXPool* p = o->AddComponent<VFXPool>();
    // Awake claims the slot itself, so this assignment matters only if it has not run by now.
    if (!instance_) instance_ = p;
    return instance_.Get();
}

void VFXPool::Awake() {
    // A second pool, such as one placed in a newly loaded scene, gives way to the first and takes
    // its whole object with it.
    if (VFXPool* other = instance_.Get(); other && other != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance_ = this;
    gameObject()->KeepAcrossScenes();
    if (!poolParent) {
        Object* container = Object::Create("VFX_PoolContainer", &transform());
        poolParent = container;
    }
}

void VFXPool::OnEnable() {
    sceneLoadedListener_ = engine::SceneManager::sceneLoaded.Add(
        [this](const engine::Scene& s, engine::LoadSceneMode m) { OnSceneLoaded(s, m); }, this);
}

void VFXPool::OnDisable() {
    if (sceneLoadedListener_) engine::SceneManager::sceneLoaded.Remove(sceneLoadedListener_);
    // Zero stands for no subscription, so a repeated disable removes nothing.
    sceneLoadedListener_ = 0;
}

void VFXPool::OnDestroy() {
    // A duplicate that destroys itself must not clear the slot held by the surviving pool.
    if (instance_.Get() == this) instance_.Reset();
}

void VFXPool::OnSceneLoaded(const engine::Scene&, engine::LoadSceneMode) { ClearPool(); }

Object* VFXPool::CreateInstance(const engine::Template& prefab, int key, const engine::Vector3& position,
                                const engine::Quaternion& rotation) {
    Object* inst = engine::Instantiate(prefab, position, rotation, Container());
    if (!inst) return nullptr;
    // Recorded at creation rather than on return, so that ClearPool also reaches an instance that
    // was never given back.
    allCreatedObjects.emplace_back(inst);
    auto* marker = inst->GetComponent<VFXPooledObject>();
    if (!marker) {
        marker = inst->AddComponent<VFXPooledObject>();
        marker->templateId = key;
        // Read before a caller can change it, so that Spawn can restore the authored scale on each
        // reuse.
        marker->originalScale = inst->transform().localScale();
    }
    return inst;
}

Object* VFXPool::Spawn(const engine::Template& prefab, const engine::Vector3& position,
                       const engine::Quaternion& rotation, float duration) {
    if (!prefab.valid()) return nullptr;
    const int key = prefab.id();
    // Indexing creates the queue on the first spawn. ReturnToPool depends on this entry, since it
    // destroys an instance whose template has none.
    auto& queue = pooledObjects[key];

    Object* inst = nullptr;
    // A queued instance that another owner destroyed meanwhile is skipped rather than handed out.
    while (!queue.empty() && !inst) {
        inst = queue.front().Get();
        queue.pop_front();
    }
    if (!inst) inst = CreateInstance(prefab, key, position, rotation);
    if (!inst) return nullptr;

    inst->transform().SetPositionAndRotation(position, rotation);
    auto* marker = inst->GetComponent<VFXPooledObject>();
    // The previous holder may have rescaled the instance, so each use starts again from the
    // recorded scale.
    inst->transform().SetLocalScale(marker ? marker->originalScale : engine::Vector3(1.f));
    // Raised before the return below is scheduled, so that the return carries the number of this
    // use.
    if (marker) ++marker->useCount;
    inst->SetActive(true);

    float longest = 0.f;
    for (engine::ParticleSystem* ps : inst->GetComponentsInChildren<engine::ParticleSystem>(false)) {
        ps->Play(false);
        // A particle born at the very end of the emission still lives its full time: a duration of
        // 2 s and a lifetime of 0.5 s give 2.5 s.
        longest = std::max(longest, ps->main.duration + ps->main.startLifetime.constant());
    }
    if (longest > 0.f && duration < 0.f) duration = longest;
    // A negative duration with no particle length to replace it schedules nothing, just like 0;
    // the instance then stays out until the caller returns it.
    if (duration > 0.f) ReturnToPoolDelayed(inst, duration);
    return inst;
}

void VFXPool::ReturnToPoolDelayed(Object* obj, float delay) {
    // Nothing is scheduled while the pool's own object is inactive; the instance then stays with
    // its holder until it is returned some other way.
    if (!obj || !obj->alive() || !gameObject()->activeInHierarchy()) return;
    auto* marker = obj->GetComponent<VFXPooledObject>();
    // The count is captured now and compared after the wait. If use 3 is returned early and the
    // instance goes out again as use 4, the return scheduled for use 3 sees 4 and gives up.
    StartCoroutine(ReturnAfter(Ref<Object>(obj), marker ? marker->useCount : 0u, delay));
}

engine::Routine VFXPool::ReturnAfter(Ref<Object> obj, uint32_t use, float delay) {
    co_await engine::WaitForSeconds(delay);
    Object* o = obj.Get();
    if (!o) co_return;  // cleared by a scene load meanwhile
    // Returned by hand and handed out again since this return was scheduled: it is no longer ours.
    if (auto* marker = o->GetComponent<VFXPooledObject>(); marker && marker->useCount != use) co_return;
    ReturnToPool(o);
}

void VFXPool::ReturnToPool(Object* obj) {
    if (!obj || !obj->alive()) return;
    auto* marker = obj->GetComponent<VFXPooledObject>();
    if (!marker) {
        engine::Log::Warning("[VFXPool] Object " + obj->name +
                             " was not spawned from the pool or is missing VFXPooledObject component. Destroying.");
        engine::Destroy(obj);
        return;
    }
    obj->SetActive(false);
    obj->transform().SetParent(Container());
    auto it = pooledObjects.find(marker->templateId);
    // ClearPool drops the queues, and an instance without one is destroyed here instead of
    // starting a new queue.
    if (it == pooledObjects.end()) {
        engine::Destroy(obj);
        return;
    }
    auto& queue = it->second;
    if (static_cast<int>(queue.size()) < maxPooledPerTemplate) {
        // A timed return that follows a manual one still carries the current use count, so the
        // same instance can arrive twice. Queued twice, it would be handed to two holders at once.
        if (std::find(queue.begin(), queue.end(), Ref<Object>(obj)) == queue.end()) queue.emplace_back(obj);
        return;
    }
    // With the queue full, a repeated return must stop here, or it would destroy an instance that
    // the queue still offers.
    if (std::find(queue.begin(), queue.end(), Ref<Object>(obj)) != queue.end()) return;  // already free
    // Removed from the list as well, so that the list does not grow with empty references.
    std::erase(allCreatedObjects, Ref<Object>(obj));
    engine::Destroy(obj);
}

void VFXPool::Preload(const engine::Template& prefab, int count) {
    if (!prefab.valid()) return;
    const int key = prefab.id();
    auto& queue = pooledObjects[key];
    for (int i = 0; i < count; ++i) {
        // Built far below the origin; Spawn sets the real position when the instance is handed
        // out.
        Object* inst = CreateInstance(prefab, key, {0.f, -9999.f, 0.f}, engine::Quaternion(1, 0, 0, 0));
        if (!inst) return;
        inst->SetActive(true);
        // Play and pause at once, so the first real use does not stall.
        for (engine::ParticleSystem* ps : inst->GetComponentsInChildren<engine::ParticleSystem>(false)) {
            ps->Play(false);
            ps->Pause(false);
        }
        inst->SetActive(false);
        // The cap is applied on return and not here: preloading 30 with a cap of 20 queues all 30.
        queue.emplace_back(inst);
    }
}

void VFXPool::ClearPool() {
    // Instances in use go too; a return still waiting for one finds its reference empty and ends.
    for (auto& r : allCreatedObjects)
        if (Object* o = r.Get()) engine::Destroy(o);
    allCreatedObjects.clear();
    pooledObjects.clear();
}

int VFXPool::FreeCount(const engine::Template& prefab) const {
    auto it = pooledObjects.find(prefab.id());
    if (it == pooledObjects.end()) return 0;
    // An instance destroyed elsewhere keeps its place in the queue until Spawn skips it, so only
    // live references count as free.
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [](auto& r) { return r.Get(); }));
}

int VFXPool::CreatedCount() const {
    return static_cast<int>(
        std::count_if(allCreatedObjects.begin(), allCreatedObjects.end(), [](auto& r) { return r.Get(); }));
}
