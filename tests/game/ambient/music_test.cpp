/*
 * Checks how a music director moves between village, combat and death tracks, by flipping the
 * flags oyuncuKavgadaMi and olduMu and stepping the clock. MakeMusic builds the sources and flag
 * holders that the tests share, and AudioLog tells which clips were started. The expected volumes
 * follow linear fades: the village track rises over 1.5 s and combat over 1 s, and combat sinks
 * for 5 s after a fight before the village track returns.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/ambient/AmbientWorld.h"

using engine::AudioLog;
using engine::AudioPlay;
using engine::Time;

namespace {
// The clips started with Play on one source, in order.
std::vector<std::string> PlaysOn(const std::string& source) {
    // Filtering on the Play kind leaves other log entries out, which is how a test can tell a
    // restarted track from a resumed one.
    std::vector<std::string> out;
    for (const AudioPlay& p : AudioLog::Recent())
        if (p.source == source && p.kind == AudioPlay::Kind::Play) out.push_back(p.clip);
    return out;
}
}  // namespace

using MusicDirector = AmbientWorld;

TEST_F(MusicDirector, StartsTheVillagePlaylistAndSwitchesTheShakeOn) {
    MakeMusic();
    Step();
    EXPECT_TRUE(shake->enabled());
    EXPECT_EQ(ClipOf(villageSource), "V0");
    EXPECT_TRUE(villageSource->isPlaying());
    // Halfway through the 1.5 s fade to 0.05 the volume is 0.025; the next 0.8 s carry it past the
    // end, to 1.55 s.
    RunFor(0.75);
    EXPECT_NEAR(villageSource->volume, 0.025f, 0.002f);
    RunFor(0.8);
    EXPECT_FLOAT_EQ(villageSource->volume, 0.05f);
    EXPECT_FALSE(music->_isTransitioningToVillage);
}

TEST_F(MusicDirector, VillageCombatVillageWithLingerAndResume) {
    MakeMusic();
    RunFor(10.0);
    ASSERT_GT(villageSource->time, 9.f);

    actions->oyuncuKavgadaMi = true;
    Step();
    EXPECT_TRUE(music->_isTransitioningToCombat);
    const std::string fight = ClipOf(combatSource);
    EXPECT_TRUE(fight == "C0" || fight == "C1");
    // This is half of the 1 s crossfade: combat is at 0.25 / 2 = 0.125 and the village track has
    // dropped from 0.05 to 0.025.
    RunFor(0.5);
    EXPECT_NEAR(combatSource->volume, 0.125f, 0.01f);
    EXPECT_NEAR(villageSource->volume, 0.025f, 0.002f);
    RunFor(0.6);
    EXPECT_FLOAT_EQ(combatSource->volume, 0.25f);
    EXPECT_FALSE(music->_isTransitioningToCombat);
    EXPECT_FALSE(villageSource->isPlaying());  // paused, clip kept
    EXPECT_EQ(ClipOf(villageSource), "V0");
    const float heldAt = villageSource->time;
    RunFor(20.0);  // a long fight: the village track stands where it was paused
    EXPECT_FLOAT_EQ(villageSource->time, heldAt);

    actions->oyuncuKavgadaMi = false;
    Step();
    EXPECT_TRUE(music->kavgaMuzigiBirazDahaDevamEttiriliyorMu);
    // While the linger lasts, combat loses 0.05 per second, so 2 s leave 0.25 - 0.1 = 0.15 and 5 s
    // reach zero.
    RunFor(2.0);
    EXPECT_NEAR(combatSource->volume, 0.25f - 0.05f * 2.f, 0.005f);
    EXPECT_FALSE(villageSource->isPlaying());
    RunFor(3.1);  // 5 s after the fight: the village track fades back in where it was
    EXPECT_FALSE(music->kavgaMuzigiBirazDahaDevamEttiriliyorMu);
    EXPECT_TRUE(music->_isTransitioningToVillage);
    EXPECT_TRUE(villageSource->isPlaying());
    EXPECT_EQ(ClipOf(villageSource), "V0");
    EXPECT_NEAR(villageSource->time, heldAt + 0.1f, 0.05f);
    RunFor(1.6);
    EXPECT_FLOAT_EQ(villageSource->volume, 0.05f);
    EXPECT_FALSE(combatSource->isPlaying());
    EXPECT_EQ(PlaysOn("Main Camera"), std::vector<std::string>{"V0"});  // resumed, never restarted
}

TEST_F(MusicDirector, PlaylistInOrderAtEachTracksVolume) {
    MakeMusic({.villageLength = 4.f});
    const float volumes[] = {0.05f, 0.05f, 0.05f, 0.5f, 0.05f, 0.1f, 0.05f};
    // Tracks last 4 s and each pass runs 3 s plus 1 s, so the checks fall 3 s into a track, after
    // its 1.5 s fade-in. Six clips make the seventh pass wrap around to V0.
    for (int k = 0; k < 7; ++k) {
        RunFor(3.0);
        EXPECT_EQ(ClipOf(villageSource), "V" + std::to_string(k % 6));
        EXPECT_FLOAT_EQ(villageSource->volume, volumes[k]) << k;
        RunFor(1.0);
    }
    const auto plays = PlaysOn("Main Camera");
    ASSERT_GE(plays.size(), 7u);
    for (size_t k = 0; k < 7; ++k) EXPECT_EQ(plays[k], "V" + std::to_string(k % 6));
}

TEST_F(MusicDirector, InterruptedTrackResumesAtItsOwnVolume) {
    MakeMusic({.villageLength = 4.f});
    // Three 4 s tracks end at 12 s, so 13 s is one second into V3. The 3 s left cover the 1 s
    // fade-out and the 1.6 s after the linger without V3 running out.
    RunFor(13.0);  // early in the fourth track (0.5)
    ASSERT_EQ(ClipOf(villageSource), "V3");
    actions->oyuncuKavgadaMi = true;
    RunFor(2.0);
    actions->oyuncuKavgadaMi = false;
    RunFor(5.0 + 1.6);
    EXPECT_EQ(ClipOf(villageSource), "V3");
    EXPECT_FLOAT_EQ(villageSource->volume, 0.5f);
}

TEST_F(MusicDirector, DeathSilencesTheRestAndLoopsItsTrack) {
    MakeMusic({.deathLength = 3.f});
    RunFor(2.0);
    actions->oyuncuKavgadaMi = true;
    RunFor(2.0);
    stats->olduMu = true;
    Step();
    EXPECT_EQ(combatSource->clip, nullptr);
    EXPECT_EQ(villageSource->clip, nullptr);
    EXPECT_EQ(spareSource->clip, nullptr);
    EXPECT_FALSE(combatSource->isPlaying());
    EXPECT_FALSE(villageSource->isPlaying());
    EXPECT_EQ(ClipOf(deathSource), "Death");
    RunFor(10.0);
    EXPECT_EQ(AudioLog::Count("Death"),
              4);  // started at once, then every 3 s it ends
    EXPECT_TRUE(deathSource->isPlaying());

    // Alive again, out of combat: the death track goes and the next village track starts afresh.
    stats->olduMu = false;
    // Both flags are cleared before the step, so the director goes to the village track and not
    // back to the fight. The village source lost its clip at death, so V0 cannot resume and the
    // playlist moves on to V1.
    actions->oyuncuKavgadaMi = false;
    Step();
    EXPECT_EQ(deathSource->clip, nullptr);
    RunFor(0.1);
    EXPECT_FALSE(deathSource->isPlaying());
    EXPECT_EQ(ClipOf(villageSource), "V1");
    EXPECT_LT(villageSource->time, 0.2f);
}

TEST_F(MusicDirector, StandsStillAtTimeScaleZero) {
    MakeMusic();
    RunFor(3.0);
    actions->oyuncuKavgadaMi = true;
    RunFor(0.5);
    Time::timeScale = 0.f;
    const float combatVolume = combatSource->volume;
    const float villageVolume = villageSource->volume;
    RunFor(5.0);
    EXPECT_FLOAT_EQ(combatSource->volume, combatVolume);
    EXPECT_FLOAT_EQ(villageSource->volume, villageVolume);
    EXPECT_TRUE(music->_isTransitioningToCombat);
    EXPECT_TRUE(combatSource->isPlaying());

    Time::timeScale = 1.f;
    RunFor(1.0);
    actions->oyuncuKavgadaMi = false;
    // One second of linger takes combat from 0.25 to 0.2. The 30 s at time scale zero must not
    // count, which leaves 4 s of linger and then the 1.5 s village fade for the last run.
    RunFor(1.0);
    Time::timeScale = 0.f;
    RunFor(30.0);  // the linger wait and its fade stand still too
    EXPECT_TRUE(music->kavgaMuzigiBirazDahaDevamEttiriliyorMu);
    EXPECT_NEAR(combatSource->volume, 0.2f, 0.005f);
    Time::timeScale = 1.f;
    RunFor(4.1 + 1.6);
    EXPECT_FALSE(combatSource->isPlaying());
    EXPECT_TRUE(villageSource->isPlaying());
}

TEST_F(MusicDirector, BackToCombatDuringTheLinger) {
    MakeMusic();
    RunFor(2.0);
    actions->oyuncuKavgadaMi = true;
    RunFor(2.0);
    const int fightsStarted = static_cast<int>(PlaysOn("Source0").size());
    ASSERT_EQ(fightsStarted, 1);
    actions->oyuncuKavgadaMi = false;
    RunFor(1.0);
    actions->oyuncuKavgadaMi = true;
    // The fading combat music keeps playing, so no new fight track starts...
    RunFor(3.5);
    EXPECT_EQ(PlaysOn("Source0").size(), 1u);
    // 1.0 + 3.5 s make 4.5 s of linger, so combat is down to 0.025 even though the player is
    // fighting again.
    EXPECT_NEAR(combatSource->volume, 0.25f - 0.05f * 4.5f, 0.01f);
    // ...until the linger ends, the village track fades in for 1.5 s and stops the combat source.
    RunFor(1.0);
    EXPECT_TRUE(music->_isTransitioningToVillage);
    EXPECT_EQ(PlaysOn("Source0").size(), 1u);
    // The linger ended at 5 s and the village fade at 6.5 s; this run reaches 6.7 s, just after
    // the second fight track has started. Another 1.1 s completes its 1 s fade-in.
    RunFor(1.2);
    EXPECT_EQ(PlaysOn("Source0").size(), 2u);
    RunFor(1.1);
    EXPECT_FLOAT_EQ(combatSource->volume, 0.25f);
    EXPECT_FALSE(villageSource->isPlaying());
}

TEST_F(MusicDirector, NoPlayerPlaysTheVillageMusic) {
    MakeMusic();
    engine::Destroy(player);
    RunFor(2.0);
    EXPECT_EQ(ClipOf(villageSource), "V0");
    EXPECT_TRUE(villageSource->isPlaying());
}

TEST_F(MusicDirector, BrokenContentLeavesTheMusicOff) {
    struct Case {
        const char* name;
        MusicSetup setup;
    };
    const Case cases[] = {
        {"two child sources", {.children = 2}},
        {"five village clips", {.villageClips = 5}},
        {"one combat clip", {.fightClips = 1}},
        {"no death clip", {.deathClip = false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset runtime and an empty log, so a complaint from the case
        // before cannot satisfy the Contains check.
        rt().Reset();
        engine::Log::Clear();
        player = nullptr;
        MakeMusic(c.setup);
        RunFor(1.0);
        EXPECT_TRUE(engine::Log::Contains("[OyunIciMuzikDenetleyici] Needs"));
        EXPECT_FALSE(music->enabled());
        EXPECT_FALSE(villageSource->isPlaying());
        actions->oyuncuKavgadaMi = true;
        stats->olduMu = true;
        RunFor(1.0);  // nothing to do, nothing fails
        EXPECT_EQ(AudioLog::Recent().size(), 0u);
    }
}
