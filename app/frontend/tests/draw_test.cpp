// What the window shows of small scenes built in the test: read back from the frame and compared
// with what the scene asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/frontend/App.h"
#include "app/frontend/tests/Picture.h"
#include "engine/core/Object.h"
#include "engine/physics/TerrainData.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTextureReadback.h"
#include "engine/render/Terrain.h"
#include "engine/services/RewardedAds.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using ashgrove::frontend::Display;
using ashgrove::frontend_test::Difference;
using ashgrove::frontend_test::Picture;

namespace {

// The tests work out their sample points from this size, and those that reset the runtime set the
// screen to it directly, so the window's drawable area has to be 320 x 240 pixels as well.
constexpr int kW = 320, kH = 240;
// Holds no red and no green, so red or green found in a sample must come from something drawn over
// it. Its blue of 0.25 is also the limit that some checks below lean on.
const Color kBackground{0.f, 0.f, 0.25f, 1.f};

// Fixture that draws small worlds in one real window. A test builds its objects with the Make
// helpers, calls Shot to run a step and read the frame back, then samples pixels or areas of the
// Picture. The Display is shared by the whole suite, while the world is set up anew for each test
// by TestWorld, so a test may not rely on objects left by another.
class WindowDraw : public testing_support::TestWorld {
protected:
    // Opens the window once for the suite. A failure is only printed and remembered here; the
    // assertion in SetUp then fails the test and keeps its body from running against a window that
    // did not open.
    static void SetUpTestSuite() {
        display_ = new Display();
        std::string error;
        opened_ = display_->Open(kW, kH, true, error);
        if (!opened_) std::cerr << "no window: " << error << "\n";
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_TRUE(opened_);
        int w = 0, h = 0;
        display_->DrawableSize(w, h);
        // Canvas layout and camera projection go by the Screen size, so it has to equal the size
        // of the frame that is read back, or the points sampled would miss what was drawn.
        Screen::SetResolution(w, h);
    }

    // Steps the world before drawing, so changes the test has just made go through a step before
    // they are judged. Time moves on with each call: two Shots in a row are two different frames.
    Picture Shot() {
        Step();
        Picture p;
        display_->Draw(&p.rgba, &p.width, &p.height);
        return p;
    }

    // Left unrotated, the camera looks along +Z, so from the default place it sees the origin 5
    // units ahead at the centre of the window. It is tagged as the main camera, so a test that
    // makes a second one has to change that one's tag.
    Camera* MakeCamera(const Vector3& at = {0, 0, -5}) {
        Object* o = Object::Create("Main Camera");
        o->tag = "MainCamera";
        o->transform().SetPosition(at);
        auto* c = o->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = kBackground;
        return c;
    }
    // The scale is the same on all axes and the position is the shape's centre: a Box of scale 2
    // at the origin reaches from -1 to 1. A shape with unequal sides is stretched by the caller
    // afterwards.
    MeshRenderer* MakeShape(PrimitiveType type, const Vector3& at, const Color& color, float scale = 1.f) {
        Object* o = Object::Create("Shape");
        o->transform().SetPosition(at);
        o->transform().SetLocalScale(Vector3(scale));
        auto* r = o->AddComponent<MeshRenderer>();
        r->primitive = type;
        r->color = color;
        return r;
    }
    // The angles are in degrees and turn a light that shines along +Z when they are zero, so {0,
    // 180, 0} shines along -Z.
    Light* MakeSun(const Vector3& euler, float intensity = 1.f) {
        Object* o = Object::Create("Sun");
        o->transform().SetEulerAngles(euler);
        auto* l = o->AddComponent<Light>();
        l->type = LightType::Directional;
        l->intensity = intensity;
        return l;
    }
    // An overlay canvas one unit to the pixel.
    Object* MakeCanvas() {
        Object* o = Object::Create("Canvas");
        o->AddComponent<RectTransform>();
        o->AddComponent<Canvas>();
        // Sizes and offsets given to MakeElement are therefore pixels of the frame: a 200 x 100
        // element at {0, 0} covers x 60 to 260 and y 70 to 170 of the 320 x 240 window.
        o->AddComponent<CanvasScaler>()->uiScaleMode = ScaleMode::ConstantPixelSize;
        return o;
    }
    // Adds the RectTransform before the wanted component, so that the component starts with its
    // rectangle in place. The offset is taken from the parent's centre with y upwards, and the
    // order of calls is the order of siblings, so a later element is drawn over an earlier one.
    template <class G>
    G* MakeElement(Object* parent, const Vector2& size, const Vector2& at = {0, 0}) {
        Object* o = Object::Create("Element", &parent->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(at);
        return o->AddComponent<G>();
    }

    // Static because gtest makes a new fixture object for each test, while the window has to
    // outlive them.
    static inline Display* display_ = nullptr;
    static inline bool opened_ = false;
};

// Pixel (160, 120). Sample points count y from the bottom, as the canvas offsets and the camera's
// screen points do, so adding to y moves up the picture.
const Vector2 kCentre{kW / 2.f, kH / 2.f};

TEST_F(WindowDraw, ShapesAreLitFromTheLightsSideThroughTheMainCamera) {
    MakeCamera();
    RenderSettings::ambientMode = AmbientMode::Flat;
    RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1.f};
    MakeShape(PrimitiveType::Box, {0, 0, 0}, Colors::red, 2.f);
    Light* sun = MakeSun({0, 0, 0});  // shines along +Z: onto the face the camera sees
    Picture lit = Shot();
    Color front = lit.At(kCentre.x, kCentre.y);
    EXPECT_GT(front.r, 0.9f);
    // Red under white light has no green or blue. The background alone would give 0.25 here, so
    // this also fails if the box is not drawn at all.
    EXPECT_LT(front.g + front.b, 0.1f);
    EXPECT_LT(Difference(lit.At(2, 2), kBackground), 0.02f) << "the corner shows the camera's background";

