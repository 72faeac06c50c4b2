/*
 * Drives InteractionFeedback through its prompt, its progress panel and its floating texts. A test
 * builds a scene with MakeFeedback, calls a show or hide method, then advances time with RunFor or
 * Step to look at the state midway or at the end. Some animations follow Time::timeScale and
 * others run in real time, so several tests set the scale to 0 to tell them apart. The prompt,
 * progress and floating-text suites are one fixture under different names; the template suite
 * derives from it and swaps the content folder. Where a case needs a fresh scene, the loop resets
 * the runtime and builds again.
 */
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/store/Paths.h"
#include "engine/tween/Tween.h"
#include "game/shell/VyLocalization.h"
#include "tests/game/ambient/AmbientWorld.h"

using engine::Object;
using engine::Time;
using engine::Vector3;

namespace {
// One world position serves all the show calls. The local places expected below, such as (0, 50,
// 0) for experience, do not depend on it.
const Vector3 kAnywhere{12.f, 3.f, -40.f};

// Makes the localization table miss the key (a missing key reads back as the key itself).
void Unlocalize(const std::string& key) { VyLocalization::Set(key, key); }

// Needs a CanvasGroup on the object, so it does not suit a scene built with group = false.
float Alpha(Object* o) { return o->GetComponent<engine::CanvasGroup>()->alpha; }
}  // namespace

using InteractionPrompt = AmbientWorld;

// The object passed to the last show owns the prompt. A hide from another object is refused and
// logged, while one from the owner clears the state at once and then fades.
TEST_F(InteractionPrompt, BelongsToOneOwnerAtATime) {
    InteractionFeedback* f = MakeFeedback();
    Object* station = Object::Create("Anvil");
    Object* node = Object::Create("IronVein");
    int runs = 0;
    f->ShowInteractionPrompt(
        "Forge", kAnywhere, [&] { ++runs; }, station);
    // Outlasts the show animation, so the hides below start from a fully shown prompt.
    RunFor(0.5);
    ASSERT_TRUE(prompt->activeSelf());

    f->HideInteractionPrompt(node);
    RunFor(0.5);
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_TRUE(engine::Log::Contains("Ignoring hide request from IronVein, current source is Anvil"));
    EXPECT_EQ(f->currentInteractionSource.Get(), station);

    f->HideInteractionPrompt(station);
    EXPECT_FALSE(f->currentInteractionAction);  // forgotten at once, before the fade ends
    EXPECT_FALSE(f->currentInteractionSource);
    EXPECT_TRUE(prompt->activeSelf());
    RunFor(0.3);
    EXPECT_FALSE(prompt->activeSelf());
    // Presses the button of the hidden prompt: a count still at 0 proves that the action was
    // dropped, not merely put out of sight.
    promptButton->Press();
    EXPECT_EQ(runs, 0);
}

