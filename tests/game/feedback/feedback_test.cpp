/*
 * Drives FeedbackManager through its event calls and reads the outcome from the pool's counts, the
 * texts active under the HUD, the camera and the effect components. FeedbackTest supplies a pool
 * of 20 texts and a manager bound to it. Many tests move time with RunFor or Frames and set
 * timeScale to 0 to tell game time from real time. A text that ends returns to the pool, so
 * AvailableCount going back to its earlier value shows that it is over.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/KameraEfekti.h"
#include "game/player/OyuncuUI.h"
#include "game/player/VornKamera.h"
#include "game/shell/GameManager.h"
#include "tests/game/feedback/FeedbackWorld.h"

using engine::Object;
using engine::Vector3;

namespace {
// Ten units straight ahead of the camera, so a world text placed here is in front of the view.
const Vector3 kInFront{0.f, 0.f, 10.f};

// The handed-out texts of a pool: the active objects under the HUD.
std::vector<engine::Text*> ActiveTexts(Object* root) {
    std::vector<engine::Text*> out;
    // Passing false leaves out inactive objects, so texts resting in the pool are not counted; the
    // name test drops other Text components under the root.
    for (auto* t : root->GetComponentsInChildren<engine::Text>(false))
        if (t->gameObject()->name == "DamageText(Clone)" || t->gameObject()->name == "DamageText") out.push_back(t);
    return out;
}
}  // namespace

class FeedbackTest : public FeedbackWorld {
protected:
    FloatingTextPool* pool = nullptr;
    FeedbackManager* fm = nullptr;
    void SetUp() override {
        FeedbackWorld::SetUp();
        pool = MakeTextPool();
        fm = MakeFeedback(pool);
    }
};

TEST_F(FeedbackTest, DamageNumberComesFromThePoolAndGoesBack) {
    const int free = pool->AvailableCount();
    fm->OnEnemyDamaged(kInFront, 41.6f, false);
    EXPECT_EQ(pool->AvailableCount(), free - 1);
    auto texts = ActiveTexts(canvas);
    ASSERT_EQ(texts.size(), 1u);
    // 41.6 is shown rounded to a whole number with a minus sign, hence -42.
    EXPECT_EQ(texts[0]->text, "-42");
    EXPECT_EQ(texts[0]->fontSize, 40.f);
    EXPECT_EQ(pool->TotalCount(), 20) << "no object is created for a number";
    // 1.1 seconds outlasts the number, so its object must be back in the pool.
    RunFor(1.1);
    EXPECT_EQ(pool->AvailableCount(), free);
    EXPECT_TRUE(ActiveTexts(canvas).empty());
}

// World and centre texts run in real time; the critical number follows game time.
TEST_F(FeedbackTest, TextsUnderAPausingMenu) {
    struct Case {
        const char* what;
        std::function<void()> show;
        bool gameTime;
    };
    const Case cases[] = {
        {"world text", [&] { fm->ShowFloatingText(kInFront, "hi", engine::Colors::white, 1.f); }, false},
        {"centre text", [&] { fm->ShowGlobalFloatingText("hello", engine::Colors::white, 1.f); }, false},
        {"critical enemy number", [&] { fm->ShowCriticalEnemyDamageTextImmediate(kInFront, 90.f); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int free = pool->AvailableCount();
        // The first 1.6 seconds pass with game time stopped: a real-time text ends and the count
        // is back at free, while the critical number still holds one object. The second 1.6
        // seconds run at normal speed and let that one end too, so the next case starts with a
        // full pool.
        engine::Time::timeScale = 0.f;
        c.show();
        RunFor(1.6);
        EXPECT_EQ(pool->AvailableCount(), c.gameTime ? free - 1 : free);
        engine::Time::timeScale = 1.f;
        RunFor(1.6);
        EXPECT_EQ(pool->AvailableCount(), free);
    }
}

TEST_F(FeedbackTest, CriticalHitShowsOnlyTheCriticalNumberAndShakes) {
    Object* camObj = camera->gameObject();
    auto* shake = camObj->AddComponent<VornKamera>();
    Step();  // the shake registers when it starts
    ASSERT_EQ(KameraEfekti::CameraFX.Get(), shake);

    fm->OnEnemyDamaged(kInFront, 120.f, true);
    auto texts = ActiveTexts(canvas);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "CRITICAL!\n-120");
    EXPECT_EQ(texts[0]->fontSize, 64.f);
    EXPECT_TRUE(texts[0]->bold());
    // No frame is stepped between the hit and these checks, so they see the shake request just as
    // OnEnemyDamaged left it.
    EXPECT_TRUE(shake->kameraSarsilsinMi);
    EXPECT_EQ(shake->forcePower, Vector3(0.f, -1.5f, 0.f));
}

TEST_F(FeedbackTest, HeavyHitBringsItsExtraFeedback) {
    Object* player = Object::Create("Player");
    auto* stats = player->AddComponent<OyuncuUI>();
    // With 200 maximum health the heavy limit lies at a quarter: 50 / 200 = 0.25 counts as heavy,
    // 49.8 / 200 = 0.249 does not, and 600, above the maximum, still does.
    stats->OyuncuAzamiCani = 200.f;
    Object* gmObj = Object::Create("GameManager");
    auto* gm = gmObj->AddComponent<GameManager>();
    gm->oyuncu = player;
    GameManager::Instance = gm;

    Object* feedbackPlayer = Object::Create("DamageFeedback");
    auto* burst = feedbackPlayer->AddComponent<engine::ParticleSystem>();
    // Without play on awake or looping, isPlaying can be true only because the manager started the
    // burst.
    burst->main.playOnAwake = false;
    burst->main.loop = false;
    fm->damageFeedback = feedbackPlayer;

    struct Case {
        float damage;
        bool heavy;
    };
    for (const Case c : {Case{49.8f, false}, Case{50.f, true}, Case{600.f, true}}) {
        SCOPED_TRACE(c.damage);
        // Particles and camera tweens are cleared before each hit, so a result cannot be left over
        // from the case before.
        burst->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        engine::Tweens::Kill(&camera->transform());
        fm->OnPlayerDamaged(c.damage, kInFront);
        EXPECT_EQ(burst->isPlaying(), c.heavy);
        EXPECT_EQ(engine::Tweens::IsTweening(&camera->transform()), c.heavy) << "camera shake";
        RunFor(2.0);
    }
}

TEST_F(FeedbackTest, VignetteFollowsGameTime) {
    Object* v = Object::Create("Vignette", &canvas->transform());
    v->AddComponent<engine::RectTransform>();
    auto* img = v->AddComponent<engine::Image>();
    // The manager from SetUp was built without an image, and the image is made transparent at
    // creation, so a new manager is built with the field already set.
    engine::Destroy(fm->gameObject());
    Step();
    fm = Build<FeedbackManager>("Feedback", [&](FeedbackManager& f) { f.damageVignetteImage = img; });
    EXPECT_EQ(img->color.a, 0.f) << "made transparent at creation";

    engine::Time::timeScale = 0.f;
    // Half a second at timeScale 0 leaves alpha at 0. Four frames of game time then bring the
    // vignette up, and another half second fades it out again.
    fm->OnPlayerDamaged(5.f, kInFront);
    RunFor(0.5);
    EXPECT_EQ(img->color.a, 0.f);
    engine::Time::timeScale = 1.f;
    Frames(4);
    EXPECT_GT(img->color.a, 0.f);
    RunFor(0.5);
    EXPECT_NEAR(img->color.a, 0.f, 1e-4f);
}

TEST_F(FeedbackTest, HealFeedbackCoolsDownInGameTime) {
    fm->OnHeal(30.f, kInFront);
    ASSERT_EQ(ActiveTexts(canvas).size(), 1u);
    RunFor(0.4);
    fm->OnHeal(30.f, kInFront);
    EXPECT_EQ(ActiveTexts(canvas).size(), 1u) << "0.4 s later: ignored";
    // This call comes 0.4 + 0.15 = 0.55 seconds after the first. It shows because the ignored call
    // did not restart the cooldown; otherwise only 0.15 seconds would have passed. The first text
    // is still up, which makes two.
    RunFor(0.15);
    fm->OnHeal(30.f, kInFront);
    EXPECT_EQ(ActiveTexts(canvas).size(), 2u) << "0.5 s after the first: shown";
}

TEST_F(FeedbackTest, CentreTextsStackAndStartAgainAfterAPause) {
    std::vector<float> starts;
    auto show = [&] {
        fm->ShowGlobalFloatingText("x", engine::Colors::white, 1.f);
        Object* newest = nullptr;
        // A text that was just shown has scale 0 until a frame runs, while older ones have already
        // grown, so zero scale picks out the newest.
        for (auto* t : ActiveTexts(canvas))
            if (!newest || t->gameObject()->transform().localScale().x == 0.f) newest = t->gameObject();
        starts.push_back(newest->GetComponent<engine::RectTransform>()->anchoredPosition().y);
    };
    show();
    RunFor(0.5);
    show();
    RunFor(0.5);
    show();
    RunFor(1.0);
    show();
    // The calls fall at 0, 0.5, 1.0 and 2.0 seconds. Each one half a second after the last starts
    // 50 lower, giving 100, 50, 0; the one-second gap before the fourth sends it back to 100.
    EXPECT_EQ(starts, (std::vector<float>{100.f, 50.f, 0.f, 100.f}));
}

TEST_F(FeedbackTest, WorldTextWithoutCameraWarnsAndShowsNothing) {
    engine::Destroy(camera->gameObject());
    Step();
    // The manager from SetUp was made while the camera existed, so it is replaced by one made
    // after the camera is gone.
    engine::Destroy(fm->gameObject());
    Step();
    FeedbackManager* noCam = MakeFeedback(pool);  // takes the (missing) camera when it is made
    ASSERT_EQ(FeedbackManager::Instance.Get(), noCam);
    const int free = pool->AvailableCount();
    noCam->ShowFloatingText(kInFront, "x", engine::Colors::white);
    EXPECT_TRUE(LogHas("[FeedbackManager] Main camera bulunamadı!"));
    EXPECT_EQ(pool->AvailableCount(), free);
}

TEST_F(FeedbackTest, QuestRewardTexts) {
    Object* player = Object::Create("Player");
    auto* gm = Object::Create("GameManager")->AddComponent<GameManager>();
    gm->oyuncu = player;
    GameManager::Instance = gm;
    // The 0 produces no text of its own, so the experience line is the only one active.
    fm->OnQuestComplete("Wolves", 0, 50);
    auto texts = ActiveTexts(canvas);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "+50 Exp");
}

TEST_F(FeedbackTest, PlayerHitShakeFollowsGameTime) {
    engine::Time::timeScale = 0.f;
    fm->OnPlayerDamaged(100.f, kInFront);  // no player: a heavy hit against 100
    // Real time passes here but game time does not, so the camera must stay exactly at the origin.
    // Three frames at normal speed move it, and one more second brings it back.
    RunFor(0.3);
    EXPECT_EQ(camera->transform().position(), Vector3(0.f)) << "stands still under a pausing menu";
    engine::Time::timeScale = 1.f;
    Frames(3);
    EXPECT_NE(camera->transform().position(), Vector3(0.f));
    RunFor(1.0);
    EXPECT_EQ(camera->transform().position(), Vector3(0.f)) << "the shake ends where it began";
}

// In a scene the HUD may be built before the camera: the service finds the camera by its first frame.
TEST_F(FeedbackWorld, AServiceBuiltBeforeTheCameraShowsTextsFromItsFirstFrame) {
    camera->SetEnabled(false);  // not yet woken, as a camera built after the HUD
    FloatingTextPool* pool = MakeTextPool();
    FeedbackManager* fm = MakeFeedback(pool);
    camera->SetEnabled(true);
    Step();
    // Clearing the log here means a camera warning written while the manager was being built does
    // not count; only the damage call is checked.
    engine::Log::Clear();
    fm->OnEnemyDamaged(kInFront, 12.f, false);
    EXPECT_FALSE(LogHas("Main camera bulunamadı"));
    ASSERT_EQ(ActiveTexts(canvas).size(), 1u);
    EXPECT_EQ(ActiveTexts(canvas)[0]->text, "-12");
}
