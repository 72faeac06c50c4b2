/*
 * Plays the engine's voices through SDL2_mixer, on three kinds of thread. On the game's thread
 * Update collects the voices, finds their decoded samples through ClipFor and publishes a full
 * list of targets under mix_. On the device's thread Render takes the newest list in Merge, then
 * moves its own voices_ towards it while mixing. Two loader threads take jobs from toLoad_ and
 * return them through loaded_ under loadMutex_, and the next Update picks them up. The clip tables
 * have no lock, so Open, Update and SetClipSamples belong on one thread.
 */
#include "app/frontend/AudioOutput.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
// The decoder is in the stb library; only its declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/store/Paths.h"

namespace ashgrove::frontend {

namespace {

// How far what is heard may drift from the source's position before it jumps there, seconds.
constexpr double kDrift = 0.2;
// Clips longer than this (the music) decode on their own thread, so effects never wait behind them.
constexpr float kLongClipSeconds = 10.f;
// A decoded clip this large that has not played for a minute of frames is dropped.
constexpr size_t kLargeSamples = 1u << 20;
constexpr int64_t kIdleFrames = 60 * 60;

// Samples of `channels` interleaved channels at `rate`, as stereo at the output's rate.
std::vector<int16_t> ToOutput(const int16_t* in, size_t frames, int channels, int rate) {
    std::vector<int16_t> out;
    if (frames == 0 || channels < 1 || rate < 1) return out;
    // The step is how many input frames one output frame covers: at 22050 Hz it is 0.5, so 1000
    // frames become 2000. Output frame 3 then lies at 1.5, halfway between input frames 1 and 2.
    const double step = static_cast<double>(rate) / AudioOutput::kRate;
    const size_t n = static_cast<size_t>(static_cast<double>(frames) / step);
    out.resize(n * 2);
    const size_t right = channels > 1 ? 1 : 0;
    for (size_t k = 0; k < n; ++k) {
        const double at = static_cast<double>(k) * step;
        const size_t i = std::min(static_cast<size_t>(at), frames - 1), j = std::min(i + 1, frames - 1);
        const float f = static_cast<float>(at - static_cast<double>(i));
        const int16_t* a = in + i * static_cast<size_t>(channels);
        const int16_t* b = in + j * static_cast<size_t>(channels);
        out[2 * k] = static_cast<int16_t>(std::lround(a[0] + (b[0] - a[0]) * f));
        out[2 * k + 1] = static_cast<int16_t>(std::lround(a[right] + (b[right] - a[right]) * f));
    }
    return out;
}

}  // namespace

// The device's callback and the loader threads hold a raw pointer to this object, so they must
// stop before its members go.
AudioOutput::~AudioOutput() { Close(); }

bool AudioOutput::Open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Info(std::string("[Audio] No audio device (") + SDL_GetError() + "): the game runs silent");
        return false;
    }
    audioStarted_ = true;
    // The last 0 allows no format changes: SDL converts for the hardware, and Render can count on
    // 16-bit stereo at kRate.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        engine::Log::Info(std::string("[Audio] No audio device (") + Mix_GetError() + "): the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted_ = false;
        return false;
    }
    stopLoader_ = false;
    for (int q = 0; q < 2; ++q) loaders_[q] = std::thread([this, q] { LoaderLoop(q); });
    Mix_HookMusic(&AudioOutput::Callback, this);
    // Must be set before the loop below: while open_ is false, ClipFor marks a clip NoDevice
    // instead of queueing it.
    open_ = true;
    // The short clips are small: all of them are decoded from the start, so a first swing is heard.
    for (const std::string& name : engine::AudioClips::Names())
        if (engine::AudioClipPtr clip = engine::AudioClips::Get(name); clip && clip->length < kLongClipSeconds)
            ClipFor(clip);
    return true;
}

