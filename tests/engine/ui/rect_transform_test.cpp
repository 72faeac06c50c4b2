/*
 * Builds small trees of UI elements in a test world and checks the numbers that come out of their
 * layout. The first tests set anchors, pivot, size and anchored position on bare elements, then
 * compare the rectangle (measured from the element's own pivot, y upwards) with the pivot's
 * position in the parent. Later ones add a canvas, whose scale factor turns canvas units into
 * screen pixels, and go from layout to screen points and back. Where a size listener is involved,
 * it is attached after the setup, so its count covers just the change under test. A change of
 * screen size reaches the elements in the next frame, or earlier when something asks for their
 * measurements.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <list>

#include "engine/content/Content.h"
#include "engine/ui/CanvasScaler.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace ui_test {
namespace {

class RectTransformTest : public UiWorld {};

// Compares within a thousandth, because the expected numbers are exact while the measured ones
// come from float products of anchors, pivots and scales. x and y name the lower left corner, so a
// rectangle reaches up to y + h.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

// A parent 400 x 200 with its pivot in the middle: its rectangle is (-200, -100) .. (200, 100).
struct LayoutCase {
    const char* name;
    // Anchors are fractions of the parent's rectangle and pivot is a fraction of the child's own.
    // sizeDelta is added to the span between the anchors, so it is the whole size when the two
    // anchors coincide and a margin when they are apart. anchored is the pivot's offset from the
    // anchor point.
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Rect rect;         // expected, in the child's local space
    Vector2 localPos;  // expected local position of the child's pivot in the parent
};

TEST_F(RectTransformTest, AnchorsPivotAndStretchPlaceTheRectangle) {
    // Top right corner: the anchor (1, 1) is the parent's point (200, 100), and adding (-5, -5)
    // puts the pivot at (195, 95). The pivot is the child's own top right corner, so its rectangle
    // runs from (-80, -40) to (0, 0). Full stretch: the anchors span 400 x 200 and the sizeDelta
    // (-20, -10) leaves 380 x 190 around a centred pivot.
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {-50, -25, 100, 50}, {10, 20}},
        {"top right corner", {1, 1}, {1, 1}, {1, 1}, {80, 40}, {-5, -5}, {-80, -40, 80, 40}, {195, 95}},
        {"bottom left pivot", {0, 0}, {0, 0}, {0, 0}, {30, 30}, {0, 0}, {0, 0, 30, 30}, {-200, -100}},
        {"full stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {-190, -95, 380, 190}, {0, 0}},
        {"stretch across, fixed height at the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 30},
         {0, -10},
         {-200, -30, 400, 30},
         {0, 90}},
        {"stretched with an off-centre pivot", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 400, 200}, {-200, -100}},
    };
    Object* parent = Object::Create("Parent");
    auto* prt = parent->AddComponent<RectTransform>();
    // With no rectangle above it the parent has no anchor span to add to, so its sizeDelta is its
    // size.
    prt->SetSizeDelta({400, 200});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The children of earlier cases stay under the same parent. That does no harm, since each
        // child is placed from the parent's rectangle and its own fields, not from its siblings.
        Object* o = Object::Create(c.name, &parent->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchored);
        ExpectRect(rt->rect(), c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        EXPECT_NEAR(o->transform().localPosition().x, c.localPos.x, 1e-3f);
        EXPECT_NEAR(o->transform().localPosition().y, c.localPos.y, 1e-3f);
    }
}

TEST_F(RectTransformTest, OffsetsAndSizeDeltaDescribeTheSameRectangle) {
    Object* parent = Object::Create("Parent");
    parent->AddComponent<RectTransform>()->SetSizeDelta({400, 200});
    Object* o = Object::Create("Child", &parent->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->Stretch();
    // With the anchors on the parent's corners, offsetMin is the distance from the parent's lower
    // left corner to the child's, and offsetMax the same for the upper right. The sizeDelta is
    // their difference: (-20, -30) minus (40, 10) gives (-60, -40), hence a size of 400 - 60 by
    // 200 - 40.
    rt->SetOffsetMin({40, 10});
    rt->SetOffsetMax({-20, -30});
    EXPECT_EQ(rt->offsetMin(), Vector2(40, 10));
    EXPECT_EQ(rt->offsetMax(), Vector2(-20, -30));
    EXPECT_EQ(rt->sizeDelta(), Vector2(-60, -40));
    ExpectRect(rt->rect(), -170, -80, 340, 160);
    // Its corners in the parent: 40 in from the left, 20 from the right, 10 up, 30 down.
    auto corners = rt->GetWorldCorners();
    // Corner 0 is the lower left and corner 2 the upper right. The parent sits at the world
    // origin, so the numbers can be read in its space: -200 + 40 = -160 and -100 + 10 = -90, then
    // 200 - 20 = 180 and 100 - 30 = 70.
    EXPECT_NEAR(corners[0].x, -160, 1e-3f);
    EXPECT_NEAR(corners[0].y, -90, 1e-3f);
    EXPECT_NEAR(corners[2].x, 180, 1e-3f);
    EXPECT_NEAR(corners[2].y, 70, 1e-3f);
}

TEST_F(RectTransformTest, ParentResizeKeepsAnchoredPositionsAndReportsSizeChanges) {
    Object* parent = Object::Create("Parent");
    auto* prt = parent->AddComponent<RectTransform>();
    prt->SetSizeDelta({400, 200});
    Object* corner = Object::Create("Corner", &parent->transform());
    auto* crt = corner->AddComponent<RectTransform>();
    crt->SetAnchors({1, 1}, {1, 1});
    crt->SetSizeDelta({50, 50});
    crt->SetAnchoredPosition({-30, -30});
    Object* fill = Object::Create("Fill", &parent->transform());
    auto* frt = fill->AddComponent<RectTransform>();
    frt->Stretch();
    // Counting starts after both children have their final setup, so only the parent's resize
    // below can raise these numbers.
    int cornerChanges = 0, fillChanges = 0;
    crt->onSizeChanged.Add([&] { ++cornerChanges; });
    frt->onSizeChanged.Add([&] { ++fillChanges; });

    // The parent's top right corner moves from (200, 100) to (300, 150). The corner child keeps
    // its offset of -30 and lands on (270, 120); its size is fixed by coinciding anchors, so it
    // reports nothing. The stretched child takes the new size and reports it once.
    prt->SetSizeDelta({600, 300});

    EXPECT_EQ(crt->anchoredPosition(), Vector2(-30, -30));
    EXPECT_NEAR(corner->transform().localPosition().x, 270, 1e-3f);
    EXPECT_NEAR(corner->transform().localPosition().y, 120, 1e-3f);
    EXPECT_EQ(frt->rect().size(), Vector2(600, 300));
    EXPECT_EQ(cornerChanges, 0);
    EXPECT_EQ(fillChanges, 1);
}

// A size listener that lays the parent out again while the parent's children are being placed:
// the children placed after it measure the parent as the listener left it.
TEST_F(RectTransformTest, ChildrenPlacedAfterASizeListenerMeasureTheParentAgain) {
    Object* parent = Object::Create("Parent");
    auto* prt = parent->AddComponent<RectTransform>();
    prt->SetSizeDelta({400, 200});
    // The fill has to be created before the corner: children are placed in order, and the case
    // needs the listener to run while the corner is still waiting for its turn.
    auto* fill = Object::Create("Fill", &parent->transform())->AddComponent<RectTransform>();
    fill->Stretch();
    Object* corner = Object::Create("Corner", &parent->transform());
    auto* crt = corner->AddComponent<RectTransform>();
    crt->SetAnchors({1, 1}, {1, 1});
    crt->SetSizeDelta({50, 50});
    crt->SetAnchoredPosition({-30, -30});
    Object* inner = Object::Create("Inner", &corner->transform());
    auto* irt = inner->AddComponent<RectTransform>();
    irt->SetAnchors({0, 0}, {0, 0});
    irt->SetAnchoredPosition({5, 5});
    bool relaidOut = false;
    // Resizing the parent from here resizes the fill again, which can bring the call back into
    // this listener. The flag is raised before the nested resize, so the parent is laid out again
    // just once.
    fill->onSizeChanged.Add([&] {
        if (relaidOut) return;
        relaidOut = true;
        prt->SetSizeDelta({800, 100});
    });

    prt->SetSizeDelta({600, 300});

    ASSERT_TRUE(relaidOut);
    EXPECT_EQ(fill->rect().size(), Vector2(800, 100));
    // The numbers follow the listener's 800 x 100, not the 600 x 300 that started the pass: 400 -
    // 30 = 370 and 50 - 30 = 20. A parent size remembered from before the listener would give 270
    // and 120.
    EXPECT_NEAR(corner->transform().localPosition().x, 370, 1e-3f);
    EXPECT_NEAR(corner->transform().localPosition().y, 20, 1e-3f);
    // The inner element hangs from the lower left corner of the 50 x 50 corner element, which is
    // (-25, -25) from its centred pivot; adding 5 gives -20. It checks that the grandchildren are
    // placed correctly as well.
    EXPECT_NEAR(inner->transform().localPosition().x, -20, 1e-3f);
    EXPECT_NEAR(inner->transform().localPosition().y, -20, 1e-3f);
    EXPECT_EQ(crt->anchoredPosition(), Vector2(-30, -30));
}

// Setters in turn on one element: those that only move it keep its size (no notice, the child
// untouched); those that size it are measured and reported at once.
TEST_F(RectTransformTest, SettersThatMoveKeepTheSizeAndTheOthersMeasureAgain) {
    Object* root = Object::Create("Root");
    auto* rt = root->AddComponent<RectTransform>();
    rt->SetSizeDelta({400, 200});
    auto* fill = Object::Create("Fill", &root->transform())->AddComponent<RectTransform>();
    fill->Stretch();
    int rootChanges = 0, fillChanges = 0;
    rt->onSizeChanged.Add([&] { ++rootChanges; });
    fill->onSizeChanged.Add([&] { ++fillChanges; });

    rt->SetAnchoredPosition({10, 20});
    EXPECT_EQ(root->transform().localPosition(), Vector3(10, 20, 0));
    ExpectRect(rt->rect(), -200, -100, 400, 200);
    // The size change is visible in the very next read, without a frame in between, and reaches
    // the stretched child in the same call. Each of the two listeners has run once by the time the
    // setter returns.
    rt->SetSizeDelta({500, 100});
    ExpectRect(rt->rect(), -250, -50, 500, 100);
    ExpectRect(fill->rect(), -250, -50, 500, 100);
    EXPECT_EQ(rootChanges, 1);
    EXPECT_EQ(fillChanges, 1);
    // Sets the depth as well. The two-axis setter used further down must leave that depth alone,
    // which is why z is still 3 in the later check of the root's position.
    rt->SetAnchoredPosition3D({1, 2, 3});
    EXPECT_EQ(root->transform().localPosition(), Vector3(1, 2, 3));
    // Moving the pivot shifts the local origin but not the size, so no listener runs. The
    // rectangle now starts at (0, 0), and the child's centred pivot has to move to the middle of
    // it, (250, 50), to go on covering the same area.
    rt->SetPivot({0, 0});
    ExpectRect(rt->rect(), 0, 0, 500, 100);
    EXPECT_EQ(fill->transform().localPosition(), Vector3(250, 50, 0)) << "the child follows the new pivot";
    rt->SetAnchoredPosition({-5, 0});
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta({60, 60});
    EXPECT_EQ(root->transform().localPosition(), Vector3(-5, 0, 3));
    ExpectRect(fill->rect(), -30, -30, 60, 60);
    // Two size notices in all, one for each SetSizeDelta since the listeners were attached. The
    // moves, the new pivot and the anchors set in between added none.
    EXPECT_EQ(rootChanges, 2);
    EXPECT_EQ(fillChanges, 2);

    // Under a scaled canvas, where the root's size is the screen's.
    Object* canvas = MakeCanvas("Canvas");
    canvas->AddComponent<CanvasScaler>();
    // Brings the canvas to its scaled size before the bar is created, so that the bar is measured
    // against the final rectangle.
    Canvas::ForceUpdateCanvases();
    auto* bar = Object::Create("Bar", &canvas->transform())->AddComponent<RectTransform>();
    bar->SetAnchors({0, 1}, {1, 1});
    bar->SetSizeDelta({0, 50});
    const Vector2 canvasSize = canvas->GetComponent<RectTransform>()->rect().size();
    // The bar is anchored to the top edge, half the canvas height above the centre, and its pivot
    // is in its middle. Its local y is therefore that half height less 40, while its own rectangle
    // runs from -25 to 25.
    bar->SetAnchoredPosition({0, -40});
    ExpectRect(bar->rect(), -canvasSize.x / 2, -25, canvasSize.x, 50);
    EXPECT_NEAR(bar->transform().localPosition().y, canvasSize.y / 2 - 40, 1e-3f);
}

TEST_F(RectTransformTest, MovingTheTransformDirectlyMovesTheAnchoredPosition) {
    Object* canvas = MakeCanvas("Canvas");
    Object* panel = Object::Create("Panel", &canvas->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    rt->SetSizeDelta({300, 200});
    // The usual way to park a panel out of sight, and to bring it back.
    panel->transform().SetLocalPosition({0, 4000, 0});
    // Anchors and pivot are centred here, so the anchored position and the local position are the
    // same numbers. At y = 4000 the lower edge of the 200 high panel is at 3900, far above the
    // canvas, and visibility is judged by that place although the panel is still active.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 4000));
    EXPECT_FALSE(UI::IsVisible(panel));
    panel->transform().SetLocalPosition({0, 0, 0});
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 0));
    EXPECT_TRUE(UI::IsVisible(panel));
}

TEST_F(RectTransformTest, OverlayCanvasWorldCoordinatesAreScreenPixels) {
    Object* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    // The screen is 1920 x 1080, twice the reference on both axes, so the blend gives 2 whatever
    // the match value is.
    scaler->referenceResolution = {960, 540};
    scaler->matchWidthOrHeight = 0.5f;
    Canvas::ForceUpdateCanvases();
    ASSERT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 2.f);
    EXPECT_EQ(canvas->GetComponent<RectTransform>()->rect().size(), Vector2(960, 540));

    Object* o = MakeRect(canvas, "Box", 100, 50, 40, 20);  // canvas units
    // The canvas still measures 960 x 540 in its own units, while the screen rectangle has the
    // factor applied to place and size alike: (100, 50, 40, 20) becomes (200, 100, 80, 40).
    Rect sr = UI::ScreenRect(*o->GetComponent<RectTransform>());
    ExpectRect(sr, 200, 100, 80, 40);
}

TEST_F(RectTransformTest, ScreenAndLocalPointsConvertBothWays) {
    Object* canvas = MakeCanvas("Canvas");
    Object* o = MakeRect(canvas, "Box", 300, 200, 200, 100);
    auto* rt = o->GetComponent<RectTransform>();
    rt->SetPivot({0.5f, 0.5f});
    o->transform().SetLocalEulerAngles({0, 0, 30});  // rotated about the view axis
    o->transform().SetLocalScale({2, 2, 1});
    // Two of the points, (10, 10) and (1900, 1070), lie well outside the element. The conversion
    // works on the element's whole plane, so it succeeds for them too; being inside is a separate
    // question.
    const Vector2 points[] = {{400, 250}, {10, 10}, {1900, 1070}, {405.5f, 233.25f}};
    for (Vector2 p : points) {
        Vector2 local;
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, p, nullptr, local));
        // The way back goes through TransformPoint, which applies the same rotation and scale that
        // the conversion had to undo. An error in either direction shows up as a shifted point.
        Vector2 back = RectTransformUtility::WorldToScreenPoint(nullptr, o->transform().TransformPoint({local, 0}));
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
    }
    // The pivot is the local origin.
    Vector2 pivotScreen = RectTransformUtility::WorldToScreenPoint(nullptr, o->transform().position());
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, pivotScreen, nullptr, local));
    EXPECT_NEAR(glm::length(local), 0.f, 1e-3f);
    // An element seen edge-on has no point under the pointer.
    o->transform().SetLocalEulerAngles({0, 90, 0});
    // Turned by 90 degrees about the vertical axis, the plane lies along the line of sight. A ray
    // through the screen point never crosses it at a single place, so the call reports failure and
    // its output must not be used.
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {400, 250}, nullptr, local));
}

TEST_F(RectTransformTest, ContainsScreenPointAtTheEdges) {
    Object* canvas = MakeCanvas("Canvas");
    auto* rt = MakeRect(canvas, "Box", 100, 100, 50, 50)->GetComponent<RectTransform>();
    // The rectangle is half open: the left and lower edges belong to it, the right and upper ones
    // don't. For 100 .. 150 the point 100 is inside and 150 is not, so two boxes that share an
    // edge never both claim a point on it.
    struct {
        Vector2 p;
        bool inside;
    } cases[] = {
        {{100, 100}, true}, {{149.9f, 149.9f}, true}, {{150, 120}, false}, {{99.9f, 120}, false}, {{125, 151}, false}};
    for (auto& c : cases)
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(*rt, c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST_F(RectTransformTest, ScaleFactorBlendsWidthAndHeightLogarithmically) {
    // The blend is done on the base 2 logarithms of the two ratios to the 1920 x 1080 reference.
    // For 3840 x 540 they are 1 and -1; a match of 0.25 gives 0.75 * 1 + 0.25 * -1 = 0.5, so the
    // scale is 2 to the power 0.5. Expand takes the smaller ratio (0.5) and Shrink the larger (2),
    // ignoring the match value.
    struct Case {
        Vector2 screen;
        float match;
        ScreenMatchMode mode;
        float expected;
    } cases[] = {
        {{1920, 1080}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, 1.f},
        {{3840, 2160}, 0.3f, ScreenMatchMode::MatchWidthOrHeight, 2.f},
        {{1280, 720}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, 2.f / 3.f},
        // Twice as wide, half as high: the blend at one half keeps the reference scale.
        {{3840, 540}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, 1.f},
        {{3840, 540}, 0.f, ScreenMatchMode::MatchWidthOrHeight, 2.f},
        {{3840, 540}, 1.f, ScreenMatchMode::MatchWidthOrHeight, 0.5f},
        {{3840, 540}, 0.25f, ScreenMatchMode::MatchWidthOrHeight, std::exp2(0.5f)},
        {{2400, 1080}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, std::sqrt(1.25f)},
        {{3840, 540}, 0.5f, ScreenMatchMode::Expand, 0.5f},
        {{3840, 540}, 0.5f, ScreenMatchMode::Shrink, 2.f},
    };
    // A scaler that belongs to no object is enough, because the calculation needs just its
    // settings and the screen size passed in.
    CanvasScaler s;
    for (const Case& c : cases) {
        s.matchWidthOrHeight = c.match;
        s.screenMatchMode = c.mode;
        EXPECT_NEAR(s.ComputeScaleFactor(c.screen), c.expected, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " m=" << c.match;
    }
    // Degenerate sizes never give a zero or negative scale.
    s.referenceResolution = {0, 0};
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor({1920, 1080}), 1.f);
    s.uiScaleMode = ScaleMode::ConstantPixelSize;
    s.scaleFactor = 0.f;
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor({1920, 1080}), 1.f);
}

TEST_F(RectTransformTest, ScreenResizeLaysOutTheCanvasAgainInTheNextFrame) {
    Object* canvas = MakeCanvas("Canvas");
    canvas->AddComponent<CanvasScaler>();  // 1920 x 1080, match 0.5
    Canvas::ForceUpdateCanvases();
    Object* bar = Object::Create("TopBar", &canvas->transform());
    auto* rt = bar->AddComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, 100});
    int changes = 0;
    rt->onSizeChanged.Add([&] { ++changes; });

    Screen::SetResolution(2400, 1080);
    Step();

    // The width ratio is 2400 / 1920 = 1.25 and the height ratio is 1, so the even blend is the
    // square root of 1.25, about 1.118. The canvas becomes about 2147 units wide, which is why the
    // bar reports a change although its height stays at 100 units. On the screen it covers 2400
    // pixels by about 112.
    float sf = std::sqrt(1.25f);
    EXPECT_EQ(changes, 1);
    Rect sr = UI::ScreenRect(*rt);
    EXPECT_NEAR(sr.width, 2400, 1e-2f);
    EXPECT_NEAR(sr.height, 100 * sf, 1e-2f);
    EXPECT_NEAR(sr.yMax(), 1080, 1e-2f);
}

TEST_F(RectTransformTest, AuthoredFieldsAndPositionAgreeInEitherOrder) {
    // ByAnchors names its position ahead of its anchors. If the position were applied first and
    // then kept in place while the anchors changed, the element would end up measured from the
    // centre.
    const char* desc = R"({
      "name": "Canvas", "components": { "Canvas": {} },
      "children": [
        { "name": "ByAnchors", "components": { "RectTransform": {
            "anchoredPosition": [10, -20], "anchorMin": [0, 1], "anchorMax": [0, 1], "sizeDelta": [40, 30] } } },
        { "name": "ByPosition", "position": [0, -120, 0], "components": { "RectTransform": { "sizeDelta": [200, 60] } } },
        { "name": "Stretched", "components": { "RectTransform": { "stretch": true } } }
      ] })";
    std::string error;
    Object* canvas = Content::BuildObject(Json::parse(desc), "test", nullptr, error);
    ASSERT_NE(canvas, nullptr) << error;
    auto* a = canvas->transform().Find("ByAnchors")->gameObject()->GetComponent<RectTransform>();
    auto* p = canvas->transform().Find("ByPosition")->gameObject()->GetComponent<RectTransform>();
    auto* s = canvas->transform().Find("Stretched")->gameObject()->GetComponent<RectTransform>();
    // Anchored to the top left corner whatever order the fields came in.
    EXPECT_EQ(a->anchoredPosition(), Vector2(10, -20));
    Rect ar = UI::ScreenRect(*a);
    // The canvas has no scaler, so a unit is a pixel. The pivot is 10 right of and 20 below the
    // top left corner, at (10, 1060), and half of 40 x 30 is taken off to reach the lower left
    // corner: (-10, 1045).
    ExpectRect(ar, -10, 1080 - 20 - 15, 40, 30);
    // The position came from the object, not from the RectTransform fields. With centred anchors
    // it reads back unchanged as the anchored position.
    EXPECT_EQ(p->anchoredPosition(), Vector2(0, -120));
    ExpectRect(UI::ScreenRect(*s), 0, 0, 1920, 1080);
}

// The one-pass forms of setting the anchored position must leave an element exactly as the plain
// forms do, also when what they measured before the set goes out of date on the way: the element
// was moved directly, or the screen changed so that the element's refresh resizes it and a size
// listener moves it again.
TEST_F(RectTransformTest, OnePassAnchoredSetsMatchThePlainOnes) {
    enum class Before { Nothing, MovedDirectly, ScreenResizedWithAListenerMoving };
    struct Tree {
        Object* canvas;
        RectTransform* panel;
        RectTransform* element;
        int listenerRuns = 0;
    };
    auto build = [](Tree& t, const std::string& name) {
        t.canvas = MakeCanvas(name);
        t.panel = Object::Create("Panel", &t.canvas->transform())->AddComponent<RectTransform>();
        t.panel->Stretch();
        t.element = Object::Create("Element", &t.panel->transform())->AddComponent<RectTransform>();
        t.element->SetAnchors({0.f, 0.5f}, {1.f, 0.5f});  // width follows the panel
        t.element->SetSizeDelta({-100.f, 40.f});
        t.element->SetAnchoredPosition({12.5f, -7.25f});
        // The listener holds a reference to the tree, so the tree must stay at its address for as
        // long as the element can report a size. It is attached last, which keeps the setup above
        // out of the count.
        t.element->onSizeChanged.Add([&t] {
            ++t.listenerRuns;
            t.element->transform().SetLocalPosition({3.f, 140.f, 0.f});
        });
    };
    auto disturb = [](Tree& t, Before b) {
        if (b == Before::MovedDirectly) t.element->transform().SetLocalPosition({-31.f, 77.f, 0.f});
    };
    // Compares exactly, without a tolerance: both forms must arrive at the same floats, and must
    // have caused the same number of listener runs on the way.
    auto expectSame = [](const Tree& a, const Tree& b) {
        EXPECT_EQ(a.element->anchoredPosition(), b.element->anchoredPosition());
        EXPECT_EQ(a.element->transform().localPosition(), b.element->transform().localPosition());
        EXPECT_EQ(a.element->rect(), b.element->rect());
        EXPECT_EQ(a.listenerRuns, b.listenerRuns);
    };
    const Before befores[] = {Before::Nothing, Before::MovedDirectly, Before::ScreenResizedWithAListenerMoving};
    // A list never moves its elements as it grows. A vector would relocate earlier trees and leave
    // the references held by their listeners dangling.
    std::list<Tree> trees;  // the listeners hold their tree for as long as the objects live
    for (Before before : befores) {
        for (int form = 0; form < 3; ++form) {  // axis x, axis y, the whole position under a known canvas
            SCOPED_TRACE(testing::Message() << "before " << static_cast<int>(before) << ", form " << form);
            // An earlier round may have left the screen at 1280 x 720. Both trees have to be built
            // at the same, larger size for the later resize to change anything.
            Screen::SetResolution(1920, 1080);
            Tree& onePass = trees.emplace_back();
            Tree& plain = trees.emplace_back();
            build(onePass, "OnePass");
            build(plain, "Plain");
            // No frame is stepped after this, so the elements are still laid out for the old
            // screen when the sets below begin, and the refresh has to happen inside those calls.
            if (before == Before::ScreenResizedWithAListenerMoving) Screen::SetResolution(1280, 720);
            disturb(onePass, before);
            disturb(plain, before);
            if (form < 2) {
                onePass.element->SetAnchoredPositionAxis(form, 55.5f);
                // The plain form of a one-axis set: read both axes, replace one, write both back.
                // The other axis must therefore come from the refreshed element, including any
                // move its listener made.
                Vector2 a = plain.element->anchoredPosition();
                a[form] = 55.5f;
                plain.element->SetAnchoredPosition(a);
            } else {
                const Rect canvasRect = onePass.canvas->GetComponent<RectTransform>()->rect();
                onePass.element->SetAnchoredPosition({-8.f, 19.f}, *onePass.canvas->GetComponent<RectTransform>(),
                                                     canvasRect);
                plain.element->SetAnchoredPosition({-8.f, 19.f});
            }
            // Makes sure the listener really ran. Otherwise the comparison below could succeed
            // without the case it is meant for.
            if (before == Before::ScreenResizedWithAListenerMoving) EXPECT_GT(plain.listenerRuns, 0);
            expectSame(onePass, plain);
        }
    }
}

}  // namespace
}  // namespace ui_test
