/*
 * Watches the hero's animator each frame and uses two clocks to time one weapon effect. While the
 * state is active, actualDelay runs down to the moment of the spawn; then time measures the rest
 * of the pass, and its end clears played for the next one. The effect comes from VFXPool and is
 * attached to the chosen point.
 */
#include "game/combat/AnimasyonAnindaEfektYap.h"

#include "engine/anim/Animator.h"
#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/VFXPool.h"

ENGINE_REGISTER(AnimasyonAnindaEfektYap) {
    t.Field("animasyonStateAdi", &AnimasyonAnindaEfektYap::animasyonStateAdi)
        .Field("animasyonSuresi", &AnimasyonAnindaEfektYap::animasyonSuresi)
        .Field("here", &AnimasyonAnindaEfektYap::here)
        .Field("delay", &AnimasyonAnindaEfektYap::delay)
        .Field("Karakter", &AnimasyonAnindaEfektYap::Karakter)
        .Field("database", &AnimasyonAnindaEfektYap::database);
}

void AnimasyonAnindaEfektYap::Start() {
    actualDelay = delay;
    // Points at the last entry, the enchanted form; the plain form is one before it. With a single
    // entry the plain index is -1, which Spawn ignores.
    currentEffectNo = static_cast<int>(database.size()) - 1;
    if (engine::Object* k = Karakter.Get()) oyuncumekanikleriUI = k->GetComponent<OyuncuMekanikleriUI>();
}

void AnimasyonAnindaEfektYap::Spawn(int index) {
    engine::Object* at = here.Get();
    if (!at || index < 0 || index >= static_cast<int>(database.size())) return;
    engine::Object* fx = VFXPool::Instance()->Spawn(database[static_cast<size_t>(index)], at->transform().position(),
                                                    at->transform().rotation(), kEffectSeconds);
    // Parented so that it moves with the point, keeping its world placement.
    if (fx) fx->transform().SetParent(&at->transform(), true);
}

void AnimasyonAnindaEfektYap::Update() {
    OyuncuMekanikleriUI* actions = oyuncumekanikleriUI.Get();
    engine::Animator* animator = actions ? actions->animatorOyuncu.Get() : nullptr;
    if (!animator) return;
    animName = animasyonStateAdi;
    const float dt = engine::Time::deltaTime;
    const bool inState = animator->GetCurrentAnimatorStateInfo(0).IsName(animName);
    if (inState && !played) {
        actualDelay -= dt;
        if (actualDelay <= 0.f) {
            actualDelay = delay;
            time = 0.f;
            played = true;
            Spawn(actions->silahEnchantiAktifMi ? currentEffectNo : currentEffectNo - 1);
        }
    }
    if (inState || time > 0.f) {
        // With a duration of 1 and a delay of 0.2, time runs to 0.8 after the spawn, so delay and
        // remainder add up to the whole second. It goes on counting after the state is left,
        // because time is above 0.
        if (time < animasyonSuresi - actualDelay)
            time += dt;
        else {
            played = false;
            time = 0.f;
        }
    }
}