// A hide is refused only when both sides are known and differ. If the caller gives no source, or
// the prompt was shown without one, the hide goes through.
TEST_F(InteractionPrompt, HidesWithoutSourceOrOwner) {
    struct Case {
        const char* name;
        bool showWithSource;
        bool hideWithSource;
    };
    const Case cases[] = {
        {"no source given", true, false},
        {"no owner stored", false, true},
        {"neither", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the earlier scene, since a second InteractionFeedback would find the first still
        // registered and remove its own object.
        rt().Reset();
        InteractionFeedback* f = MakeFeedback();
        Object* station = Object::Create("Station");
        Object* other = Object::Create("Other");
        f->ShowInteractionPrompt(
            "Use", kAnywhere, [] {}, c.showWithSource ? station : nullptr);
        RunFor(0.5);
        f->HideInteractionPrompt(c.hideWithSource ? other : nullptr);
        RunFor(0.3);
        EXPECT_FALSE(prompt->activeSelf());
        EXPECT_FALSE(f->currentInteractionSource);
        EXPECT_FALSE(engine::Log::Contains("Ignoring hide request"));
    }
}

TEST_F(InteractionPrompt, WithoutFadeGroupHidesAtOnce) {
    InteractionFeedback* f = MakeFeedback({.group = false});
    // Switched on by hand, as only the hide matters here. No time passes before the check, so the
    // switch-off has to happen inside the call.
    prompt->SetActive(true);
    f->HideInteractionPrompt(nullptr);
    EXPECT_FALSE(prompt->activeSelf());
}

TEST_F(InteractionPrompt, ShowsTextWithoutKeyMarkers) {
    struct Case {
        const char* given;
        const char* shown;
    };
    // A marker goes only together with the space after it, wherever it stands and however often:
    // "Press [F] to fish" loses "[F] " and becomes "Press to fish". "[E]Tight" has no such space
    // and stays whole.
    const Case cases[] = {
        {"[E] Mine Iron", "Mine Iron"},
        {"Press [F] to fish", "Press to fish"},
        {"[E] Open [F] [E] chest", "Open chest"},
        {"[E]Tight", "[E]Tight"},
        {"Plain", "Plain"},
    };
    InteractionFeedback* f = MakeFeedback();
    for (const Case& c : cases) {
        f->ShowInteractionPrompt(
            c.given, kAnywhere, [] {}, nullptr);
        // Read without a step in between, because the text is set during the call and does not
        // wait for the animation.
        EXPECT_EQ(promptText->text, c.shown) << c.given;
    }
}

TEST_F(InteractionPrompt, ClickRunsTheOwnersActionOnceAndHides) {
    InteractionFeedback* f = MakeFeedback();
    Object* first = Object::Create("Herb");
    Object* second = Object::Create("Pond");
    int herb = 0, pond = 0;
    f->ShowInteractionPrompt(
        "Pick", kAnywhere, [&] { ++herb; }, first);
    // A later source takes the prompt over; its action is the one a click runs.
    f->ShowInteractionPrompt(
        "Fish", kAnywhere, [&] { ++pond; }, second);
    RunFor(0.5);
    // The click runs the action held at that moment and then hides the prompt, which is why the
    // action is already gone two checks later, before any time has passed.
    ASSERT_TRUE(promptButton->Press());
    EXPECT_EQ(herb, 0);
    EXPECT_EQ(pond, 1);
    EXPECT_FALSE(f->currentInteractionAction);
    RunFor(0.3);
    EXPECT_FALSE(prompt->activeSelf());
    f->OnInteractionButtonClicked();  // nothing held: nothing runs
    EXPECT_EQ(pond, 1);
}

// The action is free to call back into the feedback while the click is still being handled.
// Whatever it shows is cleared again when the click ends, so the inner "Loot" action never runs.
TEST_F(InteractionPrompt, ActionMayReplaceThePromptWhileItRuns) {
    InteractionFeedback* f = MakeFeedback();
    Object* chest = Object::Create("Chest");
    int opened = 0, looted = 0;
    f->ShowInteractionPrompt(
        "Open", kAnywhere,
        [&] {
            ++opened;
            f->ShowInteractionPrompt(
                "Loot", kAnywhere, [&] { ++looted; }, chest);
        },
        chest);
    f->OnInteractionButtonClicked();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(looted, 0);
    // The click ends with a hide without source, which also takes the new prompt down.
    EXPECT_FALSE(f->currentInteractionAction);

    // An exception from an action is caught and logged in the click handler, and the hide still
    // follows, so a failing station cannot leave its action behind.
    f->ShowInteractionPrompt(
        "Boom", kAnywhere, [] { throw std::runtime_error("broken station"); }, chest);
    f->OnInteractionButtonClicked();
    EXPECT_TRUE(engine::Log::Contains("broken station"));
    EXPECT_FALSE(f->currentInteractionAction);
}

TEST_F(InteractionPrompt, TweensRunInGameTime) {
    InteractionFeedback* f = MakeFeedback();
    Time::timeScale = 0.f;
    f->ShowInteractionPrompt(
        "Use", kAnywhere, [] {}, nullptr);
    // Frames run but game time stands still, so scale and alpha keep their starting value of 0
    // although the prompt is already active.
    RunFor(2.0);
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_FLOAT_EQ(prompt->transform().localScale().x, 0.f);
    EXPECT_FLOAT_EQ(Alpha(prompt), 0.f);

    Time::timeScale = 1.f;
    // Enough game time for both the scale-in and the fade-in to reach 1 and log their completion.
    RunFor(0.35);
    EXPECT_FLOAT_EQ(prompt->transform().localScale().x, 1.f);
    EXPECT_FLOAT_EQ(Alpha(prompt), 1.f);
    EXPECT_TRUE(engine::Log::Contains("✅ Show animation completed"));
    EXPECT_TRUE(engine::Log::Contains("✅ Fade in completed"));

    Time::timeScale = 0.f;
    f->HideInteractionPrompt(nullptr);
    RunFor(2.0);
    EXPECT_TRUE(prompt->activeSelf());  // the fade-out waits for the game to run
    Time::timeScale = 1.f;
    RunFor(0.25);
    EXPECT_FALSE(prompt->activeSelf());
}

TEST_F(InteractionPrompt, ShowDuringFadeOutStaysShown) {
    InteractionFeedback* f = MakeFeedback();
    Object* node = Object::Create("Node");
    f->ShowInteractionPrompt(
        "Mine", kAnywhere, [] {}, node);
    RunFor(0.5);
    f->HideInteractionPrompt(node);
    // Stops partway through the fade-out. If the new show did not cancel that fade, its end would
    // switch the prompt off during the 1.0 seconds that follow.
    RunFor(0.1);
    f->ShowInteractionPrompt(
        "Mine", kAnywhere, [] {}, node);
    RunFor(1.0);
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(prompt), 1.f);
}

