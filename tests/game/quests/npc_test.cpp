// NPC presentation: the screen indicator's fade and scale, villagers on their routes and their
// greeting with the salute, and the label that shows near the player.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/QuestSystem/NPC/Elder.h"
#include "game/QuestSystem/NPC/NPC.h"
#include "game/QuestSystem/NPC/NPCIndicatorUI.h"
#include "game/QuestSystem/NPC/NpcDolan.h"
#include "game/QuestSystem/NPC/NpcSpawner.h"
#include "game/QuestSystem/NPC/TapController.h"
#include "game/combat/DolanmaBilgileri.h"
#include "game/player/Player.h"
#include "game/shell/GameManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Object;
using engine::Vector3;

// The expected scales fall by 0.0125 per metre: 0.875 at 10 m, 0.6875 at 25 m, 0.59375 at 32.5 m.
// At 41 m that line would give 0.4875, yet 0.5 is expected, so the scale has a floor. Opacity is
// still full at 25 m, half at 32.5 m and gone at 41 m.
TEST(NpcIndicator, FadesAndShrinksWithDistance) {
    Object* o = Object::Create("Indicator");
    o->AddComponent<engine::RectTransform>();
    auto* ui = o->AddComponent<NPCIndicatorUI>();
    struct Case {
        float d, alpha, scale;
    };
    for (const Case c :
         {Case{32.5f, 0.5f, 0.59375f}, Case{41.f, 0.f, 0.5f}, Case{10.f, 1.f, 0.875f}, Case{25.f, 1.f, 0.6875f}}) {
        EXPECT_FLOAT_EQ(ui->AlphaAt(c.d), c.alpha) << c.d;
        EXPECT_FLOAT_EQ(ui->ScaleAt(c.d), c.scale) << c.d;
    }
    // With this switch on, the indicator also vanishes at close range, where the distance fade
    // alone would leave it fully visible.
    ui->hideWhenVeryClose = true;
    EXPECT_FLOAT_EQ(ui->AlphaAt(1.5f), 0.f);
    // This test has no fixture to clean up after it, so it destroys its own object.
    engine::Destroy(o);
}

class Villagers : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        player = Object::Create("Player");
        player->tag = "Player";
        // The player starts 100 m from the spawner, well beyond its 50 m reach, so no villager
        // appears before the test has filled in the route.
        player->transform().SetPosition({100.f, 0.f, 0.f});
        Object::Create("GameManager")->AddComponent<GameManager>()->oyuncu = player;
        Object* s = Object::Create("Spawner");
        slot = Object::Create("S0", &s->transform());
        route = slot->AddComponent<DolanmaBilgileri>();
        spawner = s->AddComponent<NpcSpawner>();
        spawner->Npcler = {engine::Template{"world/Koylu"}};
        spawner->NpcSlotlari = {slot};
        spawner->SpawnerMesafesi = 50.f;
    }
    // Brings the player to 20 m, inside the spawner's reach, and allows two frames for the
    // villager to appear. Fill the route before calling this. The result is null when nothing was
    // spawned, so callers assert on it first.
    NpcDolan* Spawned() {
        player->transform().SetPosition({20.f, 0.f, 0.f});
        Frames(2);
        return spawner->YardimciObje ? spawner->YardimciObje->GetComponent<NpcDolan>() : nullptr;
    }
    Object* player = nullptr;
    Object* slot = nullptr;
    DolanmaBilgileri* route = nullptr;
    NpcSpawner* spawner = nullptr;
};

TEST_F(Villagers, TheyComeNearTheSpawnerAndGoBeyondIt) {
    route->dolanmaNoktalari = {Vector3(0.f)};
    NpcDolan* v = Spawned();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->gameObject()->tag, "BasibosNpc");
    EXPECT_FLOAT_EQ(v->transform().parent() == &spawner->transform() ? 1.f : 0.f, 1.f);
    // A checked reference is taken because the villager is about to be destroyed: it turns false
    // then, while the plain pointer v would dangle.
    engine::Ref<Object> villager = v->gameObject();
    player->transform().SetPosition({80.f, 0.f, 0.f});
    Frames(2);
    EXPECT_FALSE(villager);
    // The spawner must be free to create again once its villager has gone, or a returning player
    // would find nobody.
    EXPECT_TRUE(spawner->olusturulabilirMi);
}

