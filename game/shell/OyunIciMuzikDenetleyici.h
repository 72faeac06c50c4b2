#pragma once
// The background music of a gameplay scene, chosen every frame from the player's state: the village playlist while he
// is out of combat, one of two combat tracks while he fights, the death track (again and again) while he is dead.
// Village and combat music cross-fade; after a fight the combat music lingers, fading slowly for 5 s of game time,
// before the village track resumes where it was paused. It sits on the gameplay camera next to `VornKamera` and needs
// nobody to call it.
//
// Four sources: its own (village music) and those of its first three children (combat music, a spare that is only
// silenced at death, death music). Content missing any of them, or its clips, leaves the component switched off with a
// logged error.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
}  // namespace engine
class OyuncuMekanikleriUI;
class OyuncuUI;

class OyunIciMuzikDenetleyici : public engine::Component {
    ENGINE_COMPONENT(OyunIciMuzikDenetleyici)
public:
    std::vector<engine::AudioClipPtr> listArkaPlanMuzikVillage;  // six tracks, played in order
    std::vector<engine::AudioClipPtr> listArkaPlanMuzikFight;    // two tracks, one picked at random
    engine::AudioClipPtr olumMuzigi;

    static constexpr int kVillageTrackCount = 6;
    static constexpr int kFightTrackCount = 2;
    static constexpr float kCombatVolume = 0.25f;
    static constexpr float kLingerFadePerSecond = 0.05f;
    static constexpr float kToCombatSeconds = 1.f;
    static constexpr float kToVillageSeconds = 1.5f;
    static constexpr float _kavgaMuzikGecikmesi = 5.f;  // the linger, in game time
    // The source volume of village track `index` (0..5).
    static float VillageVolume(int index);

    // Run-time state.
    engine::Ref<OyuncuMekanikleriUI> _oyuncuMekanikleriUI;
    engine::Ref<OyuncuUI> _oyuncuUI;
    engine::Ref<engine::AudioSource> _audioSourceMain;    // village
    engine::Ref<engine::AudioSource> _audioSourceChild0;  // combat
    engine::Ref<engine::AudioSource> _audioSourceChild1;  // spare, silenced at death
    engine::Ref<engine::AudioSource> _audioSourceChild2;  // death
    int i = 0;                                            // the next village track
    int j = 0;                                            // the current combat track
    bool kavgaMuzigiBirazDahaDevamEttiriliyorMu = false;
    bool _isTransitioningToCombat = false;
    bool _isTransitioningToVillage = false;
    engine::RoutineHandle _currentCrossfade;

    engine::Routine SavasMuzigineGecis();
    engine::Routine KoyMuzigineGecis(bool isNormalProgression);
    engine::Routine KavgaMuziginiBirazDahaDevamEttir();

    void Start() override;
    void Update() override;

private:
    void BindPlayer();
    void StartCrossfade(engine::Routine routine);
    bool PlayerDead() const;
    bool PlayerInCombat() const;
};
