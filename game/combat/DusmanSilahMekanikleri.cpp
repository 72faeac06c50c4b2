/*
 * Start looks up the parent's Animation and Saldir once, Update compares the animation with
 * Saldir's two attack clips every frame, and a hit launches a coroutine that waits, picks a random
 * clip and plays it, with silahSesiBekliyorMu holding back further starts meanwhile.
 */
#include "game/combat/DusmanSilahMekanikleri.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Random.h"
#include "game/combat/DusmanKonusma.h"
#include "game/combat/Saldir.h"

ENGINE_REGISTER(DusmanSilahMekanikleri) { t.Field("SilahSesleri", &DusmanSilahMekanikleri::SilahSesleri); }

void DusmanSilahMekanikleri::Start() {
    if (engine::Transform* parent = transform().parent()) {
        cachedParentAnimation = parent->gameObject()->GetComponent<engine::Animation>();
        cachedParentSaldir = parent->gameObject()->GetComponent<Saldir>();
    }
    cachedAudioSource = GetComponent<engine::AudioSource>();
}

void DusmanSilahMekanikleri::Update() {
    // Without a parent, or with a parent that has no Saldir, the handle is empty and the weapon
    // stays silent.
    Saldir* fight = cachedParentSaldir.Get();
    if (silahSesiBekliyorMu || !fight) return;
    engine::Animation* a = cachedParentAnimation.Get();
    if (ClipStarts(a, fight->saldiriAnimasyonuIsmi_1) || ClipStarts(a, fight->saldiriAnimasyonuIsmi_2))
        StartCoroutine(OynatSilahSesleri());
}

engine::Routine DusmanSilahMekanikleri::OynatSilahSesleri() {
    silahSesiBekliyorMu = true;
    co_await engine::WaitForSeconds(kDelay);
    if (engine::AudioSource* source = cachedAudioSource.Get(); source && !SilahSesleri.empty()) {
        // With three clips the index must come out as 0, 1 or 2, so this relies on Range leaving
        // out its upper bound.
        source->clip =
            SilahSesleri[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(SilahSesleri.size())))];
        source->Play();
    }
    silahSesiBekliyorMu = false;
}
