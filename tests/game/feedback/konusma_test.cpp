/*
 * Checks which voice clip the character's single audio source holds after each request. Ability
 * lines, attack grunts and jump sounds compete for that source, so the tests read its clip and
 * play position to see who won.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "game/player/Konusma.h"
#include "tests/support/TestWorld.h"

using engine::AudioClip;

class KonusmaTest : public testing_support::TestWorld {
protected:
    engine::AudioSource* src = nullptr;
    Konusma* voice = nullptr;
    void SetUp() override {
        TestWorld::SetUp();
        engine::Object* o = engine::Object::Create("Player");
        src = o->AddComponent<engine::AudioSource>();
        src->playOnAwake = false;
        voice = o->AddComponent<Konusma>();
        // Ten lines of two seconds each; the tests expect index 0 for the weapon enchant, 5 for
        // meteor and 6 for heal.
        for (int i = 0; i < 10; ++i) voice->OzelYetenekSesleri.push_back(AudioClip::Create("line" + std::to_string(i), 2.f));
        voice->TemelSaldiriSesleri = {AudioClip::Create("grunt", 0.5f)};
        voice->ziplamaSesi = AudioClip::Create("jump", 0.4f);
        voice->ziplamaSesi2 = AudioClip::Create("jump2", 0.4f);
        Step();
    }
};

// Meteor's lock runs from its first play at 0 s, even after heal has cut it off. At 0.5 s it is
// still refused; at 2.5 s the two seconds are over and it plays again.
TEST_F(KonusmaTest, AbilityLineIsNotRestartedButAnotherCutsIt) {
    voice->KonusMeteor();
    ASSERT_EQ(src->clip, voice->OzelYetenekSesleri[5]);
    RunFor(0.5);
    const float at = src->time;
    voice->KonusMeteor();
    EXPECT_EQ(src->time, at) << "the same line is not restarted";
    voice->KonusHeal();
    EXPECT_EQ(src->clip, voice->OzelYetenekSesleri[6]);
    voice->KonusMeteor();
    EXPECT_EQ(src->clip, voice->OzelYetenekSesleri[6]) << "meteor's line is locked for its clip's length";
    RunFor(2.0);
    voice->KonusMeteor();
    EXPECT_EQ(src->clip, voice->OzelYetenekSesleri[5]);
}

TEST_F(KonusmaTest, JumpBarksYieldToOtherSounds) {
    voice->OynatSaldiriSesi();
    voice->KonusZiplama();
    EXPECT_EQ(src->clip->name, "grunt") << "a jump while a grunt plays stays silent";
    RunFor(1.0);
    voice->KonusZiplama();
    EXPECT_EQ(src->clip, voice->ziplamaSesi);
    voice->KonusIkinciZiplama();
    EXPECT_EQ(src->clip, voice->ziplamaSesi2) << "the double jump replaces the jump sound";
}

// The second request arrives at 0.2 s, while the first is still waiting, and must not queue
// another play.
TEST_F(KonusmaTest, FireSwordLinePlaysOnceAfterItsDelay) {
    voice->KonusSilahEnchant();
    RunFor(0.2);
    voice->KonusSilahEnchant();
    EXPECT_FALSE(src->isPlaying());
    RunFor(0.4);
    EXPECT_EQ(src->clip, voice->OzelYetenekSesleri[0]);
    EXPECT_EQ(engine::AudioLog::Count("line0"), 1);
}
