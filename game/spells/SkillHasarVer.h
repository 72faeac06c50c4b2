#pragma once
// An enemy's spell-damage receiver. The spell effects deal no damage themselves: each enemy's
// receiver watches the player's live flags, its own distance to the player or to a meteor blast
// and the spells' tagged colliders touching it, and lowers its own health. A hit is the spell's
// power at its level times the equipment's ability multiplier, never critical; after a hit the
// same spell cannot hit this enemy again until its re-arm time has passed (the meteor has none).
//
// Nothing hits while the hero is dead or without the spell book; the enemy's own death is left to
// `HasarVer`, which sees the health at or below zero on its next frame.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"

namespace engine {
class Animation;
class NavMeshAgent;
}  // namespace engine
class HasarVer;
class OyuncuMekanikleriUI;
class OyuncuUI;
class Saldir;
class SkillBuyuEfektiKontrol;
class SkillSecmeEkraniKontrol;
class dolan;

class SkillHasarVer : public engine::Component {
    ENGINE_COMPONENT(SkillHasarVer)
public:
    engine::Ref<engine::Object> Oyuncu;            // the object tagged "Player"
    engine::Ref<engine::Object> SkillSecmeButonu;  // the object tagged "SkillSecmeButonu"
    float ozelSaldiri_2_1_HasarMenzili = 10.f;     // the thunderstorm's first ring
    float ozelSaldiri_2_2_HasarMenzili = 10.f;     // its second ring
    float ozelSaldiri_5_HasarMenzili = 20.f;       // a meteor blast
    // Hit and not yet re-armed: storm rings, fissure, ice arrow, phoenix.
    bool ozelSaldiri_2_1_HasarAldiMi = false, ozelSaldiri_2_2_HasarAldiMi = false, ozelSaldiri_3_HasarAldiMi = false,
         ozelSaldiri_4_HasarAldiMi = false, ozelSaldiri_6_HasarAldiMi = false;
    bool buzIcindeHapsolduMu = false;  // frozen: the enemy neither chases nor strikes
    bool ozelSaldiri_2_1_RoutineCalisiyorMu = false;

    engine::Ref<SkillSecmeEkraniKontrol> skillSecmeEkraniKontrol;
    engine::Ref<HasarVer> hasarVer;
    engine::Ref<engine::Animation> dusmanAnimation;
    engine::Ref<SkillBuyuEfektiKontrol> skillBuyuEfektiKontrol;
    engine::Ref<OyuncuUI> oyuncuUI;
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;

    engine::MaterialPtr dinamikBuzMateryali;  // the shells' ice; "IceMaterial" when not authored
    std::vector<engine::Ref<engine::Object>> iceShells;
    std::vector<engine::MaterialPtr> iceMaterials;
    engine::RoutineHandle iceFadeRoutine;
    engine::Quaternion frozenRotation{1.f, 0.f, 0.f, 0.f};
    engine::Ref<engine::NavMeshAgent> cachedNavMeshAgent;
    engine::Ref<Saldir> cachedSaldir;
    engine::Ref<dolan> cachedDolan;

    // One meteor hit; the position is not used.
    void ApplyMeteorDamage(const engine::Vector3& knockbackCenter);
    // The ice arrow's hit: damage (unless re-arming) and a 3 s freeze in an ice shell, unless the
    // enemy is frozen already.
    void ApplyIceArrowImpact();
    // `baseDamage` times the equipment's ability multiplier; unchanged without the inventory.
    static float GetScaledMagicDamage(float baseDamage);

    // The shells, their fades and the thaw.
    void BuzTuttur();
    void TemizleBuzKabugu();
    void PlayIceShatterEffect();
    engine::Routine FadeIce(float startAlpha, float endAlpha, float duration, bool cleanUp);
    engine::Routine BuzKutlesiErisin();
    engine::Routine FireFissureKnockUpRoutine();

    void Awake() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool References();
    bool CanDamage();
    // Lowers the health by the scaled power and shows the number.
    void Hit(float power);
    float Power(int spellIndex);
    void OzelSaldiri_3_HasarVer();
    void OzelSaldiri_4_HasarVer();
    void OzelSaldiri_6_HasarVer();
    void BuzlariCoz();
    void HoldAgent(bool stop);
    engine::Routine BekleVeHasarAlabilirYapOzelSaldiri_2_1(float Zaman);
    engine::Routine Rearm(bool SkillHasarVer::*flag, float Zaman);
};
