// Materials (shared vs instanced, property blocks), meshes and bounds, gradients, textures,
// terrains, authored fields and render settings.
#include "engine/core/Log.h"
#include "engine/physics/TerrainSteepness.h"
#include "engine/render/Gradient.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCopy.h"
#include "engine/store/Paths.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class RenderAssetsTest : public testing_support::TestWorld {
protected:
    // Material names such as Stone and Broken are looked up in the content folder set here, so
    // tests that load them depend on this fixture.
    void SetUp() override {
        TestWorld::SetUp();
        Paths::SetContent(Fixture("anim"));
    }
    void TearDown() override {
        Paths::SetContent("");
        TestWorld::TearDown();
    }
    // Reads an authored field of a component as content would.
    static bool ReadField(Component& c, const char* field, const Json& value) {
        LoadContext ctx;
        const TypeInfo* t = TypeRegistry::Find(c.TypeName());
        const FieldInfo* f = t ? t->FindField(field) : nullptr;
        if (!f) return false;
        f->read(c, value, ctx);
        // This resolver finds nothing, so the helper suits values that refer to no other objects.
        // Resolving comes before ok() so that its outcome counts as well.
        ctx.Resolve([](Object*, Object*, const std::string&, Object*&, Component*&) { return false; });
        return ctx.ok();
    }
};

