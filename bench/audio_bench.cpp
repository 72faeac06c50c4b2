// Cost of the desktop front end's sound: handing a busy fight's audio state to the mixer each
// frame (the main thread's share), and mixing one frame of samples (the device thread's share).
// The fight: 20 enemies, each with a voice that barks and a weapon that hits every half second,
// the hero's voice and the music director's two tracks crossing over.
#ifdef ASHGROVE_FRONTEND_BENCH

#include <benchmark/benchmark.h>

#include "app/frontend/AudioOutput.h"
#include "engine/audio/AudioMix.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"

using namespace engine;
using ashgrove::frontend::AudioOutput;

namespace {

struct Fight {
    std::vector<AudioSource*> voices, weapons;
    int frame = 0;
};

Fight BuildFight(AudioOutput& out) {
    Runtime::Get().Reset();
    Fight f;
    Object* cam = Object::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 8, -12});
    cam->AddComponent<Camera>();
    cam->AddComponent<AudioListener>();
    // Every clip heard is ready in memory, as after its first play.
    for (const char* name : {"Grunt_Attack1", "Grunt_Hurt1", "Sword_Hit1", "Sword_Swing1", "Music_Village1",
                             "Music_Combat1", "Voice_Heal"}) {
        const AudioClipPtr clip = AudioClips::Get(name);
        out.SetClipSamples(name,
                           std::vector<int16_t>(static_cast<size_t>(clip->length * AudioOutput::kRate) * 2, 1000));
    }
    for (const char* track : {"Music_Village1", "Music_Combat1"}) {
        auto* music = Object::Create(track)->AddComponent<AudioSource>();
        music->clip = AudioClips::Get(track);
        music->loop = true;
        music->volume = 0.2f;
        music->Play();
    }
    auto* hero = Object::Create("Hero")->AddComponent<AudioSource>();
    hero->clip = AudioClips::Get("Voice_Heal");
    hero->loop = true;
    hero->Play();
    for (int i = 0; i < 20; ++i) {
        Object* enemy = Object::Create("Wolf");
        enemy->transform().SetPosition({-10.f + static_cast<float>(i), 0.f, 4.f + static_cast<float>(i % 5)});
        auto* voice = enemy->AddComponent<AudioSource>();
        voice->spatialBlend = 1.f;
        voice->clip = AudioClips::Get(i % 2 ? "Grunt_Attack1" : "Grunt_Hurt1");
        f.voices.push_back(voice);
        Object* weapon = Object::Create("Weapon", &enemy->transform());
        auto* w = weapon->AddComponent<AudioSource>();
        w->spatialBlend = 1.f;
        f.weapons.push_back(w);
    }
    return f;
}

// One game frame of the fight's sounds: every enemy barks and hits twice a second, staggered.
void PlayFrame(Fight& f) {
    static const AudioClipPtr hit = AudioClips::Get("Sword_Hit1"), swing = AudioClips::Get("Sword_Swing1");
    for (size_t i = 0; i < f.voices.size(); ++i)
        if ((f.frame + static_cast<int>(i) * 3) % 30 == 0) {
            f.voices[i]->Play();
            f.weapons[i]->PlayOneShot(i % 3 ? hit : swing);
        }
    ++f.frame;
    Runtime::Get().Step(1.f / 60.f);
}

// Two seconds of the fight played and mixed first, so the measured frames hear a fight in full swing.
std::vector<int16_t> WarmUp(Fight& f, AudioOutput& out) {
    std::vector<int16_t> samples(static_cast<size_t>(AudioOutput::kRate / 60) * 2);
    for (int i = 0; i < 120; ++i) {
        PlayFrame(f);
        out.Update();
        out.Render(samples.data(), AudioOutput::kRate / 60);
    }
    return samples;
}

void BM_AudioUpdateBusyFight(benchmark::State& state) {
    AudioOutput out;
    Fight f = BuildFight(out);
    std::vector<int16_t> samples = WarmUp(f, out);
    std::vector<AudioVoice> heard;
    AudioMix::Collect(heard);
    for (auto _ : state) {
        state.PauseTiming();
        PlayFrame(f);
        state.ResumeTiming();
        out.Update();
        state.PauseTiming();
        out.Render(samples.data(), AudioOutput::kRate / 60);
        state.ResumeTiming();
    }
    state.counters["voices"] = static_cast<double>(heard.size());
    Runtime::Get().Reset();
}

void BM_AudioMixOneFrameBusyFight(benchmark::State& state) {
    AudioOutput out;
    Fight f = BuildFight(out);
    std::vector<int16_t> samples = WarmUp(f, out);
    for (auto _ : state) {
        state.PauseTiming();
        PlayFrame(f);
        out.Update();
        state.ResumeTiming();
        out.Render(samples.data(), AudioOutput::kRate / 60);
    }
    state.counters["voices"] = static_cast<double>(out.voiceCount());
    Runtime::Get().Reset();
}

}  // namespace

BENCHMARK(BM_AudioUpdateBusyFight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioMixOneFrameBusyFight)->Unit(benchmark::kMicrosecond);

#endif
