// The immediate-mode layer: rows laid out in areas, presses by pointer and by label, and what a
// frame drew shown until the next frame ends.
#include <functional>

#include "engine/input/Input.h"
#include "engine/ui/DebugGui.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace engine;

namespace {

// Draws through the layer from its Update with a function the test swaps.
class Drawer : public Component {
    ENGINE_COMPONENT(Drawer)
public:
    std::function<void()> draw;
    void Update() override {
        if (draw) draw();
    }
};

class DebugGuiTest : public ui_test::UiWorld {
protected:
    Drawer* MakeDrawer(std::function<void()> f) {
        auto* d = Object::Create("Drawer")->AddComponent<Drawer>();
        d->draw = std::move(f);
        return d;
    }
};

TEST_F(DebugGuiTest, RowsStackInsideTheAreaAndTheFrameShowsUntilTheNextEnds) {
    GuiStyle big;
    big.fontSize = 20;
    Drawer* drawer = MakeDrawer([&] {
        DebugGui::BeginArea({500, 600, 400, 400});
        DebugGui::Label("Question");
        DebugGui::Button("Answer", big);
        DebugGui::EndArea();
        DebugGui::EndArea();  // unmatched: ignored
        DebugGui::Button({10, 20, 195, 38}, "Fixed");
    });
    Step();
    const auto& shown = DebugGui::Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, DebugGui::Kind::Label);
    EXPECT_EQ(shown[0].rect.x, 500.f);
    EXPECT_EQ(shown[0].rect.y, 600.f);
    EXPECT_EQ(shown[0].rect.width, 400.f);
    EXPECT_EQ(shown[0].rect.height, DebugGui::RowHeight({}));
    EXPECT_EQ(shown[1].kind, DebugGui::Kind::Button);
    EXPECT_EQ(shown[1].rect.y, 600.f + DebugGui::RowHeight({}) + DebugGui::kRowGap);
    EXPECT_EQ(shown[1].rect.height, DebugGui::RowHeight(big));
    EXPECT_EQ(shown[2].rect.x, 10.f) << "a fixed rect ignores the area's layout";
    // Drawing is per frame: the next frame draws the same, not twice as much.
    Step();
    EXPECT_EQ(DebugGui::Shown().size(), 3u);
    // Nothing drawn: nothing shown once that frame ends.
    Destroy(drawer->gameObject());
    Step();
    Step();
    EXPECT_TRUE(DebugGui::Shown().empty());
}

TEST_F(DebugGuiTest, AButtonReportsAPressInsideItsRectForOneFrame) {
    int presses = 0;
    MakeDrawer([&] {
        if (DebugGui::Button({100, 100, 200, 40}, "Go")) ++presses;
    });
    Step();
    struct Case {
        const char* name;
        Vector2 topLeftPoint;
        int presses;
    };
    for (const Case& c :
         {Case{"inside", {150, 120}, 1}, Case{"below it", {150, 150}, 0}, Case{"left of it", {90, 120}, 0}}) {
        SCOPED_TRACE(c.name);
        presses = 0;
        // The host's points have their origin at the bottom-left.
        Vector2 p{c.topLeftPoint.x, static_cast<float>(Screen::height()) - c.topLeftPoint.y};
        UI::Tap(p);
        Frames(3);
        EXPECT_EQ(presses, c.presses);
    }
    presses = 0;
    Input::MouseMove({150.f, static_cast<float>(Screen::height()) - 120.f});
    Input::MouseButtonDown(0);
    Frames(3);
    Input::MouseButtonUp(0);
    Frames(2);
    EXPECT_EQ(presses, 1) << "held for frames, pressed once";
}

TEST_F(DebugGuiTest, PressLabelPressesOnlyAButtonTheLastFrameDrew) {
    int yes = 0;
    bool drawYes = true;
    MakeDrawer([&] {
        DebugGui::Label("Hello");
        if (drawYes && DebugGui::Button("Yes")) ++yes;
    });
    Step();
    EXPECT_FALSE(DebugGui::PressLabel("Hello")) << "a label is not a button";
    EXPECT_FALSE(DebugGui::PressLabel("No"));
    ASSERT_TRUE(DebugGui::PressLabel("Yes"));
    Step();
    EXPECT_EQ(yes, 1);
    Frames(3);
    EXPECT_EQ(yes, 1) << "one press, one frame";
    // A press for a button that is not drawn in the next frame is dropped.
    ASSERT_TRUE(DebugGui::PressLabel("Yes"));
    drawYes = false;
    Step();
    drawYes = true;
    Frames(2);
    EXPECT_EQ(yes, 1);
}

}  // namespace
