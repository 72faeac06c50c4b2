#include "game/combat/FloatingTextPool.h"

#include <algorithm>

#include "engine/content/Register.h"
#include <fmt/format.h>
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER(FloatingTextPool) {
    t.Field("floatingTextPrefab", &FloatingTextPool::floatingTextPrefab)
        .Field("initialPoolSize", &FloatingTextPool::initialPoolSize)
        .Field("maxPoolSize", &FloatingTextPool::maxPoolSize)
        .Field("poolParent", &FloatingTextPool::poolParent)
        .Method("PrintPoolStats", &FloatingTextPool::PrintPoolStats);
}

using engine::Object;
using engine::Ref;

// Works before Awake has run, and looks again if the remembered pool has been destroyed.
FloatingTextPool* FloatingTextPool::Instance() {
    if (!instance) instance = engine::Runtime::Get().FindObjectOfType<FloatingTextPool>();
    return instance.Get();
}

void FloatingTextPool::Awake() {
    // A second pool destroys its own object before it makes any labels. The test against this
    // matters because Instance() may already have found this very pool before its Awake.
    if (FloatingTextPool* other = instance.Get(); other && other != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    if (!poolParent) poolParent = Object::Create("FloatingTextPool", &transform());
    if (!floatingTextPrefab.valid()) {
        engine::Log::Error("[FloatingTextPool] Floating text prefab is not assigned!");
        return;
    }
    for (int i = 0; i < initialPoolSize; ++i) CreateNewObject();
}

void FloatingTextPool::OnDestroy() {
    // A duplicate that destroyed itself in Awake must not clear the reference to the pool that
    // stays.
    if (instance.Get() == this) instance.Reset();
}

Object* FloatingTextPool::CreateNewObject() {
    Object* o = engine::Instantiate(floatingTextPrefab, poolParent ? &poolParent->transform() : &transform());
    if (!o) return nullptr;
    o->SetActive(false);
    // The new object enters both lists, so a caller that hands it out directly must take it off
    // the free queue again.
    allObjects.emplace_back(o);
    availableObjects.emplace_back(o);
    return o;
}

Object* FloatingTextPool::GetObject() {
    while (!availableObjects.empty()) {
        Object* o = availableObjects.front().Get();
        availableObjects.pop_front();
        if (o) return o;
    }
    if (!floatingTextPrefab.valid()) return nullptr;
    std::erase_if(allObjects, [](const Ref<Object>& r) { return !r; });
    if (static_cast<int>(allObjects.size()) < maxPoolSize) {
        Object* o = CreateNewObject();
        if (!o) return nullptr;
        availableObjects.pop_back();  // handed out at once
        engine::Log::Warning(fmt::format("⚠️ FloatingTextPool: Pool exhausted, creating new object. Total: {0}/{1}",
                                            allObjects.size(), maxPoolSize));
        return o;
    }
    // A busy fight reuses an object many times a frame: the line is made again only for a new maximum.
    if (reuseWarning_.empty() || reuseWarningFor_ != maxPoolSize) {
        reuseWarning_ =
            fmt::format("⚠️ FloatingTextPool: Max pool size reached ({0}). Reusing oldest object.", maxPoolSize);
        reuseWarningFor_ = maxPoolSize;
    }
    engine::Log::Warning(reuseWarning_);
    if (allObjects.empty()) return nullptr;
    Object* first = allObjects.front().Get();
    first->SetActive(false);
    return first;
}

void FloatingTextPool::ReturnObject(Object* obj) {
    if (!obj || !obj->alive()) return;
    obj->SetActive(false);
    if (poolParent) obj->transform().SetParent(&poolParent->transform(), true);
    // An object returned twice must be queued once, or two callers would later share the same
    // label.
    if (std::find(availableObjects.begin(), availableObjects.end(), Ref<Object>(obj)) == availableObjects.end())
        availableObjects.emplace_back(obj);
}

Object* FloatingTextPool::GetFloatingText(const std::string& text, engine::Transform* parent) {
    Object* o = GetObject();
    if (!o) return nullptr;
    // A reused label still carries the placement of its last use, so it is reset relative to the
    // new parent, and it is shown only after its text is set.
    o->transform().SetParent(parent, false);
    o->transform().SetLocalPosition(engine::Vector3(0.f));
    o->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    o->transform().SetLocalScale(engine::Vector3(1.f));
    if (auto* label = o->GetComponentInChildren<engine::Text>(true)) label->text = text;
    o->SetActive(true);
    return o;
}

void FloatingTextPool::ReturnObjectDelayed(Object* obj, float delay) {
    if (!obj || !gameObject()->activeInHierarchy()) return;
    StartCoroutine(ReturnAfter(Ref<Object>(obj), delay));
}

// The coroutine holds a Ref instead of a raw pointer because the label can be destroyed during the
// wait; it then resolves to null and nothing is returned.
engine::Routine FloatingTextPool::ReturnAfter(Ref<Object> obj, float delay) {
    co_await engine::WaitForSeconds(delay);
    if (Object* o = obj.Get()) ReturnObject(o);
}

void FloatingTextPool::PrintPoolStats() {
    const int total = TotalCount(), free = AvailableCount();
    engine::Log::Info(fmt::format("📊 FloatingTextPool Stats:\nTotal Objects: {0}\nAvailable: {1}\nActive: {2}", total,
                                     free, total - free));
}
