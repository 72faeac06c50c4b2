// Sound state: sources end on time by clip length and pitch, stand still when paused, and every
// play is recorded; the clip catalog and clip fields; what the listener hears of them.
#include <fstream>

#include "engine/audio/AudioMix.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Paths.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Drives sound sources through simulated frames and compares what they report with values worked
// out by hand. Each test makes its sources through the Source helper, advances time with RunFor or
// Step, and then reads one of three views: the source's own isPlaying and time, the plays kept in
// AudioLog, or the voices AudioMix::Collect gathers. The listener's pause and volume and
// Time::timeScale are static and so shared by all sources, which is why tests that change them set
// them back.
class AudioTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        // The base world is set up before the content path is pointed at the fixture, and TearDown
        // undoes the two in reverse order.
        TestWorld::SetUp();
        Paths::SetContent(Fixture("anim"));
    }
    void TearDown() override {
        Paths::SetContent("");
        TestWorld::TearDown();
    }
    // The clip is assigned after AddComponent returns, so the source has none while it is being
    // added. Later checks on log text and voice names rely on the default object name.
    AudioSource* Source(const char* clipName, const char* objectName = "Speaker") {
        auto* s = Object::Create(objectName)->AddComponent<AudioSource>();
        s->clip = AudioClips::Get(clipName);
        return s;
    }
};

TEST_F(AudioTest, PlayingEndsOnTimeByLengthAndPitch) {
    struct Case {
        float pitch;
        bool loop;
        // Bell lasts one second, so pitch 2 ends it after 0.5 s and pitch 0.5 after 2 s; each pair
        // of times brackets that moment. A negative stoppedAt marks the looping case, which must
        // not end.
        double playingAt, stoppedAt;  // seconds after Play
    } cases[] = {
        {1.f, false, 0.95, 1.02}, {2.f, false, 0.45, 0.52}, {0.5f, false, 1.95, 2.02}, {1.f, true, 0.95, -1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + (c.loop ? " loop" : ""));
        AudioSource* s = Source("Bell");
        s->pitch = c.pitch;
        s->loop = c.loop;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        RunFor(c.playingAt);
        EXPECT_TRUE(s->isPlaying());
        // A source's time counts seconds within the clip, not seconds elapsed: 0.45 s at pitch 2
        // gives 0.9, and 1.95 s at pitch 0.5 gives 0.975.
        EXPECT_NEAR(s->time, std::fmod(c.playingAt * c.pitch, 1.0), 0.02);
        if (c.stoppedAt > 0) {
            // The source has already run for playingAt, so only the remainder is added, such as
            // 0.07 s at pitch 1.
            RunFor(c.stoppedAt - c.playingAt);
            EXPECT_FALSE(s->isPlaying());
            EXPECT_EQ(s->time, 0.f);
        } else {
            RunFor(3.0);
            EXPECT_TRUE(s->isPlaying());
            EXPECT_LT(s->time, 1.f);  // wrapped
        }
        Destroy(s->gameObject());
    }
}

TEST_F(AudioTest, PausedSourcesStandStill) {
    AudioSource* s = Source("Bell");
    s->Play();
    RunFor(0.5);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    float held = s->time;
    RunFor(2.0);
    // Compared exactly, because not even one frame may add to a paused source's time.
    EXPECT_EQ(s->time, held);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    // 0.5 s before the pause and 0.4 s after make 0.9 s of a one-second clip; the next 0.2 s
    // passes its end.
    RunFor(0.4);
    EXPECT_TRUE(s->isPlaying());  // the pause did not use up the clip
    RunFor(0.2);
    EXPECT_FALSE(s->isPlaying());

    // The listener's pause and time scale 0 hold every source but those that ignore the pause.
    struct Case {
        const char* name;
        bool listenerPause;
        float timeScale;
    } holds[] = {{"listener pause", true, 1.f}, {"time scale 0", false, 0.f}};
    for (const Case& c : holds) {
        SCOPED_TRACE(c.name);
        AudioSource* music = Source("Village1", "Music");
        AudioSource* ui = Source("Village1", "UI");
        ui->ignoreListenerPause = true;
        music->Play();
        ui->Play();
        AudioListener::pause = c.listenerPause;
        Time::timeScale = c.timeScale;
        RunFor(1.0);
        // Unlike Pause, which makes isPlaying false, a hold by the listener or by time scale
        // leaves it true and only stops the time.
        EXPECT_TRUE(music->isPlaying());
        EXPECT_EQ(music->time, 0.f);
        // RunFor still passes a full second at time scale 0, and a source that ignores the pause
        // advances by all of it.
        EXPECT_NEAR(ui->time, 1.f, 0.02f);
        // Both holds are lifted here so that music can run from 0 to 0.5, and so that the next
        // case starts without them.
        AudioListener::pause = false;
        Time::timeScale = 1.f;
        RunFor(0.5);
        EXPECT_NEAR(music->time, 0.5f, 0.02f);
    }
}

