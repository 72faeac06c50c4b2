// The realm's clock and sky: how the hour advances and is stored, the day/night switch and the
// weather it rolls, the weather's eased transition, and the sun by the hour.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/Stores.h"
#include "game/world/GeceGunduzDongusuManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Object;

// Runs the realm's clock in a test world and checks the hour, the switch events, the weather and
// the sun it leaves behind. SetUp fixes the scene's fog and subscribes two counters to the static
// night and day events; TearDown takes them off again, since those events outlive a test while the
// lambdas hold its fixture. Clock() builds a manager with its sun, rain and sound, and the tests
// then move time on with RunFor or Step. Stored settings have to be written before the manager's
// first frame, because it takes its hour and its on/off state from the store as it starts.
class DayNight : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        engine::RenderSettings::fog = true;
        engine::RenderSettings::fogDensity = 0.02f;
        engine::RenderSettings::fogEndDistance = 250.f;
        nights = days = 0;
        nightHandle = GeceGunduzDongusuManager::OnNightStarted.Add([this] { ++nights; });
        dayHandle = GeceGunduzDongusuManager::OnDayStarted.Add([this] { ++days; });
    }
    void TearDown() override {
        GeceGunduzDongusuManager::OnNightStarted.Remove(nightHandle);
        GeceGunduzDongusuManager::OnDayStarted.Remove(dayHandle);
        TestWorld::TearDown();
    }
    // A realm's manager with its sun, rain and sounds; it starts on the next frame.
    GeceGunduzDongusuManager* Clock(bool automaticWeather = true) {
        Object* o = Object::Create("GeceGunduzDongusuManager");
        auto* m = o->AddComponent<GeceGunduzDongusuManager>();
        // With false the weather stays as set across a day/night switch, so tests of the hour or
        // of one weather meet no random roll.
        m->otomatikHavaDurumu = automaticWeather;
        m->SUN1 = Object::Create("Sun", &o->transform())->AddComponent<engine::Light>();
        rain = Object::Create("Rain", &o->transform())->AddComponent<engine::ParticleSystem>();
        // The rain must not start by itself: isPlaying() then tells what the manager did. Looping
        // keeps it from running out during the ten seconds of the rain test.
        rain->main.playOnAwake = false;
        rain->main.loop = true;
        m->yagmurPartikulu = rain;
        m->yagmurSesi = Object::Create("RainSound", &o->transform())->AddComponent<engine::AudioSource>();
        // Silent at first, so a volume of 1 later on shows that the manager raised it.
        m->yagmurSesi->volume = 0.f;
        return m;
    }

    // Points at the rain of the latest Clock() call; a second call in the same test replaces it.
    engine::ParticleSystem* rain = nullptr;
    int nights = 0, days = 0;
    int nightHandle = 0, dayHandle = 0;
};

TEST_F(DayNight, TheClockAdvancesAFifthOfAnHourPerSecondAndTurnsToNightAfterEighteenThirty) {
    GeceGunduzDongusuManager* m = Clock(false);
    RunFor(1.0);
    EXPECT_NEAR(m->timeOfDay, 12.2f, 0.01f);
    EXPECT_FALSE(m->isCurrentlyNight);

    // 32.5 s from noon is 18:30, still day; just past it the night starts, once.
    RunFor(31.4);
    EXPECT_FALSE(m->isCurrentlyNight) << m->timeOfDay;
    EXPECT_EQ(nights, 0);
    RunFor(0.2);
    EXPECT_TRUE(m->isCurrentlyNight) << m->timeOfDay;
    EXPECT_EQ(nights, 1);
    RunFor(1.0);
    EXPECT_EQ(nights, 1);

    // Through midnight (wrapping below 24) to the morning.
    RunFor(40.0);
    EXPECT_GE(m->timeOfDay, 0.f);
    EXPECT_LT(m->timeOfDay, 24.f);
    EXPECT_TRUE(m->isCurrentlyNight) << m->timeOfDay;
    RunFor(20.0);
    EXPECT_FALSE(m->isCurrentlyNight) << m->timeOfDay;
    EXPECT_EQ(days, 1);
}

