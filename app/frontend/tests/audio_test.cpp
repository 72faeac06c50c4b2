// Sound output without a device: the mixer fed from the game's audio state, one game frame of
// samples at a time, as the device would pull them. Clips under test are ramps whose left channel
// tells how far into the clip the sample lies and whose right channel is full scale, so a mixed
// sample says both what was heard and how loud.
#include "app/frontend/AudioOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "app/runner/Runner.h"
#include "app/runner/Script.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/store/Paths.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/OyunIciMuzikDenetleyici.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TutorialProgress.h"

using namespace engine;
using ashgrove::frontend::AudioOutput;

namespace {

constexpr int kFrameSamples = AudioOutput::kRate / 60;
constexpr int kVillage = 0, kDeath = 1;

class Heard : public testing_support::TestWorld {
protected:
    void TearDown() override {
        out.Close();
        Paths::SetPersistentData("");
        Paths::SetContent("");
        TestWorld::TearDown();
    }
    // A clip of `seconds` whose left channel climbs by `perSecond` each second.
    void Ramp(const std::string& clip, double seconds, float& perSecond) {
        const size_t n = static_cast<size_t>(seconds * AudioOutput::kRate);
        perSecond = static_cast<float>(32000.0 / seconds);
        std::vector<int16_t> s(n * 2);
        for (size_t k = 0; k < n; ++k) {
            s[2 * k] = static_cast<int16_t>(std::lround(perSecond * static_cast<double>(k) / AudioOutput::kRate));
            s[2 * k + 1] = 32767;
        }
        out.SetClipSamples(clip, std::move(s));
    }
    // One game frame and its samples.
    void Frame() {
        ashgrove::StepFrame();
        out.Update();
        out.Render(samples.data(), kFrameSamples);
    }
    // How loud the last sample is (0..1) and where in a ramp clip it lies (seconds; -1 if silent).
    float Loudness() const { return static_cast<float>(samples[samples.size() - 1]) / 32767.f; }
    float HeardAt(float perSecond) const {
        float g = Loudness();
        return g > 1e-3f ? static_cast<float>(samples[samples.size() - 2]) / g / perSecond : -1.f;
    }

    AudioOutput out;
    std::vector<int16_t> samples = std::vector<int16_t>(static_cast<size_t>(kFrameSamples) * 2);
};

TEST_F(Heard, ATrackResumesWhereItWasPausedAndStartsOverWhenPlayedAgain) {
    Paths::SetContent(Fixture("anim"));
    float perSecond = 0.f;
    Ramp("Village1", 120.0, perSecond);
    auto* source = Object::Create("Music")->AddComponent<AudioSource>();
    source->clip = AudioClips::Get("Village1");
    source->volume = 0.5f;
    source->Play();
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(Loudness(), 0.5f, 0.01f);
    EXPECT_NEAR(HeardAt(perSecond), source->time, 0.03f);
    const float pausedAt = source->time;

    source->Pause();
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(Loudness(), 0.f) << "a paused track is silent";
    source->UnPause();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(HeardAt(perSecond), pausedAt + 0.5f, 0.05f) << "not from the start, nor as if it had played on";

    // Time scale 0 holds it, silent, in its place.
    Time::timeScale = 0.f;
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Loudness(), 0.f);
    Time::timeScale = 1.f;
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_NEAR(HeardAt(perSecond), pausedAt + 0.6f, 0.05f);

    source->Play();
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_NEAR(HeardAt(perSecond), 0.1f, 0.05f) << "played again from its start";

    // Muted by the game's setting: silence, though the track plays on.
    AudioListener::volume = 0.f;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; }));
    AudioListener::volume = 1.f;
}