TEST_F(Villagers, AOneWaypointRouteKeepsChoosingItsWaypoint) {
    route->dolanmaNoktalari = {Vector3(0.f)};
    NpcDolan* v = Spawned();
    ASSERT_NE(v, nullptr);
    // With a single waypoint, index 0 is the only valid choice. Repeating the step shows that
    // arriving there neither moves the index past the end nor waits for a different point.
    for (int n = 0; n < 20; ++n) {
        Step();
        EXPECT_EQ(v->dolanmaNoktasiSirasi, 0);
        EXPECT_EQ(v->yardimciVektor, Vector3(0.f));
    }
}

TEST_F(Villagers, WalkingAwayDuringTheSaluteDropsTheGreetingOnceTheClipHasEnded) {
    route->dolanmaNoktalari = {Vector3(0.f), Vector3(0.f, 0.f, 30.f)};
    NpcDolan* v = Spawned();
    ASSERT_NE(v, nullptr);
    player->transform().SetPosition({4.f, 0.f, 0.f});
    RunFor(0.6);
    ASSERT_TRUE(v->selamVersinMi);
    EXPECT_TRUE(v->textCiksinMi);
    RunFor(0.2);
    auto* clips = v->GetComponent<engine::Animation>();
    // The test makes sense only if the clip is running when the player leaves, so it stops here
    // otherwise.
    ASSERT_TRUE(clips->IsPlaying("salute"));
    // The player leaves 0.8 s after coming near. The clip began no later than that, so it ends by
    // 2.4 s at the latest; the two runs below check at 1.6 s and at 3.1 s.
    player->transform().SetPosition({30.f, 0.f, 0.f});
    // The salute (1.6 s) still plays: the greeting goes on through the checks.
    RunFor(0.8);
    EXPECT_TRUE(v->selamVersinMi);
    // Once it has ended, the next check drops the greeting, with no cooldown.
    RunFor(1.5);
    EXPECT_FALSE(v->selamVersinMi);
    EXPECT_FALSE(v->textCiksinMi);
    // This flag marks a finished greeting and its cooldown. It stays down here, so a greeting that
    // was cut short can start again at once.
    EXPECT_FALSE(v->selamVerdiVeKonustuMu);
}

TEST_F(Villagers, AGreetingEndsInACooldownOf30Seconds) {
    route->dolanmaNoktalari = {Vector3(0.f)};
    NpcDolan* v = Spawned();
    ASSERT_NE(v, nullptr);
    player->transform().SetPosition({4.f, 0.f, 0.f});
    // These 4.9 s cover the approach, the 1.6 s salute and the rest of the greeting. The cooldown
    // starts somewhere within them, so it must still hold 29 s later and be over 30.5 s later.
    RunFor(0.6 + 1.7 + 2.6);
    EXPECT_FALSE(v->selamVersinMi);
    EXPECT_TRUE(v->selamVerdiVeKonustuMu);
    RunFor(29.0);
    EXPECT_TRUE(v->selamVerdiVeKonustuMu);
    RunFor(1.5);
    EXPECT_FALSE(v->selamVerdiVeKonustuMu);
}

TEST_F(Villagers, TheLabelShowsWithinFiveMetres) {
    Object* npc = Object::Create("Npc");
    Object* label = Object::Create("Label", &npc->transform());
    label->SetActive(false);
    auto* n = npc->AddComponent<NPC>();
    n->Text = label;
    struct Case {
        float x;
        bool shown;
    };
    // The cases go in and out of range by turns, so each one has to change the label's state; 4.9
    // m and 6 m lie on either side of the limit.
    for (const Case c : {Case{4.f, true}, Case{6.f, false}, Case{4.9f, true}, Case{30.f, false}}) {
        player->transform().SetPosition({c.x, 0.f, 0.f});
        Frames(2);
        EXPECT_EQ(label->activeSelf(), c.shown) << c.x;
    }
}

}  // namespace