    sun->transform().SetEulerAngles({0, 180, 0});  // now from behind the box: the front is in shadow
    // With the sun behind, the red of 1 times the ambient 0.2 leaves 0.2; a light that ignored the
    // side it comes from would still show the bright front.
    Color back = Shot().At(kCentre.x, kCentre.y);
    EXPECT_NEAR(back.r, 0.2f, 0.05f) << "only the ambient light reaches the front";
}

TEST_F(WindowDraw, EveryPrimitiveShapeIsDrawnAtItsPlace) {
    struct Case {
        PrimitiveType type;
        Vector3 at;
    } cases[] = {{PrimitiveType::Box, {-3, 0, 0}},     {PrimitiveType::Sphere, {3, 0, 0}},
                 {PrimitiveType::Capsule, {-3, 0, 3}}, {PrimitiveType::Cylinder, {3, 0, 3}},
                 {PrimitiveType::Plane, {0, -2, 0}},   {PrimitiveType::Quad, {0, 0, -3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // SetUp runs once for the test and not for each case, so the loop drops the previous
        // case's scene itself and then sets the screen size again before it builds anything.
        Runtime::Get().Reset();
        Screen::SetResolution(kW, kH);
        // From 8 up and 8 back the view falls at 45 degrees, so that both the lying Plane and the
        // standing Quad show a face.
        Camera* camera = MakeCamera({0, 8, -8});
        camera->transform().LookAt(Vector3(0.f));
        MakeSun({50, 30, 0});
        MakeShape(c.type, c.at, Colors::white, c.type == PrimitiveType::Plane ? 0.3f : 1.f);
        Picture p = Shot();
        // The sample point comes from the camera's own projection, so the check also ties
        // WorldToScreenPoint to where the renderer really puts things.
        Vector3 s = camera->WorldToScreenPoint(c.at);
        EXPECT_GT(Difference(p.At(s.x, s.y), kBackground), 0.5f) << "the shape covers its centre on screen";
    }
}

TEST_F(WindowDraw, FogAndClippingHideTheFarAway) {
    struct Case {
        const char* what;
        float farClip;
        bool fog;
        int layerMask;
        float expectedDifferenceFromWhite;  // at the sphere's centre
    } cases[] = {
        {"plainly visible", 1000.f, false, -1, 0.05f},
        {"beyond the far clip plane", 50.f, false, -1, 3.f},
        {"its layer not drawn by the camera", 1000.f, false, ~(1 << 8), 3.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime::Get().Reset();
        Screen::SetResolution(kW, kH);
        Camera* cam = MakeCamera();
        cam->farClipPlane = c.farClip;
        // The mask has one bit per layer: -1 sets them all, and ~(1 << 8) leaves out just layer 8,
        // the one the sphere is put on below.
        cam->cullingMask = c.layerMask;
        RenderSettings::ambientMode = AmbientMode::Flat;
        // Flat white ambient light and no lamp show a surface in its own colour, so a white sphere
        // should read as plain white.
        RenderSettings::ambientLight = Colors::white;
        // Scale 20 makes the radius 10, so the near side is at z 65, 70 from the camera at z -5.
        // That is inside a far plane of 1000 and beyond one of 50.
        MeshRenderer* far = MakeShape(PrimitiveType::Sphere, {0, 0, 75}, Colors::white, 20.f);
        far->gameObject()->layer = 8;
        Color at = Shot().At(kCentre.x, kCentre.y);
        // An expected difference above 1 marks a case where the sphere must not show. The table's
        // 3 is never used as a tolerance; the pixel is compared with the background instead.
        if (c.expectedDifferenceFromWhite > 1.f)
            EXPECT_LT(Difference(at, kBackground), 0.02f);
        else
            EXPECT_LT(Difference(at, Colors::white), c.expectedDifferenceFromWhite);
    }

    // Linear fog from 0 to 100: the sphere's near side is 70 away, so 30 % of its own colour shows.
    Runtime::Get().Reset();
    Screen::SetResolution(kW, kH);
    MakeCamera();
    RenderSettings::ambientMode = AmbientMode::Flat;
    RenderSettings::ambientLight = Colors::white;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 0.f;
    RenderSettings::fogEndDistance = 100.f;
    RenderSettings::fogColor = Colors::green;
    MakeShape(PrimitiveType::Sphere, {0, 0, 75}, Colors::white, 20.f);
    Color fogged = Shot().At(kCentre.x, kCentre.y);
    EXPECT_NEAR(fogged.r, 0.3f, 0.06f);
    // Green comes to 1 from both parts: 0.3 of the white sphere plus 0.7 of the green fog. Red
    // comes from the sphere alone, so it carries the measure of distance, and its tolerance of
    // 0.06 stands for about 6 units along the fog's 100.
    EXPECT_NEAR(fogged.g, 1.f, 0.02f);
}

// Ten lamps over one large floor: each lights the floor around it (more lamps than one draw takes),
// what lies beyond their reach shows the ambient light only, with no line where the floor was cut
// in pieces, seen from high above and at a low angle, and a box beside a lamp is lit on the side
// facing it.
TEST_F(WindowDraw, LampsLightWhatTheyReachAndTheRestOfALargeFloorEvenly) {
    Camera* cam = MakeCamera();
    RenderSettings::ambientMode = AmbientMode::Flat;
    RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1.f};
    RenderSettings::fog = false;
    MeshRenderer* floor = MakeShape(PrimitiveType::Box, {0, -0.5f, 0}, {0.6f, 0.6f, 0.6f, 1.f});
    // MakeShape scales evenly, so the flat shape is set here. With a height of 1 and the centre at
    // y -0.5, the top lies at y 0, the plane that the rays below are cut with.
    floor->transform().SetLocalScale({400, 1, 400});
    std::vector<Vector3> lamps;
    for (int i = 0; i < 10; ++i) {
        // Lamps stand at x -54, -42 and so on up to 54. Being 12 apart with a range of 6,
        // neighbours just touch and do not overlap.
        lamps.push_back({-54.f + 12.f * static_cast<float>(i), 1.f, 0.f});
        Object* o = Object::Create("Lamp");
        o->transform().SetPosition(lamps.back());
        auto* l = o->AddComponent<Light>();
        l->type = LightType::Point;
        l->range = 6.f;
        l->intensity = 2.f;
    }
    // Scale 2 puts the box on the floor from y 0 to 2, with its near face at z 2. The first lamp,
    // at z 0, is 2 away from that face and well within range.
    const Vector3 box(-54.f, 1.f, 3.f);
    MakeShape(PrimitiveType::Box, box, Colors::white, 2.f);  // its -Z face looks at the lamp

    // The floor's 0.6 times the ambient 0.2.
    const Color ambient(0.12f, 0.12f, 0.12f, 1.f);
    struct View {
        const char* what;
        Vector3 from;
        // The least number of pixels that must qualify for the check, 38400 from above and 19200
        // at the low angle. Without it, a view that hardly shows the floor would pass with nothing
        // compared.
        int floorPixels;
    } views[] = {{"from high above", {0, 80, -10}, kW * kH / 2}, {"at a low angle", {0, 3, -60}, kW * kH / 4}};
    for (const View& v : views) {
        SCOPED_TRACE(v.what);
        cam->transform().SetPosition(v.from);
        cam->transform().LookAt(Vector3(0.f));
        Picture shot = Shot();
        // Each pixel whose ray meets the floor beyond every lamp's reach and clear of the box.
        int even = 0, off = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                // The half steps aim at the pixel's centre, the same point that is sampled from
                // the picture further down.
                Ray ray = cam->ScreenPointToRay({x + 0.5f, y + 0.5f, 0.f});
                // A ray that is level or rises never meets the floor ahead of the camera, and one
                // that is nearly level would divide by almost zero in the next step.
                if (ray.direction.y > -1e-3f) continue;
                // Goes along the ray until y is 0: from a height of 80 with a direction y of -0.8
                // that is 100 units.
                const Vector3 at = ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
                // The floor ends at 200 from the middle; the last 10 units are left out so that
                // its edge does not mix with the background.
                if (std::fabs(at.x) > 190.f || std::fabs(at.z) > 190.f) continue;
                // For a direction of length 1, the cross product's length is the distance from the
                // box's centre to the ray. The box's corners are 1.73 from its centre, so 3 keeps
                // the box and its outline out of the comparison.
                bool beyond = glm::length(glm::cross(ray.direction, box - ray.origin)) > 3.f;
                // A lamp 1 above the floor with a range of 6 reaches about 5.92 along it, so 6.5
                // leaves a margin for the rim of its light.
                for (const Vector3& l : lamps) beyond = beyond && std::hypot(at.x - l.x, at.z - l.z) > 6.5f;
                if (!beyond) continue;
                ++even;
                // The count goes up just for pixels that differ, as the comparison comes first.
                // Five of them at most are reported one by one; the full number is judged after
                // the loop.
                if (Difference(shot.At(x + 0.5f, y + 0.5f), ambient) > 0.02f && ++off <= 5)
                    ADD_FAILURE() << "the floor at pixel " << x << "," << y << " is not in the ambient light alone";
            }
        EXPECT_GT(even, v.floorPixels);
        EXPECT_EQ(off, 0);
        // The checks on the lit places are made from height 80. The view from height 3 serves for
        // the evenness of the dark floor alone.
        if (v.from.y < 10.f) continue;
        for (const Vector3& l : lamps) {
            // Aims at the floor under the lamp, not at the lamp itself, which is 1 higher and
            // would project to another pixel. Ambient light alone would give 0.12 there, far below
            // the 0.5 asked for.
            Vector3 p = cam->WorldToScreenPoint(Vector3(l.x, 0.f, l.z));
            EXPECT_GT(shot.At(p.x, p.y).r, 0.5f) << "the floor under the lamp at x " << l.x;
        }
        // A point on the face at z 2, in the upper half of the box. Ambient light on white gives
        // 0.2, so more than 0.4 needs the lamp.
        Vector3 face = cam->WorldToScreenPoint({box.x, 1.5f, 2.f});
        EXPECT_GT(shot.At(face.x, face.y).r, 0.4f) << "the box's side facing the lamp";
    }
}

TEST_F(WindowDraw, ImageFillCoversOnlyItsShare) {
    struct Case {
        const char* what;
        FillMethod method;
        // What the number means depends on the method: for Horizontal 0 is left and 1 is right,
        // for Vertical 0 is bottom and 1 is top, and for Radial360 0 is bottom and 2 is top.
        int origin;
        // Share of the image that is filled. A quarter from the right of a 200 wide image covers
        // offsets 50 to 100, so 90 is inside and 0 is not; a quarter turn clockwise from the top
        // covers the upper right part, so {40, 20} is inside and {-40, 20} is not.
        float amount;
        Vector2 inside, outside;  // offsets from the image's centre (it is 200 x 100)
    } cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, 0.5f, {-50, 0}, {50, 0}},
        {"horizontal from the right", FillMethod::Horizontal, 1, 0.25f, {90, 0}, {0, 0}},
        {"vertical from the bottom", FillMethod::Vertical, 0, 0.5f, {0, -30}, {0, 30}},
        {"vertical from the top", FillMethod::Vertical, 1, 0.5f, {0, 30}, {0, -30}},
        {"radial from the top, clockwise", FillMethod::Radial360, 2, 0.25f, {40, 20}, {-40, 20}},
        {"radial from the bottom, clockwise", FillMethod::Radial360, 0, 0.5f, {-40, 0}, {40, 0}},
        {"radial 90 from the bottom-left corner", FillMethod::Radial90, 0, 0.5f, {-60, 40}, {60, -40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime::Get().Reset();
        Screen::SetResolution(kW, kH);
        Object* canvas = MakeCanvas();
        auto* img = MakeElement<Image>(canvas, {200, 100});
        img->color = Colors::yellow;
        img->type = ImageType::Filled;
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->SetFillAmount(c.amount);
        Picture p = Shot();
        EXPECT_LT(Difference(p.At(kCentre.x + c.inside.x, kCentre.y + c.inside.y), Colors::yellow), 0.05f);
        // The scene has no camera, so what the image leaves free shows the black of an empty
        // window.
        EXPECT_LT(Difference(p.At(kCentre.x + c.outside.x, kCentre.y + c.outside.y), Colors::black), 0.05f);
    }
}

TEST_F(WindowDraw, LaterSiblingsCoverEarlierOnesAndGroupsFadeTheirTree) {
    Object* canvas = MakeCanvas();
    auto* under = MakeElement<Image>(canvas, {200, 200});
    under->color = Colors::red;
    auto* over = MakeElement<Image>(canvas, {100, 100});
    over->color = Colors::blue;
    Picture p = Shot();
    EXPECT_LT(Difference(p.At(kCentre.x, kCentre.y), Colors::blue), 0.05f);
    // 80 to the right is past the blue image, which ends at 50, and still on the red one, which
    // ends at 100.
    EXPECT_LT(Difference(p.At(kCentre.x + 80, kCentre.y), Colors::red), 0.05f);

    auto* group = over->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    Color half = Shot().At(kCentre.x, kCentre.y);
    // Half blue over red gives 0.5 of each. The group sits on the upper image alone, so the red
    // one below keeps its full strength.
    EXPECT_NEAR(half.r, 0.5f, 0.03f);
    EXPECT_NEAR(half.b, 0.5f, 0.03f);

    group->alpha = 0.f;
    EXPECT_LT(Difference(Shot().At(kCentre.x, kCentre.y), Colors::red), 0.05f);
    // Switching off the canvas hides both images, and with no camera in the scene black remains.
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_LT(Difference(Shot().At(kCentre.x, kCentre.y), Colors::black), 0.05f);
}

TEST_F(WindowDraw, TextsShowTheirColourTagsBoldAndAlignment) {
    Object* canvas = MakeCanvas();
    auto* text = MakeElement<Text>(canvas, {300, 60});
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
    // Eight equal letters centred in the element put the change of colour at the middle of the
    // window, so the halves measured below hold four letters each.
    text->text = "<color=#00FF00>IIII</color>IIII";
    Picture p = Shot();
    // The two halves of the 300 x 60 element: x 10 to 160 and 160 to 310, both from y 90 to 150.
    Rect left{kCentre.x - 150, kCentre.y - 30, 150, 60}, right{kCentre.x, kCentre.y - 30, 150, 60};
    // The mean takes in the empty space between the strokes too, which is why the limits below are
    // so small.
    Color l = p.Mean(left), r = p.Mean(right);
    EXPECT_GT(l.g, 0.01f);
    EXPECT_LT(l.r, 0.002f) << "the tagged half is green only";
    EXPECT_GT(r.r, 0.01f) << "the rest takes the text's own white";
    EXPECT_NEAR(r.r, r.b, 0.002f);

    // On a black window the mean of the summed channels grows with the area the letters cover, so
    // it can compare the weight of two texts.
    auto ink = [](const Color& c) { return c.r + c.g + c.b; };
    text->text = "IIII";
    float regular = ink(Shot().Mean({0, 0, kW, kH}));
    text->text = "<b>IIII</b>";
    float bold = ink(Shot().Mean({0, 0, kW, kH}));
    EXPECT_GT(bold, regular * 1.2f) << "bold strokes are heavier";

    text->text = "IIII";
    text->alignment = TextAnchor::MiddleRight;
    p = Shot();
    EXPECT_LT(ink(p.Mean(left)), 0.001f);
    EXPECT_GT(ink(p.Mean(right)), 0.01f);
    text->alignment = TextAnchor::UpperCenter;
    p = Shot();
    // The element reaches from y 90 to 150. Text at its top has to leave ink in the upper half,
    // from 120, and none in the lowest 15 rows.
    EXPECT_GT(ink(p.Mean({0, kCentre.y, kW, 30})), 0.01f);
    EXPECT_LT(ink(p.Mean({0, kCentre.y - 30, kW, 15})), 0.001f);
}

TEST_F(WindowDraw, WorldCanvasesAndTextsStandBehindNearerGeometry) {
    MakeCamera();
    RenderSettings::ambientMode = AmbientMode::Flat;
    RenderSettings::ambientLight = Colors::white;
    Object* canvas = Object::Create("Bar");
    canvas->AddComponent<RectTransform>()->SetSizeDelta({400, 100});
    canvas->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    canvas->transform().SetPosition({0, 0, 5});
    // Brings the 400 x 100 canvas units down to 4 x 1 in the world.
    canvas->transform().SetLocalScale(Vector3(0.01f));
    auto* bar = MakeElement<Image>(canvas, {400, 100});
    bar->color = Colors::red;
    EXPECT_LT(Difference(Shot().At(kCentre.x, kCentre.y), Colors::red), 0.05f);

    // At z 2 the box is nearer to the camera than the bar at z 5, and it covers the centre, so
    // white there shows that world canvases obey depth.
    MeshRenderer* wall = MakeShape(PrimitiveType::Box, {0, 0, 2}, Colors::white, 0.5f);
    EXPECT_LT(Difference(Shot().At(kCentre.x, kCentre.y), Colors::white), 0.05f);
    Destroy(wall->gameObject());

    Object* sign = Object::Create("Sign");
    // Lower than the bar, which ends at y -0.5, so the red of the bar does not get into the area
    // measured round the sign.
    sign->transform().SetPosition({0, -1.5f, 3});
    auto* tm = sign->AddComponent<TextMesh>();
    tm->text = "HELLO";
    tm->fontSize = 60;
    tm->characterSize = 0.1f;
    tm->anchor = TextAnchor::MiddleCenter;
    tm->color = Colors::yellow;
    Picture p = Shot();
    Vector3 s = Camera::main()->WorldToScreenPoint({0, -1.5f, 3});
    Color around = p.Mean({s.x - 40, s.y - 15, 80, 30});
    // The background has neither red nor green, so both must come from the letters. Yellow adds no
    // blue, which therefore stays near the background's 0.25 at most.
    EXPECT_GT(around.r, 0.05f);
    EXPECT_GT(around.g, 0.05f);
    EXPECT_LT(around.b, 0.3f) << "yellow ink over the blue background";
}

TEST_F(WindowDraw, LinesRunBetweenTheirPoints) {
    MakeCamera();
    Object* o = Object::Create("Line");
    auto* line = o->AddComponent<LineRenderer>();
    // Runs across the view at the height of the camera, so it passes through the centre of the
    // window. The scene has no lamp, and the line is expected in its own colour.
    line->SetPositions({{-10, 0, 5}, {10, 0, 5}});
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = line->endColor = Colors::green;
    Picture p = Shot();
    EXPECT_LT(Difference(p.At(kCentre.x, kCentre.y), Colors::green), 0.05f);
    EXPECT_LT(Difference(p.At(kCentre.x, kCentre.y + 60), kBackground), 0.02f);
}

TEST_F(WindowDraw, TerrainRisesWithItsHeightsAndHidesWhatIsBehind) {
    MakeCamera({0, 2, -20});
    RenderSettings::ambientMode = AmbientMode::Flat;
    RenderSettings::ambientLight = Colors::white;
    MakeShape(PrimitiveType::Sphere, {0, 2, 20}, Colors::red, 4.f);
    Object* o = Object::Create("Terrain");
    o->transform().SetPosition({-50, 0, -10});
    auto* terrain = o->AddComponent<Terrain>();
    auto data = std::make_shared<TerrainData>();
    data->size = {100, 10, 60};
    // 33 samples make 32 steps over the size set above: 3.125 apart in x and 1.875 in z. Until
    // heights are set the field is flat at y 0, below the camera's line of sight at y 2.
    data->Resize(33);
    terrain->terrainData = data;
    EXPECT_LT(Difference(Shot().At(kCentre.x, kCentre.y), Colors::red), 0.05f) << "the flat field lies below the view";

    // A ridge 10 high across the field, 20 in front of the camera.
    for (int x = 0; x < 33; ++x)
        for (int z = 9; z <= 12; ++z) data->SetHeight(x, z, 1.f);
    // A height of 1 is the full 10 of the terrain's size. Rows 9 to 12 lie at z 6.9 to 12.5,
    // between the camera at -20 and the sphere at 20. The field has been drawn flat before, so
    // this also shows that later changes to the heights reach the picture.
    Color ridge = Shot().At(kCentre.x, kCentre.y);
    EXPECT_GT(Difference(ridge, Colors::red), 0.5f);
    EXPECT_GT(ridge.g, ridge.b) << "drawn in the field's own earthy colour";
}

// A second camera, far from the main one, draws a red sphere into a render texture of 2:1 that a
// raw image of the same shape shows on a grey panel; the screen's own view never shows it.
TEST_F(WindowDraw, ACameraWithATargetTextureDrawsIntoTheRawImageThatShowsIt) {
    const Color grey{0.5f, 0.5f, 0.5f, 1.f}, green{0.f, 0.6f, 0.f, 1.f};
    struct Case {
        const char* what;
        bool cameraOn;
        float clearAlpha;
        Color centre, edge;  // of the raw image
    } cases[] = {
        {"the camera's picture", true, 1.f, Colors::red, green},
        {"a clear of alpha 0 lets the panel through", true, 0.f, Colors::red, grey},
        {"nothing before the camera has drawn", false, 1.f, grey, grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime::Get().Reset();
        Screen::SetResolution(kW, kH);
        MakeCamera();
        RenderSettings::ambientMode = AmbientMode::Flat;
        RenderSettings::ambientLight = Colors::white;
        // 100 units to the side, out of the main camera's view and 5 in front of the second
        // camera.
        MakeShape(PrimitiveType::Sphere, {100, 0, 0}, Colors::red, 2.f);
        auto texture = std::make_shared<RenderTexture>();
        texture->name = "Preview";
        texture->width = 128;
        texture->height = 64;
        Camera* preview = MakeCamera({100, 0, -5});
        // MakeCamera tags what it makes as the main camera; without this there would be two of
        // them.
        preview->gameObject()->tag = "Untagged";
        preview->backgroundColor = Color(green.r, green.g, green.b, c.clearAlpha);
        preview->targetTexture = texture;
        // A camera that is off never draws into the texture, so the raw image has nothing to show
        // and the grey panel stays visible.
        preview->SetEnabled(c.cameraOn);
        Object* canvas = MakeCanvas();
        MakeElement<Image>(canvas, {240, 120})->color = grey;
        auto* raw = MakeElement<RawImage>(canvas, {160, 80});
        raw->renderTexture = texture;

        Picture p = Shot();
        EXPECT_LT(Difference(p.At(kCentre.x, kCentre.y), c.centre), 0.05f);
        // The raw image reaches 80 from the centre and the panel 120, so 70 falls on the picture's
        // own background and 110 on the panel alone.
        EXPECT_LT(Difference(p.At(kCentre.x - 70, kCentre.y), c.edge), 0.05f);
        EXPECT_LT(Difference(p.At(kCentre.x - 110, kCentre.y), grey), 0.05f) << "the panel around the image";
        EXPECT_LT(Difference(p.At(3, 3), kBackground), 0.02f) << "the screen shows the main camera's view";
        // The same picture read back for the developer tools: rows from the bottom.
        auto read = ReadRenderTexture(*texture);
        if (!c.cameraOn) {
            EXPECT_FALSE(read.has_value());
            continue;
        }
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(read->size(), 128u * 64u);
        // The index is row times width plus column: row 32, column 64 is the middle of 128 x 64,
        // and row 2, column 2 is near the bottom left corner, clear of the sphere.
        const Color centre = (*read)[32 * 128 + 64], corner = (*read)[2 * 128 + 2];
        EXPECT_LT(Difference(Color(centre.r, centre.g, centre.b, 1.f), Colors::red), 0.05f);
        // The green is expected at 0.6 even when the clear has alpha 0, so the readback gives
        // colour and alpha as they were set, not multiplied together.
        EXPECT_NEAR(corner.g, green.g, 0.03f);
        EXPECT_NEAR(corner.a, c.clearAlpha, 0.03f);
    }
    // A texture resized since it was drawn reads as none, not as a picture of the old size.
    Runtime::Get().Reset();
    Screen::SetResolution(kW, kH);
    MakeCamera();
    auto texture = std::make_shared<RenderTexture>();
    texture->width = texture->height = 32;
    Camera* preview = MakeCamera({100, 0, -5});
    preview->gameObject()->tag = "Untagged";
    preview->targetTexture = texture;
    // The picture itself is not needed; the call is there to have the camera draw into the texture
    // once.
    Shot();
    ASSERT_TRUE(ReadRenderTexture(*texture).has_value());
    // Nothing is drawn between the change of size and the next read, so what was drawn is still 32
    // wide.
    texture->width = 64;
    EXPECT_FALSE(ReadRenderTexture(*texture).has_value());
}

TEST_F(WindowDraw, AnAdOnScreenCoversEverything) {
    Object* canvas = MakeCanvas();
    auto* page = MakeElement<Image>(canvas, {100, 100});
    page->rectTransform()->Stretch();
    page->color = Colors::white;
    struct Listener : RewardedAdsListener {
    } listener;
    RewardedAds::Initialize("game", true, &listener);
    RunFor(0.5);
    RewardedAds::Load("rewardedVideo", &listener);
    RunFor(0.5);
    RewardedAds::Show("rewardedVideo", &listener);
    // Waits for the ad for 60 steps at most, so one that never appears fails the assertion below
    // and does not hang the test.
    for (int i = 0; i < 60 && !RewardedAds::adOnScreen(); ++i) Step();
    ASSERT_TRUE(RewardedAds::adOnScreen());
    Picture p = Shot();
    // The white page would read 1 in this corner. The cover is dark, and the band above the middle
    // has to be a little brighter on average because of what is written there.
    EXPECT_LT(p.At(3, 3).r, 0.2f) << "the page is covered";
    EXPECT_GT(p.Mean({0, kCentre.y, kW, 40}).r, p.At(3, 3).r + 0.02f) << "the panel says what it is";
    // Half a second longer than the ad lasts, so it has ended by itself and the page must be back.
    RunFor(RewardedAds::settings().showDurationSeconds + 0.5);
    EXPECT_FALSE(RewardedAds::adOnScreen());
    EXPECT_LT(Difference(Shot().At(3, 3), Colors::white), 0.05f);
}

}  // namespace
