#pragma once
// What is heard this frame: every sounding source and one-shot, with how loud and from which side
// it reaches the listener. Worked out here, from the sources' state alone, so it is the same with
// or without a window; the desktop front end only turns it into samples.
//
// Loudness is the source's volume, times the listener's volume (unless the source ignores it),
// times, for a positioned source, a fall-off with distance: full within minDistance, then
// minDistance / distance up to maxDistance, held beyond. spatialBlend mixes the flat and the
// positioned sound. The listener is the enabled AudioListener, else the main camera.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace engine {

struct AudioVoice {
    // The source's handle; for a one-shot, its play's serial with the top bit set.
    uint64_t key = 0;
    uint32_t start = 0;  // changes whenever a source starts its clip again
    AudioClipPtr clip;
    std::string_view source;  // the source object's name ("" for a point sound), for this frame only
    float time = 0.f;         // seconds into the clip
    float rate = 1.f;         // how fast it plays on: the pitch while its clock runs, 0 while held
    bool loop = false;
    bool oneShot = false;
    float gain = 0.f;  // 0 when muted
    float pan = 0.f;   // -1 left .. 1 right
};

namespace AudioMix {
// Replaces `out` with the voices sounding now: sources in the order they first played, then
// one-shots oldest first.
void Collect(std::vector<AudioVoice>& out);
// The fall-off of a positioned sound at a distance.
float Attenuation(float distance, float minDistance, float maxDistance);
}  // namespace AudioMix

}  // namespace engine
