/*
 * Picks a random clip from the hit or the miss list and plays it at a slightly varied pitch
 * through the AudioSource that Start caches.
 */
#include "game/player/SilahSesEfektiKontrol.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

ENGINE_REGISTER(SilahSesEfektiKontrol) {
    t.Field("Player", &SilahSesEfektiKontrol::Player)
        .Field("SilahSesleriTemasYok", &SilahSesEfektiKontrol::SilahSesleriTemasYok)
        .Field("SilahSesleriTemasVar", &SilahSesEfektiKontrol::SilahSesleriTemasVar);
}

void SilahSesEfektiKontrol::Start() {
    audioSource = GetComponent<engine::AudioSource>();
    if (!audioSource) engine::Log::Error("[SilahSesEfektiKontrol] AudioSource component missing!");
}

void SilahSesEfektiKontrol::OynatKilicSesi(bool isHit) {
    engine::AudioSource* src = audioSource.Get();
    if (!src) return;
    src->pitch = engine::Random::Range(0.9f, 1.1f);
    const std::vector<engine::AudioClipPtr>& list = isHit ? SilahSesleriTemasVar : SilahSesleriTemasYok;
    // Has to come before the draw, because an empty list has no element to index.
    if (list.empty()) return;
    // With 3 clips the call is Range(0, 3), and the index must stay at 0, 1 or 2.
    const engine::AudioClipPtr& clip = list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    if (clip) src->PlayOneShot(clip);
}