void AudioOutput::Close() {
    if (open_) {
        Mix_HookMusic(nullptr, nullptr);
        Mix_CloseAudio();
    }
    {
        std::lock_guard<std::mutex> lock(loadMutex_);
        // Set under the lock, so a loader cannot test the flag, miss the change and then sleep
        // through the wake-up.
        stopLoader_ = true;
    }
    loadWake_.notify_all();
    // A loader finishes the file it is decoding before it sees the flag, so this can wait for a
    // long track. The joinable test lets Close run twice, or without Open.
    for (std::thread& t : loaders_)
        if (t.joinable()) t.join();
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = open_ = false;
    std::lock_guard<std::mutex> lock(mix_);
    voices_.clear();
    pending_.clear();
    hasPending_ = false;
}

void AudioOutput::SetClipSamples(const std::string& clip, std::vector<int16_t> stereo) {
    auto pcm = std::make_shared<Pcm>();
    pcm->samples = std::move(stereo);
    if (pcm->samples.size() % 2) pcm->samples.push_back(0);
    given_[clip] = std::move(pcm);
    // Clips already met go back to New, so the next ClipFor takes the given samples. Merge then
    // sees a different buffer and starts the voice afresh.
    for (auto& [key, c] : clips_)
        if (c.clip && c.clip->name == clip) c.state = Clip::State::New;
}

size_t AudioOutput::voiceCount() {
    std::lock_guard<std::mutex> lock(mix_);
    return voices_.size();
}

// ---- clips ----

AudioOutput::Clip& AudioOutput::ClipFor(const engine::AudioClipPtr& clip) {
    // A clip met for the first time gets a New entry. Only New goes past the test below, so a clip
    // that is loading or missing is neither queued nor logged again each frame.
    Clip& c = clips_[clip.get()];
    c.lastUsed = frame_;
    if (c.state != Clip::State::New) return c;
    c.clip = clip;
    if (auto given = given_.find(clip->name); given != given_.end()) {
        c.pcm = given->second;
        c.state = Clip::State::Ready;
        return c;
    }
    std::string path = engine::AudioClips::SoundFile(clip->name);
    if (path.empty()) {
        c.state = Clip::State::Missing;
        std::error_code ec;
        const std::string folder = engine::Paths::PackagedAssets() + "/audio";
        if (!std::filesystem::is_directory(folder, ec)) {
            // A build without the clip tools: said once for all clips.
            if (!toldNoClips_)
                engine::Log::Warning("[Audio] No sound files in " + folder +
                                     " (the build made none); the game runs silent");
            toldNoClips_ = true;
        } else {
            engine::Log::Warning("[Audio] Clip '" + clip->name + "' has no sound file; it plays silent");
        }
        return c;
    }
    // Without a device there are no loader threads, and a queued job would not come back.
    if (!open_) {
        c.state = Clip::State::NoDevice;
        return c;
    }
    c.state = Clip::State::Loading;
    {
        std::lock_guard<std::mutex> lock(loadMutex_);
        toLoad_[clip->length < kLongClipSeconds ? 0 : 1].push_back({clip.get(), std::move(path), nullptr, {}});
    }
    // Both loaders sleep on one condition variable, so notify_one could wake the one whose queue
    // is empty.
    loadWake_.notify_all();
    return c;
}

