/*
 * Rebuilds a skinned garment under an avatar by matching bones through their names. Stitch indexes
 * the avatar's hierarchy, creates one child for the garment, copies its placement and its item
 * description, and then adds a renderer for each skinned mesh with its bone list translated
 * through the index. The source object is only read.
 */
#include "game/Inventory/Stitcher.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/Inventory/EquipmentBilgileri.h"
#include "game/Inventory/SkinnedMeshChanger.h"

namespace {
// The catalogue stores plain pointers, so it is good only while the transforms it lists exist.
void Record(engine::Transform& t, Stitcher::TransformCatalog& into) {
    into[t.gameObject()->name] = &t;
    for (engine::Transform* child : t.children()) Record(*child, into);
}
}  // namespace

engine::Transform* Stitcher::DictionaryExtensions::Find(const TransformCatalog& source, const std::string& key) {
    auto it = source.find(key);
    return it == source.end() ? nullptr : it->second;
}

Stitcher::TransformCatalog Stitcher::Catalogue(engine::Transform& root) {
    TransformCatalog catalog;
    Record(root, catalog);
    return catalog;
}

engine::Object* Stitcher::Stitch(engine::Object* sourceClothing, engine::Object* targetAvatar) {
    if (!sourceClothing || !targetAvatar) return nullptr;
    // Indexed before the new child is created: the child carries the garment's name and could
    // otherwise take the place of a bone with that name.
    const TransformCatalog bones = Catalogue(targetAvatar->transform());

    engine::Object* target = engine::Object::Create(sourceClothing->name, &targetAvatar->transform());
    const engine::Transform& from = sourceClothing->transform();
    target->transform().SetLocalPosition(from.localPosition());
    target->transform().SetLocalRotation(from.localRotation());
    target->transform().SetLocalScale(from.localScale());

    // Added even when the source has no such component; its fields then keep their defaults.
    auto* info = target->AddComponent<EquipmentBilgileri>();
    // The paired pieces stay with the shop's own copy; a stitched piece has none.
    if (const auto* source = sourceClothing->GetComponent<EquipmentBilgileri>()) {
        info->ItemTuru = source->ItemTuru;
        info->ItemIndexi = source->ItemIndexi;
        info->esRootBoneBaslangicIndexi = source->esRootBoneBaslangicIndexi;
        info->esMiktari = source->esMiktari;
        info->MeshRendererPosition = source->MeshRendererPosition;
        info->MeshRendererRotation = source->MeshRendererRotation;
        info->MeshRendererScale = source->MeshRendererScale;
    }

    // Renderers from any depth of the garment all land on the single target object.
    for (engine::SkinnedMeshRenderer* source :
         sourceClothing->GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) {
        auto* mesh = target->AddComponent<engine::SkinnedMeshRenderer>();
        mesh->sharedMesh = source->sharedMesh;
        mesh->sharedMaterials = source->sharedMaterials;
        mesh->rootBone = source->rootBone;
        mesh->localBounds = source->localBounds;
        std::vector<engine::Ref<engine::Object>> translated;
        translated.reserve(source->bones.size());
        // Skin weights refer to bones by position, so the translated list must keep the length and
        // order of the source. A missing bone therefore leaves an empty slot instead of being
        // dropped: hip, null, knee stays three entries. A bone the avatar lacks also becomes an
        // empty slot, but without a warning.
        for (const auto& bone : source->bones) {
            engine::Object* b = bone.Get();
            if (!b) {
                engine::Log::Warning("Bone var ama ataması yapılamadığından null geliyor. Kontrol Et !!!");
                translated.emplace_back();
                continue;
            }
            engine::Transform* match = DictionaryExtensions::Find(bones, b->name);
            translated.emplace_back(match ? match->gameObject() : nullptr);
        }
        mesh->bones = std::move(translated);
    }
    SkinnedMeshChanger::SetLayerRecursively(target, SkinnedMeshChanger::PlayerLayer());
    return target;
}
