#pragma once
// The heal applier on the player object: it turns a Healing effect into health, once per effect.
// The effect stays up for 1.5 s and the applier re-arms 2 s after it healed, so however many
// frames the effect lasts, it heals exactly once; the heal's mana is paid here, at the heal.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

class OyuncuUI;
class SkillBuyuEfektiKontrol;
class SkillSecmeEkraniKontrol;

class OyuncuBuffKontrol : public engine::Component {
    ENGINE_COMPONENT(OyuncuBuffKontrol)
public:
    bool healBasabilirMi = true;                                     // the next Healing effect may heal
    engine::Ref<::SkillSecmeEkraniKontrol> skillSecmeEkraniKontrol;  // the spell book
    engine::Ref<OyuncuUI> oyuncuUI;

    // The re-arm routine is running.
    bool tekrarEtmesiniEngelleHealCalisiyorMu() const { return _tekrarEtmesiniEngelleHealCalisiyorMu; }
    // Sets `healBasabilirMi` again `Zaman` seconds from now.
    engine::Routine TekrarEtmesiniEngelleHeal(float Zaman);

    void Start() override;
    void Update() override;

private:
    SkillSecmeEkraniKontrol* Book();

    bool _tekrarEtmesiniEngelleHealCalisiyorMu = false;
    engine::Ref<SkillBuyuEfektiKontrol> effects_;
};
