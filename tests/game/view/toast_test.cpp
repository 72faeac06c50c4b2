// The HUD toast and the pickup texts that drift down the screen.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/WarningUI.h"
#include "game/shell/YaziyiAsagiKaydir.h"
#include "game/shell/YaziyiAsagiyaKaydirTecrube.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Animated scales are sums of float steps, so they are compared by distance within a tolerance and
// not for exact equality.
bool Near(const Vector3& a, const Vector3& b, float tol = 1e-4f) { return Vec3::Distance(a, b) <= tol; }
// The length runs over all channels, so a wrong alpha fails the check as well as a wrong colour.
bool Near(const Color& a, const Color& b, float tol = 1e-5f) { return glm::length(a - b) <= tol; }

// Must equal the time one test frame advances, as all frame counts below are derived from it.
constexpr float kDt = 1.f / 60.f;
// Rounds to the nearest frame. As a float, kDt is slightly larger than 1/60, so 0.3 / kDt comes
// out just under 18 and a plain cast would give 17; adding 0.5 first gives 18.
int FramesFor(double seconds) { return static_cast<int>(seconds / kDt + 0.5); }

}  // namespace

class ToastTest : public testing_support::TestWorld {
protected:
    // A toast on the HUD: its panel (inactive until a message comes) and the panel's text.
    WarningUI* MakeToast(Vector3 panelScale = {1.f, 1.f, 1.f}, bool withPanel = true) {
        // The fields are in place before the component wakes; it is built last, as a duplicate
        // removes its whole object when it wakes.
        rt().BeginConstruction();
        Object* hud = Object::Create("Toast");
        if (withPanel) {
            panel = Object::Create("Panel", &hud->transform());
            // Set before the toast wakes, because it reads the panel's scale then and keeps it as
            // its size at rest.
            panel->transform().SetLocalScale(panelScale);
            text = Object::Create("Text", &panel->transform())->AddComponent<Text>();
            panel->SetActive(false);
        }
        WarningUI* toast = hud->AddComponent<WarningUI>();
        if (withPanel) {
            toast->warningPanel = Ref<Object>(panel);
            toast->warningText = Ref<Text>(text);
        }
        // The toast wakes here, with its fields already set. For a duplicate this is where its
        // object goes, so the pointer returned below is usable only for the toast that stays
        // registered.
        rt().EndConstruction();
        return toast;
    }
    // Both point at the latest toast made with a panel; a test with two toasts has to save the
    // first panel itself.
    Object* panel = nullptr;
    Text* text = nullptr;
};

TEST_F(ToastTest, NewToastReplacesTheRunningOneAndLastsTwoPointSixSeconds) {
    WarningUI* toast = MakeToast();
    ASSERT_EQ(WarningUI::Instance.Get(), toast);

    toast->ShowError("Inventory full");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(text->text, "Inventory full");
    EXPECT_TRUE(Near(text->color, toast->errorColor));
    // One second lies past the 0.3 s scale-in and within the 2 s hold, so the running toast is
    // interrupted at full size.
    Frames(FramesFor(1.0));
    EXPECT_TRUE(Near(panel->transform().localScale(), Vec3::one));  // holding at full size

    // The second message takes over at once and starts again from nothing.
    toast->ShowSuccess("Lock picked");
    EXPECT_EQ(text->text, "Lock picked");
    EXPECT_TRUE(Near(text->color, toast->successColor));
    EXPECT_TRUE(Near(panel->transform().localScale(), Vec3::zero));
    Step();
    const float firstFrame = panel->transform().localScale().x;
    EXPECT_GT(firstFrame, 0.f);
    EXPECT_LT(firstFrame, 1.f);

    // 0.3 s in, 2 s held, 0.3 s out, counted from the second call; the first one's end is gone.
    Frames(FramesFor(2.6) - 4);
    // 153 frames since the second call, the single step plus 156 - 4, or 2.55 s. The first toast
    // would have ended 96 frames after that call, so the panel would be hidden by now if its
    // sequence were still running.
    EXPECT_TRUE(panel->activeSelf());
    Frames(5);
    // Now 158 frames, about 2.63 s, just past the full 2.6 s.
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(Near(panel->transform().localScale(), Vec3::one));  // back at rest for the next toast
    EXPECT_FALSE(toast->IsShowing());
}

