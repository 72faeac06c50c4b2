// Sound state: sources end on time by clip length and pitch, stand still when paused, and every
// play is recorded; the clip catalog and clip fields.
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/Paths.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

class AudioTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Paths::SetContent(Fixture("anim"));
    }
    void TearDown() override {
        Paths::SetContent("");
        TestWorld::TearDown();
    }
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
        EXPECT_NEAR(s->time, std::fmod(c.playingAt * c.pitch, 1.0), 0.02);
        if (c.stoppedAt > 0) {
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
    EXPECT_EQ(s->time, held);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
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
        EXPECT_TRUE(music->isPlaying());
        EXPECT_EQ(music->time, 0.f);
        EXPECT_NEAR(ui->time, 1.f, 0.02f);
        AudioListener::pause = false;
        Time::timeScale = 1.f;
        RunFor(0.5);
        EXPECT_NEAR(music->time, 0.5f, 0.02f);
    }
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
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, AudioPlay::Kind::Play);
    EXPECT_EQ(log[0].clip, "Bell");
    EXPECT_EQ(log[0].source, "Door");
    EXPECT_EQ(log[0].position, Vector3(1, 2, 3));
    EXPECT_EQ(log[1].kind, AudioPlay::Kind::OneShot);
    EXPECT_FLOAT_EQ(log[1].volume, 0.4f);
    EXPECT_EQ(log[2].kind, AudioPlay::Kind::AtPoint);
    EXPECT_EQ(log[2].position, Vector3(5, 0, 5));
    EXPECT_FLOAT_EQ(log[2].spatialBlend, 1.f);
    EXPECT_EQ(log[3].kind, AudioPlay::Kind::Delayed);
    EXPECT_FLOAT_EQ(log[3].delay, 0.25f);
    EXPECT_EQ(AudioLog::Count("Sword_Hit"), 2);
    // A one-shot does not take over the source; the delayed play waits before its time runs.
    EXPECT_EQ(s->clip->name, "Bell");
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
    AudioLog::Clear();
    s->Play();
    s->PlayOneShot(s->clip);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(AudioLog::Recent().empty());
    EXPECT_EQ(Log::Count("on a disabled source on 'Speaker'"), 1);
    // Playing on enable.
    s->SetEnabled(true);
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
        s->clip = AudioClips::Get("Village1");
        t->FindField("clip")->read(*s, c.value, ctx);
        EXPECT_EQ(ctx.ok(), c.ok);
        if (c.clip) {
            ASSERT_TRUE(s->clip);
            EXPECT_EQ(s->clip->name, c.clip);
            EXPECT_EQ(t->FindField("clip")->write(*s), Json(std::string("audio/") + c.clip));
        } else if (c.ok) {
            EXPECT_FALSE(s->clip);
        }
    }

    // A broken catalog is reported with its path; every clip is then unknown.
    auto dir = dataDir / "content";
    std::filesystem::create_directories(dir / "audio");
    std::ofstream(dir / "audio" / "clips.json") << "[1, 2";
    Paths::SetContent(dir.string());
    AudioClips::Reset();
    Log::Clear();
    EXPECT_EQ(AudioClips::Get("Bell"), nullptr);
    EXPECT_TRUE(Log::Contains("clips.json"));
}

}  // namespace
