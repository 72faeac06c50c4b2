// The character preview's drag spin and coasting, the cape's spring chain with its time rules, and the
// vertical mesh stretch.
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/RawImage.h"
#include "game/player/CapeSpringBones.h"
#include "game/player/CharacterPreviewRotator.h"
#include "game/player/SkinnedMeshVertexStretcherEditorSafe.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class CosmeticsTest : public testing_support::TestWorld {
protected:
    // A character with a cape of `bones` bones hanging from (0, 1.5, -0.25), each 0.1 below the last.
    CapeSpringBones* Cape(const std::string& name, int bones = 6, Vector3 at = Vector3(0.f)) {
        Object* character = Object::Create(name);
        character->transform().SetPosition(at);
        Transform* parent = &character->transform();
        Object* root = nullptr;
        for (int b = 0; b < bones; ++b) {
            Object* bone = Object::Create("Bone" + std::to_string(b), parent);
            // Only the first bone carries the offset from the character; each further one hangs
            // 0.1 below its parent. With six bones the tip rests at 1.5 - 5 x 0.1 = 1.0.
            bone->transform().SetLocalPosition(b == 0 ? Vector3{0.f, 1.5f, -0.25f} : Vector3{0.f, -0.1f, 0.f});
            if (!root) root = bone;
            parent = &bone->transform();
        }
        // The character is inactive while the component is added and given its root, so the cape
        // is not enabled before it has a chain to read.
        character->SetActive(false);
        auto* cape = character->AddComponent<CapeSpringBones>();
        cape->chainRoots = {Ref<Object>(root)};
        cape->simulateDistance = 0.f;
        character->SetActive(true);
        return cape;
    }
    // The positions run from the root to the tip, so the last one is the free end.
    static Vector3 Tip(CapeSpringBones* cape) { return cape->simulatedPositions().back(); }
};

TEST_F(CosmeticsTest, ADragTurnsThePreviewAndItCoastsDownToTheThreshold) {
    Object* model = Object::Create("Model");
    Object* image = Object::Create("Preview");
    image->AddComponent<RawImage>();
    auto* preview = image->AddComponent<CharacterPreviewRotator>();
    preview->SetCharacterTransform(model);
    Step();
    PointerEventData e;
    e.position = {200.f, 300.f};
    preview->OnBeginDrag(e);
    // 100 pixels to the right at 0.5 degrees per pixel turn the model by 50 degrees, and the
    // coasting starts from that same 50.
    e.position = {300.f, 300.f};
    preview->OnDrag(e);
    EXPECT_NEAR(Mathf::DeltaAngle(0.f, model->transform().eulerAngles().y), 50.f, 1e-3f) << "0.5 degrees per pixel";
    preview->OnEndDrag(e);
    // Coasting: 50, 47.5, 45.125, ... degrees per frame until 0.1 or less.
    float expected = 50.f, velocity = 50.f;
    int frames = 0;
    // The loop repeats the expected rule: turn by the velocity, then reduce it by 5 percent. It
    // takes 122 frames for 50 to fall to 0.1 or less, which adds about 998 degrees to the first
    // 50.
    while (std::fabs(velocity) > 0.1f) {
        expected += velocity;
        velocity *= 0.95f;
        ++frames;
    }
    // Twenty frames more than needed show that the model stands still after the threshold and does
    // not creep on.
    Frames(frames + 20);
    EXPECT_NEAR(preview->currentRotationVelocity(), velocity, 1e-3f);
    // The sum passes several full turns while Euler angles wrap, so both sides are reduced to the
    // same range before they are compared.
    EXPECT_NEAR(Mathf::DeltaAngle(0.f, model->transform().eulerAngles().y), Mathf::DeltaAngle(0.f, expected), 0.05f);
}

TEST_F(CosmeticsTest, DisablingThePreviewPutsTheModelAndTheCameraBack) {
    Object* model = Object::Create("Model");
    model->transform().SetEulerAngles({0.f, 30.f, 0.f});
    Object* rig = Object::Create("Rig");
    Object* camObject = Object::Create("PreviewCamera", &rig->transform());
    camObject->transform().SetLocalPosition({0.f, 1.f, -3.f});
    auto* cam = camObject->AddComponent<Camera>();
    Object* image = Object::Create("Preview");
    image->AddComponent<RawImage>();
    // Inactive until the model and the camera are set, because enabling is the moment when the
    // camera is detached and the state to restore is known.
    image->SetActive(false);
    auto* preview = image->AddComponent<CharacterPreviewRotator>();
    preview->SetCharacterTransform(model);
    preview->SetPreviewCamera(cam);
    image->SetActive(true);
    EXPECT_EQ(camObject->transform().parent(), nullptr) << "detached while shown";
    // Turns the model away from its starting 30 degrees, so that disabling has something to undo.
    preview->ApplyRotation(90.f);
    image->SetActive(false);
    EXPECT_NEAR(model->transform().eulerAngles().y, 30.f, 1e-3f);
    EXPECT_EQ(camObject->transform().parent(), &rig->transform());
    // The local place under the rig has to come back as well, not just the parent.
    EXPECT_NEAR(camObject->transform().localPosition().z, -3.f, 1e-5f);
}