// The audio step looks only at sources that began to play and lets go of those that fall silent:
// however a source went quiet and however long it stayed so, playing again makes its time run.
TEST_F(AudioTest, SourcesThatFellSilentRunAgainWhenPlayedAgain) {
    struct Case {
        const char* name;
        // Plain function pointers take only lambdas without captures, so the "ended" case reaches
        // RunFor through Runtime::Get() instead of the fixture.
        void (*silence)(AudioSource*);
        void (*again)(AudioSource*);
    } cases[] = {
        {"ended", [](AudioSource*) { Runtime::Get().RunFor(1.2); }, [](AudioSource* s) { s->Play(); }},
        {"stopped", [](AudioSource* s) { s->Stop(); }, [](AudioSource* s) { s->Play(); }},
        {"paused", [](AudioSource* s) { s->Pause(); }, [](AudioSource* s) { s->UnPause(); }},
        {"disabled", [](AudioSource* s) { s->SetEnabled(false); }, [](AudioSource* s) { s->SetEnabled(true); }},
        {"deactivated", [](AudioSource* s) { s->gameObject()->SetActive(false); },
         [](AudioSource* s) { s->gameObject()->SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* s = Source("Bell");
        s->Play();
        RunFor(0.1);
        c.silence(s);
        RunFor(0.5);  // frames pass while it is silent
        EXPECT_FALSE(s->isPlaying());
        c.again(s);
        ASSERT_TRUE(s->isPlaying());
        // Read after playing again because the starting point differs: an unpaused source goes on
        // from about 0.1 while a fresh Play begins at 0. Only the progress from there is compared.
        const float from = s->time;
        RunFor(0.3);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->time, from + 0.3f, 0.02f);
        Destroy(s->gameObject());
    }

    // A source destroyed while it plays leaves the step cleanly; one that plays beside it runs on.
    AudioSource* gone = Source("Village1", "Gone");
    AudioSource* stays = Source("Village1", "Stays");
    gone->Play();
    stays->Play();
    Step();
    Destroy(gone->gameObject());
    RunFor(0.5);
    // Step adds one frame of 1/60 s to the 0.5 s run, so about 0.517 is expected.
    EXPECT_NEAR(stays->time, 0.5f + 1.f / 60.f, 0.02f);
}

TEST_F(AudioTest, PlaysAreRecorded) {
    AudioSource* s = Source("Bell", "Door");
    s->volume = 0.8f;
    s->transform().SetPosition({1, 2, 3});
    s->Play();
    s->PlayOneShot(AudioClips::Get("audio/Sword_Hit"), 0.5f);
    AudioSource::PlayClipAtPoint(AudioClips::Get("Sword_Hit"), {5, 0, 5}, 0.3f);
    s->PlayDelayed(0.25f);
    auto& log = AudioLog::Recent();
    // Asserted rather than expected, since the lines below index the first four entries.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, AudioPlay::Kind::Play);
    EXPECT_EQ(log[0].clip, "Bell");
    EXPECT_EQ(log[0].source, "Door");
    EXPECT_EQ(log[0].position, Vector3(1, 2, 3));
    EXPECT_EQ(log[1].kind, AudioPlay::Kind::OneShot);
    // The recorded volume is the source's 0.8 times the one-shot's own scale of 0.5.
    EXPECT_FLOAT_EQ(log[1].volume, 0.4f);
    EXPECT_EQ(log[2].kind, AudioPlay::Kind::AtPoint);
    EXPECT_EQ(log[2].position, Vector3(5, 0, 5));
    EXPECT_FLOAT_EQ(log[2].spatialBlend, 1.f);
    EXPECT_EQ(log[3].kind, AudioPlay::Kind::Delayed);
    EXPECT_FLOAT_EQ(log[3].delay, 0.25f);
    // Counted by the clip's name, so the clip fetched with the "audio/" prefix and the one fetched
    // without it add up.
    EXPECT_EQ(AudioLog::Count("Sword_Hit"), 2);
    // A one-shot does not take over the source; the delayed play waits before its time runs.
    EXPECT_EQ(s->clip->name, "Bell");
    // Already true during the delay of 0.25 s. Time stays 0 after 0.2 s and reaches about 0.05
    // after 0.3 s.
    EXPECT_TRUE(s->isPlaying());
    RunFor(0.2);
    EXPECT_EQ(s->time, 0.f);
    RunFor(0.1);
    EXPECT_NEAR(s->time, 0.05f, 0.02f);

    // The log keeps the most recent plays only.
    for (size_t i = 0; i < AudioLog::kCapacity + 10; ++i) s->PlayOneShot(s->clip);
    EXPECT_EQ(AudioLog::Recent().size(), AudioLog::kCapacity);
}

TEST_F(AudioTest, DisabledSourcesDoNotPlayAndFallSilent) {
    AudioSource* s = Source("Bell");
    s->Play();
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    // The first Play was recorded while the source was enabled; clearing it lets the empty log
    // below prove that the refused calls leave no entry.
    AudioLog::Clear();
    s->Play();
    s->PlayOneShot(s->clip);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(AudioLog::Recent().empty());
    // Two calls were refused, yet just one message with this text is expected.
    EXPECT_EQ(Log::Count("on a disabled source on 'Speaker'"), 1);
    // Playing on enable.
    s->SetEnabled(true);
    // Enabling starts the source without a call to Play, because playOnAwake has not been turned
    // off yet. Once it is, reactivating the object leaves the source silent.
    EXPECT_TRUE(s->isPlaying());
    s->playOnAwake = false;
    s->gameObject()->SetActive(false);
    s->gameObject()->SetActive(true);
    EXPECT_FALSE(s->isPlaying());
    // Without a clip nothing plays and nothing breaks.
    s->clip = nullptr;
    s->Play();
    s->PlayOneShot(nullptr);
    Step();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, CatalogAndClipFields) {
    auto a = AudioClips::Get("audio/Village1");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, AudioClips::Get("Village1"));  // one clip per name
    EXPECT_FLOAT_EQ(a->length, 120.f);
    EXPECT_EQ(AudioClips::Get("Missing"), nullptr);
    EXPECT_TRUE(Log::Contains("Unknown audio clip 'Missing'"));

    const TypeInfo* t = TypeRegistry::Find("AudioSource");
    ASSERT_NE(t, nullptr);
    auto* s = Object::Create("S")->AddComponent<AudioSource>();
    struct Case {
        Json value;
        const char* clip;  // null: no clip
        bool ok;
    } cases[] = {{"audio/Bell", "Bell", true},
                 {"Sword_Hit", "Sword_Hit", true},
                 {nullptr, nullptr, true},
                 {"audio/Nope", nullptr, false},
                 {42, nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        LoadContext ctx;
        // Every case starts from a known clip, so the empty clip after reading null must come from
        // the read itself.
        s->clip = AudioClips::Get("Village1");
        t->FindField("clip")->read(*s, c.value, ctx);
        EXPECT_EQ(ctx.ok(), c.ok);
        if (c.clip) {
            ASSERT_TRUE(s->clip);
            EXPECT_EQ(s->clip->name, c.clip);
            // Writing gives the prefixed form whichever form was read: "Sword_Hit" comes back as
            // "audio/Sword_Hit".
            EXPECT_EQ(t->FindField("clip")->write(*s), Json(std::string("audio/") + c.clip));
        } else if (c.ok) {
            EXPECT_FALSE(s->clip);
        }
    }

    // A broken catalog is reported with its path; every clip is then unknown.
    auto dir = dataDir / "content";
    std::filesystem::create_directories(dir / "audio");
    // The temporary stream closes at the end of this statement, so the unfinished JSON is on disk
    // before the catalog is read.
    std::ofstream(dir / "audio" / "clips.json") << "[1, 2";
    Paths::SetContent(dir.string());
    // Bell was known from the fixture's catalog, so the catalog is reset after the path changes
    // and before the next lookup.
    AudioClips::Reset();
    Log::Clear();
    EXPECT_EQ(AudioClips::Get("Bell"), nullptr);
    EXPECT_TRUE(Log::Contains("clips.json"));
}

TEST_F(AudioTest, WhatIsHeardFallsOffWithDistanceAndFollowsTheListenerAndMute) {
    // The listener at the origin, looking along +Z (so +X is its right).
    Object::Create("Ears")->AddComponent<AudioListener>();
    struct Case {
        const char* name;
        Vector3 at;
        float blend;
        float listenerVolume;
        bool mute, ignoreListenerVolume;
        float gain, pan;  // pan < -1: not checked
    } cases[] = {
        {"flat, far away", {400, 0, 0}, 0.f, 1.f, false, false, 0.8f, 0.f},
        {"inside the near distance", {0, 0, 1.5f}, 1.f, 1.f, false, false, 0.8f, 0.f},
        {"four times the near distance, to the right", {8, 0, 0}, 1.f, 1.f, false, false, 0.2f, 1.f},
        {"to the left", {-8, 0, 0}, 1.f, 1.f, false, false, 0.2f, -1.f},
        {"beyond the far distance", {0, 0, 1000}, 1.f, 1.f, false, false, 0.8f * 2.f / 40.f, 0.f},
        {"half positioned", {8, 0, 0}, 0.5f, 1.f, false, false, 0.5f, 0.5f},
        {"listener at half volume", {0, 0, 1}, 0.f, 0.5f, false, false, 0.4f, -2.f},
        {"listener muted", {0, 0, 1}, 0.f, 0.f, false, false, 0.f, -2.f},
        {"listener muted, source ignores it", {0, 0, 1}, 0.f, 0.f, false, true, 0.8f, -2.f},
        {"source muted", {0, 0, 1}, 0.f, 1.f, true, false, 0.f, -2.f},
    };
    // A positioned source's gain is its volume times near distance over distance, with the
    // distance held between near and far: 0.8 * 2 / 8 = 0.2 at 8 units. Blend mixes this with the
    // flat gain, so 0.5 gives 0.8 * (0.5 + 0.5 * 0.25) = 0.5 and halves the pan.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* s = Source("Village1");
        s->volume = 0.8f;
        s->minDistance = 2.f;
        s->maxDistance = 40.f;
        s->spatialBlend = c.blend;
        s->mute = c.mute;
        s->ignoreListenerVolume = c.ignoreListenerVolume;
        s->transform().SetPosition(c.at);
        AudioListener::volume = c.listenerVolume;
        s->Play();
        std::vector<AudioVoice> heard;
        AudioMix::Collect(heard);
        // A muted source is still collected, as a voice with gain 0, so one voice is expected in
        // every case.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].clip->name, "Village1");
        EXPECT_EQ(heard[0].source, "Speaker");
        EXPECT_NEAR(heard[0].gain, c.gain, 1e-4f);
        if (c.pan >= -1.f) {
            EXPECT_NEAR(heard[0].pan, c.pan, 1e-4f);
        }
        // The source is destroyed and a frame stepped before the next case, which again expects to
        // hear exactly one voice.
        Destroy(s->gameObject());
        Step();
    }
    AudioListener::volume = 1.f;
}

