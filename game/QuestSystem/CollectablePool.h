#pragma once
// The objects of one spawner, made once: one fixed slot per spawn point, each slot's object created
// inactive under an inactive holder and handed out for that slot only. A slot whose object was
// destroyed elsewhere is made again on its next request; a returned gatherable is gatherable again.
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class CollectablePool : public engine::Component {
    ENGINE_COMPONENT(CollectablePool)
public:
    engine::Template collectablePrefab;
    int initialPoolSize = 10;
    int maxPoolSize = 30;  // twice the slots; nothing consults it
    std::vector<engine::Ref<engine::Object>> pooledCollectables;
    engine::Ref<engine::Object> poolParent;  // the inactive holder of the slot objects
    bool isInitialized = false;

    void Initialize();
    engine::Object* GetCollectable(int slotIndex, const engine::Vector3& position, const engine::Quaternion& rotation,
                                   engine::Transform* parent);
    void ReturnCollectable(engine::Object* collectable);
    void ReturnAllCollectables();
    void PrintPoolStats() const;

    // The pool a spawner keeps on a child "CollectablePool" of its own, one slot per spawn point;
    // null (with `warning` logged) when the spawner has no template.
    // The tag a template's objects carry (empty when it has none).
    static std::string TemplateTag(const engine::Template& prefab);
    static CollectablePool* BuildFor(engine::Component& spawner, const engine::Template& prefab, int slots,
                                     const char* warning);

private:
    engine::Object* MakeSlot(int slot);
};