TEST_F(RenderAssetsTest, MaterialInstanceLeavesTheSharedAssetAlone) {
    auto* a = Object::Create("A")->AddComponent<MeshRenderer>();
    auto* b = Object::Create("B")->AddComponent<MeshRenderer>();
    ASSERT_TRUE(ReadField(*a, "materials", Json::array({"Stone"})));
    // The name with the folder and the bare name must lead to the same material object, which the
    // pointer comparison below checks.
    ASSERT_TRUE(ReadField(*b, "materials", Json::array({"materials/Stone"})));
    MaterialPtr stone = a->sharedMaterial();
    ASSERT_TRUE(stone);
    EXPECT_EQ(stone, b->sharedMaterial());  // one asset
    EXPECT_FLOAT_EQ(stone->GetFloat("_TintStrength"), 0.3f);
    EXPECT_NEAR(stone->color().r, 128.f / 255.f, 1e-6f);
    EXPECT_EQ(stone->mainTexture(), "stone");

    // The first call makes a's own copy and puts it in place of the asset. The asset must be
    // fetched beforehand, as stone is, because a no longer leads to it afterwards.
    MaterialPtr mine = a->material();
    EXPECT_NE(mine, stone);
    EXPECT_EQ(a->material(), mine);        // made once
    EXPECT_EQ(a->sharedMaterial(), mine);  // and now what the renderer draws with
    mine->SetFloat("_TintStrength", 1.f);
    mine->SetColor(Color(1, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(stone->GetFloat("_TintStrength"), 0.3f);
    EXPECT_FLOAT_EQ(b->sharedMaterial()->GetFloat("_TintStrength"), 0.3f);
    EXPECT_FLOAT_EQ(mine->color().a, 0.5f);
    EXPECT_TRUE(mine->HasProperty("_MainTex"));
    EXPECT_FALSE(mine->HasProperty("_Missing"));
    // A property can be reached by its name or by the number PropertyToID gives for it; both must
    // find the same value.
    EXPECT_FLOAT_EQ(mine->GetFloat(Shader::PropertyToID("_TintStrength")), 1.f);

    // A property block overrides per renderer without touching any material.
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", Colors::green);
    block.SetFloat("_IgnoreAmbient", 1.f);
    b->SetPropertyBlock(block);
    // Reading into a second block shows that the renderer kept the values, not just that the first
    // block still has them.
    MaterialPropertyBlock read;
    b->GetPropertyBlock(read);
    EXPECT_EQ(read.GetColor("_BaseColor"), Colors::green);
    EXPECT_FALSE(stone->HasProperty("_BaseColor"));

    // Inline materials; bad ones are errors naming the problem; a bad file is logged.
    auto* c = Object::Create("C")->AddComponent<MeshRenderer>();
    EXPECT_TRUE(ReadField(*c, "materials", Json::parse(R"([{"shader": "Unlit", "floats": {"_FillLevel": 0.25}}])")));
    EXPECT_FLOAT_EQ(c->sharedMaterial()->GetFloat("_FillLevel"), 0.25f);
    // A text where a number belongs and a misspelt key must both make the read fail instead of
    // being skipped.
    EXPECT_FALSE(ReadField(*c, "materials", Json::parse(R"([{"floats": {"_FillLevel": "full"}}])")));
    EXPECT_FALSE(ReadField(*c, "materials", Json::parse(R"([{"shadr": "Unlit"}])")));
    // A file that cannot be read still yields a material that can be used, just one without
    // properties, so callers need no null check here.
    MaterialPtr broken = Material::Shared("Broken");
    EXPECT_TRUE(Log::Contains("Broken.json"));
    EXPECT_FALSE(broken->HasProperty("_TintStrength"));
    // A name that leads out of the materials folder is refused and logged.
    Material::Shared("../../etc/passwd");
    EXPECT_TRUE(Log::Contains("Refused material name"));
}

TEST_F(RenderAssetsTest, BoundsFollowShapeTransformAndMesh) {
    struct Case {
        PrimitiveType shape;
        // Without the scale the shapes measure 1x1x1, 1x2x1, 10x0x10 and 1x1x0, and None has no
        // extent. Only x doubles: the plane's 10 becomes 20.
        Vector3 size;  // of the world box with the object scaled by (2, 1, 1)
    } cases[] = {{PrimitiveType::Box, {2, 1, 1}},
                 {PrimitiveType::Capsule, {2, 2, 1}},
                 {PrimitiveType::Plane, {20, 0, 10}},
                 {PrimitiveType::Quad, {2, 1, 0}},
                 {PrimitiveType::None, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumNames<PrimitiveType>::names[static_cast<int>(c.shape)]);
        auto* r = Object::Create("Shape")->AddComponent<MeshRenderer>();
        r->primitive = c.shape;
        r->transform().SetPosition({1, 2, 3});
        r->transform().SetLocalScale({2, 1, 1});
        Bounds b = r->bounds();
        EXPECT_NEAR(Vec3::Distance(b.size(), c.size), 0.f, 1e-4f);
        EXPECT_NEAR(Vec3::Distance(b.center, Vector3(1, 2, 3)), 0.f, 1e-4f);
    }
    // Turned 90 degrees about Y, a long box is long along Z.
    auto* r = Object::Create("Turned")->AddComponent<MeshRenderer>();
    r->size = {4, 1, 1};
    r->transform().SetEulerAngles({0, 90, 0});
    EXPECT_NEAR(r->bounds().size().z, 4.f, 1e-4f);
    EXPECT_NEAR(r->bounds().size().x, 1.f, 1e-4f);

    // A mesh filter's mesh wins over the primitive; a copy with moved vertices recomputes.
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // From vertex 0 the edges run to (0, 0, 1) and then to (1, 0, 0). Their cross product is (0,
    // 1, 0), so swapping two indices would turn the face downwards.
    mesh->triangles = {0, 2, 1};
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    EXPECT_NEAR(mesh->normals[0].y, 1.f, 1e-6f);  // clockwise seen from above faces up
    r->gameObject()->AddComponent<MeshFilter>()->sharedMesh = mesh;
    // The turn is undone first, since a quarter turn would swap the X and Z extents.
    r->transform().SetEulerAngles({0, 0, 0});
    // The primitive would be 4 long in X, so a width of 1 proves that the filter's mesh is the one
    // measured.
    EXPECT_NEAR(r->bounds().size().x, 1.f, 1e-4f);
    // The third vertex moves from z = 1 to y = 3, so the copy needs new bounds, 3 high, and new
    // normals. Kept ones would still describe the flat triangle.
    auto lifted = mesh->CopyWithVertices({{0, 0, 0}, {1, 0, 0}, {0, 3, 0}});
    ASSERT_TRUE(lifted);
    EXPECT_NEAR(lifted->bounds.size().y, 3.f, 1e-5f);
    EXPECT_NEAR(std::fabs(lifted->normals[0].z), 1.f, 1e-5f);  // the face now stands in XY
    EXPECT_EQ(mesh->vertices[2], Vector3(0, 0, 1));            // the original is untouched
    // The vertex count must match, since the triangles index into it; a wrong count gives null and
    // a log line, not a partial mesh.
    EXPECT_EQ(mesh->CopyWithVertices({{0, 0, 0}}), nullptr);
    EXPECT_TRUE(Log::Contains("1 vertices given for 3"));

    // A skinned mesh's bounds sit in its root bone's space.
    Object* root = Object::Create("Hips");
    root->transform().SetPosition({0, 5, 0});
    auto* skin = Object::Create("Body")->AddComponent<SkinnedMeshRenderer>();
    skin->sharedMesh = lifted;
    skin->rootBone = root;
    // The mesh spans y from 0 to 3, centre 1.5, and the bone stands at 5, which gives 6.5. The
    // Body object's own place at the origin would give 1.5.
    EXPECT_NEAR(skin->bounds().center.y, 6.5f, 1e-4f);
}

TEST_F(RenderAssetsTest, GradientEvaluate) {
    Gradient g;
    // The colour keys are listed latest first on purpose: evaluation must not depend on their
    // order. Alpha runs from 1 at time 0 to 0 at time 1.
    g.SetKeys({{Colors::blue, 1.f}, {Colors::red, 0.f}}, {{1.f, 0.f}, {0.f, 1.f}});
    struct Case {
        // Blend at 0.25 gives 0.75 red, 0.25 blue and alpha 0.75. Fixed takes the next key at or
        // after t, so 0.25 already shows the blue of time 1 with alpha 0. A time past the last
        // key, such as 7, holds that key.
        GradientMode mode;
        float t;
        Color want;
    } cases[] = {{GradientMode::Blend, 0.f, {1, 0, 0, 1}},   {GradientMode::Blend, 0.25f, {0.75f, 0, 0.25f, 0.75f}},
                 {GradientMode::Blend, 1.f, {0, 0, 1, 0}},   {GradientMode::Blend, 7.f, {0, 0, 1, 0}},
                 {GradientMode::Fixed, 0.25f, {0, 0, 1, 0}}, {GradientMode::Fixed, 0.f, {1, 0, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        g.mode = c.mode;
        Color got = g.Evaluate(c.t);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-5f);
    }
    Gradient read = Json::parse(R"({"mode": "Fixed", "colorKeys": [{"color": "#00FF00", "time": 0.5}],
                                    "alphaKeys": [{"alpha": 0.5, "time": 0}]})")
                        .get<Gradient>();
    // A single key holds over the whole range, so 0.9 still gives the green of time 0.5.
    EXPECT_EQ(read.Evaluate(0.9f), Color(0, 1, 0, 0.5f));
    // A colour key without its colour is an error, not a default colour.
    EXPECT_THROW(Json::parse(R"({"colorKeys": [{"time": 0}]})").get<Gradient>(), std::exception);
}

TEST_F(RenderAssetsTest, TexturePixels) {
    Texture2D tex(4, 2, TextureFormat::RGBA32, false);
    tex.SetPixel(1, 0, Color(0.5f, 1, 0, 1));
    EXPECT_NEAR(tex.GetPixel(1, 0).r, 128.f / 255.f, 1e-6f);  // stored in 8 bits
    tex.wrapMode = TextureWrapMode::Repeat;
    // Repeat wraps by the size of 4 by 2: x = 5 becomes 1 and y = 2 becomes 0.
    EXPECT_EQ(tex.GetPixel(5, 2), tex.GetPixel(1, 0));
    tex.wrapMode = TextureWrapMode::Clamp;
    // Clamp moves each coordinate to the nearest edge, so (-3, -1) reads (0, 0).
    EXPECT_EQ(tex.GetPixel(-3, -1), tex.GetPixel(0, 0));
    // Between texel centres (0, 0) and (1, 0) the sample is their mean.
    Color mid = tex.GetPixelBilinear(1.f / 4.f, 0.25f);
    // In a row of 4 the first two centres lie at u = 0.125 and 0.375, so 0.25 is halfway, and v =
    // 0.25 is the centre of row 0 of 2. Texel (0, 0) adds no red or green, which leaves half of
    // (1, 0).
    EXPECT_NEAR(mid.r, 0.5f * 128.f / 255.f, 1e-5f);
    EXPECT_NEAR(mid.g, 0.5f, 1e-5f);
    // Apply must raise the version, so that a holder of an earlier number can tell the texture has
    // been applied since.
    uint64_t v = tex.version();
    tex.Apply();
    EXPECT_GT(tex.version(), v);
    tex.SetPixels(std::vector<Color>(3, Colors::white));
    EXPECT_TRUE(Log::Contains("SetPixels with 3 colours for 8 pixels"));
    // Sizes out of range are brought to the nearest allowed one, from 1 to kMaxSize, instead of
    // being refused.
    Texture2D tiny(0, 99999);
    EXPECT_EQ(tiny.width(), 1);
    EXPECT_EQ(tiny.height(), Texture2D::kMaxSize);
}

TEST_F(RenderAssetsTest, AReadableCopyOfATextureNoLongerReadable) {
    Texture2D sealed(2, 2, TextureFormat::RGB24, true);
    sealed.name = "stamp";
    sealed.SetPixel(1, 1, Color(0.2f, 0.4f, 0.6f, 1));
    // The second argument gives up readability, so pixels must be set before this call; later
    // writes are dropped.
    sealed.Apply(true, true);
    sealed.SetPixel(0, 0, Colors::white);  // ignored: no longer readable
    ASSERT_FALSE(sealed.isReadable());
    // The source is RGB24 with mips. The copy keeps its name and pixels, but is RGBA32 without a
    // mip chain and can be written without touching the source.
    auto copy = ReadableCopy(sealed);
    EXPECT_TRUE(copy->isReadable());
    EXPECT_EQ(copy->format(), TextureFormat::RGBA32);
    EXPECT_FALSE(copy->mipChain());
    EXPECT_EQ(copy->name, "stamp");
    EXPECT_EQ(copy->pixels(), sealed.pixels());
    copy->SetPixel(0, 0, Colors::white);
    EXPECT_EQ(copy->GetPixel(0, 0), Colors::white);
    EXPECT_NE(sealed.GetPixel(0, 0), Colors::white);
}

TEST_F(RenderAssetsTest, TerrainHeightsSplatsAndTrees) {
    Object* o = Object::Create("Terrain");
    o->transform().SetPosition({100, 10, 200});
    auto* t = o->AddComponent<Terrain>();
    EXPECT_EQ(Terrain::activeTerrain(), t);
    auto data = std::make_shared<TerrainData>();
    data->size = {50, 20, 50};
    // Three samples a side over 50 m put them 25 m apart. Heights are fractions of size.y, so the
    // 1 set below means 20 m.
    data->Resize(3);
    data->SetHeight(2, 0, 1.f);  // the far-x edge, near z
    t->terrainData = data;
    // World x = 150 is 50 into the terrain, the raised edge. The result is 20, not 30: the
    // object's own y of 10 is not added.
    EXPECT_NEAR(t->SampleHeight({150, 0, 200}), 20.f, 1e-4f);
    // 37.5 into the terrain is halfway between the samples at 25 and 50, so the height is half of
    // 20.
    EXPECT_NEAR(t->SampleHeight({137.5f, 0, 200}), 10.f, 1e-4f);
    EXPECT_NEAR(t->SampleHeight({100, 0, 250}), 0.f, 1e-4f);
    EXPECT_NEAR(t->SampleHeight({500, 0, 200}), 20.f, 1e-4f);  // clamped to the edge
    EXPECT_EQ(t->terrainSize(), Vector3(50, 20, 50));

    t->terrainLayers = {"grass", "rock"};
    t->SetAlphamapResolution(16);
    // Before anything is painted, the first layer has full weight.
    EXPECT_FLOAT_EQ(t->GetAlphamap(3, 3, 0), 1.f);
    std::vector<float> block = {0.f, 1.f, 0.25f, 0.75f};  // [y][x][layer] for 2 x 1 texels
    t->SetAlphamaps(4, 5, 2, 1, block);
    // The block starts at texel (4, 5), so (5, 5) is its second texel, with weights 0.25 and 0.75.
    EXPECT_FLOAT_EQ(t->GetAlphamap(5, 5, 1), 0.75f);
    EXPECT_EQ(t->GetAlphamaps(4, 5, 2, 1), block);
    // 15 + 2 passes the map's 16 texels, so the write is refused and logged; a read out of range
    // gives an empty vector.
    t->SetAlphamaps(15, 15, 2, 2, std::vector<float>(8, 0.f));
    EXPECT_TRUE(Log::Contains("SetAlphamaps block out of range"));
    EXPECT_TRUE(t->GetAlphamaps(-1, 0, 1, 1).empty());

    TreeInstance tree;
    tree.position = {0.5f, 0, 0.5f};
    tree.prototypeIndex = 1;
    t->AddTreeInstance(tree);
    t->AddTreeInstance(TreeInstance{});
    EXPECT_EQ(t->treeInstanceCount(), 2);
    EXPECT_TRUE(t->RemoveTreeInstance(1));
    EXPECT_FALSE(t->RemoveTreeInstance(5));
    // Removing index 1 must leave the first tree, with prototype 1, in its place.
    EXPECT_EQ(t->GetTreeInstance(0).prototypeIndex, 1);

    // Authored without data: a flat field of the authored size.
    Object* o2 = Object::Create("Flat");
    o2->SetActive(false);
    auto* flat = o2->AddComponent<Terrain>();
    ASSERT_TRUE(ReadField(*flat, "size", Json::array({10, 5, 10})));
    // Without terrainData, and on an object that has not been active since the component was
    // added, sampling must still work from the authored size alone.
    EXPECT_FLOAT_EQ(flat->SampleHeight({3, 0, 3}), 0.f);
    EXPECT_EQ(flat->terrainSize(), Vector3(10, 5, 10));
    // The flat terrain's object is inactive, so only the first terrain is listed.
    EXPECT_EQ(Terrain::activeTerrains().size(), 1u);
}

TEST_F(RenderAssetsTest, TerrainSteepnessInDegrees) {
    TerrainData data;
    data.size = {100, 100, 100};
    data.Resize(11);
    // The two numbers are positions across the terrain from 0 to 1, not metres.
    EXPECT_NEAR(TerrainSteepness(data, 0.5f, 0.5f), 0.f, 1e-4f);
    // A ramp rising 100 m over 100 m along x: 45 degrees inside it.
    for (int z = 0; z < 11; ++z)
        for (int x = 0; x < 11; ++x) data.SetHeight(x, z, x / 10.f);
    // Samples are 100 / 10 = 10 m apart and each is 10 m higher than the last along x, hence 45
    // degrees. Nothing changes along z, so the second point agrees.
    EXPECT_NEAR(TerrainSteepness(data, 0.5f, 0.5f), 45.f, 1e-3f);
    EXPECT_NEAR(TerrainSteepness(data, 0.3f, 0.8f), 45.f, 1e-3f);
}

TEST_F(RenderAssetsTest, AuthoredParticleModulesAndSettingsReset) {
    Object* o = Object::Create("Fx");
    o->SetActive(false);
    auto* p = o->AddComponent<ParticleSystem>();
    ASSERT_TRUE(ReadField(*p, "main", Json::parse(R"({"duration": 2, "loop": false, "startLifetime": [0.5, 1.5]})")));
    // Two numbers in an array mean a range, and constant() gives its upper end. The longest
    // duration is therefore 2 + 1.5 = 3.5.
    EXPECT_EQ(p->main.startLifetime.mode, MinMaxCurve::Mode::TwoConstants);
    EXPECT_FLOAT_EQ(p->main.startLifetime.constant(), 1.5f);
    EXPECT_FLOAT_EQ(ParticleSystems::LongestDuration(*o), 3.5f);
    // A misspelt key, a duration of zero and a text in place of a flag must each fail the read.
    EXPECT_FALSE(ReadField(*p, "main", Json::parse(R"({"duraton": 2})")));
    EXPECT_FALSE(ReadField(*p, "main", Json::parse(R"({"duration": 0})")));
    EXPECT_FALSE(ReadField(*p, "emission", Json::parse(R"({"enabled": "yes"})")));

    // These settings are static and would outlive the test, so they are moved off their defaults
    // to show that Reset restores them and lets go of the skybox.
    RenderSettings::fog = true;
    RenderSettings::fogDensity = 0.2f;
    RenderSettings::skybox = Material::Shared("Stone");
    rt().Reset();
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.01f);
    EXPECT_FALSE(RenderSettings::skybox);
}

TEST_F(RenderAssetsTest, AScenesLightingIsAppliedWhenItWakes) {
    Object* o = Object::Create("Lighting");
    // Kept inactive so that the fields are filled in before the component wakes, the moment at
    // which they are applied.
    o->SetActive(false);
    auto* l = o->AddComponent<SceneLighting>();
    ASSERT_TRUE(ReadField(*l, "fog", Json(true)));
    ASSERT_TRUE(ReadField(*l, "fogMode", Json("Linear")));
    ASSERT_TRUE(ReadField(*l, "fogEndDistance", Json(180)));
    ASSERT_TRUE(ReadField(*l, "ambientLight", Json::array({0.4, 0.5, 0.6, 1})));
    // A failed read must leave the earlier value alone: fogMode is still expected to be Linear
    // once the scene wakes.
    EXPECT_FALSE(ReadField(*l, "fogMode", Json("Thick")));
    EXPECT_FALSE(RenderSettings::fog) << "nothing changes before the scene wakes";
    o->SetActive(true);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Linear);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 180.f);
    EXPECT_FLOAT_EQ(RenderSettings::ambientLight.g, 0.5f);
}

}  // namespace