TEST_F(ToastTest, RunsInRealTimeWhileTheGameIsPaused) {
    WarningUI* toast = MakeToast();
    // With the scale at 0 no game time passes, so the toast can only advance on unscaled time.
    // Otherwise a message raised in the pause menu would stay at zero size.
    Time::timeScale = 0.f;
    toast->ShowInfo("Paused");
    // 19 frames, one more than the 18 of the scale-in, so the panel has reached full size.
    Frames(FramesFor(0.3) + 1);
    EXPECT_TRUE(Near(panel->transform().localScale(), Vec3::one));
    Frames(FramesFor(2.3) + 2);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(ToastTest, EachTypeHasItsColourAndUnknownValuesTakeTheDefault) {
    WarningUI* toast = MakeToast();
    struct Case {
        WarningType type;
        Color expected;
    };
    // The last row casts a number outside the named types and expects the default white, so an
    // unknown value still gives a readable toast.
    const Case cases[] = {
        {WarningType::Default, {1, 1, 1, 1}},         {WarningType::Error, {1, 0.3f, 0.3f, 1}},
        {WarningType::Warning, {1, 0.8f, 0, 1}},      {WarningType::Success, {0.3f, 1, 0.3f, 1}},
        {WarningType::Info, {0.3f, 0.7f, 1, 1}},      {static_cast<WarningType>(9), {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        toast->ShowWarning("x", c.type);
        EXPECT_TRUE(Near(text->color, c.expected)) << static_cast<int>(c.type);
    }
    // The two calls differ in colour although both take just a text: ShowWarningMessage uses the
    // warning colour, while ShowWarning without a type uses the default one.
    toast->ShowWarningMessage("y");
    EXPECT_TRUE(Near(text->color, toast->warningColor));
    toast->ShowWarning("z");
    EXPECT_TRUE(Near(text->color, toast->defaultColor));
}

TEST_F(ToastTest, PanelAuthoredAtZeroScaleShowsAtFullSize) {
    WarningUI* toast = MakeToast(Vec3::zero);
    // A resting scale of zero would make the toast animate from nothing to nothing and never be
    // seen, so full size is used instead.
    EXPECT_TRUE(Near(toast->originalScale(), Vec3::one));
    EXPECT_TRUE(Log::Contains("[WarningUI] Warning panel scale was zero"));
    EXPECT_FALSE(panel->activeSelf());  // the authored state comes back after the scale is read
    toast->ShowWarning("hello");
    Frames(FramesFor(0.5));
    EXPECT_TRUE(Near(panel->transform().localScale(), Vec3::one));
}

TEST_F(ToastTest, HideDuringTheScaleInLeavesThePanelReadyForTheNextToast) {
    // Deliberately not the unit scale, so a hide that reset the panel to 1 instead of its own size
    // would be caught.
    const Vector3 rest{2.f, 2.f, 1.f};
    WarningUI* toast = MakeToast(rest);
    toast->ShowWarning("first");
    // Five frames are about 0.08 s, well inside the 0.3 s scale-in, so the hide finds the panel at
    // a partial size.
    Frames(5);
    toast->HideWarning();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(Near(panel->transform().localScale(), rest));
    Frames(FramesFor(3.0));  // the stopped sequence does not come back to hide anything
    toast->ShowWarning("second");
    Frames(FramesFor(1.0));
    EXPECT_TRUE(panel->activeSelf());
    // If the half-grown size had been taken as the new rest, the second toast would stop short of
    // it here.
    EXPECT_TRUE(Near(panel->transform().localScale(), rest));
}

TEST_F(ToastTest, MissingPanelIsReportedAndNothingIsShown) {
    WarningUI* toast = MakeToast(Vec3::one, /*withPanel=*/false);
    EXPECT_TRUE(Log::Contains("[WarningUI] Warning panel is not assigned!"));
    EXPECT_EQ(WarningUI::Instance.Get(), toast);  // stays registered and refuses
    toast->ShowError("nothing");
    EXPECT_TRUE(Log::Contains("[WarningUI] Warning UI components not configured!"));
    // Hiding and a further frame must also cope with the unset fields.
    toast->HideWarning();
    Step();
}

TEST_F(ToastTest, DuplicateDestroysItsOwnObject) {
    WarningUI* first = MakeToast();
    // The next MakeToast overwrites panel, so the first one is kept for the check at the end.
    Object* firstPanel = panel;
    MakeToast();  // a duplicate: gone as soon as it wakes
    EXPECT_TRUE(Log::Contains("[WarningUI] Multiple instances detected! Destroying duplicate."));
    EXPECT_EQ(WarningUI::Instance.Get(), first);
    Step();
    first->ShowInfo("still here");
    EXPECT_TRUE(firstPanel->activeSelf());

    // Once the registered toast is gone, the next one takes over.
    Destroy(first->gameObject());
    Step();
    EXPECT_FALSE(WarningUI::Instance);
    WarningUI* third = MakeToast();
    EXPECT_EQ(WarningUI::Instance.Get(), third);
}

class PickupTextTest : public testing_support::TestWorld {
protected:
    // The tag is set before a drift component is added, because the resource line is chosen from
    // it as that component wakes. The opaque white gives the fade a known start.
    Text* MakeText(const std::string& tag) {
        Object* o = Object::Create("Pickup");
        o->tag = tag;
        Text* t = o->AddComponent<Text>();
        t->color = {1, 1, 1, 1};
        return t;
    }
};

TEST_F(PickupTextTest, GoldShowsTheAmountItsCreatorSetsAndDriftsDownAndFades) {
    Text* t = MakeText("Untagged");
    auto* drift = t->gameObject()->AddComponent<YaziyiAsagiKaydir>();
    // The amount arrives only after the component has been added, so the line with the number is
    // checked after the first frame and not at creation.
    drift->altinMiktari = 120;  // right after creation, as the pickups do
    Step();
    EXPECT_EQ(t->text, "120 " + VyLocalization::Get("AltinKazanildi"));
    EXPECT_FALSE(drift->isResourceType);

    // With the step above this makes 60 frames, one second: 30 units down, and an alpha of 1 - 0.2
    // = 0.8.
    Frames(FramesFor(1.0) - 1);
    EXPECT_NEAR(t->gameObject()->transform().localPosition().y, -30.f, 0.01f);
    EXPECT_NEAR(t->color.a, 0.8f, 1e-3f);

    // The gold kind never removes itself.
    Frames(FramesFor(6.0));
    EXPECT_TRUE(t->gameObject()->alive());
}

TEST_F(PickupTextTest, ResourceTagsShowTheirFixedLineAndGoAfterFiveSeconds) {
    // The tags differ in case, and each line must repeat its tag exactly as written.
    for (const char* tag : {"herb", "Iron", "wood"}) {
        Text* t = MakeText(tag);
        // The object removes itself later, which leaves the raw text pointer unusable; the Ref can
        // still be asked whether it exists.
        Ref<Object> o(t->gameObject());
        o->AddComponent<YaziyiAsagiKaydir>();
        EXPECT_EQ(t->text, std::string(tag) + " Collected");
        Step();
        // The step plus 293 frames make 4.9 s, just before the limit; the 12 frames below bring it
        // to 5.1 s, just after.
        Frames(FramesFor(4.9) - 1);
        EXPECT_TRUE(o) << tag;
        Frames(FramesFor(0.2));
        EXPECT_FALSE(o) << tag;
    }
}

TEST_F(PickupTextTest, TextsStandStillWhileTheGameIsPaused) {
    Text* gold = MakeText("Untagged");
    gold->gameObject()->AddComponent<YaziyiAsagiKaydir>();
    Text* xp = MakeText("Untagged");
    xp->gameObject()->AddComponent<YaziyiAsagiyaKaydirTecrube>();
    Time::timeScale = 0.f;
    // Half a second of frames, in which the gold text would drop 15 units if it ignored the pause.
    Frames(30);
    for (Text* t : {gold, xp}) {
        EXPECT_FLOAT_EQ(t->gameObject()->transform().localPosition().y, 0.f);
        EXPECT_FLOAT_EQ(t->color.a, 1.f);
    }
}

TEST_F(PickupTextTest, ExperienceFollowsItsAmountAndDriftsDown) {
    Text* t = MakeText("Untagged");
    auto* xp = t->gameObject()->AddComponent<YaziyiAsagiyaKaydirTecrube>();
    xp->tecrubeMiktari = 75;
    Step();
    EXPECT_EQ(t->text, "75 " + VyLocalization::Get("TecrubeKazanildi"));
    // Changed after the text has been shown once: the line must follow the amount on a later
    // frame, not only at the start.
    xp->tecrubeMiktari = 80;
    Step();
    EXPECT_EQ(t->text, "80 " + VyLocalization::Get("TecrubeKazanildi"));
    Frames(FramesFor(5.0));
    EXPECT_TRUE(t->gameObject()->alive());
    // 302 frames in all, about 5.03 s, so reaching -140 takes a drift of roughly 28 units a
    // second. The text is still alive then, unlike the resource kind.
    EXPECT_LT(t->gameObject()->transform().localPosition().y, -140.f);
}
