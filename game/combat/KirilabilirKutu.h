#pragma once
// A wooden crate the hero's melee swing breaks: it leaves its pieces for 5 s, drops a gold pile
// half of the time, plays its breaking sound on the hero and counts toward the crate achievement
// (ranks at 5, 10, 25, 50 and 100 crates). A crate of a collectable spawner stays, flagged, until
// its spawner removes it; a crate standing alone is gone at once. A crate breaks only once.
#include "engine/audio/AudioClip.h"
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class KirilabilirKutu : public engine::Component {
    ENGINE_COMPONENT(KirilabilirKutu)
public:
    engine::Ref<engine::Object> Oyuncu;
    engine::Template KirilmisKutuParcalari;
    engine::Template Altin;
    int AltinDegeri = 25;
    bool kutuKirilmakUzereMi = false;
    engine::AudioClipPtr kutuKirilmaSesi;
    int dizidekiSirasi = 0;
    engine::Ref<engine::Object> yardimciObje_1;
    engine::Ref<engine::Object> yardimciObje_2;
    bool kutuKirilmaSesiOynuyorMu = false;

    static constexpr const char* kTag = "KirilabilirKutu";

    void KutuKirilmasiniBaslat();
    void KutuKirilsin();
    void SesiSifirla() { kutuKirilmaSesiOynuyorMu = false; }

    void Start() override;

private:
    void PlaySound();
    void DropGold();
    void Count();
};
