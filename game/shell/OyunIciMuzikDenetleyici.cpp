/*
 * Chooses and fades the background music from the player's state. Start gathers the audio sources
 * and checks the clips, disabling the component if something is missing. Update then decides in a
 * fixed order, death before combat before village, and starts the routines that do the fading. The
 * transition and linger flags tell Update that a change is already under way, so it does not begin
 * the same one every frame.
 */
#include "game/shell/OyunIciMuzikDenetleyici.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/player/VornKamera.h"
#include "game/shell/GameManager.h"

using engine::AudioSource;

ENGINE_REGISTER(OyunIciMuzikDenetleyici) {
    t.Field("listArkaPlanMuzikVillage", &OyunIciMuzikDenetleyici::listArkaPlanMuzikVillage)
        .Field("listArkaPlanMuzikFight", &OyunIciMuzikDenetleyici::listArkaPlanMuzikFight)
        .Field("olumMuzigi", &OyunIciMuzikDenetleyici::olumMuzigi);
}

// Loudness belongs to the position in the village list, so reordering the clips means changing
// these cases too.
float OyunIciMuzikDenetleyici::VillageVolume(int index) {
    switch (index) {
        case 3: return 0.5f;
        case 5: return 0.1f;
        default: return 0.05f;
    }
}

namespace {
// The first `n` entries that are all set, or a logged error naming what is missing.
bool HasClips(const std::vector<engine::AudioClipPtr>& list, int n, const char* what) {
    // The size is tested first, since begin() + n would run past the end of a shorter list.
    // Entries after the first n are not checked.
    const bool ok =
        static_cast<int>(list.size()) >= n &&
        std::all_of(list.begin(), list.begin() + n, [](const engine::AudioClipPtr& c) { return c != nullptr; });
    if (!ok)
        engine::Log::Error(std::string("[OyunIciMuzikDenetleyici] Needs ") + std::to_string(n) + " " + what +
                           " clips; the music stays off.");
    return ok;
}
}  // namespace

void OyunIciMuzikDenetleyici::Start() {
    if (auto* shake = GetComponent<VornKamera>()) shake->SetEnabled(true);
    BindPlayer();

    _audioSourceMain = GetComponent<AudioSource>();
    // Child order matters: child 0 plays combat and child 2 the death clip. Child 1 is required
    // too, though Update only clears its clip.
    engine::Ref<AudioSource>* children[] = {&_audioSourceChild0, &_audioSourceChild1, &_audioSourceChild2};
    for (int k = 0; k < 3; ++k) {
        engine::Transform* child = transform().GetChild(k);
        *children[k] = child ? child->gameObject()->GetComponent<AudioSource>() : nullptr;
    }
    bool ok = _audioSourceMain && _audioSourceChild0 && _audioSourceChild1 && _audioSourceChild2;
    if (!ok)
        engine::Log::Error(
            "[OyunIciMuzikDenetleyici] Needs an audio source on its "
            "object and on each of its first three children; "
            "the music stays off.");
    // The call stands before `&& ok` so that it runs even after an earlier failure, and one start
    // logs every missing piece.
    ok = HasClips(listArkaPlanMuzikVillage, kVillageTrackCount, "village") && ok;
    ok = HasClips(listArkaPlanMuzikFight, kFightTrackCount, "combat") && ok;
    if (!olumMuzigi) {
        engine::Log::Error("[OyunIciMuzikDenetleyici] Needs a death clip; the music stays off.");
        ok = false;
    }
    if (!ok) SetEnabled(false);
}

// Update calls this again until both references are set. The hub's player is preferred, with the
// object carrying the stats as fallback, and a reference already bound is left alone.
void OyunIciMuzikDenetleyici::BindPlayer() {
    engine::Object* player = nullptr;
    if (GameManager* hub = GameManager::Instance.Get()) player = hub->oyuncu.Get();
    if (!player)
        if (OyuncuUI* stats = OyuncuUI::Instance.Get()) player = stats->gameObject();
    if (!player) return;
    if (!_oyuncuMekanikleriUI) _oyuncuMekanikleriUI = player->GetComponent<OyuncuMekanikleriUI>();
    if (!_oyuncuUI) _oyuncuUI = player->GetComponent<OyuncuUI>();
}

// Without a player (between scene loads, in a menu scene) the music plays as for a living hero out of combat.
bool OyunIciMuzikDenetleyici::PlayerDead() const {
    const OyuncuUI* stats = _oyuncuUI.Get();
    return stats && stats->olduMu;
}

bool OyunIciMuzikDenetleyici::PlayerInCombat() const {
    const OyuncuMekanikleriUI* actions = _oyuncuMekanikleriUI.Get();
    return actions && actions->oyuncuKavgadaMi;
}

// Both crossfades write the same two volumes, so the running one is stopped before the next
// starts.
void OyunIciMuzikDenetleyici::StartCrossfade(engine::Routine routine) {
    StopCoroutine(_currentCrossfade);
    _currentCrossfade = StartCoroutine(std::move(routine));
}