void AudioOutput::LoaderLoop(int queue) {
    std::deque<Load>& mine = toLoad_[queue];
    for (;;) {
        Load job;
        {
            std::unique_lock<std::mutex> lock(loadMutex_);
            loadWake_.wait(lock, [&] { return stopLoader_ || !mine.empty(); });
            if (stopLoader_) return;
            job = std::move(mine.front());
            mine.pop_front();
        }
        // Ogg Vorbis (the music) is decoded here rather than by the mixer library, whose decoding of
        // a long track holds up the device's thread; WAV files are read by the mixer library into
        // the device's format (16-bit stereo at kRate). Either way we keep our own copy.
        if (job.path.ends_with(".ogg")) {
            int channels = 0, rate = 0;
            short* decoded = nullptr;
            const int frames = stb_vorbis_decode_filename(job.path.c_str(), &channels, &rate, &decoded);
            if (frames > 0 && decoded) {
                auto pcm = std::make_shared<Pcm>();
                pcm->samples = ToOutput(decoded, static_cast<size_t>(frames), channels, rate);
                job.pcm = std::move(pcm);
            } else {
                job.error = "not a readable Ogg Vorbis file";
            }
            std::free(decoded);
        } else if (Mix_Chunk* chunk = Mix_LoadWAV(job.path.c_str())) {
            auto pcm = std::make_shared<Pcm>();
            pcm->samples.resize(chunk->alen / sizeof(int16_t));
            std::memcpy(pcm->samples.data(), chunk->abuf, pcm->samples.size() * sizeof(int16_t));
            if (pcm->samples.size() % 2) pcm->samples.push_back(0);
            Mix_FreeChunk(chunk);
            job.pcm = std::move(pcm);
        } else {
            // SDL keeps its error text per thread, so it is copied here and not read later in
            // DrainLoads.
            job.error = Mix_GetError();
        }
        std::lock_guard<std::mutex> lock(loadMutex_);
        loaded_.push_back(std::move(job));
    }
}

void AudioOutput::DrainLoads() {
    std::deque<Load> done;
    {
        std::lock_guard<std::mutex> lock(loadMutex_);
        done.swap(loaded_);
    }
    for (Load& l : done) {
        auto it = clips_.find(l.key);
        if (it == clips_.end()) continue;
        if (l.pcm) {
            it->second.pcm = std::move(l.pcm);
            it->second.state = Clip::State::Ready;
        } else {
            it->second.state = Clip::State::Missing;
            engine::Log::Warning("[Audio] Cannot decode " + l.path + " (" + l.error + "); it plays silent");
        }
    }
}

// ---- the frame ----

void AudioOutput::Update() {
    ++frame_;
    DrainLoads();
    engine::AudioMix::Collect(heard_);
    building_.clear();
    for (const engine::AudioVoice& v : heard_) {
        Clip& c = ClipFor(v.clip);
        // ClipFor has queued the load by now. Once it is ready, the voice joins at the source's
        // current time, not at the beginning.
        if (c.state != Clip::State::Ready) continue;
        // A balance pan: the middle leaves both sides at full loudness.
        const float left = v.gain * std::min(1.f, 1.f - v.pan), right = v.gain * std::min(1.f, 1.f + v.pan);
        // With gain 0.8 and pan 0.5 the left side gets 0.8 * 0.5 = 0.4 and the right keeps 0.8.
        building_.push_back({v.key, v.start, c.pcm, v.time, v.rate, v.loop, left, right});
    }
    heard_.clear();
    // A dropped clip returns to New and is decoded again when next heard. A voice still fading
    // keeps its own share of the samples.
    if (frame_ % 600 == 0)
        for (auto& [key, c] : clips_)
            if (c.state == Clip::State::Ready && c.pcm && c.pcm->samples.size() > kLargeSamples &&
                c.lastUsed + kIdleFrames < frame_) {
                c.pcm.reset();
                c.state = Clip::State::New;
            }
    std::lock_guard<std::mutex> lock(mix_);
    // Each list is complete, so one the device has not read yet may be replaced. An empty list
    // counts too: it is what fades out the last voices.
    pending_.swap(building_);
    hasPending_ = true;
}

// ---- the mixer (the device's thread, under mix_) ----

void AudioOutput::Merge() {
    hasPending_ = false;
    // Zero is the default goal; a voice named by a target gets its loudness back below, and the
    // others fade out.
    for (Voice& v : voices_) v.wantLeft = v.wantRight = 0.f;
    for (Target& t : pending_) {
        const double frames = static_cast<double>(t.pcm->frames());
        const double at = std::clamp(t.time * kRate, 0.0, std::max(0.0, frames - 1.0));
        auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.key == t.key; });
        if (it == voices_.end() || it->start != t.start || it->pcm != t.pcm) {
            if (it != voices_.end()) {
                // The source started again: the old sound fades out beside the new one.
                it->key = 0;
            }
            // A new voice rises from zero over one buffer, which avoids a click. push_back may
            // move the vector, so `it` must not be used after this.
            voices_.push_back({t.key, t.start, t.pcm, at, t.rate, t.loop, 0.f, 0.f, t.left, t.right});
            continue;
        }
        Voice& v = *it;
        double drift = std::fabs(v.pos - at);
        // On a loop the shorter way round counts: in a clip of 44100 frames, position 44000 and
        // target 100 are 200 apart, not 43900. That is under the limit of 8820 frames, so there is
        // no jump.
        if (v.loop && frames > 0) drift = std::min(drift, frames - drift);
        if (drift > kDrift * kRate) v.pos = at;
        v.rate = t.rate;
        v.loop = t.loop;
        v.wantLeft = t.left;
        v.wantRight = t.right;
    }
    pending_.clear();
}