namespace {

using engine::Object;
using engine::Vector3;

// The elder and the tap detector of the developer test scene act only in a developer build.
class DeveloperAids : public testing_support::TestWorld {
protected:
    void TearDown() override {
        // The build flag is global to the process, so a test that left it on would switch the
        // developer aids on for the tests after it.
        engine::Application::isDebugBuild = false;
        TestWorld::TearDown();
    }
    // Looks for an exact match among the items the debug GUI is showing now, so a step has to pass
    // after a change before asking.
    bool Shows(const std::string& text) {
        for (const engine::DebugGui::Item& item : engine::DebugGui::Shown())
            if (item.text == text) return true;
        return false;
    }
};

TEST_F(DeveloperAids, TheElderTalksInADeveloperBuildOnly) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer" : "release");
        engine::Application::isDebugBuild = developer;
        Object* p = Object::Create("TestPlayer");
        auto* player = p->AddComponent<Player>();
        Object* notice = Object::Create("Quest2Taken", &p->transform());
        notice->SetActive(false);
        player->Quest2Taken = notice;
        // Puts the player at the stage where the elder is expected to ask "Q1"; the four distinct
        // questions let the test see which one was picked.
        player->villager1ToElderQuest = true;
        Object* e = Object::Create("elder");
        // At 3 m from the player, who stands at the origin, the elder is within talking distance.
        e->transform().SetPosition({3.f, 0.f, 0.f});
        auto* elder = e->AddComponent<Elder>();
        elder->Player = player;
        elder->Questions = {"Q0", "Q1", "Q2", "Q3"};
        elder->answerButtons = {"More", "Bring", "Not now", "Bye"};
        Step();
        // The key is held for one step and then released, so the elder sees a single press and the
        // second pass starts with the key up.
        engine::Input::KeyDown(engine::KeyCode::F);
        Step();
        engine::Input::KeyUp(engine::KeyCode::F);
        Step();
        EXPECT_EQ(elder->displayDialog, developer);
        EXPECT_EQ(Shows("Q1"), developer);
        if (developer) {
            ASSERT_TRUE(engine::DebugGui::PressLabel("More"));
            Frames(2);
            EXPECT_TRUE(elder->ikinciFaz);
            // The dialogue is opened by hand for the second phase, and the step draws its buttons;
            // "Bring" has to be on screen before it can be pressed.
            elder->displayDialog = true;
            Step();
            ASSERT_TRUE(engine::DebugGui::PressLabel("Bring"));
            Frames(2);
            // The answer moves the quest on one stage: the old flag falls as the new one rises, so
            // the two are not set together.
            EXPECT_TRUE(player->villager1ToElderQuestP2);
            EXPECT_FALSE(player->villager1ToElderQuest);
            EXPECT_TRUE(notice->activeSelf());
            RunFor(5.1);
            EXPECT_FALSE(notice->activeSelf());
        }
        // Beyond 5 m the dialogue closes.
        p->transform().SetPosition({20.f, 0.f, 0.f});
        Step();
        EXPECT_FALSE(elder->displayDialog);
        // Both objects go before the next pass; otherwise the developer run would also contain the
        // player and elder of the release run.
        engine::Destroy(p);
        engine::Destroy(e);
        Step();
    }
}

TEST_F(DeveloperAids, TheTapDetectorListensInADeveloperBuildOnly) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer" : "release");
        engine::Application::isDebugBuild = developer;
        Object* cam = Object::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<engine::Camera>();
        // The camera stands 10 m back from the herb at the origin, so a tap in the middle of the
        // screen points straight at the 4 m box.
        cam->transform().SetPosition({0.f, 0.f, -10.f});
        Object* herb = Object::Create("SifaliBitki_3");
        herb->AddComponent<engine::BoxCollider>()->size = Vector3(4.f);
        auto* taps = Object::Create("Taps")->AddComponent<TapController>();
        Step();
        engine::Input::onShortTap(engine::Vector2(static_cast<float>(engine::Screen::width()) / 2.f,
                                                  static_cast<float>(engine::Screen::height()) / 2.f));
        // The number in the herb's name counts from one and the array from zero, so
        // "SifaliBitki_3" sets entry 2. Entry 0 is checked to show that the tap marks that herb
        // and not simply the first.
        EXPECT_EQ(taps->sifaliBitkiyeTiklandiMi[2], developer);
        EXPECT_FALSE(taps->sifaliBitkiyeTiklandiMi[0]);
        // The camera must go as well, or the second pass would have two objects tagged as the main
        // camera.
        engine::Destroy(cam);
        engine::Destroy(herb);
        engine::Destroy(taps->gameObject());
        Step();
    }
}

}  // namespace
