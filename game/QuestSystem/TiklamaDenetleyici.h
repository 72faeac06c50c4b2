#pragma once
// The scene's holder of the click and pickup sounds, found by its tag "TiklamaDenetleyici": clip 0
// is the click and pickup sound, clip 1 the chest sound, both played on the holder's audio source.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
class Object;
}  // namespace engine

class TiklamaDenetleyici : public engine::Component {
    ENGINE_COMPONENT(TiklamaDenetleyici)
public:
    std::vector<engine::AudioClipPtr> sfxButonlar;

    // Restarts clip `index` on the holder's audio source (the clip is cleared, set and played);
    // nothing without the holder, its source or the clip.
    static void Play(engine::Object* holder, size_t index);
    // The same with the holder's audio source and clips already in hand.
    static void Play(engine::AudioSource* source, const TiklamaDenetleyici* holder, size_t index);
};
