// Stitching clothing onto an avatar: the copy's bones are the avatar's transforms of the same
// names, on a clothing object built in code and on a shipped wearable template.
#include <string>

#include "engine/content/Content.h"
#include "engine/physics/Layers.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/Inventory/EquipmentBilgileri.h"
#include "game/Inventory/Stitcher.h"
#include "tests/support/TestWorld.h"

using engine::Object;
using engine::Ref;
using engine::SkinnedMeshRenderer;

namespace {

// The two transforms named "Head" are deliberate: they show which one a lookup by name returns.
// The avatar has no "Tail", "Chest" or "Neck", which lets the tests cover bones without a match.
class StitcherWorld : public testing_support::TestWorld {
protected:
    // Avatar > Skeleton > Hips > Spine > Head, and a later "Head" outside the skeleton.
    void SetUp() override {
        TestWorld::SetUp();
        avatar = Object::Create("Avatar");
        Object* skeleton = Object::Create("Skeleton", &avatar->transform());
        hips = Object::Create("Hips", &skeleton->transform());
        spine = Object::Create("Spine", &hips->transform());
        boneHead = Object::Create("Head", &spine->transform());
        Object* body = Object::Create("Body", &avatar->transform());
        // Body is created after Skeleton, so a depth-first walk meets this "Head" last: Avatar,
        // Skeleton, Hips, Spine, Head, Body, Head.
        partHead = Object::Create("Head", &body->transform());
    }

    Object* avatar = nullptr;
    Object* hips = nullptr;
    Object* spine = nullptr;
    Object* boneHead = nullptr;
    Object* partHead = nullptr;
};

// The clothing has a rig of its own, with two bones the avatar also has, one it lacks and one that
// is destroyed. Stitching must swap the first two for the avatar's transforms and leave the other
// two slots empty.
TEST_F(StitcherWorld, CopiesEveryMeshWithItsBonesTranslatedByName) {
    Object* clothing = Object::Create("Upper_Robe");
    clothing->transform().SetLocalPosition({0.f, 0.5f, 0.f});
    clothing->transform().SetLocalScale({2.f, 2.f, 2.f});
    auto* info = clothing->AddComponent<EquipmentBilgileri>();
    // The numbers differ from one another, so a copy that mixes up two fields is noticed.
    info->ItemTuru = 1;
    info->ItemIndexi = 2;
    info->esRootBoneBaslangicIndexi = 4;
    info->esMiktari = 1;
    info->MeshRendererPosition = {1.f, 2.f, 3.f};
    info->MeshRendererRotation = {0.f, 90.f, 0.f};
    info->MeshRendererScale = {0.5f, 0.5f, 0.5f};
    // The pair's template and object are filled in so that the test can show they are not carried
    // over to the stitched piece, although esMiktari is.
    info->EsiSablonu = {engine::Template{"items/appearance/Boot1_R"}};
    info->Esi = {Ref<Object>(Object::Create("Pair"))};
    Object* rig = Object::Create("Hips", &clothing->transform());
    Object* rigSpine = Object::Create("Spine", &rig->transform());
    Object* tail = Object::Create("Tail", &rig->transform());
    Object* gone = Object::Create("Gone", &rig->transform());
    auto* robe = clothing->AddComponent<SkinnedMeshRenderer>();
    robe->sharedMesh = std::make_shared<engine::Mesh>();
    robe->sharedMaterials = {std::make_shared<engine::Material>()};
    robe->rootBone = Ref<Object>(rig);
    robe->localBounds.extents = {1.f, 1.f, 1.f};
    // A skinned mesh refers to its bones by position in this list. The copy must therefore keep
    // four slots in this order; dropping an unmatched bone would shift the ones behind it.
    robe->bones = {Ref<Object>(rig), Ref<Object>(rigSpine), Ref<Object>(tail), Ref<Object>(gone)};
    Object* sleeve = Object::Create("Sleeve", &clothing->transform());
    // A second renderer on a child object, with a shorter bone list that starts at the spine. It
    // shows that meshes below the root are collected and translated separately.
    sleeve->AddComponent<SkinnedMeshRenderer>()->bones = {Ref<Object>(rigSpine), Ref<Object>(tail)};
    // The frame after this call completes the destruction, so the robe's fourth reference points
    // at an object that is gone by the time of stitching.
    engine::Destroy(gone);
    Step();

    Stitcher stitcher;
    Object* stitched = stitcher.Stitch(clothing, avatar);
    ASSERT_TRUE(stitched);
    EXPECT_EQ(stitched->name, "Upper_Robe");
    EXPECT_EQ(stitched->transform().parent(), &avatar->transform());
    EXPECT_EQ(stitched->transform().localPosition(), engine::Vector3(0.f, 0.5f, 0.f));
    EXPECT_EQ(stitched->transform().localScale(), engine::Vector3(2.f));
    // Neither the clothing nor the avatar was given a layer here, so this one is set by the
    // stitching itself.
    EXPECT_EQ(stitched->layer, engine::LayerMask::NameToLayer("Oyuncu"));

    const auto* copied = stitched->GetComponent<EquipmentBilgileri>();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->ItemTuru, 1);
    EXPECT_EQ(copied->ItemIndexi, 2);
    EXPECT_EQ(copied->esRootBoneBaslangicIndexi, 4);
    EXPECT_EQ(copied->esMiktari, 1);
    EXPECT_EQ(copied->MeshRendererPosition, engine::Vector3(1.f, 2.f, 3.f));
    EXPECT_EQ(copied->MeshRendererRotation, engine::Vector3(0.f, 90.f, 0.f));
    EXPECT_EQ(copied->MeshRendererScale, engine::Vector3(0.5f));
    EXPECT_TRUE(copied->EsiSablonu.empty());
    EXPECT_TRUE(copied->Esi.empty());

