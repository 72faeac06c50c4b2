// The interface layout helpers: safe-area insets, the width cap, the downward dropdown, round images
// and their hit tests, the attention effect and the camera-facing turns.
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RawImage.h"
#include "game/shell/CircleRaycastFilter.h"
#include "game/shell/CircularRawImage.h"
#include "game/shell/ForceDropdownDown.h"
#include "game/shell/FullscreenUnderSafeArea.h"
#include "game/shell/KamerayaSabitle.h"
#include "game/shell/MaxWidthElement.h"
#include "game/shell/RotasyonSabitle.h"
#include "game/shell/RoundedRawImage.h"
#include "game/shell/RoundedRaycastFilter.h"
#include "game/shell/SafeAreaPadding.h"
#include "game/shell/UIAttentionEffect.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace engine;

namespace {

// The helpers read the screen's static safe area, orientation and size, which the tests set by
// hand to play different devices.
class LayoutHelpersTest : public ui_test::UiWorld {
protected:
    void TearDown() override {
        // Without this a notch or a turned screen would carry over into the next test.
        Screen::Reset();
        UiWorld::TearDown();
    }
    // An element stretched over a canvas that covers the screen.
    RectTransform* Stretched(Object* canvas, const std::string& name) {
        Object* o = Object::Create(name, &canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        // With the anchors on the parent's edges, offsetMin and offsetMax directly give the inset
        // from the lower left and the upper right corner.
        rt->Stretch();
        return rt;
    }
};

TEST_F(LayoutHelpersTest, SafeAreaPaddingAppliesHalfOfEachSideMargin) {
    struct Case {
        const char* name;
        Rect safe;
        Vector2 offsetMin, offsetMax;
    };
    // A safe area starting at 80 leaves a left margin of 80, and half of it is 40. One that ends
    // at 1840 of 1920 leaves 80 on the right; offsetMax counts inwards as negative, hence -40. The
    // margins of 30 below and 50 above change nothing.
    for (const Case& c : {Case{"the whole screen", {0, 0, 1920, 1080}, {0, 0}, {0, 0}},
                          Case{"a notch on the left", {80, 0, 1840, 1080}, {40, 0}, {0, 0}},
                          Case{"a notch on the right", {0, 0, 1840, 1080}, {0, 0}, {-40, 0}},
                          Case{"top and bottom margins are not applied", {0, 30, 1920, 1000}, {0, 0}, {0, 0}}}) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        // Set before the panel exists, so the padding meets it on its first run.
        Screen::SetSafeArea(c.safe);
        Object* canvas = MakeCanvas("Canvas");
        RectTransform* panel = Stretched(canvas, "Panel");
        panel->gameObject()->AddComponent<SafeAreaPadding>();
        Step();
        EXPECT_NEAR(panel->offsetMin().x, c.offsetMin.x, 1e-3f);
        EXPECT_NEAR(panel->offsetMin().y, c.offsetMin.y, 1e-3f);
        EXPECT_NEAR(panel->offsetMax().x, c.offsetMax.x, 1e-3f);
        EXPECT_NEAR(panel->offsetMax().y, c.offsetMax.y, 1e-3f);
    }
}

TEST_F(LayoutHelpersTest, RotatingRefreshesThePaddingOnlyWithANewSafeAreaButTheFullscreenAlways) {
    Object* canvas = MakeCanvas("Canvas");
    RectTransform* panel = Stretched(canvas, "Panel");
    panel->gameObject()->AddComponent<SafeAreaPadding>();
    // The cover is a child of the padded panel, so it can reach the screen's edge only by a
    // negative offset as large as the panel's inset.
    RectTransform* cover = Stretched(panel->gameObject(), "Cover");
    cover->gameObject()->AddComponent<FullscreenUnderSafeArea>();
    Screen::SetSafeArea({80, 0, 1840, 1080});
    Step();
    // The cover's offset depends on the inset the panel has already taken, so it gets a second
    // step to settle. The same holds after the turn below.
    Step();
    EXPECT_NEAR(panel->offsetMin().x, 40.f, 1e-3f);
    EXPECT_NEAR(cover->offsetMin().x, -40.f, 1e-3f) << "reaches back out to the screen's edge";
    // A new safe area without a turn of the device: the padding stays.
    Screen::SetSafeArea({120, 0, 1800, 1080});
    Step();
    // The new area alone would give 120 / 2 = 60; the padding waits for a change of orientation
    // before it reads the area again.
    EXPECT_NEAR(panel->offsetMin().x, 40.f, 1e-3f);
    // Turned with the new area: refreshed.
    Screen::orientation = ScreenOrientation::LandscapeRight;
    Step();
    EXPECT_NEAR(panel->offsetMin().x, 60.f, 1e-3f);
    Step();
    EXPECT_NEAR(cover->offsetMin().x, -60.f, 1e-3f);
    // Only the screen size changes: the cover follows, the padding does not.
    Screen::SetResolution(2000, 1080);
    Frames(2);
    // The panel keeps its inset of 60 on the wider screen, so the cover has to work out its
    // offsets anew to span all 2000.
    EXPECT_NEAR(UI::ScreenRect(*cover).width, 2000.f, 0.5f) << "the cover spans the new screen";
    EXPECT_NEAR(panel->offsetMin().x, 60.f, 1e-3f);
}

TEST_F(LayoutHelpersTest, MaxWidthCapsOnlyWhatIsTooWide) {
    Object* canvas = MakeCanvas("Canvas");
    Object* label = MakeRect(canvas, "Label", 0, 0, 100, 40);
    auto* wish = label->AddComponent<LayoutElement>();
    auto* cap = label->AddComponent<MaxWidthElement>();
    // A wish of 420 is under the cap, so the helper answers -1 and leaves the wish to stand. A
    // wish of 900 is too wide and is answered with 500.
    for (auto [wanted, reported] : {std::pair{420.f, -1.f}, std::pair{900.f, 500.f}}) {
        wish->preferredWidthValue = wanted;
        EXPECT_EQ(cap->preferredWidth(), reported) << wanted;
    }
    EXPECT_EQ(cap->layoutPriority(), 2);
    // A negative answer means no opinion in the layout system, so minimum width and preferred
    // height stay with the other components.
    EXPECT_EQ(cap->minWidth(), -1.f);
    EXPECT_EQ(cap->preferredHeight(), -1.f);
}

TEST_F(LayoutHelpersTest, RoundHitTests) {
    Object* canvas = MakeCanvas("Canvas");
    // A 100 x 60 element pivoted at its centre (500, 500) on screen.
    Object* o = MakeImage(canvas, "Round", 450, 470, 100, 60);
    o->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    o->GetComponent<RectTransform>()->SetAnchoredPosition({500, 500});
    auto* circle = o->AddComponent<CircleRaycastFilter>();
    // The radius is half the shorter side, 60 / 2 = 30, even along the wider axis. A point exactly
    // 30 away still counts as inside, 31 does not.
    EXPECT_TRUE(circle->IsRaycastLocationValid({530, 500}, nullptr));
    EXPECT_FALSE(circle->IsRaycastLocationValid({531, 500}, nullptr));
    EXPECT_FALSE(circle->IsRaycastLocationValid({500, 531}, nullptr));

    Object* sq = MakeImage(canvas, "Square", 0, 0, 100, 100);
    sq->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    sq->GetComponent<RectTransform>()->SetAnchoredPosition({200, 200});
    auto* rounded = sq->AddComponent<RoundedRaycastFilter>();
    // The corner's circle has its centre at (40, 40) from the middle. The point (45, 45) lies
    // about 7.1 from it, within the radius of 10.
    EXPECT_TRUE(rounded->IsRaycastLocationValid({245, 245}, nullptr)) << "a corner of radius 10 leaves (45, 45) in";
    // The radius is held to at most 0.5 of the side, 50 here, which turns the square into a
    // circle. (45, 45) is then about 63.6 from the middle and out, while (35, 35) at about 49.5 is
    // still in.
    rounded->SetCornerRadiusNormalized(0.8f);
    EXPECT_FLOAT_EQ(rounded->CornerRadiusNormalized(), 0.5f);
    EXPECT_FALSE(rounded->IsRaycastLocationValid({245, 245}, nullptr)) << "now a circle";
    EXPECT_TRUE(rounded->IsRaycastLocationValid({235, 235}, nullptr));
    EXPECT_TRUE(rounded->IsRaycastLocationValid({249, 200}, nullptr));
    // Presses through the interface go through the filter.
    EXPECT_EQ(UI::Raycast({245, 245}), nullptr);
    EXPECT_EQ(UI::Raycast({200, 200}), sq);
}

TEST_F(LayoutHelpersTest, RoundImagesCarryTheirShapeToTheShader) {
    Object* canvas = MakeCanvas("Canvas");
    Object* o = MakeRect(canvas, "Picture", 0, 0, 200, 100);
    auto* image = o->AddComponent<RawImage>();
    // The object is off while the component is added, so the component starts only when the object
    // is switched on again.
    o->SetActive(false);
    auto* round = o->AddComponent<CircularRawImage>();
    o->SetActive(true);
    EXPECT_TRUE(round->masked());
    EXPECT_EQ(image->material, "UI/CircularUI");
    // The width over the height, 200 / 100.
    EXPECT_FLOAT_EQ(image->GetMaterialFloat("_AspectRatio"), 2.f);
    EXPECT_FLOAT_EQ(image->GetMaterialFloat("_Radius"), 0.5f);
    round->SetShape(UIShapeType::RoundedCorners);
    round->SetMaintainAspectRatio(false);
    EXPECT_FLOAT_EQ(image->GetMaterialFloat("_ShapeMode"), 1.f);
    // Without the aspect ratio kept, the shader gets 1 whatever the size is.
    EXPECT_FLOAT_EQ(image->GetMaterialFloat("_AspectRatio"), 1.f);
    o->GetComponent<RectTransform>()->SetSizeDelta({300, 100});
    round->SetMaintainAspectRatio(true);
    // The ratio is worked out afresh from the new size, 300 / 100, and not taken from the earlier
    // 2.
    EXPECT_FLOAT_EQ(image->GetMaterialFloat("_AspectRatio"), 3.f);
    // A shader that is not there: one warning, no mask.
    Object* other = MakeRect(canvas, "Other", 0, 0, 10, 10);
    auto* plain = other->AddComponent<RawImage>();
    other->SetActive(false);
    auto* missing = other->AddComponent<CircularRawImage>();
    // Replaced while the object is still off, before the component looks for its shader.
    missing->_circularShader = "UI/Missing";
    Log::Clear();
    other->SetActive(true);
    Frames(3);
    // Three frames pass and the count stays at one, so the failed search is not reported again on
    // each frame.
    EXPECT_EQ(Log::Count("[CircularRawImage] 'UI/CircularUI' shader'ı bulunamadı!"), 1);
    EXPECT_FALSE(missing->masked());
    EXPECT_TRUE(plain->material.empty());
    // The rounded kind resets to rounded corners.
    Object* third = MakeRect(canvas, "Third", 0, 0, 10, 10);
    third->AddComponent<RawImage>();
    auto* r = third->AddComponent<RoundedRawImage>();
    r->Reset();
    EXPECT_EQ(r->Shape(), UIShapeType::RoundedCorners);
    EXPECT_FLOAT_EQ(r->CornerRadius(), 0.1f);
}

TEST_F(LayoutHelpersTest, TheAttentionEffectPulsesAndShinesInGameTime) {
    Object* canvas = MakeCanvas("Canvas");
    Object* o = MakeRect(canvas, "Button", 0, 0, 100, 40);
    Object* shine = MakeRect(o, "Shine", 0, 0, 20, 40);
    auto* effect = o->AddComponent<UIAttentionEffect>();
    effect->ShineObject = Ref<RectTransform>(shine->GetComponent<RectTransform>());
    Step();
    EXPECT_FALSE(shine->activeSelf());
    // Both start outside the expected range on the wrong side, so the first frame already replaces
    // them.
    float lo = 10.f, hi = 0.f;
    for (int i = 0; i < 240; ++i) {
        Step();
        lo = std::min(lo, o->transform().localScale().x);
        hi = std::max(hi, o->transform().localScale().x);
    }
    EXPECT_GE(lo, 0.95f - 1e-4f);
    EXPECT_LE(hi, 1.05f + 1e-4f);
    // The full swing from 0.95 to 1.05 is 0.1. Asking for more than 0.08 makes sure the 240 steps
    // came close to both ends and did not merely stay within the bounds.
    EXPECT_GT(hi - lo, 0.08f);
    // Paused, nothing moves.
    Time::timeScale = 0.f;
    const float held = o->transform().localScale().x;
    Frames(10);
    EXPECT_FLOAT_EQ(o->transform().localScale().x, held);
    Time::timeScale = 1.f;
    effect->SetEnabled(false);
    // Switching the effect off puts the scale back to 1 from whatever point of the pulse it had
    // reached.
    EXPECT_FLOAT_EQ(o->transform().localScale().x, 1.f);
}

TEST_F(LayoutHelpersTest, TheDropdownListHangsFromTheControl) {
    Object* canvas = MakeCanvas("Canvas");
    // The control's lower edge is at 100, which leaves little room below it for the list; the
    // helper has to keep it downward all the same.
    Object* d = MakeImage(canvas, "Dropdown", 800, 100, 300, 60);
    auto* dropdown = d->AddComponent<Dropdown>();
    dropdown->AddOptions(std::vector<std::string>{"One", "Two", "Three"});
    d->AddComponent<ForceDropdownDown>();
    Step();
    UI::Tap(Centre(d));
    Frames(2);
    ASSERT_TRUE(dropdown->IsExpanded());
    auto* list = dropdown->listObject()->GetComponent<RectTransform>();
    // A pivot of 1 is the list's top edge, so the position compared next is where the list begins.
    EXPECT_FLOAT_EQ(list->pivot().y, 1.f);
    EXPECT_NEAR(list->transform().position().y, 100.f, 0.5f) << "the control's lower edge";
}

TEST_F(LayoutHelpersTest, CameraFacingTurns) {
    Object* cam = Object::Create("Camera");
    // Three different angles, so one axis taken for another would show in the checks.
    cam->transform().SetEulerAngles({20.f, 70.f, 5.f});
    Object* a = Object::Create("Label");
    a->AddComponent<KamerayaSabitle>()->MainKamera = Ref<Object>(cam);
    Object* b = Object::Create("Banner");
    b->AddComponent<RotasyonSabitle>()->MainKamera = Ref<Object>(cam);
    Frames(2);
    EXPECT_NEAR(a->transform().eulerAngles().x, 20.f, 1e-2f);
    // This turn takes the camera's pitch and roll but keeps its own heading. The difference is
    // measured as an angle because a heading just below 360 is as good as 0.
    EXPECT_NEAR(Mathf::DeltaAngle(0.f, a->transform().eulerAngles().y), 0.f, 1e-2f);
    EXPECT_NEAR(a->transform().eulerAngles().z, 5.f, 1e-2f);
    // Two unit directions have a product of 1 only when they agree, so this turn looks exactly
    // where the camera looks; of the camera's angles only the roll of 5 is dropped.
    EXPECT_NEAR(glm::dot(b->transform().forward(), cam->transform().forward()), 1.f, 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(0.f, b->transform().eulerAngles().z), 0.f, 1e-2f);
}

}  // namespace
