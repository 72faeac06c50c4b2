#pragma once
// The heal applier on the player object: it turns a Healing effect into health, once per effect,
// and re-arms itself two seconds later. What is here is its state and the references it takes
// when it starts; applying the heal comes with the spell effects.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class OyuncuUI;
class SkillSecmeEkraniKontrol;

class OyuncuBuffKontrol : public engine::Component {
    ENGINE_COMPONENT(OyuncuBuffKontrol)
public:
    bool healBasabilirMi = true;  // the next Healing effect may heal
    engine::Ref<::SkillSecmeEkraniKontrol> skillSecmeEkraniKontrol;  // the spell book
    engine::Ref<OyuncuUI> oyuncuUI;

    // The re-arm routine is running.
    bool tekrarEtmesiniEngelleHealCalisiyorMu() const { return _tekrarEtmesiniEngelleHealCalisiyorMu; }

    void Start() override;

private:
    bool _tekrarEtmesiniEngelleHealCalisiyorMu = false;
};