TEST_F(DayNight, EveryDayNightSwitchRollsTheWeather) {
    engine::Random::InitState(7);
    GeceGunduzDongusuManager* m = Clock();
    std::array<int, 3> seen{};
    for (int i = 0; i < 40; ++i) {
        // Even passes set 20, odd ones 12, so each Step meets the other half of the day and
        // switches once: 20 nights and 20 days in 40 passes. The last pass leaves it day, which is
        // why setting 20 again below makes the 21st night.
        m->timeOfDay = i % 2 == 0 ? 20.f : 12.f;  // across the switch and back
        Step();
        seen[static_cast<int>(m->mevcutHavaDurumu)]++;
    }
    EXPECT_EQ(nights, 20);
    EXPECT_EQ(days, 20);
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1] + seen[2], 0);

    // Without automatic weather a switch keeps the weather.
    m->otomatikHavaDurumu = false;
    // Fog is set by hand, so a roll at the switch could replace it; that it remains shows the
    // switch happened without one.
    m->mevcutHavaDurumu = HavaDurumuType::Sisli;
    m->timeOfDay = 20.f;
    Step();
    EXPECT_EQ(nights, 21);
    EXPECT_EQ(m->mevcutHavaDurumu, HavaDurumuType::Sisli);
}

TEST_F(DayNight, TheRollIsSixtyTwentyFiveFifteen) {
    engine::Random::InitState(11);
    GeceGunduzDongusuManager* m = Clock();
    std::array<int, 3> counts{};
    constexpr int kRolls = 20000;
    for (int i = 0; i < kRolls; ++i) {
        m->RastgeleHavaDurumuBelirle();
        counts[static_cast<int>(m->mevcutHavaDurumu)]++;
    }
    // The spread of a 60% share over 20000 rolls is about sqrt(0.6 * 0.4 / 20000) = 0.0035, so
    // 0.015 allows over four times that. The fixed seed makes the counts repeat from run to run.
    EXPECT_NEAR(counts[0] / double(kRolls), 0.60, 0.015);
    EXPECT_NEAR(counts[1] / double(kRolls), 0.25, 0.015);
    EXPECT_NEAR(counts[2] / double(kRolls), 0.15, 0.015);
}

TEST_F(DayNight, TheHourIsStoredEveryFiveSecondsUntilTheCycleIsSwitchedOff) {
    GeceGunduzDongusuManager* m = Clock(false);
    RunFor(4.9);
    EXPECT_FALSE(engine::PlainStore::HasKey("SavedTimeOfDay"));
    // At 5.1 s the store holds the hour written at 5 s: 12 + 5 * 0.2 = 13.
    RunFor(0.2);
    EXPECT_NEAR(engine::PlainStore::GetFloat("SavedTimeOfDay", -1.f), 13.f, 0.05f);

    m->BtnDayNightOff_OnClick();
    EXPECT_EQ(engine::PlainStore::GetInt("GeceGunduzDongusuAktifMi", 1), 0);
    const float stopped = m->timeOfDay;
    const float stored = engine::PlainStore::GetFloat("SavedTimeOfDay");
    // Twelve seconds would span two storing intervals, so an unchanged stored value shows that
    // storing has stopped along with the clock.
    RunFor(12.0);
    EXPECT_EQ(m->timeOfDay, stopped);
    EXPECT_EQ(engine::PlainStore::GetFloat("SavedTimeOfDay"), stored);

    // The next scene's clock starts at the last stored hour, stopped as chosen.
    engine::Destroy(m->gameObject());
    Step();
    // A new manager has nothing from the old one but the store: the hour and the off state both
    // have to come from there.
    GeceGunduzDongusuManager* next = Clock(false);
    Step();
    EXPECT_FALSE(next->geceGunduzDongusuCalissinMi);
    EXPECT_EQ(next->timeOfDay, stored);
    next->BtnDayNightOn_OnClick();
    RunFor(1.0);
    EXPECT_NEAR(next->timeOfDay, stored + 0.2f, 0.01f);
}

