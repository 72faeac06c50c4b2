/*
 * Feeds taps, presses, moves and releases into the interface at screen points and checks which
 * handlers and listeners they reach, and in what order. The pointer calls only queue input: the
 * events go out during the next Step, so a test sends its input, steps, and then reads counters or
 * a log. Recorder and DropOnly write to a log owned by the test, which lets events on different
 * objects be compared as one sequence. Button clicks are counted through onClick listeners, and
 * one test also builds its button from JSON with a call bound by name.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "tests/engine/ui/UiTestWorld.h"

// A registered target for authored calls.
class UiTestClickTarget : public engine::Component {
    ENGINE_COMPONENT(UiTestClickTarget)
public:
    int clicks = 0;
    void OnClick() { ++clicks; }
};
// The JSON in the authored call test finds this method by the strings "UiTestClickTarget" and
// "OnClick", so renaming either side alone breaks the binding.
ENGINE_REGISTER(UiTestClickTarget) { t.Method("OnClick", &UiTestClickTarget::OnClick); }

namespace ui_test {
namespace {

// Writes every pointer event it gets as "Name:Event".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
    ENGINE_COMPONENT(Recorder)
public:
    // Borrowed from the test, not owned. Several recorders can share one vector, which keeps the
    // order of events across objects. While it is null, events are not written.
    std::vector<std::string>* log = nullptr;
    Object* lastDropped = nullptr;
    // The object's name goes in front, so a press on "Icon" is written as "Icon:Down".
    void Add(const char* what) {
        if (log) log->push_back(name() + ":" + what);
    }
    void OnPointerDown(PointerEventData&) override { Add("Down"); }
    void OnPointerUp(PointerEventData&) override { Add("Up"); }
    void OnPointerClick(PointerEventData&) override { Add("Click"); }
    void OnPointerEnter(PointerEventData&) override { Add("Enter"); }
    void OnPointerExit(PointerEventData&) override { Add("Exit"); }
    void OnBeginDrag(PointerEventData&) override { Add("BeginDrag"); }
    void OnDrag(PointerEventData&) override { Add("Drag"); }
    void OnEndDrag(PointerEventData&) override { Add("EndDrag"); }
    void OnDrop(PointerEventData& e) override {
        Add("Drop");
        // Kept as a pointer so that a test can compare the dragged object itself and not just its
        // name.
        lastDropped = e.pointerDrag;
    }
};

// A dragged icon stops catching pointers while it is dragged, so what lies below can take the drop.
class DragIcon : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    ENGINE_COMPONENT(DragIcon)
public:
    // Needs an Image on the same object, since the result of GetComponent is used unchecked.
    void OnBeginDrag(PointerEventData&) override { GetComponent<Image>()->raycastTarget = false; }
    // Leaves the icon where it is; the tests follow the pointer, not the picture.
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData&) override { GetComponent<Image>()->raycastTarget = true; }
};

// Only takes drops.
class DropOnly : public Component, public IDropHandler {
    ENGINE_COMPONENT(DropOnly)
public:
    // Must be set before a drop arrives, because OnDrop writes to it without a null check, unlike
    // Recorder.
    std::vector<std::string>* log = nullptr;
    void OnDrop(PointerEventData& e) override { log->push_back(name() + ":Drop from " + e.pointerDrag->name); }
};

class PointerEvents : public UiWorld {};

TEST_F(PointerEvents, TapClicksOnlyTheTopmostButton) {
    Object* canvas = MakeCanvas("Canvas");
    Button* below = MakeButton(canvas, "Below", 100, 100, 300, 100, "Below");
    Button* above = MakeButton(canvas, "Above", 200, 120, 300, 100, "Above");
    int belowClicks = 0, aboveClicks = 0;
    below->onClick.AddListener([&] { ++belowClicks; });
    above->onClick.AddListener([&] { ++aboveClicks; });

    // "Below" spans x 100 to 400 and y 100 to 200, "Above" x 200 to 500 and y 120 to 220, so (250,
    // 150) lies in both.
    UI::Tap({250, 150});  // the overlap
    EXPECT_EQ(aboveClicks, 0) << "dispatched in the next frame's input phase, not at once";
    Step();
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 0);

    // x 150 is left of where "Above" starts at 200, so this tap also shows that the first one
    // missed "Below" because it was covered and not because it was dead.
    UI::Tap({150, 150});  // only the lower one there
    Step();
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(aboveClicks, 1);
}

TEST_F(PointerEvents, ClickNeedsAnInteractableButtonWhoseGroupsAllowIt) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture; what they need
        // comes in as arguments.
        void (*change)(Object* canvas, Button* b);
        int clicks;
    } cases[] = {
        {"plain", [](Object*, Button*) {}, 1},
        {"not interactable", [](Object*, Button* b) { b->interactable = false; }, 0},
        {"component disabled", [](Object*, Button* b) { b->SetEnabled(false); }, 0},
        {"group not interactable",
         [](Object* canvas, Button*) { canvas->AddComponent<CanvasGroup>()->interactable = false; }, 0},
        {"inner group ignores the outer one",
         [](Object* canvas, Button* b) {
             canvas->AddComponent<CanvasGroup>()->interactable = false;
             // The outer group still says not interactable, but the button's own group stops the
             // search there and is interactable by default, so the click counts again.
             b->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's canvas, whose button has the same rectangle and would
        // otherwise compete for the tap.
        rt().Reset();
        Object* canvas = MakeCanvas("Canvas");
        Button* b = MakeButton(canvas, "Btn", 100, 100, 200, 80, "Go");
        int clicks = 0;
        b->onClick.AddListener([&] { ++clicks; });
        c.change(canvas, b);
        UI::Tap({150, 130});
        Step();
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(PointerEvents, NonInteractableButtonOnTopDoesNotPassTheClickThrough) {
    Object* canvas = MakeCanvas("Canvas");
    Button* below = MakeButton(canvas, "Below", 100, 100, 300, 100, "Below");
    Button* above = MakeButton(canvas, "Above", 100, 100, 300, 100, "Above");
    // Both buttons have the same rectangle. The upper one refuses the click but its image still
    // catches the pointer, so nothing is handed on to the lower one.
    above->interactable = false;
    int belowClicks = 0;
    below->onClick.AddListener([&] { ++belowClicks; });
    UI::Tap({200, 150});
    Step();
    EXPECT_EQ(belowClicks, 0);
}

TEST_F(PointerEvents, ReleaseAwayFromThePressedButtonIsNoClick) {
    Object* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton(canvas, "Btn", 100, 100, 200, 100, "Go");
    Button* other = MakeButton(canvas, "Other", 600, 100, 200, 100, "Other");
    int clicks = 0, otherClicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    other->onClick.AddListener([&] { ++otherClicks; });

    // The press starts on "Btn", x 100 to 300, crosses the gap at 400 and ends on "Other", x 600
    // to 800. A click needs press and release on the same button, so neither counts one.
    UI::PointerDown(0, {150, 150});
    UI::PointerMove(0, {400, 150});
    UI::PointerUp(0, {650, 150});  // over another button
    Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(otherClicks, 0);

    // A small wobble within the button is still a click; coming back onto it is one too.
    UI::PointerDown(0, {150, 150});
    UI::PointerMove(0, {155, 152});
    UI::PointerUp(0, {155, 152});
    UI::PointerDown(1, {150, 150});
    // Leaves the button by 200 pixels and returns. Nothing here handles drags, so the distance
    // alone does not cancel the click.
    UI::PointerMove(1, {500, 150});
    UI::PointerUp(1, {160, 160});
    Step();
    // One click from pointer 0 and one from pointer 1, each following its own press.
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerEvents, DragSequenceReachesTheDragSourceAndTheDropTarget) {
    std::vector<std::string> log;
    Object* canvas = MakeCanvas("Canvas");
    Object* slot = MakeImage(canvas, "Slot", 800, 100, 200, 200);
    slot->AddComponent<Recorder>()->log = &log;
    Object* icon = MakeImage(canvas, "Icon", 100, 100, 100, 100);
    icon->AddComponent<Recorder>()->log = &log;
    icon->AddComponent<DragIcon>();

    UI::PointerDown(0, {150, 150});
    // Sends out the press by itself first; the moves and the release then share a single frame.
    Step();
    UI::PointerMove(0, {155, 150});  // within the threshold: no drag yet
    UI::PointerMove(0, {400, 150});  // off the icon, and a drag now
    UI::PointerMove(0, {850, 150});  // over the slot
    UI::PointerUp(0, {850, 150});
    Step();

    // The move of 5 pixels writes nothing. The move to 400 gives Exit, BeginDrag and the first
    // Drag, the move to 850 gives Enter on the slot and the second Drag, and the release gives Up,
    // Drop, EndDrag and Exit. The drop comes before EndDrag, so the target is served while the
    // drag is still open. There is no Click, as the release was not over the icon.
    const std::vector<std::string> expected = {
        "Icon:Enter", "Icon:Down", "Icon:Exit", "Icon:BeginDrag", "Icon:Drag", "Slot:Enter",
        "Icon:Drag",  "Icon:Up",   "Slot:Drop", "Icon:EndDrag",   "Slot:Exit",
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(slot->GetComponent<Recorder>()->lastDropped, icon);
    EXPECT_TRUE(icon->GetComponent<Image>()->raycastTarget);
}

TEST_F(PointerEvents, DragOfAnotherObjectReleasesThePressWithoutAClick) {
    // A button inside a list that scrolls: dragging scrolls, the button gets its release, no click.
    std::vector<std::string> log;
    Object* canvas = MakeCanvas("Canvas");
    Object* list = MakeImage(canvas, "List", 0, 0, 800, 800);
    list->AddComponent<Recorder>()->log = &log;
    // The button does not handle drags but the list around it does through its Recorder, so a drag
    // begun on the button goes to the list.
    Button* b = MakeButton(list, "Row", 0, 0, 800, 100, "Row");
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    UI::PointerDown(0, {100, 50});
    UI::PointerMove(0, {100, 300});
    // y 60 is back inside the row, which spans 0 to 100. The missing click is therefore due to the
    // drag and not to where the pointer was released.
    UI::PointerUp(0, {100, 60});
    Step();
    EXPECT_EQ(clicks, 0);
    // The drag took over the pointer, yet the button must not be left looking pressed.
    EXPECT_FALSE(b->isPointerDown());
    EXPECT_NE(std::find(log.begin(), log.end(), "List:BeginDrag"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "List:EndDrag"), log.end());
    // The list's Recorder could take a click as well, so this shows that a finished drag does not
    // become a click on the list either.
    EXPECT_EQ(std::find(log.begin(), log.end(), "List:Click"), log.end());
}

TEST_F(PointerEvents, DropGoesUpToTheNearestDropHandler) {
    std::vector<std::string> log;
    Object* canvas = MakeCanvas("Canvas");
    Object* tab = MakeImage(canvas, "Tab", 500, 0, 300, 300);
    tab->AddComponent<DropOnly>()->log = &log;
    MakeImage(tab, "TabLabel", 500, 0, 300, 100);  // a child without handlers
    Object* icon = MakeImage(canvas, "Icon", 0, 0, 100, 100);
    icon->AddComponent<DragIcon>();
    UI::Drag({50, 50}, {600, 50});
    Step();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Tab:Drop from Icon");
}

TEST_F(PointerEvents, EventTriggerEntriesAddedAtRunTime) {
    Object* canvas = MakeCanvas("Canvas");
    Button* attack = MakeButton(canvas, "Attack", 100, 100, 150, 150, "Attack");
    auto* trigger = attack->gameObject()->AddComponent<EventTrigger>();
    std::vector<std::string> log;
    trigger->AddListener(EventTriggerType::PointerClick, [&](PointerEventData&) { log.push_back("stale"); });
    // Drops the click entry just added. The press and release below land on the same point, so
    // "stale" would turn up in the log if the entry had survived.
    trigger->triggers.clear();
    trigger->AddListener(EventTriggerType::PointerDown, [&](PointerEventData& e) {
        log.push_back("down at " + std::to_string(static_cast<int>(e.position.x)));
    });
    // The returned number identifies this one listener and is needed later to remove it while the
    // PointerDown entry stays.
    int up = trigger->AddListener(EventTriggerType::PointerUp, [&](PointerEventData&) { log.push_back("up"); });

    UI::PointerDown(0, {120, 120});
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"down at 120"}));
    UI::PointerUp(0, {120, 120});
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"down at 120", "up"}));

    trigger->RemoveListener(up);
    UI::Tap({120, 120});
    Step();
    // The tap adds one more "down at 120" and no second "up", so only the removed listener has
    // gone quiet.
    EXPECT_EQ(log, (std::vector<std::string>{"down at 120", "up", "down at 120"}));
}

TEST_F(PointerEvents, AuthoredClickCallsRunBeforeCodeListenersAndFailuresStayContained) {
    // The call string gives the path to "Target" under the built root, then the component after
    // "#", then its registered method. "Play" is anchored and pivoted at the lower left, so it
    // spans (100, 100) to (300, 200) and a tap at (150, 150) meets it.
    const char* desc = R"({
      "name": "Canvas", "components": { "Canvas": {} },
      "children": [
        { "name": "Target", "components": { "UiTestClickTarget": {} } },
        { "name": "Play", "components": {
            "RectTransform": { "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100],
                               "anchoredPosition": [100, 100] },
            "Image": {},
            "Button": { "onClick": ["~/Target#UiTestClickTarget.OnClick"] } } }
      ] })";
    std::string error;
    Object* canvas = Content::BuildObject(Json::parse(desc), "test", nullptr, error);
    ASSERT_NE(canvas, nullptr) << error;
    auto* target = canvas->transform().Find("Target")->gameObject()->GetComponent<UiTestClickTarget>();
    auto* play = canvas->transform().Find("Play")->gameObject()->GetComponent<Button>();
    ASSERT_EQ(play->onClick.callCount(), 1u);
    std::vector<int> seen;
    // Stores the target's count at the moment the listener runs. A 1 means the authored call had
    // already been made, a 0 would mean it came later.
    play->onClick.AddListener([&] { seen.push_back(target->clicks); });
    // Placed between two recording listeners, so the -1 from the last one shows that the exception
    // did not stop the rest.
    play->onClick.AddListener([] { throw std::runtime_error("listener broke"); });
    play->onClick.AddListener([&] { seen.push_back(-1); });

    UI::Tap({150, 150});
    Step();
    EXPECT_EQ(target->clicks, 1);
    EXPECT_EQ(seen, (std::vector<int>{1, -1}));
    EXPECT_TRUE(Log::Contains("listener broke"));

    // Removing the code listeners leaves the authored call.
    play->onClick.RemoveAllListeners();
    UI::Tap({150, 150});
    Step();
    EXPECT_EQ(target->clicks, 2);
    // Still the two entries of the first tap, so the removed listeners did not run again.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(PointerEvents, PointerOverUiAndSelectionFollowThePress) {
    Object* canvas = MakeCanvas("Canvas");
    Object* es = Object::Create("EventSystem");
    es->AddComponent<EventSystem>();
    Button* b = MakeButton(canvas, "Btn", 100, 100, 200, 100, "Go");
    ASSERT_NE(EventSystem::current(), nullptr);

    // An id other than 0, so the checks show that the state is kept for the pointer asked about: 3
    // is over the button while 4, never pressed, is not.
    UI::PointerDown(3, {150, 150});
    Step();
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(3));
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(4));
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), b->gameObject());
    EXPECT_TRUE(b->isPointerDown());
    UI::PointerUp(3, {150, 150});
    Step();
    // A lifted finger is no longer over anything, even though it was released on top of the
    // button.
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(3));
    EXPECT_FALSE(b->isPointerDown());

    // A press on empty screen clears the selection; the world below is not "over UI".
    UI::PointerDown(0, {1500, 900});
    Step();
    EXPECT_FALSE(UI::IsPointerOverUI(0));
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), nullptr);
    UI::PointerUp(0, {1500, 900});

    // A handler that destroys the pressed object does not break the release.
    UI::PointerDown(0, {150, 150});
    Step();
    // The press is already delivered and the release not yet sent, so the pointer still belongs to
    // an object that is going away.
    Destroy(b->gameObject());
    UI::PointerUp(0, {150, 150});
    Step();
    EXPECT_FALSE(UI::IsPointerOverUI());
}

TEST_F(PointerEvents, MouseHoversWithoutPressing) {
    std::vector<std::string> log;
    Object* canvas = MakeCanvas("Canvas");
    Object* a = MakeImage(canvas, "A", 0, 0, 100, 100);
    a->AddComponent<Recorder>()->log = &log;
    UI::PointerMove(-1, {50, 50});
    UI::PointerMove(-1, {60, 50});
    // All these moves go out in one Step and each is handled in turn. If just the last position
    // counted, "A" would never be entered. The move from 50 to 60 stays inside "A" and writes
    // nothing.
    UI::PointerMove(-1, {500, 500});
    UI::PointerMove(0, {50, 50});  // a finger that is not down does nothing
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"A:Enter", "A:Exit"}));
}

}  // namespace
}  // namespace ui_test
