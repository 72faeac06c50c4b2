#pragma once
// Turns each swing of the four-step attack combo into a visible slash and a strike. The swing
// clips call ActivateSlashEffect_1 .. _4 at the moment of impact: the swing's slash effect is left
// in the world where the swing drew it, and every living enemy whose hit collider lies within the
// attack range and within 60 degrees of the hero's facing is struck: the nearest takes the full
// damage, the others 30 %, each with its own critical roll. Then the swing sound (hit or miss) and
// the attack grunt play. Sits on the player beside the action controller.
#include <array>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Layers.h"
#include "engine/tween/Tween.h"

namespace engine {
class Collider;
}

class HasarVer;
class Konusma;
class OyuncuMekanikleriUI;
class SilahSesEfektiKontrol;
class SkillSecmeEkraniKontrol;

class SlashEffectController : public engine::Component {
    ENGINE_COMPONENT(SlashEffectController)
public:
    static constexpr int kBufferSize = 20;

    engine::Ref<engine::Object> slashEffect_1, slashEffect_2, slashEffect_3, slashEffect_4;
    engine::Template hitEffectTemplate;
    float effectDuration = 0.8f;  // seconds a slash stays in the world (unscaled)
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;
    engine::Ref<SkillSecmeEkraniKontrol> skillSecmeEkraniKontrol;
    engine::LayerMask dusmanLayer;
    float maksimumSaldiriMenzili = 3.f;
    engine::Ref<SilahSesEfektiKontrol> silahSesEfektiKontrol;
    engine::Ref<Konusma> konusma;
    engine::Ref<engine::Object> originalParent_1, originalParent_2, originalParent_3, originalParent_4;
    // Query buffers, made once: the strike never sees more than this many colliders.
    std::array<engine::Collider*, kBufferSize> hitColliders{};
    std::array<engine::Collider*, kBufferSize> boxHitColliders{};

    // Animation events of the four swings.
    void ActivateSlashEffect_1();
    void ActivateSlashEffect_2();
    void ActivateSlashEffect_3();
    void ActivateSlashEffect_4();
    // Animation event: a hero who moves during a swing walks or runs out of it.
    void CheckMovementTransition();

    void DealDamageToCurrentEnemy();
    void DealDamageToEnemy(HasarVer* hasarVer, const engine::Vector3& dusmanPozisyonu, bool isMainTarget);
    // Breaks every crate on the default layer within the range and 60 degrees of his facing.
    void BreakNearbyKutus(float saldiriMenzili);
    float GetScaledMagicDamage(float baseDamage) const;

    void ActivateSlashEffect(engine::Object* effectObject, engine::Object* originalParent, const std::string& effectName);
    void DeactivateEffect(engine::Object* effectObject, engine::Object* originalParent);
    void DeactivateAllEffects();

    // The tags of the enemy kinds (also the "Kills_<tag>" counters of the progress store).
    static constexpr std::array<const char*, 15> kDusmanTaglari = {
        "Orc",   "PitcherPlant", "Skeleton", "Ogre",   "Mermaid", "BigAnt", "Goblin", "BassizSovalye",
        "DevAri", "DarkElf",     "Golem",    "Spider", "Wolf",    "Bear",   "Dragon"};
    static bool IsDusmanTag(const std::string& tag);

    // Angle between the horizontal offset to `target` and the hero's forward, in degrees; 0 when
    // either vector is (nearly) zero, so a target straight above or below counts as ahead.
    static float HorizontalAngle(const engine::Vector3& from, const engine::Vector3& forward,
                                 const engine::Vector3& target);

    void Start() override;

private:
    void Swing(int n);
    engine::Ref<engine::Object>& Effect(int n);
    engine::Ref<engine::Object>& HomeParent(int n);
    std::array<engine::TweenHandle, 4> hideCalls_;
};
