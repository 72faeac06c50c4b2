/*
 * Plays a holder's sound by index; the overload taking an object looks up the audio source and the
 * clips, then hands over to the one that checks and plays.
 */
#include "game/QuestSystem/TiklamaDenetleyici.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Object.h"

ENGINE_REGISTER(TiklamaDenetleyici) { t.Field("sfxButonlar", &TiklamaDenetleyici::sfxButonlar); }

void TiklamaDenetleyici::Play(engine::Object* holder, size_t index) {
    if (!holder) return;
    Play(holder->GetComponent<engine::AudioSource>(), holder->GetComponent<TiklamaDenetleyici>(), index);
}

void TiklamaDenetleyici::Play(engine::AudioSource* source, const TiklamaDenetleyici* holder, size_t index) {
    // The index is tested before the clip at it is read.
    if (!source || !holder || index >= holder->sfxButonlar.size() || !holder->sfxButonlar[index]) return;
    source->clip = nullptr;
    source->clip = holder->sfxButonlar[index];
    source->Play();
}
