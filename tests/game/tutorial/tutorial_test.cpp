/*
 * Drives the tutorial manager through whole chains: the inputs that advance a step, the target
 * registry, the time scale, and the starter, registrar, reset and zone components around it. A
 * test makes steps, starts them through StartTutorial() or one of those components, feeds input
 * and runs frames, then reads the current step, the stored keys and the time scale. Finishing a
 * step stores its key; if a next step is linked, it follows after a wait of two real seconds,
 * otherwise the tutorial ends at once. AdvanceTutorial() finishes a step without input.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/BoxCollider.h"
#include "engine/services/Analytics.h"
#include "engine/store/Stores.h"
#include "game/Tutorial/TutorialStarter.h"
#include "game/Tutorial/TutorialTargetRegistrar.h"
#include "game/Tutorial/TutorialTriggerHandler.h"
#include "game/Tutorial/TutorialZoneTrigger.h"
#include "game/shell/AnalyticsManager.h"
#include "tests/game/tutorial/TutorialWorld.h"

namespace tutorial_test {
namespace {

// Adds two readers for what the manager leaves behind outside itself: analytics records and
// completion keys.
class Manager : public TutorialWorld {
protected:
    // The tutorial's analytics events so far, each with its text parameter.
    static std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const AnalyticsRecord& r : Analytics::Records()) {
            // rfind() with position 0 can match at the start alone, so this is a prefix test:
            // "tutorial_completed" passes, "my_tutorial_x" does not.
            if (r.kind != "event" || r.name.rfind("tutorial_", 0) != 0) continue;
            std::string e = r.name;
            // Text parameters are appended after a space, giving "tutorial_started BasicTutorial";
            // parameters of other types are left out.
            for (const AnalyticsParameter& p : r.parameters)
                if (const auto* text = std::get_if<std::string>(&p.value)) e += " " + *text;
            out.push_back(e);
        }
        return out;
    }
    // A key that was never written reads as 0 and so counts as not completed.
    static bool Stored(const std::string& id) { return PlainStore::GetInt("Tutorial_Completed_" + id, 0) == 1; }
};

TEST_F(Manager, AChainAdvancesOnItsInputsWithTwoRealSecondsBetweenSteps) {
    // Set before the chain starts, so that its first event is among the records compared at the
    // end.
    AnalyticsManager::SetServiceReady(true);
    auto move = Step("Move", "Joystick"), look = Step("Look", "Touchpad"), press = Step("Press", "Btn", "Btn"),
         tap = Step("Tap");
    // Move and Look let the game run, so the scale stays 1; Press keeps the default and brings the
    // scale down to kPausedTimeScale.
    move->pauseGame = look->pauseGame = false;
    move->nextStep = look;
    look->nextStep = press;
    press->nextStep = tap;
    // The second argument names the chain as a whole; it is stored and reported like a step when
    // the last step is done.
    manager->StartTutorial(move, "BasicTutorial");
    EXPECT_EQ(manager->CurrentStepID(), "Move");
    EXPECT_EQ(Time::timeScale, 1.f);

    TouchControls::SetAxis("Joystick", 0.1f, 0.f);
    Frames(2);
    EXPECT_FALSE(manager->isTransitioning()) << "the joystick must pass 0.1";
    // The other axis and a negative value count too: what matters is the size of the deflection,
    // and 0.11 is past the limit where 0.1 was not.
    TouchControls::SetAxis("Joystick", 0.f, -0.11f);
    Frames(1);
    TouchControls::ReleaseAxis("Joystick");
    ASSERT_TRUE(manager->isTransitioning());
    EXPECT_EQ(manager->CurrentStepID(), "Move") << "the finished step stays current during the wait";
    EXPECT_TRUE(manager->IsTutorialActive());
    EXPECT_TRUE(Stored("Move"));
    Time::timeScale = 0.f;  // the wait runs in real time, even with the game stopped
    // 1.9 s is just short of the two seconds; another 0.15 s makes 2.05 s and brings the next
    // step.
    RunFor(1.9);
    EXPECT_EQ(manager->CurrentStepID(), "Move");
    RunFor(0.15);
    EXPECT_EQ(manager->CurrentStepID(), "Look");
    Time::timeScale = 1.f;

    // The step asks for "Touchpad", and movement on the pad called "Touchpad1" satisfies it.
    TouchControls::SetAxis("Touchpad1", 0.3f, 0.f);
    Frames(1);
    TouchControls::ReleaseAxis("Touchpad1");
    RunFor(2.1);
    ASSERT_EQ(manager->CurrentStepID(), "Press");
    EXPECT_EQ(Time::timeScale, TutorialManager::kPausedTimeScale);
    UI::Tap({100, 1000});  // swallowed by the dimming
    Frames(2);
    EXPECT_FALSE(manager->isTransitioning());
    ASSERT_TRUE(UI::ClickButton(*button)) << "the button is pressed through the hole";
    Frames(2);
    ASSERT_TRUE(manager->isTransitioning());
    EXPECT_EQ(Time::timeScale, 1.f);
    button->Press();  // the finished step's click during the wait changes nothing
    RunFor(2.1);
    ASSERT_EQ(manager->CurrentStepID(), "Tap");

    Input::MouseButtonDown(0);
    Frames(1);
    Input::MouseButtonUp(0);
    Frames(1);
    // Tap has no next step, so there is no wait after it and the manager is idle straight away.
    EXPECT_FALSE(manager->IsTutorialActive());
    EXPECT_EQ(manager->CurrentStepID(), "None");
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_TRUE(Stored("BasicTutorial"));
    // The order matters: each step is reported as it finishes, then the chain's own id in the same
    // form, and the closing event last.
    const std::vector<std::string> expected = {"tutorial_started BasicTutorial",
                                               "tutorial_step_complete Move",
                                               "tutorial_step_complete Look",
                                               "tutorial_step_complete Press",
                                               "tutorial_step_complete Tap",
                                               "tutorial_step_complete BasicTutorial",
                                               "tutorial_completed"};
    EXPECT_EQ(Events(), expected);
}

// Runs one single-step tutorial per case. The step's id is the case name, so each case has its own
// completion key and none can be taken for another's.
TEST_F(Manager, WhatAdvancesAStepAndWhatKeepsItWaiting) {
    // Triggered can receive pointer events but is no button; Plain has neither, so no press on it
    // can finish a step.
    Object* triggered = MakeImage(canvas, "Triggered", 100, 700, 120, 120);
    triggered->AddComponent<EventTrigger>();
    manager->RegisterTarget("Triggered", triggered->GetComponent<RectTransform>());
    manager->RegisterTarget("Plain", MakeImage(canvas, "Plain", 400, 700, 120, 120)->GetComponent<RectTransform>());
    struct Case {
        const char* name;
        const char* input;
        const char* target;
        std::function<void()> act;  // before the frames run
        double seconds;
        std::function<void()> after;  // lets go of what `act` holds
        bool advanced;
    };
    auto none = [] {};
    // Idleness counts as done after 8 s: 7.9 s is too short, 8.05 s is enough. Cases that hold
    // some input run for 10 s, long enough for the step to have advanced if that input were not
    // counted. For the joystick 0.06 is input and 0.05 is not. The last case shows that a step
    // waiting for the joystick also gives way to idleness.
    const Case cases[] = {
        {"a tap step advances on mouse button 0", "", "", [] { Input::MouseButtonDown(0); }, 0.05,
         [] { Input::MouseButtonUp(0); }, true},
        {"a tap step advances on a first touch anywhere", "", "",
         [] {
             UI::Tap({1800, 100});
         },
         0.05, none, true},
        {"a tap step binds no click to its target", "", "Btn", [this] { button->Press(); }, 0.05, none, false},
        {"a pointer-event trigger advances on the press", "Triggered", "Triggered",
         [] {
             UI::Tap({160, 760});
         },
         0.05, none, true},
        {"an element without either waits for idleness", "Plain", "Plain", none, 7.9, none, false},
        {"8 s without input advance it", "Plain", "Plain", none, 8.05, none, true},
        {"a finger held keeps it waiting", "Plain", "Plain",
         [] {
             Input::TouchDown(3, {1800, 100});
         },
         10.0,
         [] {
             Input::TouchUp(3, {1800, 100});
         },
         false},
        {"the joystick above 0.05 keeps it waiting", "Plain", "Plain",
         [] { TouchControls::SetAxis("Joystick", 0.06f, 0.f); }, 10.0, [] { TouchControls::ReleaseAxis("Joystick"); },
         false},
        {"the joystick at 0.05 is no input", "Plain", "Plain", [] { TouchControls::SetAxis("Joystick", 0.05f, 0.f); },
         8.05, [] { TouchControls::ReleaseAxis("Joystick"); }, true},
        {"a pad moved on a joystick step is no input either", "Joystick", "",
         [] { TouchControls::SetAxis("Touchpad1", 0.04f, 0.f); }, 8.05, [] { TouchControls::ReleaseAxis("Touchpad1"); },
         true},
    };
    for (const Case& c : cases) {
        manager->StartTutorial(Step(c.name, c.input, c.target));
        c.act();
        RunFor(c.seconds);
        // No frame runs between letting go and the checks, so the release itself cannot change the
        // result.
        c.after();
        EXPECT_EQ(manager->IsTutorialActive(), !c.advanced) << c.name;
        EXPECT_EQ(Stored(c.name), c.advanced) << c.name;
        // Cases that keep waiting leave their step running; it has to be gone before the next one
        // starts.
        manager->EndTutorial();
        Frames(2);
    }
}

TEST_F(Manager, TheRegistryReplacesAndForgetsAndAStepWithoutItsTargetShowsNoSpotlight) {
    Object* other = MakeImage(canvas, "Other", 1500, 700, 100, 100);
    // The id is already taken by the fixture's button; the later registration wins.
    manager->RegisterTarget("Btn", other->GetComponent<RectTransform>());
    EXPECT_EQ(manager->GetTarget("Btn"), other->GetComponent<RectTransform>());
    // Removing an id that was never registered must leave the others alone.
    manager->UnregisterTarget("Nothing");
    manager->UnregisterTarget("Btn");
    EXPECT_EQ(manager->GetTarget("Btn"), nullptr);

    // The button is still on the canvas, but its id is no longer in the registry, so the step
    // finds neither a place for the spotlight nor a click to listen to.
    manager->StartTutorial(Step("Lost", "Btn", "Btn"));
    Frames(40);
    EXPECT_TRUE(overlay->gameObject()->activeSelf());
    EXPECT_FALSE(Frame()->gameObject()->activeSelf());
    EXPECT_FALSE(Hand()->activeSelf());
    button->Press();
    EXPECT_TRUE(manager->IsTutorialActive()) << "no click is bound";
}

// The manager may lower and restore the time scale only when the game was running. If a menu has
// stopped it, the scale has to stay 0 from the first step to the end.
TEST_F(Manager, AGameStoppedByAMenuStaysStoppedThroughStepsWaitsAndTheEnd) {
    struct Case {
        const char* name;
        float scaleBefore;
        float showing, waiting, next, ended;
    };
    // The four values are the scale during First, during the wait, during Second, which does not
    // pause, and after the end.
    const Case cases[] = {
        {"running", 1.f, TutorialManager::kPausedTimeScale, 1.f, 1.f, 1.f},
        {"stopped by a menu", 0.f, 0.f, 0.f, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        Time::timeScale = c.scaleBefore;
        // The second case uses the same ids again although the first has completed them:
        // StartTutorial() does not turn away a completed step.
        auto first = Step("First"), second = Step("Second");
        second->pauseGame = false;
        first->nextStep = second;
        manager->StartTutorial(first);
        EXPECT_EQ(Time::timeScale, c.showing) << c.name;
        manager->AdvanceTutorial();
        EXPECT_EQ(Time::timeScale, c.waiting) << c.name;
        RunFor(2.1);
        EXPECT_EQ(manager->CurrentStepID(), "Second") << c.name;
        EXPECT_EQ(Time::timeScale, c.next) << c.name;
        // Second has no successor, so this ends the tutorial without another wait.
        manager->AdvanceTutorial();
        EXPECT_EQ(Time::timeScale, c.ended) << c.name;
        EXPECT_FALSE(manager->IsTutorialActive()) << c.name;
    }
}

TEST_F(Manager, AMissingOverlayIsReportedAndTheStepStillCompletes) {
    // Without an overlay only the display is lost: the step runs, can be advanced and stores its
    // key.
    manager->overlayUI.Reset();
    manager->StartTutorial(Step("Blind"));
    EXPECT_TRUE(Log::Contains("[TutorialManager] OverlayUI reference is missing!"));
    manager->AdvanceTutorial();
    EXPECT_TRUE(Stored("Blind"));
    EXPECT_FALSE(manager->IsTutorialActive());
}

TEST_F(Manager, RegistrarsRegisterBeforeTheStarterBeginsTheChain) {
    // The starter comes first in the scene and so starts first; the element it points at is built
    // after it.
    Object* s = Object::Create("Starter");
    auto* starter = s->AddComponent<TutorialStarter>();
    // One word serves as step id, required input and target id; the registrar below supplies the
    // target under that id.
    starter->tutorialSequence = {Step("Late", "Late", "Late")};
    Object* late = MakeButton(canvas, "LateButton", 1300, 100, 120, 60, "Late")->gameObject();
    late->AddComponent<TutorialTargetRegistrar>()->targetID = "Late";
    Frames(1);
    ASSERT_EQ(manager->CurrentStepID(), "Late");
    EXPECT_TRUE(Frame()->gameObject()->activeSelf());
    // The button starts at 1300 and is 120 wide, so its centre is at 1300 + 60 = 1360.
    EXPECT_NEAR(Frame()->transform().position().x, 1360.f, 1e-3f);
    late->GetComponent<Button>()->Press();
    EXPECT_FALSE(manager->IsTutorialActive()) << "its click is bound";
    // No chain id was given to the starter, so this is the one it uses by itself.
    EXPECT_TRUE(Stored("BasicTutorial"));

    // Once completed, a starter of a later scene offers nothing; a registrar without an id says so.
    Object* again = Object::Create("StarterAgain");
    again->AddComponent<TutorialStarter>()->tutorialSequence = {Step("Again")};
    Object* unnamed = MakeImage(canvas, "Unnamed", 0, 0, 10, 10);
    // The id is left empty on purpose; the message names the object, so the faulty element can be
    // found in a scene.
    unnamed->AddComponent<TutorialTargetRegistrar>();
    Frames(1);
    EXPECT_FALSE(manager->IsTutorialActive());
    EXPECT_TRUE(Log::Contains("[TutorialTargetRegistrar] targetID is empty on Unnamed"));
}

TEST_F(Manager, TheF5ResetForgetsTheKeysInADeveloperBuildOnly) {
    Object* s = Object::Create("Starter");
    auto* starter = s->AddComponent<TutorialStarter>();
    // Keeps the starter from beginning its chain; here it is needed for the step ids it lists.
    starter->startOnStart = false;
    starter->tutorialSequence = {Step("Move"), Step("Look")};
    auto* tips = Object::Create("Tips")->AddComponent<TutorialTriggerHandler>();
    tips->attackTutorialStep = Step("AttackEnemy");
    // The keys come from several places: the chain and the starter's two steps, the handler's
    // attack step, and the health and level-up tips with their shown flags. A reset has to reach
    // them all.
    const std::vector<std::string> keys = {"Tutorial_Completed_BasicTutorial",
                                           "Tutorial_Completed_Move",
                                           "Tutorial_Completed_Look",
                                           "Tutorial_Completed_AttackEnemy",
                                           "Tut_HealthShown",
                                           "Tut_LevelUpShown",
                                           "Tutorial_Completed_HealthPotion",
                                           "Tutorial_Completed_LevelUpStats"};
    Frames(1);
    // The ordinary build goes first and must leave the keys alone. They are written anew in each
    // round, so the developer round starts from a full set as well.
    for (bool developer : {false, true}) {
        Application::isDebugBuild = developer;
        for (const std::string& k : keys) PlainStore::SetInt(k, 1);
        manager->StartTutorial(Step("Running"));
        Input::PressKey(KeyCode::F5);
        Frames(3);
        // HasKey() is asked instead of the value, since the reset deletes the keys and does not
        // set them to 0.
        for (const std::string& k : keys) EXPECT_EQ(PlainStore::HasKey(k), !developer) << developer << " " << k;
        EXPECT_EQ(manager->CurrentStepID(), "Running") << "the running step is left alone";
        manager->EndTutorial();
    }
    // The flag is global, so it is put back for whatever runs next.
    Application::isDebugBuild = false;
    EXPECT_TRUE(Log::Contains("[Reset] Deleted key: Tutorial_Completed_Look (ID: Look)"));
}

// OnTriggerEnter() is called directly, so the outcome does not depend on bodies being moved or on
// the physics finding contacts.
TEST_F(Manager, AZoneFiresOncePerSceneAfterItsDelayUnlessItsStepWasDoneBefore) {
    Object* player = Object::Create("Player");
    // The tag is what marks the body as the player; the zone's own box, which has no such tag, is
    // ignored further down.
    player->tag = "Player";
    auto* body = player->AddComponent<BoxCollider>();
    auto makeZone = [](const std::string& id) {
        Object* z = Object::Create("Zone_" + id);
        auto* box = z->AddComponent<BoxCollider>();
        auto* zone = z->AddComponent<TutorialZoneTrigger>();
        zone->stepToTrigger = Step(id);
        return std::make_pair(zone, box);
    };
    // Stored before the first frame, when the zones start and look at their step's key. The key
    // for Later is written after that frame and therefore does not stop it.
    PlainStore::SetInt("Tutorial_Completed_Before", 1);
    auto [before, beforeBox] = makeZone("Before");
    auto [later, laterBox] = makeZone("Later");
    Frames(1);
    // The test never makes the box a trigger; the zone does that when it starts.
    EXPECT_TRUE(beforeBox->isTrigger);
    before->OnTriggerEnter(*body);
    RunFor(1);
    EXPECT_FALSE(manager->IsTutorialActive()) << "completed before the scene started";

    PlainStore::SetInt("Tutorial_Completed_Later", 1);  // completed in this scene: still fires once
    later->OnTriggerEnter(*laterBox);                   // not the player
    later->OnTriggerEnter(*body);
    RunFor(0.45);
    EXPECT_FALSE(manager->IsTutorialActive()) << "it waits half a second of game time";
    // 0.45 s and 0.1 s make 0.55 s, just past the half second.
    RunFor(0.1);
    EXPECT_EQ(manager->CurrentStepID(), "Later");
    // Having fired, the zone switches itself off, and entering it again has no effect.
    EXPECT_FALSE(later->enabled());
    manager->EndTutorial();
    later->OnTriggerEnter(*body);
    RunFor(1);
    EXPECT_FALSE(manager->IsTutorialActive());
}

}  // namespace
}  // namespace tutorial_test
