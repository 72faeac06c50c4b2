#pragma once
// The hero's voice: grunts when he jumps, attacks, is hurt or dies, and one spoken line per
// special ability. All barks share one sound source, so a new bark normally cuts the one before;
// each kind has its own rule for when it may cut in and how long it stays locked after playing.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class OyuncuMekanikleriUI;
class OyuncuUI;

class Konusma : public engine::Component {
    ENGINE_COMPONENT(Konusma)
public:
    std::vector<engine::AudioClipPtr> OzelYetenekSesleri;
    std::vector<engine::AudioClipPtr> TemelSaldiriSesleri;
    std::vector<engine::AudioClipPtr> DayakYemeSesleri;
    engine::AudioClipPtr OlmeSesi;
    engine::AudioClipPtr ziplamaSesi, ziplamaSesi2;
    engine::AudioClipPtr yereDusmeSesi;

    bool konusabilirSilahEnchant = true, konusabilirZirhKuresi = true, konusabilirBuyuluKanat = true,
         konusabilir3luYildirim = true, konusabilirBuzOku = true, konusabilirFireSpikesFissure = true,
         konusabilirDayakYeme = true, konusabilirHeal = true, konusabilirMeteor = true,
         konusabilirFirePhoenix = true;
    bool olmeKlibiSecildiMi = false;
    float sayacDayakYeme = 0.f;

    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;
    engine::Ref<OyuncuUI> oyuncuUI;
    engine::Ref<engine::Animator> animatorOyuncu;
    bool silahKonusmaGeciktiriliyorMu = false;
    static int deathState;
    engine::AnimatorStateInfo currentBaseState;
    engine::AnimatorTransitionInfo currentBaseTransition;
    engine::Ref<engine::AudioSource> audioSource;

    void KonusZiplama();
    void KonusIkinciZiplama();
    void KonusOlme();
    void OynatSaldiriSesi();
    void OynatHasarSesi();
    void KonusSilahEnchant();
    void KonusZirhKuresi();
    void Konus3luYildirim();
    void KonusFireSpikesFissure();
    void KonusMeteor();
    void KonusHeal();
    void KonusBuzOku();
    void KonusFirePhoenix();
    void KonusBuyuluKanat();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void KonusYetenek(int index, bool& flag);
    engine::Routine KilitAc(bool* flag, float seconds);
    engine::Routine SilahKonusmaGecikmeli();
    engine::AudioClipPtr Line(int index) const;
};