TEST_F(CosmeticsTest, TheCapeSettlesUnderGravityAndSnapsBackAfterATeleport) {
    CapeSpringBones* cape = Cape("Hero");
    ASSERT_TRUE(cape->ready());
    const Vector3 rest = Tip(cape);
    // Without wind only the motion of the owner and gravity act on the chain.
    cape->windStrength = 0.f;
    // Swinging the owner sideways leaves the tip behind, but never stretches the chain.
    for (int i = 0; i < 30; ++i) {
        // 0.05 per frame stays far below the 2 units that count as a teleport, although the thirty
        // frames add up to 1.5.
        cape->transform().SetPosition(cape->transform().position() + Vector3{0.05f, 0.f, 0.f});
        Step();
    }
    const auto& p = cape->simulatedPositions();
    EXPECT_LT(Tip(cape).x - cape->transform().position().x, rest.x - 0.01f) << "the tip trails";
    for (size_t i = 1; i < p.size(); ++i) EXPECT_NEAR(glm::length(p[i] - p[i - 1]), 0.1f, 1e-4f);
    // More than 2 units in one frame: back to the rest pose, not a long stretch.
    cape->transform().SetPosition(cape->transform().position() + Vector3{5.f, 0.f, 0.f});
    Step();
    const Vector3 owner = cape->transform().position();
    // The rest pose was measured with the owner at the origin, so its x is added to the owner's
    // new one. The owner moved along X alone, so y compares directly.
    EXPECT_NEAR(Tip(cape).x, owner.x + rest.x, 1e-4f);
    EXPECT_NEAR(Tip(cape).y, rest.y, 1e-4f);
}

TEST_F(CosmeticsTest, TheCapeStepsAtMostAThirtiethAndGathersSkippedFrames) {
    struct Case {
        const char* name;
        int interval;
        std::vector<float> frames;  // frame times of the cape under test
        float reference;            // one frame of the reference cape
    };
    // The hitch of 0.2 s is cut to a single step of 1/30. In the other case three frames of 1/90
    // are gathered into one step of the same length, so both must match one reference frame.
    for (const Case& c : {Case{"a 0.2 s hitch", 1, {0.2f}, 1.f / 30.f},
                          Case{"every third frame", 3, {1.f / 90.f, 1.f / 90.f, 1.f / 90.f}, 1.f / 30.f}}) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        CapeSpringBones* tested = Cape("Tested");
        CapeSpringBones* reference = Cape("Reference", 6, {10.f, 0.f, 0.f});
        tested->updateInterval = c.interval;
        tested->windStrength = reference->windStrength = 0.f;  // no dependence on the clock
        // Both start at rest; each then runs its own frames while the other is off.
        reference->SetEnabled(false);
        for (float dt : c.frames) Step(dt);
        tested->SetEnabled(false);
        reference->SetEnabled(true);
        Step(c.reference);
        // The reference hangs 10 units away along X, and that offset is removed before the tips
        // are compared.
        Vector3 a = Tip(tested), b = Tip(reference) - Vector3{10.f, 0.f, 0.f};
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
}

TEST_F(CosmeticsTest, TheStretchKeepsTheAnchorAndRaisesTheTopByTheFactor) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Body";
    // The vertices lie at the anchor, between anchor and top, at the top (y = 2) and below the
    // anchor. Some have x or z set, to show that the stretch changes the height alone.
    mesh->vertices = {{0, 0, 0}, {1, 0.5f, 0}, {0, 1, 1}, {0, 2, 0}, {0, -0.5f, 0}};
    Object* o = Object::Create("Stretched");
    // Inactive during the setup, so that the custom anchor is in place before enabling builds the
    // first stretched mesh.
    o->SetActive(false);
    o->AddComponent<SkinnedMeshRenderer>()->sharedMesh = mesh;
    auto* stretch = o->AddComponent<SkinnedMeshVertexStretcherEditorSafe>();
    stretch->anchorMode = StretchAnchorMode::Custom;
    stretch->customAnchorY = 0.f;
    o->SetActive(true);
    auto* smr = o->GetComponent<SkinnedMeshRenderer>();
    // The component shows a mesh of its own; without that the checks below would be reading the
    // source.
    ASSERT_NE(smr->sharedMesh, mesh);
    EXPECT_EQ(smr->sharedMesh->name, "Body (Deformed Preview)");
    const auto& v = smr->sharedMesh->vertices;
    EXPECT_FLOAT_EQ(v[0].y, 0.f) << "at the anchor";
    EXPECT_FLOAT_EQ(v[4].y, -0.5f) << "below the anchor";
    EXPECT_NEAR(v[3].y, 2.2f, 1e-5f) << "the top: anchor + 1.1 x its height";
    // With full weight this vertex would reach 0.5 x 1.1 = 0.55. The curve gives it less, so it
    // must end strictly between the two.
    EXPECT_GT(v[1].y, 0.5f);
    EXPECT_LT(v[1].y, 0.55f) << "half-way up, the ease-in weight is half";
    EXPECT_FLOAT_EQ(v[2].x, 0.f);
    EXPECT_FLOAT_EQ(v[2].z, 1.f);
    EXPECT_FLOAT_EQ(mesh->vertices[3].y, 2.f) << "the source mesh is untouched";
    // Setters keep their limits and stretch again.
    stretch->SetStretchFactor(-3.f);
    // The lower limit stays above zero, so no factor can flatten the mesh or turn it over.
    EXPECT_FLOAT_EQ(stretch->StretchFactor(), 0.0001f);
    stretch->SetAnchorSoftness(-1.f);
    EXPECT_FLOAT_EQ(stretch->AnchorSoftness(), 0.f);
    stretch->SetWeightCurve(AnimationCurve());
    // An empty curve has no keys to evaluate, so a usable one stands in its place and gives 0.5
    // half-way.
    EXPECT_FLOAT_EQ(stretch->WeightCurve().Evaluate(0.5f), 0.5f);
    stretch->SetAnchorMode(StretchAnchorMode::Bottom);
    // The bottom is the lowest vertex of the source, at -0.5.
    EXPECT_FLOAT_EQ(stretch->GetAnchorY(), -0.5f);
    // Disabled, the source shows again.
    stretch->SetEnabled(false);
    EXPECT_EQ(smr->sharedMesh, mesh);
}

}  // namespace
