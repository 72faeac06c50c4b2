/*
 * Watches a companion frame by frame and, when one of its two attack clips has just begun, starts
 * a delayed swing sound. Start resolves the references the rest depends on. Update runs the
 * cooldown and the checks, then hands over to the coroutine PlaySwing, which waits and picks the
 * clip.
 */
#include "game/world/YoldasSilahMekanikleri.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/GameManager.h"
#include "game/world/Yoldas.h"

ENGINE_REGISTER(YoldasSilahMekanikleri) {
    t.Field("ParentYoldas", &YoldasSilahMekanikleri::ParentYoldas)
        .Field("SilahSesleri", &YoldasSilahMekanikleri::SilahSesleri);
}

void YoldasSilahMekanikleri::Start() {
    if (!ParentYoldas)
        if (engine::Transform* parent = transform().parent())
            ParentYoldas = engine::Ref<engine::Object>(parent->gameObject());
    // When no Yoldas is found, Update returns at its first check and the component stays silent.
    if (engine::Object* parent = ParentYoldas.Get()) yoldas = engine::Ref<Yoldas>(parent->GetComponent<Yoldas>());
    _audioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    if (GameManager* hub = GameManager::Instance.Get(); hub && hub->oyuncu)
        _oyuncuMekanikleriUI = engine::Ref<OyuncuMekanikleriUI>(hub->oyuncu->GetComponent<OyuncuMekanikleriUI>());
}

void YoldasSilahMekanikleri::Update() {
    Yoldas* y = yoldas.Get();
    if (!y) return;
    // The && skips the addition while oyuncuylaBirlikteMi is false, so the cooldown stands still
    // then instead of running out.
    if (silahSesiCdDeMi && y->oyuncuylaBirlikteMi && (sayacSilahSesi += engine::Time::deltaTime) > 1.5f) {
        silahSesiCdDeMi = false;
        sayacSilahSesi = 0.f;
    }
    OyuncuMekanikleriUI* actions = _oyuncuMekanikleriUI.Get();
    engine::AudioSource* source = _audioSource.Get();
    if (!actions || !actions->oyuncuKavgadaMi || silahSesiCdDeMi || !source || source->isPlaying()) return;
    engine::Animation* anim = y->yoldasAnimation.Get();
    if (!anim) return;
    bool starting = false;
    // A clip counts as starting only while its time is exactly 0, so an attack already under way
    // triggers nothing.
    for (const std::string* clip : {&y->yoldasSaldiriAnimasyonuIsmi_1, &y->yoldasSaldiriAnimasyonuIsmi_2})
        if (!clip->empty() && anim->IsPlaying(*clip))
            if (engine::AnimationState* s = anim->GetState(*clip); s && s->time == 0.f) starting = true;
    if (!starting) return;
    // With an enabled agent, the companion must be within 0.04 units of its destination.
    if (engine::NavMeshAgent* agent = y->YoldasNavMeshAgent.Get(); agent && agent->enabled())
        if (glm::length(agent->destination() - y->transform().position()) > 0.04f) return;
    // Set before the coroutine starts, so frames during its wait cannot start another.
    silahSesiCdDeMi = true;
    sayacSilahSesi = 0.f;
    StartCoroutine(PlaySwing());
}

engine::Routine YoldasSilahMekanikleri::PlaySwing() {
    co_await engine::WaitForSeconds(0.2f);
    // Fetched after the wait, since the source may have gone meanwhile.
    engine::AudioSource* source = _audioSource.Get();
    if (!source || SilahSesleri.empty()) co_return;
    const auto& clip =
        SilahSesleri[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(SilahSesleri.size())))];
    if (clip) source->PlayOneShot(clip);
}
