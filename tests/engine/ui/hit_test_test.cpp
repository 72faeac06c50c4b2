/*
 * Checks which interface element a screen point lands on, and in what order the elements under
 * that point are listed. The table tests build a small canvas scene anew for each case, apply the
 * case's change and compare the name of the object that UI::Raycast returns. The camera tests then
 * place a canvas in front of a camera or in the world, where screen rectangles come out of a
 * projection, and tap buttons there as well. Raycasts answer at once from the current scene, while
 * a tap needs a Step before its click is counted.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Mask.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace ui_test {
namespace {

// Refuses every point left of a screen x (a round button's corners, say).
class RefuseLeftOf : public Component, public IRaycastFilter {
    ENGINE_COMPONENT(RefuseLeftOf)
public:
    float x = 0.f;
    // The limit is inclusive and in screen pixels. At the tested point (400, 400) an x of 1000
    // refuses and an x of 0 accepts.
    bool IsRaycastLocationValid(Vector2 p, const Camera*) override { return p.x >= x; }
};

class HitTest : public UiWorld {};

// Two overlapping images on one canvas, "Below" first, "Above" second; a change to the scene
// decides which is hit at the centre of the overlap.
TEST_F(HitTest, TopmostEligibleElementIsHit) {
    struct Case {
        const char* name;
        // Runs after both images exist and before the raycast, so it may reparent them or add
        // components freely.
        std::function<void(Object* canvas, Object* below, Object* above)> change;
        const char* expected;  // null: nothing
    };
    const Case cases[] = {
        {"later sibling on top", [](Object*, Object*, Object*) {}, "Above"},
        {"sibling order changed", [](Object*, Object* below, Object*) { below->transform().SetAsLastSibling(); },
         "Below"},
        {"raycast target off",
         [](Object*, Object*, Object* above) { above->GetComponent<Image>()->raycastTarget = false; }, "Below"},
        {"graphic disabled", [](Object*, Object*, Object* above) { above->GetComponent<Image>()->SetEnabled(false); },
         "Below"},
        {"inactive", [](Object*, Object*, Object* above) { above->SetActive(false); }, "Below"},
        {"group does not block",
         [](Object*, Object*, Object* above) { above->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, "Below"},
        {"parent group does not block",
         [](Object* canvas, Object*, Object* above) {
             // The holder covers the screen from the origin, so "Above" keeps its rectangle under
             // it. It has no graphic of its own and so cannot be the hit. Being created last, it
             // also comes after "Below" among the siblings, which leaves the group as the reason
             // why "Above" is skipped.
             Object* holder = MakeRect(canvas, "Holder", 0, 0, 1920, 1080);
             holder->AddComponent<CanvasGroup>()->blocksRaycasts = false;
             above->transform().SetParent(&holder->transform(), true);
         },
         "Below"},
        {"group that ignores its parents blocks again",
         [](Object* canvas, Object*, Object* above) {
             Object* holder = MakeRect(canvas, "Holder", 0, 0, 1920, 1080);
             holder->AddComponent<CanvasGroup>()->blocksRaycasts = false;
             above->transform().SetParent(&holder->transform(), true);
             // The image's own group cuts it off from the holder's group, and its own
             // blocksRaycasts is left at the default, so the holder's setting no longer reaches
             // it.
             above->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         "Above"},
        {"non-interactable group still catches the pointer",
         [](Object*, Object*, Object* above) { above->AddComponent<CanvasGroup>()->interactable = false; }, "Above"},
        {"transparent group still catches the pointer",
         [](Object*, Object*, Object* above) { above->AddComponent<CanvasGroup>()->alpha = 0.f; }, "Above"},
        {"filter refuses", [](Object*, Object*, Object* above) { above->AddComponent<RefuseLeftOf>()->x = 1000.f; },
         "Below"},
        {"filter accepts", [](Object*, Object*, Object* above) { above->AddComponent<RefuseLeftOf>()->x = 0.f; },
         "Above"},
        {"disabled filter is not asked",
         [](Object*, Object*, Object* above) {
             auto* f = above->AddComponent<RefuseLeftOf>();
             // This limit would refuse the point if the filter were asked, so a hit on "Above"
             // shows that disabling took effect.
             f->x = 1000.f;
             f->SetEnabled(false);
         },
         "Above"},
        {"outside its mask",
         [](Object* canvas, Object*, Object* above) {
             // The mask ends at (100, 100) while "Above" still spans 300 to 700 on both axes. The
             // point (400, 400) is therefore inside the image but outside the mask, and only the
             // clipping can rule the image out.
             Object* mask = MakeRect(canvas, "Mask", 0, 0, 100, 100);
             mask->AddComponent<RectMask2D>();
             above->transform().SetParent(&mask->transform(), true);
         },
         "Below"},
        {"canvas switched off",
         [](Object* canvas, Object*, Object*) { canvas->GetComponent<Canvas>()->SetEnabled(false); }, nullptr},
        {"both refuse",
         [](Object*, Object* below, Object* above) {
             below->GetComponent<Image>()->raycastTarget = false;
             above->GetComponent<Image>()->raycastTarget = false;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Canvases left from the previous case would still take the hit, which would spoil above
        // all the cases that expect nothing.
        rt().Reset();
        Object* canvas = MakeCanvas("Canvas");
        Object* below = MakeImage(canvas, "Below", 100, 100, 400, 400);
        Object* above = MakeImage(canvas, "Above", 300, 300, 400, 400);
        c.change(canvas, below, above);
        // "Below" spans 100 to 500 and "Above" 300 to 700 on both axes, so they share 300 to 500,
        // with its centre at 400.
        Object* hit = UI::Raycast({400, 400});
        if (!c.expected) {
            EXPECT_EQ(hit, nullptr);
        } else {
            // An assertion, not an expectation, because the next line reads through the pointer.
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->name, c.expected);
        }
    }
}

TEST_F(HitTest, CanvasesStackBySortingOrderThenCreation) {
    struct Case {
        int first, second;
        bool secondDisabled;
        const char* expected;
    } cases[] = {
        {0, 0, false, "InSecond"},  // equal orders: the later canvas on top
        {5, 0, false, "InFirst"},  {0, 5, false, "InSecond"}, {-1, -3, false, "InFirst"}, {0, 5, true, "InFirst"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " vs " << c.second);
        rt().Reset();
        Object* a = MakeCanvas("First", c.first);
        MakeImage(a, "InFirst", 0, 0, 200, 200);
        Object* b = MakeCanvas("Second", c.second);
        MakeImage(b, "InSecond", 0, 0, 200, 200);
        // In the case {0, 5, true} the second canvas would win by its order, so a hit in the first
        // one shows that a disabled canvas is left out before the orders are compared.
        if (c.secondDisabled) b->GetComponent<Canvas>()->SetEnabled(false);
        Object* hit = UI::Raycast({50, 50});
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->name, c.expected);
    }
}

TEST_F(HitTest, NestedCanvasOverridingTheSortingDrawsOnItsOwn) {
    Object* low = MakeCanvas("Low", 0);
    Object* nested = MakeRect(low, "Popup", 0, 0, 1920, 1080);
    // Without this flag the order of 10 set below has no say against other canvases. With it the
    // popup competes by itself, 10 against the 5 of "High", although its parent canvas has only 0.
    nested->AddComponent<Canvas>()->overrideSorting = true;
    nested->GetComponent<Canvas>()->sortingOrder = 10;
    MakeImage(nested, "InPopup", 0, 0, 200, 200);
    Object* high = MakeCanvas("High", 5);
    MakeImage(high, "InHigh", 0, 0, 200, 200);
    std::vector<RaycastResult> hits;
    UI::RaycastAll({50, 50}, hits);
    // "Popup" itself carries no graphic, so it adds no entry of its own to the two images.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name, "InPopup");
    EXPECT_EQ(hits[1].gameObject->name, "InHigh");
    // Without its own sorting it draws within its parent canvas, below "High".
    nested->GetComponent<Canvas>()->overrideSorting = false;
    // The order of 10 is still set but no longer counts. The popup falls back to the 0 of "Low",
    // which lies below 5.
    EXPECT_EQ(UI::Raycast({50, 50})->name, "InHigh");
}

TEST_F(HitTest, RaycastAllListsEveryElementTopmostFirst) {
    Object* canvas = MakeCanvas("Canvas");
    Object* panel = MakeImage(canvas, "Panel", 0, 0, 1000, 1000);
    // "Row" is a child of "Panel" and both contain (50, 50). A child lies above its parent, so it
    // comes first, while "Outside" starts at x 1500 and must not be listed.
    MakeImage(panel, "Row", 0, 0, 500, 100);
    MakeImage(canvas, "Outside", 1500, 0, 100, 100);
    std::vector<RaycastResult> hits;
    UI::RaycastAll({50, 50}, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name, "Row");
    EXPECT_EQ(hits[1].gameObject->name, "Panel");
}

}  // namespace
}  // namespace ui_test

#include "engine/render/Camera.h"

namespace ui_test {
namespace {

class CameraCanvasTest : public UiWorld {
protected:
    Camera* MakeMainCamera() {
        Object* o = Object::Create("Main Camera");
        // The world canvas test gives its canvas no camera and depends on this tag for the main
        // camera to be found.
        o->tag = "MainCamera";
        return o->AddComponent<Camera>();
    }
};

TEST_F(CameraCanvasTest, CameraCanvasFillsTheViewAndFollowsTheCamera) {
    Camera* cam = MakeMainCamera();
    Object* canvas = MakeCanvas("Hud");
    auto* c = canvas->GetComponent<Canvas>();
    c->renderMode = RenderMode::ScreenSpaceCamera;
    c->worldCamera = Ref<Camera>(cam);
    c->planeDistance = 10.f;
    // No frame has run since the mode and camera were set, so the canvas is brought up to date by
    // hand before anything is placed on it and measured.
    Canvas::ForceUpdateCanvases();
    Button* b = MakeButton(canvas, "Btn", 100, 100, 200, 100, "Go");
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });

    // The rectangle goes out to a plane 10 units from the camera and back to the screen, so it
    // returns as the pixels given to MakeButton only within a small tolerance.
    Rect sr = UI::ScreenRect(*b->GetComponent<RectTransform>());
    EXPECT_NEAR(sr.x, 100, 0.05f);
    EXPECT_NEAR(sr.y, 100, 0.05f);
    EXPECT_NEAR(sr.width, 200, 0.05f);
    EXPECT_NEAR(sr.height, 100, 0.05f);
    UI::Tap({150, 150});
    Step();
    EXPECT_EQ(clicks, 1);

    // The camera turns and moves: the canvas stays in front of it.
    cam->transform().SetPositionAndRotation({5, 2, -3}, Quat::Euler(10, 40, 0));
    // This frame lets the canvas catch up with the camera before the tap is aimed at the same
    // pixels as before.
    Step();
    UI::Tap({150, 150});
    Step();
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(UI::IsVisible(b->gameObject()));

    // An overlay lies above a camera canvas whatever the sorting orders.
    c->sortingOrder = 50;
    Object* overlay = MakeCanvas("Overlay", -5);
    MakeImage(overlay, "Curtain", 0, 0, 400, 400);
    EXPECT_EQ(UI::Raycast({150, 150})->name, "Curtain");
}

TEST_F(CameraCanvasTest, WorldCanvasIsSeenThroughTheMainCamera) {
    MakeMainCamera();  // at the origin, looking along +z
    Object* sign = Object::Create("Sign");
    sign->AddComponent<RectTransform>()->SetSizeDelta({2, 1});
    sign->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    sign->transform().SetPosition({0, 0, 5});
    sign->AddComponent<Image>();
    auto* b = sign->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });

    // The sign stands straight ahead of the camera, so its centre falls on the middle of the
    // screen: 1920 / 2 = 960 and 1080 / 2 = 540.
    Rect sr = UI::ScreenRect(*sign->GetComponent<RectTransform>());
    EXPECT_NEAR(sr.center().x, 960, 0.1f);
    EXPECT_NEAR(sr.center().y, 540, 0.1f);
    UI::Tap({960, 540});
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(UI::IsPointOverUI({100, 100}));

    // Behind the camera it is neither seen nor hit.
    sign->transform().SetPosition({0, 0, -5});
    // No Step follows the move, so both queries have to work from the sign's present transform and
    // not from the last frame's.
    EXPECT_FALSE(UI::IsPointOverUI({960, 540}));
    EXPECT_FALSE(UI::IsVisible(sign));
}

}  // namespace
}  // namespace ui_test
