#pragma once
// An enemy's voice: a war cry when it starts an attack and a pained cry when it starts its hit
// reaction, each at most once every 2 s, and one death cry per life. Cries follow game time: none
// while the game stands still.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Animation;
class AudioSource;
}  // namespace engine

class HasarVer;
class Saldir;

class DusmanKonusma : public engine::Component {
    ENGINE_COMPONENT(DusmanKonusma)
public:
    std::vector<engine::AudioClipPtr> SavasNarasiSesleri;
    std::vector<engine::AudioClipPtr> DayakYemeSesleri;
    std::vector<engine::AudioClipPtr> OlmeSesleri;
    engine::Ref<engine::Animation> dusmanAnimation;
    engine::Ref<Saldir> saldir;
    engine::Ref<HasarVer> hasarVer;
    float sayacDayakYemeSesi = 0.f;
    bool dayakYemeSesiCikabilirMi = true;
    float sayacSavasNarasiSesi = 0.f;
    bool savasNarasiSesiCikabilirMi = true;
    bool olmeSesiCikabilirMi = true;

    static constexpr float kCooldown = 2.f;

    void KonusSavasNarasi();
    void KonusDayakYeme();
    void KonusOlme();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Say(const std::vector<engine::AudioClipPtr>& clips);
    engine::Ref<engine::AudioSource> source_;
};

// Whether `clip` was started this frame on `anim` (playing, at time 0).
bool ClipStarts(engine::Animation* anim, const std::string& clip);