    // Both meshes sit on the new object, in hierarchy order.
    auto meshes = stitched->GetComponents<SkinnedMeshRenderer>();
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0]->sharedMesh, robe->sharedMesh);
    EXPECT_EQ(meshes[0]->sharedMaterials, robe->sharedMaterials);
    EXPECT_EQ(meshes[0]->localBounds.extents, engine::Vector3(1.f));
    // The root bone is treated differently from the bone list: it still points into the clothing's
    // rig, while bones[0], which was the same object, now points at the avatar's hips.
    EXPECT_EQ(meshes[0]->rootBone.Get(), rig);  // the source's own root, not translated
    ASSERT_EQ(meshes[0]->bones.size(), 4u);
    EXPECT_EQ(meshes[0]->bones[0].Get(), hips);
    EXPECT_EQ(meshes[0]->bones[1].Get(), spine);
    EXPECT_FALSE(meshes[0]->bones[2]);  // no "Tail" on the avatar: empty, without a message
    EXPECT_FALSE(meshes[0]->bones[3]);  // a bone that no longer exists: empty, and a warning
    // The text is compared literally, so it has to change together with the Stitcher's message.
    EXPECT_TRUE(engine::Log::Contains("Bone var ama ataması yapılamadığından null geliyor. Kontrol Et !!!"));
    ASSERT_EQ(meshes[1]->bones.size(), 2u);
    EXPECT_EQ(meshes[1]->bones[0].Get(), spine);
    EXPECT_FALSE(meshes[1]->bones[1]);

    EXPECT_EQ(stitcher.Stitch(nullptr, avatar), nullptr);
    EXPECT_EQ(stitcher.Stitch(clothing, nullptr), nullptr);
}

// The catalogue holds one transform for each name, so a repeated name is replaced as the walk goes
// on. The starting transform is part of it, and a name that is not there gives null.
TEST_F(StitcherWorld, OfTwoTransformsWithOneNameTheLaterInDepthFirstOrderWins) {
    const Stitcher::TransformCatalog catalog = Stitcher::Catalogue(avatar->transform());
    EXPECT_EQ(Stitcher::DictionaryExtensions::Find(catalog, "Head"), &partHead->transform());
    EXPECT_EQ(Stitcher::DictionaryExtensions::Find(catalog, "Spine"), &spine->transform());
    EXPECT_EQ(Stitcher::DictionaryExtensions::Find(catalog, "Avatar"), &avatar->transform());
    EXPECT_EQ(Stitcher::DictionaryExtensions::Find(catalog, "head"), nullptr);  // names compare exactly
}

// The template is instantiated, stitched and then destroyed before the checks, so the stitched
// piece has to stand without its source.
TEST_F(StitcherWorld, AShippedWearableStitchesOntoTheSkeletonAndKeepsItsKindAndIndex) {
    for (const char* name : {"Upper_Chest2", "Lower_Belt1", "Head_Hood3"}) {
        SCOPED_TRACE(name);
        Object* copy = engine::Instantiate(engine::Template{std::string("items/appearance/") + name});
        ASSERT_TRUE(copy);
        const auto* info = copy->GetComponent<EquipmentBilgileri>();
        ASSERT_TRUE(info);
        Stitcher stitcher;
        Object* stitched = stitcher.Stitch(copy, avatar);
        engine::Destroy(copy);
        // Lets the source's destruction finish before the stitched object is examined.
        Step();
        ASSERT_TRUE(stitched);
        const auto* copied = stitched->GetComponent<EquipmentBilgileri>();
        EXPECT_GE(copied->ItemTuru, 0);
        EXPECT_GE(copied->ItemIndexi, 0);
        auto* mesh = stitched->GetComponent<SkinnedMeshRenderer>();
        ASSERT_TRUE(mesh);
        // The slot count stays at five even though two bones find no partner, which keeps the
        // fifth one at index 4.
        ASSERT_EQ(mesh->bones.size(), 5u);
        EXPECT_EQ(mesh->bones[0].Get(), hips);
        EXPECT_EQ(mesh->bones[1].Get(), spine);
        EXPECT_FALSE(mesh->bones[2]);  // this avatar has no "Chest" or "Neck"
        EXPECT_FALSE(mesh->bones[3]);
        // The catalogue's rule for repeated names at work: the piece follows the "Head" under
        // Body, not the one in the skeleton.
        EXPECT_EQ(mesh->bones[4].Get(), partHead);  // the later "Head" of the avatar
    }
}

}  // namespace