TEST_F(DayNight, RainEasesOutAndItsParticlesStopOnlyOnceTheOverlayIsLow) {
    // The clock is off before the manager starts, so the hour stays at noon and the sun's
    // intensity depends on the weather alone.
    engine::PlainStore::SetInt("GeceGunduzDongusuAktifMi", 0);
    GeceGunduzDongusuManager* m = Clock(false);
    Step();
    // The sunny fog is the scene's own.
    EXPECT_FLOAT_EQ(m->normalFogDensity, 0.02f);
    EXPECT_FLOAT_EQ(m->normalFogEndDistance, 250.f);

    // The field is written without HavaDurumuDegistir, so the manager has to notice the new value
    // in its own frame; one Step is enough for the rain to play.
    m->mevcutHavaDurumu = HavaDurumuType::Yagmurlu;  // changed from outside
    Step();
    EXPECT_TRUE(rain->isPlaying());
    // The overlay moves by 0.1 a second, so it needs 8 s to reach 0.8; after ten seconds the eased
    // values can be checked at their targets.
    RunFor(10.0);
    EXPECT_NEAR(m->_weatherOverlayBlend, 0.8f, 1e-4f);
    EXPECT_NEAR(m->_sunIntensityMultiplier, 0.3f, 1e-4f);
    EXPECT_NEAR(engine::RenderSettings::fogDensity, 0.03f, 1e-4f);
    EXPECT_NEAR(engine::RenderSettings::fogEndDistance, 70.f, 1e-3f);
    EXPECT_NEAR(m->yagmurSesi->volume, 1.f, 1e-4f);
    // The sun at noon: the full intensity times the rain's factor.
    EXPECT_NEAR(m->SUN1->intensity, 0.6f * 0.3f, 1e-4f);

    m->HavaDurumuDegistir(HavaDurumuType::Gunesli);
    // 0.8 - 5.5 * 0.1 = 0.25, still above the 0.2 at which the particles stop; one second later it
    // is 0.15.
    RunFor(5.5);  // overlay 0.8 -> 0.25
    EXPECT_TRUE(rain->isPlaying());
    RunFor(1.0);  // below 0.2
    EXPECT_FALSE(rain->isPlaying());
    RunFor(5.0);
    EXPECT_NEAR(engine::RenderSettings::fogEndDistance, 250.f, 1e-3f);
}

TEST_F(DayNight, TheSunAndTheSwitchByTheHour) {
    struct Case {
        float hour, angle;
        bool night;
    };
    // By day the angle climbs from 10 at 6:00 to 170 at 18:00, and by night it comes back down by
    // 160 / 12 = 13.333 an hour: 21:00 gives 170 - 3 * 13.333 = 130. Angle and switch use
    // different hours: at 18:30 the angle is already falling, 170 - 6.667 = 163.333, while the
    // flag still says day. At 5:30 it is day again before the angle turns.
    const Case cases[] = {{6.f, 10.f, false},     {12.f, 90.f, false}, {18.f, 170.f, false}, {18.5f, 163.333f, false},
                          {5.5f, 16.667f, false}, {0.f, 90.f, true},   {3.f, 50.f, true},    {21.f, 130.f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        EXPECT_NEAR(GeceGunduzDongusuManager::SunAngle(c.hour, 10.f), c.angle, 1e-2f);
        // With the cycle off the manager starts at the stored hour and stays there, so the one
        // Step doesn't move it off the case.
        engine::PlainStore::SetInt("GeceGunduzDongusuAktifMi", 0);
        engine::PlainStore::SetFloat("SavedTimeOfDay", c.hour);
        GeceGunduzDongusuManager* m = Clock(false);
        Step();
        EXPECT_EQ(m->isCurrentlyNight, c.night);
        if (c.hour == 0.f) {
            // Straight down at midnight, at the least intensity.
            const engine::Vector3 down = m->SUN1->transform().rotation() * engine::Vec3::forward;
            EXPECT_NEAR(down.y, -1.f, 1e-3f);
            EXPECT_NEAR(m->SUN1->intensity, 0.45f, 1e-4f);
            EXPECT_LT(engine::RenderSettings::ambientLight.r, 0.2f);
        }
        // The manager goes before the next hour is stored, so each case is read by a fresh one.
        engine::Destroy(m->gameObject());
        Step();
    }
}

}  // namespace
