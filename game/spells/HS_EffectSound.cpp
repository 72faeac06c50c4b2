/*
 * Schedules one clip through the component's timer when enabled, and cancels both timer and sound
 * when disabled. Each play goes through RepeatSound, whether called directly or by the timer.
 */
#include "game/spells/HS_EffectSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Random.h"

// The timer calls below find RepeatSound by this registered name, so the strings must stay the
// same.
ENGINE_REGISTER(HS_EffectSound) {
    t.Field("Repeating", &HS_EffectSound::Repeating)
        .Field("RepeatTime", &HS_EffectSound::RepeatTime)
        .Field("StartTime", &HS_EffectSound::StartTime)
        .Field("RandomVolume", &HS_EffectSound::RandomVolume)
        .Field("minVolume", &HS_EffectSound::minVolume)
        .Field("maxVolume", &HS_EffectSound::maxVolume)
        .Method("RepeatSound", &HS_EffectSound::RepeatSound);
}

void HS_EffectSound::OnEnable() {
    if (!soundComponent) soundComponent = GetComponent<engine::AudioSource>();
    engine::AudioSource* source = soundComponent.Get();
    // A clip assigned beforehand wins over the source's own.
    if (source && !clip) clip = source->clip;
    if (!source || !clip) return;
    CancelInvoke();
    // Drawn once per enable, so all repeats until the next one share the volume.
    if (RandomVolume) source->volume = engine::Random::Range(minVolume, maxVolume);
    // With StartTime 0 and RepeatTime 2 the sound plays at 0, 2, 4 s and so on.
    if (Repeating)
        InvokeRepeating("RepeatSound", StartTime, RepeatTime);
    else if (StartTime <= 0.f)
        RepeatSound();
    else
        Invoke("RepeatSound", StartTime);
}

void HS_EffectSound::RepeatSound() {
    if (engine::AudioSource* source = soundComponent.Get(); source && clip && gameObject()->activeInHierarchy())
        source->PlayOneShot(clip);
}

void HS_EffectSound::OnDisable() {
    // Cancelled first, so no pending play can follow the stop.
    CancelInvoke();
    if (engine::AudioSource* source = soundComponent.Get(); source && source->isPlaying()) source->Stop();
}
