#pragma once
// Sound in the window. After each game frame the voices the engine hears (engine::AudioMix) become
// the mixer's targets; SDL2_mixer's device pulls samples from the mixer on its own thread. A voice
// follows its source: it starts over when the source starts again, jumps when the source's
// position moves away from what was heard, holds while the source's clock stands still, and fades
// out when the source stops. Clips are decoded from the build's sound files on loader threads (the
// short ones all at the start, the music when it is first played), so a long track never stalls a
// frame and never holds up an effect.
//
// Nothing here changes the game's state: a run with sound plays exactly as one without. Without
// an audio device the window runs silent; a clip without a sound file is logged once.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioMix.h"

namespace ashgrove::frontend {

class AudioOutput {
public:
    static constexpr int kRate = 44100;  // frames a second, 16-bit stereo

    ~AudioOutput();
    // Opens the default audio device (SDL_AUDIODRIVER picks another). False, with one line in the
    // log, when there is none: everything else still works and stays silent.
    bool Open();
    void Close();
    bool open() const { return open_; }

    // Hands what the engine hears now to the mixer; call after each game frame.
    void Update();
    // Mixes the next `frames` stereo frames into `out` (the device's callback; tests call it
    // without a device).
    void Render(int16_t* out, int frames);
    // A clip's samples (kRate, stereo interleaved), used instead of its file.
    void SetClipSamples(const std::string& clip, std::vector<int16_t> stereo);
    // Voices the mixer holds (some may be fading out).
    size_t voiceCount();

private:
    struct Pcm {
        std::vector<int16_t> samples;
        size_t frames() const { return samples.size() / 2; }
    };
    using PcmPtr = std::shared_ptr<const Pcm>;
    struct Clip {
        enum class State { New, Loading, Ready, Missing, NoDevice } state = State::New;
        engine::AudioClipPtr clip;  // keeps the key's clip alive
        PcmPtr pcm;
        int64_t lastUsed = 0;
    };
    struct Target {
        uint64_t key;
        uint32_t start;
        PcmPtr pcm;
        double time;
        float rate;
        bool loop;
        float left, right;
    };
    struct Voice {
        uint64_t key;
        uint32_t start;
        PcmPtr pcm;
        double pos;  // frames into the clip
        float rate;
        bool loop;
        float left, right, wantLeft, wantRight;
    };
    struct Load {
        const engine::AudioClip* key;
        std::string path;
        PcmPtr pcm;
        std::string error;
    };

    Clip& ClipFor(const engine::AudioClipPtr& clip);
    void DrainLoads();
    void LoaderLoop(int queue);
    void Merge();
    static void Callback(void* self, uint8_t* stream, int bytes);

    bool open_ = false, audioStarted_ = false, toldNoClips_ = false;
    int64_t frame_ = 0;
    std::vector<engine::AudioVoice> heard_;
    std::vector<Target> building_;
    std::unordered_map<const engine::AudioClip*, Clip> clips_;
    std::unordered_map<std::string, PcmPtr> given_;

    // Shared with the device's thread.
    std::mutex mix_;
    std::vector<Target> pending_;
    bool hasPending_ = false;
    std::vector<Voice> voices_;
    std::vector<float> accumulator_;

    // The loader threads: short clips on one, long ones on the other.
    std::thread loaders_[2];
    std::mutex loadMutex_;
    std::condition_variable loadWake_;
    std::deque<Load> toLoad_[2], loaded_;
    bool stopLoader_ = false;
};

}  // namespace ashgrove::frontend
