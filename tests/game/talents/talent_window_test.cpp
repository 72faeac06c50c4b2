/*
 * Exercises the talent window from layout to reset: where a tree view puts its buttons and lines,
 * what the panel writes into its texts, how opening and closing act on the time scale and the game
 * panel, and how a reset reaches the buttons. A test builds a talent manager first, then adds a
 * tree view, a panel or both to bare objects and wires their references by hand. The manager holds
 * points and levels; view and panel are read back to see that they follow it. The panel tests run
 * one Step() after the wiring and before using the window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/TalentSystem/UI/TalentPanelUI.h"
#include "game/TalentSystem/UI/TalentTreeUI.h"
#include "game/TalentSystem/UI/TalentUIButton.h"
#include "tests/support/Talents.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Object;
using testing_support::MakeTalent;
using testing_support::MakeTree;

class TalentWindowTest : public testing_support::TestWorld {
protected:
    engine::Text* MakeText(const std::string& name) { return Object::Create(name)->AddComponent<engine::Text>(); }
    // A tree view over the tree with the shipped button template, built at once.
    TalentTreeUI* MakeView(TalentTreePtr tree) {
        // Containers, template and tree have to be set before Initialize(), which builds buttons
        // and lines from them at once; a test may read the positions without running a frame.
        Object* o = Object::Create("View");
        o->AddComponent<engine::RectTransform>();
        auto* view = o->AddComponent<TalentTreeUI>();
        auto* buttons = Object::Create("Buttons", &o->transform())->AddComponent<engine::RectTransform>();
        auto* lines = Object::Create("Lines", &o->transform())->AddComponent<engine::RectTransform>();
        view->talentButtonsContainer = engine::Ref<engine::RectTransform>(buttons);
        view->connectionLinesContainer = engine::Ref<engine::RectTransform>(lines);
        view->talentButtonPrefab = {"ui/TalentButton"};
        view->talentTreeData = std::move(tree);
        view->Initialize();
        return view;
    }
    // at() throws for an id that got no position, where operator[] on a map would add one at 0 and
    // could let a check for 0 pass.
    float X(TalentTreeUI* view, const std::string& id) { return view->buttonPositions.at(id).x; }
};

// Columns are 120 apart and centred on 0, so three talents stand at -120, 0 and 120. Rows go down
// by 150 for each tier after the first: tier 2 is at -150, tier 3 at -300.
TEST_F(TalentWindowTest, RowsAreCentredAndChildrenSitUnderTheirParents) {
    // The four lines expected below are C to UnderC1, C to UnderC2, A to UnderAC and C to UnderAC.
    // Foreign names a prerequisite that no talent here has, so it adds none.
    auto tree = MakeTree(TalentTreeType::Utility,
                         {MakeTalent("A"), MakeTalent("B"), MakeTalent("C"), MakeTalent("UnderC1", 2, {"C"}),
                          MakeTalent("UnderC2", 2, {"C"}), MakeTalent("UnderAC", 3, {"A", "C"}),
                          MakeTalent("Foreign", 2, {"ElsewhereTree"})});
    testing_support::MakeTalentManager({tree});
    TalentTreeUI* view = MakeView(tree);
    EXPECT_FLOAT_EQ(X(view, "A"), -120.f);
    EXPECT_FLOAT_EQ(X(view, "B"), 0.f);
    EXPECT_FLOAT_EQ(X(view, "C"), 120.f);
    EXPECT_FLOAT_EQ(view->buttonPositions.at("UnderC1").y, -150.f);
    // Two siblings of one parent at 120 spread to 60 and 180; a talent with two parents at -120
    // and 120 sits between them; a prerequisite of another tree counts for nothing.
    EXPECT_FLOAT_EQ(X(view, "UnderC1"), 60.f);
    EXPECT_FLOAT_EQ(X(view, "UnderC2"), 180.f);
    EXPECT_FLOAT_EQ(X(view, "UnderAC"), 0.f);
    EXPECT_FLOAT_EQ(view->buttonPositions.at("UnderAC").y, -300.f);
    // One line per prerequisite that has a button; none for the foreign one.
    EXPECT_EQ(view->connectionLines.size(), 4u);
    // The position map alone would not show that the button object was moved, so its own rectangle
    // is checked as well.
    auto* button = view->talentButtons.at("A").Get();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition().x, -120.f);
    EXPECT_EQ(button->levelText->text, "0/5");
}

// Builds the panel without a tree view and writes level and unlocked flag straight into the
// manager's nodes. No points are spent, so the texts depend on the node handed to
// ShowTalentInfo().
TEST_F(TalentWindowTest, InfoTextsCaptionsAndTitleFollowTheTalentsState) {
    auto tree = MakeTree(
        TalentTreeType::Aggressive,
        {MakeTalent("Hp", 1, {}, 2, 1, {TalentStatEffect{}}),
         MakeTalent("Gold", 1, {}, 5, 1, {{StatType::GoldFind, true, 12.5f, 2.5f}}), MakeTalent("Plain", 1, {}, 3, 1)});
    TalentManager* manager = testing_support::MakeTalentManager({tree});
    Object* root = Object::Create("Window");
    auto* window = root->AddComponent<TalentPanelUI>();
    window->talentPointsText = engine::Ref<engine::Text>(MakeText("Title"));
    window->infoTalentDescriptionText = engine::Ref<engine::Text>(MakeText("Info"));
    Object* upgrade = Object::Create("Upgrade");
    window->upgradeButton = engine::Ref<engine::Button>(upgrade->AddComponent<engine::Button>());
    window->upgradeButtonText = engine::Ref<engine::Text>(upgrade->AddComponent<engine::Text>());
    Step();

    struct Title {
        int points;
        const char* text;
    };
    // One point takes the singular; zero and two take the plural.
    for (const Title& t :
         {Title{0, "Talents(0 points)"}, Title{1, "Talents(1 point)"}, Title{2, "Talents(2 points)"}}) {
        window->UpdateTalentPointsDisplay(t.points);
        EXPECT_EQ(window->talentPointsText->text, t.text);
    }

    const std::string name = "<b><color=#FFD700>Hp</color></b>: Hp description";
    struct Info {
        const char* id;
        int level;
        bool unlocked;
        std::string text;
        const char* caption;
    };
    // Level 0 shows what the first level would give, a level in between shows now → next, and the
    // top level shows its own value with (MAX). The default effect gives 10 at level 1 and 5 more
    // per level, so 10 → 15. Gold gives 12.5, then 12.5 + 2.5 = 15, printed without decimals.
    // Plain has no effect and so gets no such bracket.
    const std::vector<Info> infos = {
        {"Hp", 0, false, name + " (+10 Max Health) (0/2)", "UNLOCK"},
        {"Hp", 1, true, name + " (+10 → +15 Max Health) (1/2)", "UPGRADE"},
        {"Hp", 2, true, name + " (+15 Max Health (MAX)) (2/2)", "MAX LEVEL"},
        {"Gold", 1, true, "<b><color=#FFD700>Gold</color></b>: Gold description (+12.5% → +15% Gold Find) (1/5)",
         "UPGRADE"},
        {"Plain", 0, false, "<b><color=#FFD700>Plain</color></b>: Plain description (0/3)", "UNLOCK"},
    };
    for (const Info& i : infos) {
        SCOPED_TRACE(i.text);
        TalentNode* node = manager->GetTalentNode(i.id);
        node->currentLevel = i.level;
        node->isUnlocked = i.unlocked;
        window->ShowTalentInfo(*node, node->talentData, nullptr);
        EXPECT_EQ(window->infoTalentDescriptionText->text, i.text);
        EXPECT_EQ(window->upgradeButtonText->text, i.caption);
        // The button stays interactable even at the maximum level; the caption is what tells the
        // three states apart.
        EXPECT_TRUE(window->upgradeButton->interactable);
    }
}

TEST_F(TalentWindowTest, OpeningPausesTheGameAndHidesTheHudOnceAndClosingUndoesIt) {
    TalentManager* manager = testing_support::MakeTalentManager({MakeTree(TalentTreeType::Utility, {MakeTalent("A")})});
    manager->AddTalentPoints(3);
    Object* root = Object::Create("Window");
    auto* window = root->AddComponent<TalentPanelUI>();
    // The panel that is shown and hidden is a different object from the one carrying the
    // component, so hiding it does not switch the component off.
    Object* panel = Object::Create("Panel");
    Object* game = Object::Create("GamePanel");
    window->talentPanel = engine::Ref<Object>(panel);
    window->gamePanel = engine::Ref<Object>(game);
    window->talentPointsText = engine::Ref<engine::Text>(MakeText("Title"));
    Step();
    // Nothing here has hidden the panel, which starts active; the window does so itself when it
    // starts.
    EXPECT_FALSE(panel->activeSelf());

    window->OpenPanel();
    EXPECT_TRUE(window->isPanelOpen);
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(game->activeSelf());
    EXPECT_EQ(window->talentPointsText->text, "Talents(3 points)");
    // A negative amount takes points away: 3 - 2 = 1. No call on the window follows, so the new
    // title comes from the manager's change alone.
    manager->AddTalentPoints(-2);  // the title follows the manager
    EXPECT_EQ(window->talentPointsText->text, "Talents(1 point)");
    // 0.5 serves as a marker: a second OpenPanel() that paused again would overwrite it with 0.
    engine::Time::timeScale = 0.5f;
    window->OpenPanel();  // already open: nothing changes
    EXPECT_EQ(engine::Time::timeScale, 0.5f);

    window->ClosePanel();
    EXPECT_EQ(engine::Time::timeScale, 1.f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(game->activeSelf());
    window->TogglePanel();
    EXPECT_TRUE(window->isPanelOpen);
    window->TogglePanel();
    EXPECT_FALSE(window->isPanelOpen);
}

TEST_F(TalentWindowTest, AResetLocksEveryButtonWhileTheInfoPaneKeepsItsText) {
    // A has a maximum of one level, so a single upgrade is enough to open B.
    auto tree = MakeTree(TalentTreeType::Utility, {MakeTalent("A", 1, {}, 1), MakeTalent("B", 2, {"A"})});
    TalentManager* manager = testing_support::MakeTalentManager({tree});
    manager->AddTalentPoints(2);
    Object* root = Object::Create("Window");
    auto* window = root->AddComponent<TalentPanelUI>();
    window->infoTalentDescriptionText = engine::Ref<engine::Text>(MakeText("Info"));
    TalentTreeUI* view = MakeView(tree);
    window->allTreeUIs = {engine::Ref<TalentTreeUI>(view)};
    Step();
    TalentUIButton* a = view->talentButtons.at("A").Get();
    TalentUIButton* b = view->talentButtons.at("B").Get();
    EXPECT_TRUE(b->lockIcon->activeSelf());  // B waits for A at its maximum
    // The click selects the talent and OnUpgradeButtonClicked() then upgrades the selected one, so
    // the click must come first.
    a->OnTalentButtonClicked();
    EXPECT_TRUE(a->isSelected);
    window->OnUpgradeButtonClicked();
    EXPECT_EQ(a->levelText->text, "1/1");
    EXPECT_TRUE(a->maxLevelIcon->activeSelf());
    EXPECT_FALSE(b->lockIcon->activeSelf());  // available now
    const std::string before = window->infoTalentDescriptionText->text;
    window->ConfirmReset();
    // The point spent on A comes back, so the full 2 are available again.
    EXPECT_EQ(manager->GetAvailableTalentPoints(), 2);
    EXPECT_EQ(a->levelText->text, "0/1");
    EXPECT_TRUE(b->lockIcon->activeSelf());
    EXPECT_EQ(window->infoTalentDescriptionText->text, before);
}

}  // namespace
