/*
 * Runs UI tweens against a banner on a canvas and checks the values halfway and after the end.
 * Each tween is started on a component, and the world's clock is then moved on by RunFor, which is
 * what writes the values. The tweens last one second and are run for 0.5 and then 0.6 seconds, so
 * the second stretch goes past the end and the final values can be compared exactly. Tweens are
 * looked up and killed through the transform of the object, whichever of its components they write
 * to.
 */
#include <gtest/gtest.h>

#include "engine/ui/UiTweens.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace ui_test {
namespace {

class UiTweensTest : public UiWorld {
protected:
    // The base has to set up the world first, since the objects are created in it. The banner's
    // anchored position equals its lower left corner on the screen, which the position checks rely
    // on.
    void SetUp() override {
        UiWorld::SetUp();
        canvas = MakeCanvas("Canvas");
        banner = MakeImage(canvas, "Banner", 100, 200, 300, 80);
        rect = banner->GetComponent<RectTransform>();
        image = banner->GetComponent<Image>();
    }
    Object* canvas = nullptr;
    Object* banner = nullptr;
    RectTransform* rect = nullptr;
    Image* image = nullptr;
};

TEST_F(UiTweensTest, AnchoredPositionByAxisOrBoth) {
    struct Case {
        const char* name;
        // A plain function pointer is enough to hold each starter, because the lambdas capture
        // nothing and get the element as an argument.
        Tween (*start)(RectTransform&);
        Vector2 half, end;
    } cases[] = {
        {"both",
         [](RectTransform& r) {
             return UiTweens::AnchorPos(r, {300, 0}, 1.f);
         },
         {200, 100},
         {300, 0}},
        {"x only", [](RectTransform& r) { return UiTweens::AnchorPosX(r, 300, 1.f); }, {200, 200}, {300, 200}},
        {"y only", [](RectTransform& r) { return UiTweens::AnchorPosY(r, 0, 1.f); }, {100, 100}, {100, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the banner back for each case, since a tween starts from where the element is.
        // Halfway from (100, 200) to (300, 0) is (200, 100); the one-axis forms leave the other
        // coordinate as it was.
        rect->SetAnchoredPosition({100, 200});
        c.start(*rect).SetEase(Ease::Linear);
        RunFor(0.5);
        EXPECT_NEAR(rect->anchoredPosition().x, c.half.x, 1e-2f);
        EXPECT_NEAR(rect->anchoredPosition().y, c.half.y, 1e-2f);
        RunFor(0.6);
        EXPECT_EQ(rect->anchoredPosition(), c.end);
        // The Transform moved with it: the element is drawn there.
        EXPECT_NEAR(UI::ScreenRect(*rect).x, c.end.x, 1e-2f);
    }
}

TEST_F(UiTweensTest, ColourAlphaGroupAndFill) {
    auto* group = banner->AddComponent<CanvasGroup>();
    Object* label = MakeRect(banner, "Label", 100, 200, 300, 80);
    auto* text = label->AddComponent<Text>();
    text->color = {1, 1, 1, 1};
    image->SetFillAmount(0.f);

    UiTweens::Color(*image, {1, 0, 0, 0.5f}, 1.f).SetEase(Ease::Linear);
    UiTweens::Fade(*text, 0.f, 1.f).SetEase(Ease::Linear);
    UiTweens::Fade(*group, 0.25f, 1.f).SetEase(Ease::Linear);
    // The target is limited to 1 before the tween runs, not the values on the way. That is why
    // half the time gives 0.5; limiting each written value instead would give 0.85 there.
    UiTweens::FillAmount(*image, 1.7f, 1.f).SetEase(Ease::Linear);
    RunFor(0.5);
    EXPECT_NEAR(image->color.g, 0.5f, 1e-2f);
    // The colour tween carries alpha along: from 1 to 0.5 it passes 0.75. Fade touches alpha
    // alone, so the text's red stays at exactly 1.
    EXPECT_NEAR(image->color.a, 0.75f, 1e-2f);
    EXPECT_NEAR(text->color.a, 0.5f, 1e-2f);
    EXPECT_EQ(text->color.r, 1.f);
    EXPECT_NEAR(group->alpha, 0.625f, 1e-2f);
    EXPECT_NEAR(image->fillAmount(), 0.5f, 1e-2f);
    RunFor(0.6);
    EXPECT_EQ(image->color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(text->color.a, 0.f);
    EXPECT_EQ(group->alpha, 0.25f);
    EXPECT_EQ(image->fillAmount(), 1.f);
}

TEST_F(UiTweensTest, KilledWithTheTransformAndDroppedWithTheObject) {
    UiTweens::AnchorPosX(*rect, 500, 1.f);
    UiTweens::Fade(*image, 0.f, 1.f);
    EXPECT_TRUE(Tweens::IsTweening(&banner->transform()));
    // One call ends both tweens although one writes the RectTransform and the other the Image. No
    // time has passed since they started, so the values checked below are still the original ones.
    EXPECT_EQ(Tweens::Kill(&banner->transform()), 2);
    RunFor(1.1);
    EXPECT_EQ(rect->anchoredPosition().x, 100.f);
    EXPECT_EQ(image->color.a, 1.f);

    // A destroyed component stops being written; a destroyed object drops its tweens.
    Object* other = MakeImage(canvas, "Other", 0, 0, 10, 10);
    UiTweens::Fade(*image, 0.f, 1.f);
    UiTweens::Fade(*other->GetComponent<Image>(), 0.f, 1.f);
    // Only the component goes here and the banner lives on, whereas Other disappears as a whole.
    // Neither tween may write to what is gone, and none may be left in the active count.
    Destroy(image);
    Destroy(other);
    RunFor(1.1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
}  // namespace ui_test
