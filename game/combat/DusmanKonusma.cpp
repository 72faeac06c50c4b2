/*
 * Watches the enemy's animation and fight state each frame and turns them into cries. Update
 * checks the target, the flags and the clips, lowers the matching flag and lets Say pick a clip.
 * The war and pain flags rise again by timer, the death flag only in OnEnable.
 */
#include "game/combat/DusmanKonusma.h"

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Saldir.h"

ENGINE_REGISTER(DusmanKonusma) {
    t.Field("SavasNarasiSesleri", &DusmanKonusma::SavasNarasiSesleri)
        .Field("DayakYemeSesleri", &DusmanKonusma::DayakYemeSesleri)
        .Field("OlmeSesleri", &DusmanKonusma::OlmeSesleri);
}

// A missing state or empty clip name counts as not started.
bool ClipStarts(engine::Animation* anim, const std::string& clip) {
    if (!anim || clip.empty()) return false;
    engine::AnimationState* s = anim->GetState(clip);
    // The exact comparison holds only until the state advances, so it marks the start and not the
    // whole clip.
    return s && s->enabled && s->time == 0.f;
}

void DusmanKonusma::Awake() {
    dusmanAnimation = GetComponent<engine::Animation>();
    saldir = GetComponent<Saldir>();
    hasarVer = GetComponent<HasarVer>();
    source_ = GetComponent<engine::AudioSource>();
}

void DusmanKonusma::OnEnable() {
    if (!hasarVer) hasarVer = GetComponent<HasarVer>();
    // A dead enemy keeps its flags, so enabling its body again does not repeat the death cry.
    if (HasarVer* h = hasarVer.Get(); !h || !h->olduMu) {
        dayakYemeSesiCikabilirMi = true;
        savasNarasiSesiCikabilirMi = true;
        olmeSesiCikabilirMi = true;
    }
    if (engine::AudioSource* a = source_.Get()) {
        a->Stop();
        a->clip = nullptr;
    }
}

void DusmanKonusma::Say(const std::vector<engine::AudioClipPtr>& clips) {
    engine::AudioSource* a = source_.Get();
    if (!a || clips.empty()) return;
    a->clip = clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
    // A source that is already playing is not started again.
    if (!a->isPlaying()) a->Play();
}

void DusmanKonusma::KonusSavasNarasi() { Say(SavasNarasiSesleri); }
void DusmanKonusma::KonusDayakYeme() { Say(DayakYemeSesleri); }
void DusmanKonusma::KonusOlme() { Say(OlmeSesleri); }

void DusmanKonusma::Update() {
    const float dt = engine::Time::deltaTime;
    if (!dayakYemeSesiCikabilirMi) {
        sayacDayakYemeSesi += dt;
        // Strictly greater: at exactly 2 s the cry waits one more frame.
        if (sayacDayakYemeSesi > kCooldown) {
            dayakYemeSesiCikabilirMi = true;
            sayacDayakYemeSesi = 0.f;
        }
    }
    if (!savasNarasiSesiCikabilirMi) {
        sayacSavasNarasiSesi += dt;
        if (sayacSavasNarasiSesi > kCooldown) {
            savasNarasiSesiCikabilirMi = true;
            sayacSavasNarasiSesi = 0.f;
        }
    }
    // A stopped clip could stay at time 0 and look newly started, so no cry is given at time scale
    // zero.
    const bool running = engine::Time::timeScale != 0.f;
    Saldir* fight = saldir.Get();
    HasarVer* h = hasarVer.Get();
    engine::Animation* a = dusmanAnimation.Get();
    // Attack and pain cries need a target; the death cry is reached only once there is none.
    if (fight && fight->saldirilanKisi) {
        // The plain flags first: the clip checks are state lookups, and most frames a cry is
        // cooling down or there is none to give.
        if (!SavasNarasiSesleri.empty() && running && savasNarasiSesiCikabilirMi &&
            (ClipStarts(a, fight->saldiriAnimasyonuIsmi_1) || ClipStarts(a, fight->saldiriAnimasyonuIsmi_2))) {
            // The flag falls before the cry, which starts the cooldown even if Say has no source
            // to play.
            savasNarasiSesiCikabilirMi = false;
            KonusSavasNarasi();
        }
        if (h && !DayakYemeSesleri.empty() && running && dayakYemeSesiCikabilirMi && ClipStarts(a, h->hitAnimasyonu)) {
            dayakYemeSesiCikabilirMi = false;
            KonusDayakYeme();
        }
    } else if (h && h->olduMu && olmeSesiCikabilirMi && !OlmeSesleri.empty() && running) {
        olmeSesiCikabilirMi = false;
        KonusOlme();
    }
}
