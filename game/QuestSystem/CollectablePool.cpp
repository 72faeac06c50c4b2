/*
 * Keeps a spawner's objects by slot number so that they can be shown and put away repeatedly
 * without being made anew. BuildFor hangs a pool under the spawner and runs Initialize, which
 * fills the slots through MakeSlot. GetCollectable then moves a slot's object under the caller's
 * parent, and ReturnCollectable brings it back under the holder. The pool's reference stays in the
 * slot while the object is out, so a return needs no slot number and ReturnAllCollectables can
 * find what is still in use.
 */
#include "game/QuestSystem/CollectablePool.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "game/QuestSystem/ToplanabilirItem.h"

ENGINE_REGISTER(CollectablePool) {
    t.Field("collectablePrefab", &CollectablePool::collectablePrefab)
        .Field("initialPoolSize", &CollectablePool::initialPoolSize)
        .Field("maxPoolSize", &CollectablePool::maxPoolSize);
}

namespace {
// Takes what follows the last slash: "items/Herb" gives "Herb", and a path without a slash is used
// whole.
std::string TemplateName(const engine::Template& t) {
    const size_t slash = t.path.rfind('/');
    return slash == std::string::npos ? t.path : t.path.substr(slash + 1);
}
}  // namespace

void CollectablePool::Initialize() {
    // A second run would create another holder and overwrite the references to objects already
    // handed out.
    if (isInitialized) return;
    if (!collectablePrefab.valid()) {
        engine::Log::Error("❌ CollectablePool: Cannot initialize - collectablePrefab is null!");
        return;
    }
    engine::Object* holder = engine::Object::Create("CollectablePool_" + TemplateName(collectablePrefab), &transform());
    // Switched off before the slots are filled, so new objects are not active in the hierarchy
    // even before MakeSlot clears their own flag.
    holder->SetActive(false);
    poolParent = holder;
    // A negative size counts as zero, which leaves a pool whose requests all fail the range check.
    pooledCollectables.assign(static_cast<size_t>(std::max(initialPoolSize, 0)), {});
    for (int i = 0; i < static_cast<int>(pooledCollectables.size()); ++i)
        pooledCollectables[static_cast<size_t>(i)] = MakeSlot(i);
    isInitialized = true;
}

// On null the slot stays empty, and the next GetCollectable for it tries again.
engine::Object* CollectablePool::MakeSlot(int slot) {
    engine::Object* o = engine::Instantiate(collectablePrefab, poolParent ? &poolParent->transform() : &transform());
    if (!o) return nullptr;
    o->name = fmt::format("{0}_Slot{1}", TemplateName(collectablePrefab), slot);
    o->SetActive(false);
    return o;
}

engine::Object* CollectablePool::GetCollectable(int slotIndex, const engine::Vector3& position,
                                                const engine::Quaternion& rotation, engine::Transform* parent) {
    if (slotIndex < 0 || slotIndex >= static_cast<int>(pooledCollectables.size())) {
        engine::Log::Error(fmt::format("❌ CollectablePool: Invalid slot index {0}. Pool size: {1}", slotIndex,
                                       pooledCollectables.size()));
        return nullptr;
    }
    // Held by reference, so an object made again below is stored in the pool as well as returned.
    engine::Ref<engine::Object>& slot = pooledCollectables[static_cast<size_t>(slotIndex)];
    if (!slot) {
        engine::Log::Warning(
            fmt::format("⚠️ CollectablePool: Collectable at slot {0} was null, recreating...", slotIndex));
        slot = MakeSlot(slotIndex);
        if (!slot) return nullptr;
    }
    engine::Object* o = slot.Get();
    // The parent is set before the pose, and activation comes last so that the object appears
    // already in place.
    o->transform().SetParent(parent);
    o->transform().SetPositionAndRotation(position, rotation);
    o->SetActive(true);
    return o;
}

void CollectablePool::ReturnCollectable(engine::Object* collectable) {
    if (!collectable) return;
    collectable->SetActive(false);
    collectable->transform().SetParent(poolParent ? &poolParent->transform() : &transform());
    // Cleared because CollectableSpawnerGorevsiz pays for any placed object whose
    // iteminUzerineGidildiMi is set; a stale flag would pay again on reuse.
    if (auto* item = collectable->GetComponent<ToplanabilirItem>()) {
        item->iteminUzerineGidildiMi = false;
        item->iteminUzerineHicGidildiMi = false;
        item->SetEnabled(true);
    }
}

void CollectablePool::ReturnAllCollectables() {
    // Objects waiting under the holder are inactive there and are passed over, as are slots whose
    // object is gone.
    for (const auto& slot : pooledCollectables)
        if (engine::Object* o = slot.Get(); o && o->activeInHierarchy()) ReturnCollectable(o);
}

void CollectablePool::PrintPoolStats() const {
    int active = 0, total = 0;
    for (const auto& slot : pooledCollectables)
        if (engine::Object* o = slot.Get()) {
            ++total;
            if (o->activeInHierarchy()) ++active;
        }
    engine::Log::Info(
        fmt::format("[CollectablePool] {}: total {}, active {}, inactive {}", name(), total, active, total - active));
}

// Reads the tag from the template's JSON, so no object has to be instantiated to learn it.
std::string CollectablePool::TemplateTag(const engine::Template& prefab) {
    std::string error;
    const engine::Json* j = prefab.valid() ? engine::Content::TemplateJson(prefab.path, error) : nullptr;
    return j && j->contains("tag") && (*j)["tag"].is_string() ? (*j)["tag"].get<std::string>() : std::string();
}

CollectablePool* CollectablePool::BuildFor(engine::Component& spawner, const engine::Template& prefab, int slots,
                                           const char* warning) {
    // Checked before the holder is created, so a refused call leaves no empty child on the
    // spawner.
    if (!prefab.valid()) {
        engine::Log::Warning(warning + spawner.name() + ". Pool not created.");
        return nullptr;
    }
    engine::Object* holder = engine::Object::Create("CollectablePool", &spawner.transform());
    // The fields are in place before the pool wakes, as content would put them.
    auto* pool = holder->AddComponent<CollectablePool>();
    pool->collectablePrefab = prefab;
    pool->initialPoolSize = slots;
    pool->maxPoolSize = slots * 2;
    pool->Initialize();
    return pool;
}
