/*
 * Writes the object's name to the log, then the length of the bone list for each skinned mesh
 * found.
 */
#include "game/Inventory/SkinnedMeshTest.h"

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/SkinnedMeshRenderer.h"

ENGINE_REGISTER(SkinnedMeshTest) { t.Method("ShowBonesCount", &SkinnedMeshTest::ShowBonesCount); }

void SkinnedMeshTest::ShowBonesCount() {
    engine::Log::Info("Character name: " + gameObject()->name);
    // Looks at direct children only; meshes nested deeper are left out.
    for (engine::Transform* child : transform().children())
        if (auto* mesh = child->gameObject()->GetComponent<engine::SkinnedMeshRenderer>())
            engine::Log::Info(child->gameObject()->name + "= " + std::to_string(mesh->bones.size()));
}
