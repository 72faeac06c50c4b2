/*
 * Builds small interfaces on a 1920 x 1080 screen and checks rich text, the lookups for visible
 * text, buttons and panels, and the widgets: input field, slider, toggles, dropdown, scroll view
 * and layout groups. Canvas units are screen pixels, so expected values follow directly from the
 * rectangles given to MakeRect(), MakeImage() and MakeButton(). Pointer input goes in through
 * UI::Tap(), UI::Drag() and the UI::Pointer calls, and its effect is checked after a Step().
 * Setters called directly on a widget are checked at once, without a frame. The rich text tests
 * need no world and use plain TEST.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace ui_test {
namespace {

class Widgets : public UiWorld {};

// Keeps the order in which UI::VisibleTexts() lists the texts, since a test compares that order
// too.
std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (auto& v : UI::VisibleTexts()) out.push_back(v.shown);
    return out;
}

// Only complete tags with a known name are removed. A lone "<", an unknown tag and a tag without
// its closing bracket stay as typed, so ordinary text with comparison signs survives. A known tag
// that is never closed is still removed, and <br> turns into a line break.
TEST(RichTextTags, StripLeavesWhatThePlayerReads) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"<color=#00FF00>+25</color> gold", "+25 gold"},
        {"<b>Level</b> <color=red>3</color>", "Level 3"},
        {"<color=\"#FF000080\">x</color>", "x"},
        {"<size=40>Big</size><br>line", "Big\nline"},
        {"5 < 6 and 7 > 3", "5 < 6 and 7 > 3"},
        {"<unknown>kept</unknown>", "<unknown>kept</unknown>"},
        {"<b>unclosed", "unclosed"},
        {"<color=#00ff00", "<color=#00ff00"},
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(RichText::StripTags(c.in), c.out) << c.in;
}

TEST(RichTextTags, ParseGivesColouredBoldRuns) {
    // The base colour is handed in and holds wherever no colour tag does. The bold tag sits inside
    // the red one, so "c" must be both red and bold.
    auto runs =
        RichText::Parse("a<color=#FF0000>b<b>c</b></color><color=yellow>d</color><color=nope>e</color>", Colors::white);
    // Stops the test here when the count is wrong, because the lines below index into the runs.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_EQ(runs[0].color, Colors::white);
    EXPECT_EQ(runs[1].color, Color(1, 0, 0, 1));
    EXPECT_FALSE(runs[1].bold);
    EXPECT_EQ(runs[2].text, "c");
    EXPECT_TRUE(runs[2].bold);
    EXPECT_EQ(runs[2].color, Color(1, 0, 0, 1));
    EXPECT_EQ(runs[3].color, Color(1, 1, 0, 1));
    EXPECT_EQ(runs[4].color, Colors::white) << "an unknown colour keeps the one around it";
    Color c;
    // Five digits match none of the hex forms. The short form with four has one digit per channel,
    // each doubled: the final 8 becomes 88 in hex, 136 of 255, which is 0.533.
    EXPECT_FALSE(RichText::ParseColor("#12345", c));
    EXPECT_TRUE(RichText::ParseColor("#0F08", c));
    EXPECT_NEAR(c.a, 0.5333f, 1e-3f);
}

TEST_F(Widgets, FindButtonByLabelReadsTheShownText) {
    Object* canvas = MakeCanvas("Canvas");
    // The label is wrapped in tags, yet the search below uses the bare word, so markup has to be
    // stripped before the comparison.
    Button* play = MakeButton(canvas, "BtnPlay", 100, 100, 200, 80, "<color=#00FF00><b>Play</b></color>");
    Button* padded = MakeButton(canvas, "BtnOptions", 400, 100, 200, 80, "  Options ");
    Button* exactOptions = MakeButton(canvas, "BtnOptionsExact", 700, 100, 200, 80, "Options");
    Button* locked = MakeButton(canvas, "BtnLocked", 1000, 100, 200, 80, "Locked");
    // Still drawn and active, but it takes no press, so the search must pass it over.
    locked->interactable = false;
    Object* hidden = MakeRect(canvas, "HiddenPanel", 0, 500, 800, 400);
    MakeButton(hidden, "BtnHidden", 0, 0, 200, 80, "Hidden");
    // The button inside stays active itself. What hides it is its parent, so the state has to be
    // checked up the hierarchy.
    hidden->SetActive(false);
    Object* faded = MakeRect(canvas, "FadedPanel", 0, 500, 800, 400);
    faded->AddComponent<CanvasGroup>()->alpha = 0.f;
    MakeButton(faded, "BtnFaded", 0, 0, 200, 80, "Faded");
    Object* parked = MakeRect(canvas, "ParkedPanel", 0, 500, 800, 400);
    MakeButton(parked, "BtnParked", 0, 0, 200, 80, "Parked");
    // Moved 4000 units up, far above a screen 1080 high. The panel is active and opaque, so its
    // position alone keeps its button from being found.
    parked->transform().SetLocalPosition({0, 4000, 0});

    EXPECT_EQ(UI::FindButtonByLabel("Play"), play);
    EXPECT_EQ(UI::FindButtonByLabel("Options"), exactOptions) << "an exact match wins over a trimmed one";
    // With the exact match gone, the label padded with spaces is accepted as the next best.
    exactOptions->gameObject()->SetActive(false);
    EXPECT_EQ(UI::FindButtonByLabel("Options"), padded);
    EXPECT_EQ(UI::FindButtonByLabel("options"), nullptr) << "case matters";
    EXPECT_EQ(UI::FindButtonByLabel("Locked"), nullptr);
    EXPECT_EQ(UI::FindButtonByLabel("Hidden"), nullptr);
    EXPECT_EQ(UI::FindButtonByLabel("Faded"), nullptr);
    EXPECT_EQ(UI::FindButtonByLabel("Parked"), nullptr);
}

TEST_F(Widgets, FindButtonByLabelPrefersAnUncoveredButtonAndClickTapsIt) {
    Object* canvas = MakeCanvas("Canvas");
    Button* covered = MakeButton(canvas, "Covered", 100, 100, 200, 80, "OK");
    // Made after the covered button under the same parent, so it is drawn over it. Its square from
    // 0 to 400 takes in the whole button at 100 to 300 by 100 to 180, while the free one starts at
    // 800.
    MakeImage(canvas, "Curtain", 0, 0, 400, 400);
    Button* free = MakeButton(canvas, "Free", 800, 100, 200, 80, "OK");
    int coveredClicks = 0, freeClicks = 0;
    covered->onClick.AddListener([&] { ++coveredClicks; });
    free->onClick.AddListener([&] { ++freeClicks; });

    Button* found = UI::FindButtonByLabel("OK");
    // Both buttons carry the same label, and the covered one comes first in the hierarchy, so
    // taking the first match would give the wrong one.
    ASSERT_EQ(found, free);
    EXPECT_TRUE(UI::ClickButton(*found));
    // The button exists and is interactable, but a press at its place would land on the image
    // above it, so the call reports failure and the listener must not run.
    EXPECT_FALSE(UI::ClickButton(*covered));
    Step();
    EXPECT_EQ(freeClicks, 1);
    EXPECT_EQ(coveredClicks, 0);
}

TEST_F(Widgets, VisibleTextsSkipWhatAPlayerCannotSee) {
    Object* canvas = MakeCanvas("Canvas");
    // Returns the Text, so that a caller can go on to change its colour or switch it off.
    auto addText = [](Object* parent, const char* name, const char* text, float x, float y) {
        Object* o = MakeRect(parent, name, x, y, 200, 50);
        auto* t = o->AddComponent<Text>();
        t->text = text;
        return t;
    };
    addText(canvas, "Gold", "<color=#FFD700>120</color>", 10, 10);
    Object* inactivePanel = MakeRect(canvas, "Pause", 0, 0, 1920, 1080);
    addText(inactivePanel, "PauseTitle", "Paused", 100, 100);
    inactivePanel->SetActive(false);
    Object* fadedPanel = MakeRect(canvas, "Banner", 0, 0, 1920, 1080);
    fadedPanel->AddComponent<CanvasGroup>()->alpha = 0.f;
    addText(fadedPanel, "BannerTitle", "Quest complete", 100, 200);
    Object* halfPanel = MakeRect(canvas, "Toast", 0, 0, 1920, 1080);
    halfPanel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    addText(halfPanel, "ToastText", "Saved", 100, 300);
    // The text's own alpha is multiplied by that of its group: 0.003 * 0.5 = 0.0015. Neither
    // factor is zero, so the product has to be compared with what can still be seen.
    addText(halfPanel, "Faint", "faint", 100, 350)->color.a = 0.003f;  // half of it draws nothing
    Object* fadeTail = MakeRect(canvas, "TargetBar", 0, 0, 1920, 1080);
    // Among the smallest values a float can hold above zero, so a plain comparison with 0 would
    // still count this panel as visible.
    fadeTail->AddComponent<CanvasGroup>()->alpha = 2.8e-45f;  // the endless tail of an eased fade
    addText(fadeTail, "TargetName", "Wolf", 100, 400);
    addText(canvas, "Clear", "invisible ink", 300, 10)->color = Colors::clear;
    addText(canvas, "Off", "disabled", 500, 10)->SetEnabled(false);
    // Nothing is left once the tags are stripped, so there is nothing for a player to read.
    addText(canvas, "Empty", "<b></b>", 700, 10);
    addText(canvas, "OffScreen", "far away", 5000, 10);
    Object* mask = MakeRect(canvas, "Viewport", 1000, 0, 300, 100);
    // The viewport covers x from 1000 to 1300 and y from 0 to 100. A child placed at y 200 is on
    // the screen but clipped away completely.
    mask->AddComponent<RectMask2D>();
    addText(mask, "Scrolled", "scrolled out", 0, 200);  // on the screen, outside the viewport
    addText(mask, "InView", "in view", 10, 10);
    Object* offCanvas = MakeCanvas("Hud2", 3);
    addText(offCanvas, "Hud2Text", "second canvas", 10, 500);
    Object* dark = MakeCanvas("Dark", 9);
    // This canvas has the highest sorting order and would head the list if it were not disabled.
    addText(dark, "DarkText", "dark canvas", 10, 600);
    dark->GetComponent<Canvas>()->SetEnabled(false);

    auto shown = Shown();
    // The canvas drawn on top comes first, so the one with order 3 precedes the one with order 0.
    // Within a canvas the texts follow the hierarchy.
    std::vector<std::string> expected = {"second canvas", "120", "Saved", "in view"};
    EXPECT_EQ(shown, expected);
    auto texts = UI::VisibleTexts();
    ASSERT_FALSE(texts.empty());
    // The path starts at the root canvas, which tells apart texts of the same name on different
    // canvases.
    EXPECT_EQ(texts[0].path, "Hud2/Hud2Text");
}

TEST_F(Widgets, VisiblePanelsListOpenContainers) {
    Object* canvas = MakeCanvas("HUD");
    Object* game = MakeRect(canvas, "GamePanel", 0, 0, 1920, 1080);
    MakeImage(game, "HealthBar", 10, 10, 300, 30);
    Object* pause = MakeRect(canvas, "PausePanel", 0, 0, 1920, 1080);
    MakeImage(pause, "Frame", 10, 10, 300, 30);
    pause->transform().SetLocalPosition({0, 4000, 0});
    MakeImage(canvas, "Leaf", 10, 10, 30, 30);
    auto panels = UI::VisiblePanels();
    // GamePanel has a child and is on the screen. PausePanel has one too but is parked above the
    // screen, while HealthBar and Leaf have no children and do not count as containers.
    EXPECT_EQ(panels, (std::vector<std::string>{"HUD/GamePanel"}));
}

TEST_F(Widgets, PasswordFieldMasksItsTextAndKeepsTheLimit) {
    Object* canvas = MakeCanvas("Canvas");
    Object* o = MakeImage(canvas, "Password", 100, 100, 300, 60);
    Object* label = MakeRect(o, "Text", 0, 0, 300, 60);
    auto* shown = label->AddComponent<Text>();
    auto* field = o->AddComponent<InputField>();
    // Without this link the field would have no label to write its stars into.
    field->textComponent = Ref<Text>(shown);
    field->contentType = ContentType::Password;
    field->characterLimit = 6;
    std::vector<std::string> changes;
    field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });

    field->SetText("şifre");  // five characters, six bytes
    EXPECT_EQ(field->text(), "şifre");
    // One star per character and not per byte: the first letter takes two bytes in UTF-8, so
    // counting bytes would show six.
    EXPECT_EQ(field->displayText(), "*****");
    EXPECT_EQ(shown->text, "*****");
    field->SetText("şifre123");
    // The limit also counts characters. Eight are cut to six, which is seven bytes; a cut after
    // six bytes would have lost the final 1.
    EXPECT_EQ(field->text(), "şifre1");
    field->SetText("şifre1");  // unchanged: no notice
    EXPECT_EQ(changes, (std::vector<std::string>{"şifre", "şifre1"}));
    // The masking affects what is shown and not what is stored, so the plain text appears again
    // once the type changes.
    field->contentType = ContentType::Standard;
    EXPECT_EQ(field->displayText(), "şifre1");

    std::string ended;
    field->onEndEdit.AddListener([&](const std::string& s) { ended = s; });
    UI::Tap({150, 130});
    Step();
    EXPECT_TRUE(field->isFocused());
    // Leaving the field is what reports the final text. The listener gets the stored string and
    // not the shown one.
    field->DeactivateInputField();
    EXPECT_EQ(ended, "şifre1");
}

TEST_F(Widgets, SliderKeepsItsValueInRangeAndFollowsThePointer) {
    Object* canvas = MakeCanvas("Canvas");
    Object* o = MakeImage(canvas, "Zoom", 100, 100, 400, 40);
    Object* area = Object::Create("Fill Area", &o->transform());
    area->AddComponent<RectTransform>()->Stretch();
    Object* fill = MakeImage(area, "Fill", 0, 0, 0, 0);
    fill->GetComponent<RectTransform>()->Stretch();
    auto* s = o->AddComponent<Slider>();
    s->fillRect = Ref<RectTransform>(fill->GetComponent<RectTransform>());
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    // The value is still 0 and fits the new range, so this change sends no notice; the list
    // checked below begins with 10.
    s->SetMaxValue(10.f);
    s->SetValue(12.f);
    EXPECT_FLOAT_EQ(s->value(), 10.f);
    // The upper anchor of the fill carries the value as a share of the range, so a full slider has
    // it at 1.
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax().x, 1.f);
    s->SetValue(-3.f);
    EXPECT_FLOAT_EQ(s->value(), 0.f);
    // From here values are rounded, 2.6 to 3. This call changes nothing itself, as the value is 0
    // at this point.
    s->SetWholeNumbers(true);
    s->SetValue(2.6f);
    EXPECT_FLOAT_EQ(s->value(), 3.f);
    s->SetValue(3.2f);    // rounds to the same value: no notice
    s->SetMaxValue(2.f);  // the value moves into the new range
    EXPECT_FLOAT_EQ(s->value(), 2.f);
    // One notice per real change, with the value after clamping and rounding: 12 arrives as 10 and
    // -3 as 0. The last one comes from the smaller maximum pushing 3 down to 2.
    EXPECT_EQ(seen, (std::vector<float>{10.f, 0.f, 3.f, 2.f}));
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax().x, 1.f);

    // Puts back a range with fractions, because the pointer positions below give 2.5 and 8.75.
    s->SetMaxValue(10.f);
    s->SetWholeNumbers(false);
    UI::PointerDown(0, {200, 120});  // a quarter along
    Step();
    // The slider spans x from 100 to 500, so 200 is (200 - 100) / 400 = 0.25 of the range of 10.
    // Pressing is enough to set it; no drag is needed.
    EXPECT_NEAR(s->value(), 2.5f, 1e-3f);
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->anchorMax().x, 0.25f, 1e-4f);
    UI::PointerMove(0, {450, 120});
    UI::PointerUp(0, {450, 120});
    Step();
    // (450 - 100) / 400 = 0.875, so 8.75. The move and the release come in the same frame, and the
    // move must still count.
    EXPECT_NEAR(s->value(), 8.75f, 1e-3f);
}

TEST_F(Widgets, SliderSetToTheSameValueRestoresVisualsChangedSinceItLastPlacedThem) {
    // A slider set again to the value it shows skips placing its fill and handle only while
    // nothing they depend on changed; each case changes one thing between two equal sets.
    Object* canvas = MakeCanvas("Canvas");
    Object* o = MakeImage(canvas, "Health", 100, 100, 400, 40);
    Object* area = Object::Create("Fill Area", &o->transform());
    area->AddComponent<RectTransform>()->Stretch();
    // Makes a stretched image inside the area, so that before the slider places it, its anchors
    // run from 0 to 1.
    auto rect = [&](const char* name) {
        Object* x = MakeImage(area, name, 0, 0, 0, 0);
        auto* r = x->GetComponent<RectTransform>();
        r->Stretch();
        return r;
    };
    RectTransform* fill = rect("Fill");
    RectTransform* handle = rect("Handle");
    // A spare that the cases for another fill and another handle switch to. The slider has not
    // placed it, so it shows whether a new reference is noticed.
    RectTransform* other = rect("Other Fill");
    auto* s = o->AddComponent<Slider>();
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"the fill's anchors set elsewhere", [&] { fill->SetAnchors({0.f, 0.f}, {0.9f, 1.f}); }},
        {"the fill's upper anchor set elsewhere", [&] { fill->SetAnchorMax({0.1f, 0.5f}); }},
        {"the handle's lower anchor set elsewhere", [&] { handle->SetAnchorMin({0.7f, 0.2f}); }},
        {"the handle stretched", [&] { handle->Stretch(); }},
        {"another fill", [&] { s->fillRect = Ref<RectTransform>(other); }},
        {"another handle", [&] { s->handleRect = Ref<RectTransform>(other); }},
        {"the direction", [&] { s->direction = SliderDirection::RightToLeft; }},
        {"the range", [&] { s->SetMaxValue(2.f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings range, direction and references back to the same state for each case, since the
        // case before may have changed any of them.
        s->SetMinValue(0.f);
        s->SetMaxValue(1.f);
        s->direction = SliderDirection::LeftToRight;
        s->fillRect = Ref<RectTransform>(fill);
        s->handleRect = Ref<RectTransform>(handle);
        // Places fill and handle for 0.25. The second call below has the same value, so what
        // differs between the two is the case's change alone.
        s->SetValueWithoutNotify(0.25f);
        c.change();
        s->SetValueWithoutNotify(0.25f);
        // What placing them from scratch gives.
        const float n = s->normalizedValue();
        const bool reversed = s->direction == SliderDirection::RightToLeft;
        // Read through the slider and not from the locals, so that the cases that swap a reference
        // check the spare.
        RectTransform* f = s->fillRect.Get();
        RectTransform* h = s->handleRect.Get();
        // From left to right the fill spans 0 to 0.25 and the handle sits at 0.25 with both
        // anchors. Reversed, the fill spans 0.75 to 1 and the handle sits at 0.75.
        EXPECT_FLOAT_EQ(f->anchorMin().x, reversed ? 1.f - n : 0.f);
        EXPECT_FLOAT_EQ(f->anchorMax().x, reversed ? 1.f : n);
        EXPECT_FLOAT_EQ(h->anchorMin().x, reversed ? 1.f - n : n);
        EXPECT_FLOAT_EQ(h->anchorMax().x, reversed ? 1.f - n : n);
        // The one not in use is put back as it was before the case.
        other->Stretch();
    }
}

TEST_F(Widgets, TogglesInAGroupKeepOneOn) {
    Object* canvas = MakeCanvas("Canvas");
    auto* group = canvas->AddComponent<ToggleGroup>();
    auto make = [&](const char* name, float x, bool on) {
        Object* o = MakeImage(canvas, name, x, 100, 100, 100);
        Object* check = MakeImage(o, "Checkmark", x, 100, 100, 100);
        auto* t = o->AddComponent<Toggle>();
        t->graphic = Ref<Graphic>(check->GetComponent<Image>());
        // The state is set before the toggle joins the group and without a notice, so that setting
        // up neither switches another toggle nor calls a listener.
        t->SetIsOnWithoutNotify(on);
        t->SetGroup(group);
        check->GetComponent<Image>()->raycastTarget = false;
        return t;
    };
    Toggle* english = make("English", 100, true);
    Toggle* turkish = make("Turkish", 300, false);
    std::vector<std::string> log;
    english->onValueChanged.AddListener([&](bool on) { log.push_back(std::string("en ") + (on ? "on" : "off")); });
    turkish->onValueChanged.AddListener([&](bool on) { log.push_back(std::string("tr ") + (on ? "on" : "off")); });

    // Inside the second toggle, which spans x from 300 to 400. Switching it on has to switch the
    // first one off through the group.
    UI::Tap({350, 150});
    Step();
    EXPECT_TRUE(turkish->isOn());
    EXPECT_FALSE(english->isOn());
    // The checkmark follows the state by being enabled or disabled.
    EXPECT_FALSE(english->graphic->enabled());
    EXPECT_TRUE(turkish->graphic->enabled());
    UI::Tap({350, 150});  // the last one on stays on
    Step();
    EXPECT_TRUE(turkish->isOn());
    // The toggle that goes off reports before the one that comes on. The second tap adds nothing,
    // as the group refuses to let its last one go off.
    EXPECT_EQ(log, (std::vector<std::string>{"en off", "tr on"}));
    group->allowSwitchOff = true;
    UI::Tap({350, 150});
    Step();
    // The same tap as before now succeeds, and the group is left with none on.
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(Widgets, DropdownOpensAListUnderTheCanvasAndChoosesAnItem) {
    Object* canvas = MakeCanvas("Canvas");
    Object* o = MakeImage(canvas, "Language", 100, 800, 300, 50);
    Object* caption = MakeRect(o, "Label", 100, 800, 300, 50);
    auto* captionText = caption->AddComponent<Text>();
    captionText->raycastTarget = false;
    auto* dd = o->AddComponent<Dropdown>();
    dd->captionText = Ref<Text>(captionText);
    dd->AddOptions(std::vector<std::string>{"English", "Türkçe", "Deutsch"});
    // Adding options to an empty list shows the first one at once, without a frame and without a
    // choice by the player.
    EXPECT_EQ(captionText->text, "English");
    int chosen = -1;
    dd->onValueChanged.AddListener([&](int v) { chosen = v; });

    UI::Tap({250, 825});
    Step();
    ASSERT_TRUE(dd->IsExpanded());
    // The list is looked up as a child of the canvas and not of the control, which itself has no
    // child of that name to find here.
    Transform* list = canvas->transform().Find("Dropdown List");
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->gameObject()->GetComponent<ScrollRect>(), nullptr);
    // It hangs from the control's lower edge.
    Rect lr = UI::ScreenRect(*list->gameObject()->GetComponent<RectTransform>());
    // The control's rectangle runs from y 800 to 850 with the origin at the bottom, so the top of
    // the list has to be at 800.
    EXPECT_NEAR(lr.yMax(), 800.f, 1e-2f);
    // Items are named by index and label under the list's content. The index is the value that
    // choosing the item gives.
    auto* item = list->Find("Content/Item 2: Deutsch");
    ASSERT_NE(item, nullptr);

    UI::Tap(Centre(item->gameObject()));
    Step();
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(captionText->text, "Deutsch");
    EXPECT_FALSE(dd->IsExpanded());
    // After the choice the control counts as closed straight away, but the list object is looked
    // for one frame later.
    Step();
    EXPECT_EQ(canvas->transform().Find("Dropdown List"), nullptr);

    // A press beside the open list closes it without a choice.
    UI::Tap({250, 825});
    Step();
    ASSERT_TRUE(dd->IsExpanded());
    UI::Tap({1500, 100});
    Step();
    EXPECT_FALSE(dd->IsExpanded());
    // Closing without a choice keeps the earlier one, Deutsch at index 2.
    EXPECT_EQ(dd->value(), 2);

    dd->SetValue(9);
    // There are three options, so 9 is out of range and the last index still holds.
    EXPECT_EQ(dd->value(), 2);
    dd->ClearOptions();
    EXPECT_EQ(captionText->text, "");
}

TEST_F(Widgets, ScrollRectNormalizedPositionsAndDrag) {
    Object* canvas = MakeCanvas("Canvas");
    Object* view = MakeImage(canvas, "Scroll", 100, 100, 400, 300);
    view->AddComponent<RectMask2D>();
    Object* content = Object::Create("Content", &view->transform());
    auto* crt = content->AddComponent<RectTransform>();
    // Anchored along the top edge of the view with the pivot at the top, so an offset of 0 shows
    // the top and a larger y moves the content up, towards its end.
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    crt->SetSizeDelta({0, 1300});  // 1000 more than the view
    crt->SetAnchoredPosition({0, 0});
    auto* sr = view->AddComponent<ScrollRect>();
    sr->content = Ref<RectTransform>(crt);
    sr->horizontal = false;
    // With inertia off the content stays where the drag leaves it, so the positions below do not
    // depend on how many frames follow.
    sr->inertia = false;

    EXPECT_NEAR(sr->verticalNormalizedPosition(), 1.f, 1e-4f);  // at the top
    sr->SetVerticalNormalizedPosition(0.f);
    // The position is 1 at the top and 0 at the bottom, so the offset is (1 - position) * 1000: 0
    // gives 1000 and 0.25 gives 750.
    EXPECT_NEAR(crt->anchoredPosition().y, 1000.f, 1e-3f);
    sr->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(crt->anchoredPosition().y, 750.f, 1e-3f);
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.25f, 1e-4f);

    // Dragging up by 100 pixels scrolls towards the bottom; never past the ends.
    UI::Drag({300, 150}, {300, 250}, 5);
    Step();
    // The content moves with the pointer, 750 + 100 = 850.
    EXPECT_NEAR(crt->anchoredPosition().y, 850.f, 1e-2f);
    // 240 pixels would bring the offset to 1090, so this drag has to stop at the end, 1000.
    UI::Drag({300, 150}, {300, 390}, 5);
    Step();
    EXPECT_NEAR(crt->anchoredPosition().y, 1000.f, 1e-2f);
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 0.f, 1e-4f);
}

TEST_F(Widgets, VerticalLayoutStacksActiveChildren) {
    Object* canvas = MakeCanvas("Canvas");
    Object* list = MakeRect(canvas, "List", 0, 0, 300, 500);
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    // Left, right, top and bottom, as the checks below show: 10 off both sides and 20 off the top.
    v->padding = {10, 10, 20, 0};
    v->spacing = 5;
    v->childControlHeight = true;
    v->childControlWidth = true;
    // With expansion off the rows keep their preferred heights and the space left over stays
    // empty.
    v->childForceExpandHeight = false;
    for (int i = 0; i < 3; ++i) {
        Object* row = MakeRect(list, "Row" + std::to_string(i), 0, 0, 50, 40);
        // Gives 40, 50 and 60. The rectangles are all made 40 high, so a height of 60 at the end
        // can only come from the layout element.
        row->AddComponent<LayoutElement>()->preferredHeightValue = 40.f + 10.f * static_cast<float>(i);
    }
    list->transform().Find("Row1")->gameObject()->SetActive(false);
    // Lays out at once, so the rectangles can be read without a frame in between.
    LayoutRebuilder::ForceRebuildLayoutImmediate(*list->GetComponent<RectTransform>());
    Rect r0 = UI::ScreenRect(*list->transform().Find("Row0")->gameObject()->GetComponent<RectTransform>());
    Rect r2 = UI::ScreenRect(*list->transform().Find("Row2")->gameObject()->GetComponent<RectTransform>());
    EXPECT_NEAR(r0.x, 10, 1e-3f);
    // The list is 300 wide and loses 10 on either side, replacing the 50 the row was made with.
    EXPECT_NEAR(r0.width, 280, 1e-3f);
    EXPECT_NEAR(r0.yMax(), 480, 1e-3f);
    EXPECT_NEAR(r0.height, 40, 1e-3f);
    // The inactive row takes neither its height nor a gap. The third one starts right after the
    // first and one spacing, at 435.
    EXPECT_NEAR(r2.yMax(), 480 - 40 - 5, 1e-3f);
    EXPECT_NEAR(r2.height, 60, 1e-3f);
}

TEST_F(Widgets, LayoutFollowsChildrenAndSizesInTheNextFrame) {
    Object* canvas = MakeCanvas("Canvas");
    Object* row = MakeRect(canvas, "Row", 0, 0, 1000, 100);
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    // Children keep their own widths, so positions are plain sums: 100 + 10 + 100 + 10 puts the
    // third at 220.
    h->childForceExpandWidth = false;
    h->spacing = 10;
    Object* a = MakeRect(row, "A", 0, 0, 100, 100);
    Object* b = MakeRect(row, "B", 0, 0, 100, 100);
    Object* c = MakeRect(row, "C", 0, 0, 100, 100);
    auto x = [](Object* o) { return UI::ScreenRect(*o->GetComponent<RectTransform>()).x; };
    Step();
    EXPECT_NEAR(x(c), 220, 1e-3f);
    b->SetActive(false);
    Step();
    // One width and one gap less, 100 + 10. No rebuild is asked for here; switching the child off
    // must mark the group itself.
    EXPECT_NEAR(x(c), 110, 1e-3f);
    a->GetComponent<RectTransform>()->SetSizeDelta({300, 100});
    Step();
    // A new size on a child moves those after it as well: 300 + 10.
    EXPECT_NEAR(x(c), 310, 1e-3f);
    h->spacing = 0;
    Step();
    EXPECT_NEAR(x(c), 300, 1e-3f);
    // Layout element values are read when the group is marked.
    h->childControlWidth = true;
    auto* e = c->AddComponent<LayoutElement>();
    e->preferredWidthValue = 250;
    Step();
    // With the width now controlled by the group, the preferred 250 replaces the 100 the child was
    // made with.
    EXPECT_NEAR(UI::ScreenRect(*c->GetComponent<RectTransform>()).width, 250, 1e-3f);
    // A plain field whose change nobody hears, hence the explicit mark on the next line before the
    // width can follow.
    e->preferredWidthValue = 50;
    LayoutRebuilder::MarkLayoutForRebuild(*c->GetComponent<RectTransform>());
    Step();
    EXPECT_NEAR(UI::ScreenRect(*c->GetComponent<RectTransform>()).width, 50, 1e-3f);
}

TEST_F(Widgets, LayoutPropertiesTakeTheHighestPriorityThenTheLargest) {
    Object* o = Object::Create("Label");
    auto* a = o->AddComponent<LayoutElement>();
    auto* b = o->AddComponent<LayoutElement>();
    a->preferredWidthValue = 420;
    b->preferredWidthValue = 300;
    // Both elements have the same priority, so the larger value wins.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(o), 420);
    b->layoutPriorityValue = 2;
    // The higher priority wins outright, even though its value is the smaller one.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(o), 300);
    b->preferredWidthValue = -1;  // no opinion
    // A negative value drops the element from the choice despite its priority, and the next lower
    // one decides.
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(o), 420);
    // Neither element sets a flexible width, so the fallback passed as the last argument comes
    // back.
    EXPECT_FLOAT_EQ(LayoutUtility::GetLayoutProperty(o, LayoutUtility::Property::FlexibleWidth, -1.f), -1.f);
}

}  // namespace
}  // namespace ui_test