TEST_F(InteractionPrompt, MissingPiecesAreReported) {
    struct Case {
        FeedbackParts parts;
        const char* message;
    };
    // The last case lacks two pieces: the prompt is checked first and ends the show, so just one
    // message appears.
    const Case cases[] = {
        {{.prompt = false}, "❌ interactionPrompt is NULL!"},
        {{.text = false}, "❌ interactionText is NULL!"},
        {{.button = false}, "❌ interactionButton is NULL!"},
        {{.prompt = false, .text = false}, "❌ interactionPrompt is NULL!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        rt().Reset();
        // Empties the log so that the count of 1 below belongs to this case alone.
        engine::Log::Clear();
        InteractionFeedback* f = MakeFeedback(c.parts);
        f->ShowInteractionPrompt(
            "Use", kAnywhere, [] {}, nullptr);
        EXPECT_EQ(engine::Log::Count("is NULL!"), 1);
        EXPECT_TRUE(engine::Log::Contains(c.message));
        // A show that fails stores no action, so a later click has nothing to run.
        EXPECT_FALSE(f->currentInteractionAction);
        f->HideInteractionPrompt(nullptr);  // without a prompt: nothing to do, no failure
    }
}

TEST_F(InteractionPrompt, OneInstance) {
    EXPECT_EQ(InteractionFeedback::Instance(), nullptr);
    InteractionFeedback* f = MakeFeedback();
    EXPECT_EQ(InteractionFeedback::Instance(), f);
    // Held through a Ref, which reads as false once its object is destroyed. A raw pointer could
    // not be tested after that.
    engine::Ref<Object> second(Object::Create("Second"));
    second->AddComponent<InteractionFeedback>();  // a second copy removes its own object
    Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(InteractionFeedback::Instance(), f);
}

// ---- progress ----

using ProgressPanel = AmbientWorld;

TEST_F(ProgressPanel, GatheringRunsInRealTimeAndHidesWhenFull) {
    // With both keys missing from the table, the labels fall back to the built-in English text
    // that the checks expect.
    Unlocalize("UI_Gathering");
    Unlocalize("UI_Gathering_Progress");
    InteractionFeedback* f = MakeFeedback();
    Time::timeScale = 0.f;  // a menu holds the game
    f->ShowGatheringProgress("Iron_Ore", 3.f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(barText->text, "Gathering...");
    // Half of the 3 second fill gives 50%. The next 1.55 seconds bring it to 3.05, just past full,
    // while the panel is still scaling out; another 0.25 ends that as well. All this happens with
    // the game stopped, so both parts run in real time.
    RunFor(1.5);
    EXPECT_EQ(barText->text, "Gathering... 50%");
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.01f);
    RunFor(1.55);
    EXPECT_EQ(barText->text, "Gathering... 100%");
    EXPECT_TRUE(panel->activeSelf());  // scaling out
    RunFor(0.25);
    EXPECT_FALSE(panel->activeSelf());
}

// Eighths are exact in binary, so these are true ties: 0.125 gives 12.5 and goes down to 12, while
// 0.375 gives 37.5 and goes up to 38.
TEST_F(ProgressPanel, PercentRoundsHalvesToEven) {
    struct Case {
        float fill;
        int percent;
    };
    const Case cases[] = {{0.125f, 12}, {0.375f, 38}, {0.625f, 62}, {0.875f, 88}, {0.f, 0}, {1.f, 100}, {0.5f, 50}};
    for (const Case& c : cases) EXPECT_EQ(InteractionFeedback::ProgressPercent(c.fill), c.percent) << c.fill;
}

TEST_F(ProgressPanel, CraftingLabelAndPlaceFollowTheProfession) {
    struct Case {
        ProfessionType profession;
        const char* label;
        float x;
    };
    // Mining and Fishing have no crafting label of their own and take the general "Crafting...".
    // Only Blacksmithing moves the panel sideways, to -180; the others put it at 0.
    const Case cases[] = {
        {ProfessionType::Blacksmithing, "Forging...", -180.f}, {ProfessionType::Alchemy, "Brewing...", 0.f},
        {ProfessionType::Cooking, "Cooking...", 0.f},          {ProfessionType::Mining, "Crafting...", 0.f},
        {ProfessionType::Fishing, "Crafting...", 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        rt().Reset();
        InteractionFeedback* f = MakeFeedback();
        f->ShowCraftingProgress("Iron_Sword", c.profession, 2.f);
        auto* rect = panel->GetComponent<engine::RectTransform>();
        EXPECT_FLOAT_EQ(rect->anchoredPosition().x, c.x);
        EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -160.f);
        // Half of the 2 second craft, hence 50%. The later 1.05 passes the end at 2.05, and the
        // label keeps its 100%.
        RunFor(1.0);
        EXPECT_EQ(barText->text, std::string(c.label) + " 50%");
        RunFor(1.05);
        EXPECT_EQ(barText->text, std::string(c.label) + " 100%");
    }
}

TEST_F(ProgressPanel, NewShowRestartsTheFill) {
    InteractionFeedback* f = MakeFeedback();
    f->ShowGatheringProgress("Herb", 1.f);
    // The fill ends at 1.0, so the next show arrives 0.1 seconds into the scale-out.
    RunFor(1.1);  // full: the panel is scaling out
    f->ShowCraftingProgress("Stew", ProfessionType::Cooking, 4.f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.f);
    // One second of the new 4 second fill gives 25%, which shows that nothing is carried over from
    // the full bar.
    RunFor(1.0);
    EXPECT_TRUE(panel->activeSelf());  // the old scale-out does not switch the new fill off
    EXPECT_EQ(barText->text, "Cooking... 25%");
    f->HideGatheringProgress();
    RunFor(0.3);
    EXPECT_FALSE(panel->activeSelf());
    const std::string stopped = barText->text;
    // Longer than what was left of the fill, so a fill still running would have changed the label
    // by now.
    RunFor(4.0);
    EXPECT_EQ(barText->text, stopped);  // the fill was stopped with the hide
}

TEST_F(ProgressPanel, MissingPiecesSkipWhatNeedsThem) {
    {
        // Without the bar there is no progress to show, so the panel is not opened at all.
        InteractionFeedback* f = MakeFeedback({.bar = false});
        f->ShowGatheringProgress("Herb", 1.f);
        EXPECT_FALSE(panel->activeSelf());
    }
    rt().Reset();
    {
        // The label alone is optional: the fill still runs its second, and the panel scales out
        // and closes after it.
        InteractionFeedback* f = MakeFeedback({.progressText = false});
        barText->text = "untouched";
        f->ShowGatheringProgress("Herb", 1.f);
        RunFor(1.3);
        EXPECT_EQ(barText->text, "untouched");
        EXPECT_FALSE(panel->activeSelf());
    }
    rt().Reset();
    {
        InteractionFeedback* f = MakeFeedback({.panel = false});
        f->ShowGatheringProgress("Herb", 1.f);
        f->HideGatheringProgress();
        RunFor(1.3);
        EXPECT_FLOAT_EQ(bar->fillAmount(), 1.f);  // never touched
    }
}

// ---- floating texts ----

using FloatingTexts = AmbientWorld;

// Checks each kind of text right after its show call, before a frame can move it. The step at the
// end then proves that it rises from that start.
TEST_F(FloatingTexts, TextsColoursAndPlaces) {
    struct Case {
        const char* name;
        std::function<void(InteractionFeedback&)> show;
        std::string text;
        engine::Color color;
        float fontSize;
        bool bold;
        Vector3 start;
    };
    // The single-item form leaves the number out: 1 gives "+Iron Ore" and 3 gives "+3 Iron Ore".
    // Experience and item texts translate the name they are given, while the crafted and level-up
    // texts print it as passed, hence "Iron_Ore" and "Prof_Mining" in those two rows.
    const Case cases[] = {
        {"experience",
         [](InteractionFeedback& f) { f.ShowExperienceGain("Prof_Mining", 40, kAnywhere); },
         "+40 Mining Experience",
         {0, 1, 0, 1},
         26,
         false,
         {0, 50, 0}},
        {"one item",
         [](InteractionFeedback& f) { f.ShowItemGained("Iron_Ore", 1, kAnywhere); },
         "+Iron Ore",
         {1, 0.92156863f, 0.015686275f, 1},
         28,
         false,
         {0, -50, 0}},
        {"three items",
         [](InteractionFeedback& f) { f.ShowItemGained("Iron_Ore", 3, kAnywhere); },
         "+3 Iron Ore",
         {1, 0.92156863f, 0.015686275f, 1},
         28,
         false,
         {0, -50, 0}},
        {"crafted",
         [](InteractionFeedback& f) { f.ShowCraftingCompleted("Iron_Ore", 25, kAnywhere, ItemRarity::Common); },
         "Iron_Ore is crafted (+25 Exp)",
         {0, 1, 0, 1},
         28,
         false,
         {0, 0, 0}},
        {"level up",
         [](InteractionFeedback& f) { f.ShowLevelUp("Prof_Mining", 7, kAnywhere); },
         "Prof_Mining level increased to 7. New items are available!",
         {0, 1, 1, 1},
         30,
         true,
         {0, 100, 0}},
        {"warning",
         [](InteractionFeedback& f) { f.ShowWarningFloatingText("Inventory full", kAnywhere); },
         "Inventory full",
         {1, 0.4f, 0.2f, 1},
         26,
         false,
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        // Removes the format strings so that the built-in English ones apply. The item and
        // profession names set next do stay localized.
        for (const char* key : {"UI_Experience_Gain", "UI_Item_Gain_Multi", "UI_Item_Gain_Single"}) Unlocalize(key);
        VyLocalization::Set("Iron_Ore", "Iron Ore");
        VyLocalization::Set("Prof_Mining", "Mining");
        InteractionFeedback* f = MakeFeedback();
        c.show(*f);
        auto alive = AliveTexts();
        ASSERT_EQ(alive.size(), 1u);
        Object* o = alive[0];
        auto* t = o->GetComponent<engine::Text>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text, c.text);
        EXPECT_EQ(t->color, c.color);
        EXPECT_FLOAT_EQ(t->fontSize, c.fontSize);
        EXPECT_EQ(t->bold(), c.bold);
        EXPECT_EQ(o->transform().localPosition(), c.start);
        // A new text starts at scale 0 and grows in, so it exists before it can be seen.
        EXPECT_FLOAT_EQ(o->transform().localScale().x, 0.f);
        Step();
        EXPECT_GT(o->transform().localPosition().y,
                  c.start.y);  // rising along the parent's up
    }
}

TEST_F(FloatingTexts, LocalizedFormatsAreUsed) {
    VyLocalization::Set("Iron_Ore", "Iron Ore");
    // Placeholders go by index, not by place: {0} is the amount and {1} the name, so 4 pieces read
    // "Iron Ore x4".
    VyLocalization::Set("UI_Item_Gain_Multi", "{1} x{0}");
    // {2} has no argument to fill it and must come through unchanged.
    VyLocalization::Set("UI_Experience_Gain", "{1}: {0} XP {2}");
    InteractionFeedback* f = MakeFeedback();
    f->ShowItemGained("Iron_Ore", 4, kAnywhere);
    f->ShowExperienceGain("Iron_Ore", 9, kAnywhere);
    auto alive = AliveTexts();
    ASSERT_EQ(alive.size(), 2u);
    EXPECT_EQ(alive[0]->GetComponent<engine::Text>()->text, "Iron Ore x4");
    EXPECT_EQ(alive[1]->GetComponent<engine::Text>()->text, "Iron Ore: 9 XP {2}");
}

// Shows one text of each kind, stops the game, and sees which of them still finish.
TEST_F(FloatingTexts, TimeBasesOfRiseAndFade) {
    InteractionFeedback* f = MakeFeedback();
    f->ShowExperienceGain("Mining", 5, kAnywhere);
    f->ShowItemGained("Iron_Ore", 2, kAnywhere);
    f->ShowCraftingCompleted("Sword", 10, kAnywhere, ItemRarity::Epic);
    f->ShowLevelUp("Mining", 2, kAnywhere);
    f->ShowWarningFloatingText("Too far", kAnywhere);
    auto all = AliveTexts();
    ASSERT_EQ(all.size(), 5u);
    // Kept from before the stop, to check later that the same object is among the survivors.
    Object* experience = all[0];
    Time::timeScale = 0.f;
    RunFor(6.0);
    // The game-time pair stands still apart from its real-time scale-in; the others are gone.
    auto alive = AliveTexts();
    ASSERT_EQ(alive.size(), 2u);
    EXPECT_EQ(alive[0], experience);
    // The scale-in has finished with the game stopped, yet the height is still the starting 50, so
    // growing and rising use different clocks.
    EXPECT_FLOAT_EQ(experience->transform().localScale().x, 1.f);
    EXPECT_FLOAT_EQ(experience->transform().localPosition().y, 50.f);
    Time::timeScale = 1.f;
    // Once the game runs again, the two texts that were held rise, fade and remove themselves
    // within this time.
    RunFor(3.1);
    EXPECT_TRUE(AliveTexts().empty());
}

// A sixth warning pushes out the oldest, so 2 to 6 remain and their order is kept.
TEST_F(FloatingTexts, AtMostFiveWarnings) {
    InteractionFeedback* f = MakeFeedback();
    for (int k = 1; k <= 6; ++k) {
        f->ShowWarningFloatingText("Warning " + std::to_string(k), kAnywhere);
        Step();
    }
    auto alive = AliveTexts();
    ASSERT_EQ(alive.size(), 5u);
    EXPECT_EQ(alive.front()->GetComponent<engine::Text>()->text, "Warning 2");
    EXPECT_EQ(alive.back()->GetComponent<engine::Text>()->text, "Warning 6");
    // The component keeps its own list of live warnings. It must shrink as they end, or finished
    // ones would use up the limit.
    EXPECT_EQ(f->activeWarningFloatingTexts.size(), 5u);
    RunFor(3.0);
    EXPECT_TRUE(AliveTexts().empty());
    EXPECT_TRUE(f->activeWarningFloatingTexts.empty());
    // Other texts do not count against the limit.
    for (int k = 0; k < 3; ++k) f->ShowLevelUp("Mining", k, kAnywhere);
    for (int k = 0; k < 5; ++k) f->ShowWarningFloatingText("w", kAnywhere);
    // Three level-ups and five warnings: had all texts shared one limit of five, some would be
    // missing here.
    EXPECT_EQ(AliveTexts().size(), 8u);
}

TEST_F(FloatingTexts, RarityColours) {
    struct Case {
        ItemRarity rarity;
        engine::Color color;
    };
    // The cast value 9 matches none of the rarities listed here and gets the same green as Common,
    // so an unexpected number still yields a usable colour.
    const Case cases[] = {{ItemRarity::Legendary, {1, 0.6f, 0, 1}},    {ItemRarity::Epic, {0.7f, 0.3f, 1, 1}},
                          {ItemRarity::Rare, {0.3f, 0.6f, 1, 1}},      {ItemRarity::Common, {0, 1, 0, 1}},
                          {ItemRarity::Thrash, {0.5f, 0.5f, 0.5f, 1}}, {static_cast<ItemRarity>(9), {0, 1, 0, 1}}};
    for (const Case& c : cases) EXPECT_EQ(InteractionFeedback::GetRarityColor(c.rarity), c.color);
}

TEST_F(FloatingTexts, PlainTextWhenNoTemplate) {
    InteractionFeedback* f = MakeFeedback();
    // A template name that cannot be found makes the feedback build a plain text object itself,
    // with its own name and a size of 300 by 40.
    f->floatingTextPrefab = engine::Template{"ambient/NoSuchTemplate"};
    f->ShowWarningFloatingText("Careful", kAnywhere);
    auto alive = AliveTexts();
    ASSERT_EQ(alive.size(), 1u);
    EXPECT_EQ(alive[0]->name, "FloatingText");
    auto* t = alive[0]->GetComponent<engine::Text>();
    EXPECT_EQ(t->text, "Careful");
    // The text must not catch pointer input meant for what lies beneath it.
    EXPECT_FALSE(t->raycastTarget);
    EXPECT_EQ(alive[0]->GetComponent<engine::RectTransform>()->sizeDelta(), engine::Vector2(300.f, 40.f));
}

// Texts built from a floating-text template of the content.
class FloatingTemplates : public AmbientWorld {
protected:
    void SetUp() override {
        AmbientWorld::SetUp();
        // Comes after the base SetUp, and the cache is cleared with it, so that templates loaded
        // from the earlier folder are not served again.
        engine::Paths::SetContent(Fixture("ambient/content"));
        engine::Content::ClearCache();
    }
    void TearDown() override {
        // Path and cache are reached through static calls and outlive the fixture, so both are
        // undone here to keep these templates out of later tests.
        engine::Paths::SetContent("");
        engine::Content::ClearCache();
        AmbientWorld::TearDown();
    }
};

TEST_F(FloatingTemplates, TextGoesOnTheFirstTextInsideTheCopy) {
    InteractionFeedback* f = MakeFeedback();
    f->floatingTextPrefab = engine::Template{"ambient/FancyText"};
    f->ShowLevelUp("Cooking", 3, kAnywhere);
    auto alive = AliveTexts();
    ASSERT_EQ(alive.size(), 1u);
    // The template's root is what gets placed, while text and font size go to the Text on its
    // "Label" child; hence the height of 100 is read from the copy itself.
    Object* label = alive[0]->transform().Find("Label")->gameObject();
    auto* t = label->GetComponent<engine::Text>();
    EXPECT_EQ(t->text, "Cooking level increased to 3. New items are available!");
    EXPECT_FLOAT_EQ(t->fontSize, 30.f);
    EXPECT_EQ(alive[0]->transform().localPosition(), Vector3(0.f, 100.f, 0.f));
}

// What happens when a template has no RectTransform depends on the kind of text: experience and
// item texts are logged and removed, whereas a level-up stays.
TEST_F(FloatingTemplates, WithoutInterfaceTransform) {
    InteractionFeedback* f = MakeFeedback();
    f->floatingTextPrefab = engine::Template{"ambient/WorldText"};
    f->ShowExperienceGain("Mining", 5, kAnywhere);
    f->ShowItemGained("Iron_Ore", 2, kAnywhere);
    // One message for each of the two texts, and no object left behind under the parent.
    EXPECT_EQ(engine::Log::Count("Floating text has no interface transform"), 2);
    EXPECT_TRUE(AliveTexts().empty());
    // A level-up keeps its text, unplaced, and still plays it out.
    f->ShowLevelUp("Mining", 2, kAnywhere);
    auto alive = AliveTexts();
    ASSERT_EQ(alive.size(), 1u);
    // Still at the origin instead of the usual height of 100, because there was no interface
    // transform to place it by.
    EXPECT_EQ(alive[0]->transform().localPosition(), Vector3(0.f));
    // Long enough for the level-up to play to its end and remove itself, even without being
    // placed.
    RunFor(4.6);
    EXPECT_TRUE(AliveTexts().empty());
}