void AudioOutput::Render(int16_t* out, int frames) {
    std::lock_guard<std::mutex> lock(mix_);
    if (hasPending_) Merge();
    accumulator_.assign(static_cast<size_t>(frames) * 2, 0.f);
    float* acc = accumulator_.data();
    for (Voice& v : voices_) {
        const int16_t* s = v.pcm->samples.data();
        const double n = static_cast<double>(v.pcm->frames());
        const float dl = (v.wantLeft - v.left) / static_cast<float>(frames);
        const float dr = (v.wantRight - v.right) / static_cast<float>(frames);
        float l = v.left, r = v.right;
        bool ended = n < 1.0;
        for (int i = 0; i < frames && !ended; ++i, l += dl, r += dr) {
            // A held voice (its clock stands still) is silent, and keeps its place.
            if (v.rate == 0.f) break;
            const size_t k = static_cast<size_t>(v.pos);
            const float f = static_cast<float>(v.pos - static_cast<double>(k));
            // The last frame of a loop blends into frame 0, so the seam is smooth; otherwise it
            // blends with itself.
            const size_t k1 = k + 1 < static_cast<size_t>(n) ? k + 1 : (v.loop ? 0 : k);
            const float sl = s[2 * k] + (s[2 * k1] - s[2 * k]) * f;
            const float sr = s[2 * k + 1] + (s[2 * k1 + 1] - s[2 * k + 1]) * f;
            acc[2 * i] += sl * l;
            acc[2 * i + 1] += sr * r;
            v.pos += v.rate;
            if (v.pos >= n || v.pos < 0.0) {
                if (v.loop) {
                    // fmod keeps the sign: with 1000 frames, 1002.5 becomes 2.5, but -3 stays -3
                    // and needs the 1000 added to give 997.
                    v.pos = std::fmod(v.pos, n);
                    if (v.pos < 0.0) v.pos += n;
                } else {
                    ended = true;
                }
            }
        }
        // Set outright, since the steps may miss the goal by a rounding error and a held voice
        // took none. The tests for exactly zero below depend on it.
        v.left = v.wantLeft;
        v.right = v.wantRight;
        if (ended) v.left = v.right = v.wantLeft = v.wantRight = 0.f, v.key = 0, v.pcm = nullptr;
    }
    // Faded-out voices and those that ended leave; a voice no target named fades out first.
    std::erase_if(voices_, [](const Voice& v) { return !v.pcm || (v.left == 0.f && v.right == 0.f && v.key == 0); });
    // This comes after the erase, so a silent voice leaves in the next Render. With its key gone,
    // a source heard again gets a new voice at its own position.
    for (Voice& v : voices_)
        if (v.wantLeft == 0.f && v.wantRight == 0.f) v.key = 0;
    // A sum of 40000 is cut to 32767; a plain cast would wrap it to a negative sample.
    for (int i = 0; i < frames * 2; ++i)
        out[i] = static_cast<int16_t>(std::clamp(std::lround(acc[i]), -32768l, 32767l));
}

void AudioOutput::Callback(void* self, uint8_t* stream, int bytes) {
    static_cast<AudioOutput*>(self)->Render(reinterpret_cast<int16_t*>(stream),
                                            bytes / static_cast<int>(2 * sizeof(int16_t)));
}

}  // namespace ashgrove::frontend