TEST_F(AudioTest, HeardVoicesKeepTheirPlaceStartOverAndEnd) {
    AudioSource* s = Source("Bell");
    s->PlayDelayed(0.2f);
    std::vector<AudioVoice> heard;
    AudioMix::Collect(heard);
    EXPECT_TRUE(heard.empty()) << "a delayed play is not heard before its time";
    RunFor(0.5);
    AudioMix::Collect(heard);
    ASSERT_EQ(heard.size(), 1u);
    // Of the 0.5 s run, 0.2 s went to the delay, leaving 0.3 s of clip time.
    EXPECT_NEAR(heard[0].time, 0.3f, 0.02f);
    EXPECT_FLOAT_EQ(heard[0].rate, 1.f);
    // Copied out because the next Collect replaces the contents of the vector.
    const uint32_t start = heard[0].start;
    // Held by the listener's pause: heard standing still.
    AudioListener::pause = true;
    // No frame passes between setting the pause and collecting, so the rate follows the listener's
    // state at the moment of the call.
    AudioMix::Collect(heard);
    EXPECT_FLOAT_EQ(heard[0].rate, 0.f);
    AudioListener::pause = false;
    s->Play();
    AudioMix::Collect(heard);
    EXPECT_NE(heard[0].start, start) << "a new start is told apart from the one before";
    EXPECT_EQ(heard[0].time, 0.f);

    // A one-shot is heard until its clip's length has passed, at its pitch.
    s->Stop();
    s->pitch = 2.f;
    s->PlayOneShot(AudioClips::Get("Sword_Hit"));
    AudioMix::Collect(heard);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].oneShot);
    EXPECT_EQ(heard[0].clip->name, "Sword_Hit");
    RunFor(0.2);
    AudioMix::Collect(heard);
    ASSERT_EQ(heard.size(), 1u);
    // At pitch 2, 0.2 s of running covers 0.4 s of the clip. Another 0.1 s brings it to 0.6, past
    // the clip's end, and the voice is gone.
    EXPECT_NEAR(heard[0].time, 0.4f, 0.04f);
    RunFor(0.1);
    AudioMix::Collect(heard);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