TEST_F(Heard, ALoopingClipWrapsAndAClipWithoutAFileIsLoggedOnce) {
    Paths::SetContent(Fixture("anim"));
    float perSecond = 0.f;
    Ramp("Bell", 1.0, perSecond);
    auto* bell = Object::Create("Bell")->AddComponent<AudioSource>();
    bell->clip = AudioClips::Get("Bell");
    bell->loop = true;
    bell->Play();
    // The fixture's other clips have no sound file: each is told once, however long it plays.
    auto* hit = Object::Create("Hit")->AddComponent<AudioSource>();
    hit->clip = AudioClips::Get("Sword_Hit");
    hit->loop = true;
    hit->volume = 0.f;
    hit->Play();
    Log::Clear();
    float last = 0.f;
    bool wrapped = false;
    for (int i = 0; i < 90; ++i) {
        Frame();
        float at = HeardAt(perSecond);
        if (at < last - 0.5f) wrapped = true;
        last = at;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_NEAR(last, 0.5f, 0.05f);
    EXPECT_EQ(Log::Count("Clip 'Sword_Hit' has no sound file"), 1);
    EXPECT_EQ(Log::Count("Clip 'Bell'"), 0);

    // Stopped: it fades out within a frame and the mixer lets it go.
    bell->Stop();
    hit->Stop();
    Frame();
    Frame();
    EXPECT_EQ(Loudness(), 0.f);
    EXPECT_EQ(out.voiceCount(), 0u);
}

// The real game and its music director: the village track is paused for a fight and taken up
// where it was; the death track starts over each time it ends while the hero lies dead.
TEST_F(Heard, TheMusicDirectorsTracksAreHeardAsTheGameKeepsThem) {
    float village = 0.f, death = 0.f;
    Ramp("Music_Village1", 142.3, village);
    Ramp("Music_Death", 24.6, death);
    std::string script = testing_support::FinishedTutorialScriptLines() +
                         "wait 6\nclick Continue\nclick Play\nclick Story Mode\nclick Ashgrove\nclick Start\n"
                         "wait 4\nexpect scene Realm1\naxis Joystick 0 1 0.8\nwait 4\n";
    for (int i = 0; i < 40; ++i) script += "click Attack\nwait 0.4\n";
    const std::string path = (dataDir / "fight.script").string();
    std::ofstream(path) << script;
    ashgrove::Options o;
    o.fresh = true;
    o.dataDir = (dataDir / "game").string();
    ashgrove::Script played;
    std::string error;
    ASSERT_TRUE(played.Load(path, error)) << error;
    ASSERT_TRUE(ashgrove::Boot(o));

    // The director's own source plays the village tracks; its third child the death track.
    auto musicSource = [](int which) -> AudioSource* {
        auto directors = Runtime::Get().FindObjectsOfType<OyunIciMuzikDenetleyici>();
        if (directors.empty()) return nullptr;
        Object* o = directors[0]->gameObject();
        if (which == kDeath) {
            Transform* child = o->transform().GetChild(2);
            o = child ? child->gameObject() : nullptr;
        }
        return o ? o->GetComponent<AudioSource>() : nullptr;
    };
    float pausedAt = -1.f, resumedAt = -1.f, worstDrift = 0.f;
    int loudFrames = 0;
    bool wasPlaying = false;
    auto watchVillage = [&] {
        AudioSource* v = musicSource(kVillage);
        bool playing = v && v->isPlaying() && v->clip && v->clip->name == "Music_Village1";
        // Heard where the game has it, whenever loud enough to read.
        if (playing && Loudness() > 0.04f) {
            worstDrift = std::max(worstDrift, std::fabs(HeardAt(village) - v->time));
            ++loudFrames;
        }
        if (wasPlaying && !playing && pausedAt < 0.f) pausedAt = v->time;
        if (!wasPlaying && playing && pausedAt >= 0.f && resumedAt < 0.f) resumedAt = v->time;
        wasPlaying = playing;
    };
    for (int n; (n = played.Advance()) > 0;)
        for (int i = 0; i < n; ++i) {
            Frame();
            watchVillage();
        }
    ASSERT_EQ(played.failure(), "");
    // After the fight and its linger, the village track comes back where it was.
    for (int i = 0; i < 60 * 20 && resumedAt < 0.f; ++i) {
        Frame();
        watchVillage();
    }
    for (int i = 0; i < 120; ++i) {
        Frame();
        watchVillage();
    }
    ASSERT_GT(pausedAt, 0.f) << "the fight paused the village track";
    ASSERT_GE(resumedAt, 0.f) << "the village track came back";
    EXPECT_NEAR(resumedAt, pausedAt, 0.05f);
    EXPECT_GT(loudFrames, 120);
    EXPECT_LT(worstDrift, 0.1f) << "heard where the game has it, before the pause and after";
    AudioSource* v = musicSource(kVillage);
    ASSERT_TRUE(v && v->isPlaying());
    std::ostringstream dump;
    ashgrove::Dump(dump);
    EXPECT_NE(dump.str().find("Music_Village1 (" + v->gameObject()->name + ") at"), std::string::npos) << dump.str();

    // The hero falls: the death track, over and over.
    OyuncuUI* hero = OyuncuUI::Instance.Get();
    ASSERT_TRUE(hero);
    hero->OyuncuCani = 0.f;
    bool startedOver = false;
    float last = -1.f;
    for (int i = 0; i < 60 * 30; ++i) {
        Frame();
        if (AudioSource* d = musicSource(kDeath); d && d->isPlaying()) {
            float at = HeardAt(death);
            if (last > 20.f && at >= 0.f && at < 1.f) startedOver = true;
            if (at >= 0.f) last = at;
        }
    }
    AudioSource* d = musicSource(kDeath);
    ASSERT_TRUE(d && d->isPlaying());
    EXPECT_TRUE(startedOver);
    EXPECT_NEAR(HeardAt(death), d->time, 0.15f);
    dump.str("");
    ashgrove::Dump(dump);
    EXPECT_NE(dump.str().find("Music_Death (" + d->gameObject()->name + ") at"), std::string::npos) << dump.str();
}

}  // namespace
