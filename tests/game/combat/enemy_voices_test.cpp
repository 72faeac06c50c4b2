// Enemy cries and weapon sounds, the hero's animation-state effect and his block shield.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/BlokBuyuEfektiKontrol.h"
#include "game/combat/DusmanKonusma.h"
#include "game/combat/DusmanSilahMekanikleri.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Saldir.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "tests/support/TestWorld.h"

namespace {

// Checks sounds and visuals that follow animation and combat state. One enemy carries animation,
// health, attack and voice components with a single audio source; a test starts a clip or sets a
// flag, runs a frame and asks whether the source is playing. The shield test uses a separate hero
// instead.
class EnemyVoices : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        enemy = engine::Object::Create("Enemy");
        anim = enemy->AddComponent<engine::Animation>();
        // These names must equal the ones set on the health and attack components below, since
        // that is how a clip is tied to an attack or a hit.
        anim->clips = {{"Attack1", 1.f, engine::WrapMode::Once, {}}, {"Hit", 0.4f, engine::WrapMode::Once, {}}};
        anim->playAutomatically = false;
        health = enemy->AddComponent<HasarVer>();
        health->hitAnimasyonu = "Hit";
        fight = enemy->AddComponent<Saldir>();
        fight->saldiriAnimasyonuIsmi_1 = "Attack1";
        fight->SetEnabled(false);  // the test plays the clips
        source = enemy->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        voice = enemy->AddComponent<DusmanKonusma>();
        // One sound per list leaves nothing to chance, and at 0.1 s each has ended long before the
        // next timed check.
        voice->SavasNarasiSesleri = {engine::AudioClip::Create("Cry", 0.1f)};
        voice->DayakYemeSesleri = {engine::AudioClip::Create("Ouch", 0.1f)};
        voice->OlmeSesleri = {engine::AudioClip::Create("Death", 0.1f)};
        fight->saldirilanKisi = engine::Object::Create("Target");
        Step();
    }
    // Starts `clip` and runs the frame in which it starts; true when the voice played that frame.
    bool Start(const char* clip) {
        // Silences any earlier sound, so a playing source can only mean a cry begun in this frame.
        source->Stop();
        anim->Play(clip);
        Step();
        return source->isPlaying();
    }
    engine::Object* enemy = nullptr;
    engine::Animation* anim = nullptr;
    HasarVer* health = nullptr;
    Saldir* fight = nullptr;
    engine::AudioSource* source = nullptr;
    DusmanKonusma* voice = nullptr;
};

TEST_F(EnemyVoices, AWarCryComesAtMostOnceEveryTwoSeconds) {
    EXPECT_TRUE(Start("Attack1"));  // at 0 s
    RunFor(1.0);
    // Stopped so that the next Play is a fresh start of the clip.
    anim->Stop();
    EXPECT_FALSE(Start("Attack1"));  // at 1 s
    RunFor(1.1);
    anim->Stop();
    // Only 1.1 s after the refused attempt, so the two seconds count from the last cry heard, and
    // a refusal does not restart them.
    EXPECT_TRUE(Start("Attack1"));  // at 2.1 s
    EXPECT_TRUE(Start("Hit"));      // the pained cry has its own clock
}

TEST_F(EnemyVoices, TheDeathCryComesOncePerLifeAndAgainAfterReuse) {
    fight->saldirilanKisi.Reset();
    health->olduMu = true;
    Step();
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    RunFor(3.0);
    EXPECT_FALSE(source->isPlaying());
    // No frame runs between here and the second death, so the voice never sees the enemy alive
    // again. Switching the object off and on is what must make the cry available once more.
    enemy->SetActive(false);
    health->olduMu = false;
    enemy->SetActive(true);
    health->olduMu = true;
    Step();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(EnemyVoices, NoCryAndNoWeaponSoundMoveWhileTheGameStandsStill) {
    engine::Object* weapon = engine::Object::Create("Weapon", &enemy->transform());
    auto* weaponSource = weapon->AddComponent<engine::AudioSource>();
    weaponSource->playOnAwake = false;
    auto* blade = weapon->AddComponent<DusmanSilahMekanikleri>();
    blade->SilahSesleri = {engine::AudioClip::Create("Swing", 0.3f)};
    Step();
    engine::Time::timeScale = 0.f;
    EXPECT_FALSE(Start("Attack1"));
    // The swing was noticed during the frozen frame, but its sound is still waiting.
    EXPECT_TRUE(blade->silahSesiBekliyorMu);
    RunFor(1.0);
    EXPECT_FALSE(weaponSource->isPlaying());
    engine::Time::timeScale = 1.f;
    // The wait runs on game time: the frozen second counts for nothing, and the sound starts
    // between 0.15 and 0.25 s after time resumes.
    RunFor(0.15);
    EXPECT_FALSE(weaponSource->isPlaying());
    RunFor(0.1);
    EXPECT_TRUE(weaponSource->isPlaying());
    EXPECT_FALSE(blade->silahSesiBekliyorMu);
}

TEST_F(EnemyVoices, TheBlockShieldShowsExactlyWhileTheHeroBlocks) {
    engine::Object* hero = engine::Object::Create("Player");
    auto* actions = hero->AddComponent<OyuncuMekanikleriUI>();
    engine::Object* shieldObject = engine::Object::Create("BlokKalkani", &hero->transform());
    auto* shield = shieldObject->AddComponent<engine::MeshRenderer>();
    shieldObject->AddComponent<BlokBuyuEfektiKontrol>()->Player = hero;
    // The shield must already be hidden before any block has happened.
    Frames(2);
    EXPECT_FALSE(shield->enabled());
    actions->bloklasinMi = true;
    Step();
    EXPECT_TRUE(shield->enabled());
    actions->bloklasinMi = false;
    Step();
    EXPECT_FALSE(shield->enabled());
}

}  // namespace
