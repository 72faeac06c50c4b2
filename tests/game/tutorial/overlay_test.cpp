#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Tween.h"
#include "tests/game/tutorial/TutorialWorld.h"

namespace tutorial_test {
namespace {

class Overlay : public TutorialWorld {
protected:
    RectTransform* ButtonRect() const { return button->GetComponent<RectTransform>(); }
    void Show(RectTransform* target, TutorialPointerType pointer = TutorialPointerType::Hand,
              HandAnimationType animation = HandAnimationType::None, Vector2 handOffset = Vector2(0.f),
              Vector2 textOffset = Vector2(0.f)) {
        overlay->ShowStep("UI_Close", target, pointer, animation, handOffset, textOffset);
        Frames(40);  // past the fade-in
    }
    // The mask's ring as built at the end of the last frame.
    const VertexHelper& Ring() const {
        static const VertexHelper none;
        const VertexHelper* built = GraphicMeshes::Mesh(*overlay->maskImage.Get());
        return built ? *built : none;
    }
    // Distance from a vertex of the ring to its centre (vertex 0 of every segment).
    float RadiusOf(int vertex) const {
        const auto& v = Ring().vertices();
        return glm::distance(Vector2(v[vertex].position), Vector2(v[0].position));
    }
};

TEST_F(Overlay, TheFrameAndTheHoleFitTheTargetWithItsMargin) {
    Show(ButtonRect());
    EXPECT_TRUE(Frame()->gameObject()->activeInHierarchy());
    EXPECT_NEAR(Frame()->rect().width, 220.f, 1e-3f);
    EXPECT_NEAR(Frame()->rect().height, 100.f, 1e-3f);
    Vector3 c = Frame()->transform().position();
    EXPECT_NEAR(c.x, 960.f, 1e-3f);
    EXPECT_NEAR(c.y, 300.f, 1e-3f);

    // The click hole is the frame's half width around its centre: the button is pressed through it,
    // anywhere else the dimming takes the pointer. The pulse leaves the hole's radius at 110 frame
    // units, since those units scale with the frame.
    Frame()->transform().SetLocalScale(Vector3(1.f));
    EXPECT_EQ(HitAt({960 + 109, 300}), "Btn");
    EXPECT_EQ(HitAt({960 + 111, 300}), "Mask");
    EXPECT_EQ(HitAt({960, 300 + 60}), "") << "through the round hole above the button there is nothing to press";
    EXPECT_EQ(HitAt({100, 100}), "Mask");

    // The drawn hole: an inner radius of 110 at scale 1, 123.2 at the top of the frame's pulse.
    Tweens::Kill(&Frame()->transform());
    Frame()->transform().SetLocalScale(Vector3(1.f));
    Frames(1);
    EXPECT_NEAR(RadiusOf(2), 110.f, 1e-2f);
    Frame()->transform().SetLocalScale(Vector3(1.12f));
    Frames(1);
    EXPECT_NEAR(RadiusOf(2), 123.2f, 1e-2f);
    // The outer edge reaches past the farthest corner of the screen from the hole's centre.
    EXPECT_NEAR(RadiusOf(1), glm::distance(Vector2(0, 1080), Vector2(960, 300)) + 10.f, 1e-2f);
}

TEST_F(Overlay, TheRingHasFiveVerticesAndThreeTrianglesPerSegmentAndAtLeastThreeSegments) {
    struct Case {
        int segments, built;
    };
    for (Case c : {Case{0, 3}, Case{1, 3}, Case{2, 3}, Case{3, 3}, Case{64, 64}}) {
        mask->circleSegments = c.segments;
        Show(ButtonRect());
        EXPECT_EQ(Ring().currentVertCount(), c.built * 5) << c.segments;
        EXPECT_EQ(Ring().currentIndexCount(), c.built * 9) << c.segments;
    }
    // The centre is clear and the ring carries the mask's colour, so the dimming fades into the hole.
    const auto& v = Ring().vertices();
    const Color32 dim = Color32::From(overlay->maskImage->color);
    EXPECT_EQ(v[0].color.a, 0);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(v[i].color, dim) << i;
    EXPECT_EQ(Ring().currentVertCount(), 320);
    EXPECT_EQ(Ring().currentIndexCount() / 3, 192);
}

TEST_F(Overlay, WithoutATargetOrWithAnInactiveOneTheWholeScreenIsDimmedAndCatchesClicks) {
    Show(nullptr);
    EXPECT_FALSE(Frame()->gameObject()->activeSelf());
    EXPECT_FALSE(Hand()->activeSelf());
    EXPECT_FALSE(Arrow()->activeSelf());
    EXPECT_EQ(HitAt(Centre(button->gameObject())), "Mask");
    EXPECT_EQ(Ring().currentVertCount(), 4) << "the plain rectangle dims everything";

    Show(ButtonRect());
    EXPECT_EQ(HitAt(Centre(button->gameObject())), "Btn");
    Frame()->gameObject()->SetActive(false);
    EXPECT_EQ(HitAt(Centre(button->gameObject())), "Mask");
}

TEST_F(Overlay, ThePointerFollowsTheStepsKindAndAnimation) {
    // ArrowPoint shows the arrow whatever pointer was asked.
    Show(ButtonRect(), TutorialPointerType::Hand, HandAnimationType::ArrowPoint);
    EXPECT_TRUE(Arrow()->activeSelf());
    EXPECT_FALSE(Hand()->activeSelf());

    Show(ButtonRect(), TutorialPointerType::None);
    EXPECT_FALSE(Arrow()->activeSelf());
    EXPECT_FALSE(Hand()->activeSelf());

    // The hand floats 25 up from its base at the target centre plus its offset, back and forth.
    overlay->ShowStep("UI_Close", ButtonRect(), TutorialPointerType::Hand, HandAnimationType::Floating, {10, 0},
                      {0, 0});
    EXPECT_TRUE(Hand()->activeSelf());
    Frames(30);  // half a second: on its way up
    Vector3 p = Hand()->transform().position();
    EXPECT_NEAR(p.x, 970.f, 1e-3f);
    EXPECT_GT(p.y, 300.f + 5.f);
    EXPECT_LT(p.y, 325.f);
    Frames(30);
    EXPECT_NEAR(Hand()->transform().position().y, 325.f, 0.5f);
}

TEST_F(Overlay, TheArrowStandsBetweenTheCentreAndTheTargetOrAtItsOffsetPointingAtIt) {
    Object* small = MakeImage(canvas, "Small", 0, 0, 30, 30);
    Object* wide = MakeImage(canvas, "Wide", 0, 0, 200, 40);
    Object* centred = MakeImage(canvas, "Centred", 960 - 15, 540 - 15, 30, 30);
    Object* right = MakeImage(canvas, "Right", 1500 - 15, 540 - 15, 30, 30);
    struct Case {
        const char* name;
        Object* target;
        Vector2 offset;
        Vector2 expected;  // arrow position
        float angle;       // degrees about the view axis
    };
    const Case cases[] = {
        // 30 x 30: r = 20, 65 from its centre towards the screen centre, pointing away from it.
        {"small, to the right", right, {0, 0}, {1500 - 65, 540}, 0.f},
        // 200 wide: r clamps to 45, 90 away.
        {"wide, below left",
         wide,
         {0, 0},
         Vector2(100, 20) + glm::normalize(Vector2(960 - 100, 540 - 20)) * 90.f,
         std::atan2(-(540.f - 20.f), -(960.f - 100.f)) * Mathf::Rad2Deg + 360.f},
        // At the overlay's centre: above the target, pointing down.
        {"at the centre", centred, {0, 0}, {960, 540 + 65}, -90.f},
        // An offset of (0, 100): 100 above the target, pointing straight down.
        {"offset above", small, {0, 100}, {15, 115}, -90.f},
    };
    for (const Case& c : cases) {
        overlay->ShowStep("UI_Close", c.target->GetComponent<RectTransform>(), TutorialPointerType::Arrow,
                          HandAnimationType::None, c.offset, {0, 0});
        Vector3 p = Arrow()->transform().position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-2f) << c.name;
        EXPECT_NEAR(p.y, c.expected.y, 1e-2f) << c.name;
        float angle = Arrow()->transform().eulerAngles().z;
        float diff = std::fmod(angle - c.angle + 720.f, 360.f);
        EXPECT_TRUE(diff < 0.05f || diff > 359.95f) << c.name << ": " << angle;
    }
    // The swing: 14 towards the target over 0.8 s, and back.
    Frames(48);
    EXPECT_NEAR(Arrow()->transform().position().y, 115.f - 14.f, 0.05f);
    Frames(48);
    EXPECT_NEAR(Arrow()->transform().position().y, 115.f, 0.05f);
}

TEST_F(Overlay, TheTextOffsetHoldsForItsStepOnlyAndTheTextIsLocalized) {
    Text* line = overlay->instructionText.Get();
    RectTransform* rect = line->GetComponent<RectTransform>();
    Show(ButtonRect(), TutorialPointerType::Hand, HandAnimationType::None, {0, 0}, {0, -50});
    const Vector2 authored = rect->anchoredPosition() + Vector2(0, 50);
    EXPECT_EQ(line->text, "Close");
    overlay->ShowStep("No_Such_Key", ButtonRect());
    EXPECT_EQ(rect->anchoredPosition(), authored);
    EXPECT_EQ(line->text, "No_Such_Key") << "a missing key shows itself";
}

TEST_F(Overlay, HideFadesOutAndAStepDuringTheFadeBringsItBack) {
    Show(ButtonRect(), TutorialPointerType::Hand, HandAnimationType::ScalePulse);
    auto* group = overlay->GetComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    Time::timeScale = 0.f;  // the fades run in unscaled time, behind a stopped game too
    overlay->Hide();
    EXPECT_FALSE(Hand()->activeSelf());
    EXPECT_EQ(button->transform().localScale(), Vector3(1.f)) << "the target's pulse is undone";
    Frames(15);
    EXPECT_GT(group->alpha, 0.f);
    EXPECT_LT(group->alpha, 1.f);
    const float midway = group->alpha;
    overlay->ShowStep("UI_Close", ButtonRect());
    Frames(1);
    EXPECT_TRUE(overlay->gameObject()->activeSelf());
    EXPECT_GT(group->alpha, midway);
    overlay->Hide();
    Frames(40);
    EXPECT_FALSE(overlay->gameObject()->activeSelf());
    EXPECT_EQ(HitAt(Centre(button->gameObject())), "Btn");
}

}  // namespace
}  // namespace tutorial_test