void OyunIciMuzikDenetleyici::Update() {
    if (!_oyuncuUI || !_oyuncuMekanikleriUI) BindPlayer();
    AudioSource* village = _audioSourceMain.Get();
    AudioSource* combat = _audioSourceChild0.Get();
    AudioSource* spare = _audioSourceChild1.Get();
    AudioSource* death = _audioSourceChild2.Get();
    if (!village || !combat || !spare || !death) return;

    if (PlayerDead()) {
        kavgaMuzigiBirazDahaDevamEttiriliyorMu = false;
        combat->clip = nullptr;
        spare->clip = nullptr;
        // With no clip left here, KoyMuzigineGecis starts a playlist track after death instead of
        // resuming a paused one.
        village->clip = nullptr;
        if (!death->isPlaying()) {
            // Restarts whenever it ends, for as long as the hero stays dead.
            death->clip = olumMuzigi;
            death->Play();
        }
        return;
    }
    if (death->clip) death->clip = nullptr;

    // Scaled by the frame time, so the fade takes equally long at any frame rate, and held at 0
    // from below.
    if (kavgaMuzigiBirazDahaDevamEttiriliyorMu)
        combat->volume = std::max(0.f, combat->volume - kLingerFadePerSecond * engine::Time::deltaTime);

    if (PlayerInCombat()) {
        if (!_isTransitioningToCombat && !combat->isPlaying()) StartCrossfade(SavasMuzigineGecis());
        return;
    }
    if (combat->isPlaying() && !_isTransitioningToVillage && !kavgaMuzigiBirazDahaDevamEttiriliyorMu)
        StartCoroutine(KavgaMuziginiBirazDahaDevamEttir());
    // Also how the playlist moves on: a track that ended leaves the source idle.
    if (!village->isPlaying() && !kavgaMuzigiBirazDahaDevamEttiriliyorMu && !_isTransitioningToVillage)
        StartCrossfade(KoyMuzigineGecis(true));
}

engine::Routine OyunIciMuzikDenetleyici::KavgaMuziginiBirazDahaDevamEttir() {
    kavgaMuzigiBirazDahaDevamEttiriliyorMu = true;
    co_await engine::WaitForSeconds(_kavgaMuzikGecikmesi);
    kavgaMuzigiBirazDahaDevamEttiriliyorMu = false;
    // Passing false asks for the paused village track to be taken up again, not for the next one.
    StartCrossfade(KoyMuzigineGecis(false));
}

engine::Routine OyunIciMuzikDenetleyici::SavasMuzigineGecis() {
    _isTransitioningToCombat = true;
    // A crossfade that was stopped halfway cannot clear its own flag, so the new one does it.
    _isTransitioningToVillage = false;
    engine::Ref<AudioSource> villageRef = _audioSourceMain, combatRef = _audioSourceChild0;
    if (!villageRef || !combatRef) co_return;

    j = engine::Random::Range(0, kFightTrackCount);
    combatRef->clip = listArkaPlanMuzikFight[static_cast<size_t>(j)];
    combatRef->volume = 0.f;
    combatRef->Play();

    // The fade starts from the current level, which may be partway through an interrupted fade:
    // from 0.5, the halfway point is 0.25.
    const float v = villageRef->volume;
    float t = 0.f;
    while (t < kToCombatSeconds) {
        // Fetched again after every wait, as the sources may be gone by the next frame.
        AudioSource* village = villageRef.Get();
        AudioSource* combat = combatRef.Get();
        if (!village || !combat) co_return;
        t += engine::Time::deltaTime;
        const float k = engine::Mathf::Clamp01(t / kToCombatSeconds);
        if (village->isPlaying()) village->volume = v * (1.f - k);
        combat->volume = kCombatVolume * k;
        co_await engine::NextFrame();
    }
    // Paused, not stopped: the track resumes from here after the fight.
    if (AudioSource* village = villageRef.Get()) village->Pause();
    _isTransitioningToCombat = false;
}

engine::Routine OyunIciMuzikDenetleyici::KoyMuzigineGecis(bool isNormalProgression) {
    _isTransitioningToCombat = false;
    _isTransitioningToVillage = true;
    engine::Ref<AudioSource> villageRef = _audioSourceMain, combatRef = _audioSourceChild0;
    if (!villageRef || !combatRef) co_return;

    float target = 0.f;
    if (isNormalProgression || !villageRef->clip) {
        villageRef->clip = listArkaPlanMuzikVillage[static_cast<size_t>(i)];
        target = VillageVolume(i);
        villageRef->volume = 0.f;
        villageRef->Play();
        // From here on, i names the next track and the one playing is i - 1, wrapping to 0 after
        // the last.
        i = (i + 1) % kVillageTrackCount;
    } else {
        // The track that started last, taken up where it was paused.
        target = VillageVolume(i == 0 ? kVillageTrackCount - 1 : i - 1);
        villageRef->volume = 0.f;
        villageRef->UnPause();
        // Covers a source that unpausing did not set going.
        if (!villageRef->isPlaying()) villageRef->Play();
    }

    const float c = combatRef->volume;
    float t = 0.f;
    while (t < kToVillageSeconds) {
        AudioSource* village = villageRef.Get();
        AudioSource* combat = combatRef.Get();
        if (!village || !combat) co_return;
        t += engine::Time::deltaTime;
        const float k = engine::Mathf::Clamp01(t / kToVillageSeconds);
        if (combat->isPlaying()) combat->volume = c * (1.f - k);
        if (village->isPlaying()) village->volume = target * k;
        co_await engine::NextFrame();
    }
    // Sets the exact target, since the loop skips the volume while the source is not playing.
    if (AudioSource* village = villageRef.Get()) village->volume = target;
    // Stopped, not paused: the next fight picks a new clip, and Update starts combat music only
    // when this source is idle.
    if (AudioSource* combat = combatRef.Get()) combat->Stop();
    _isTransitioningToVillage = false;
}
