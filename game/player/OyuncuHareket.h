#pragma once
// Moves the hero. Each frame it reads the on-screen joystick, turns the hero toward the input
// taken relative to the scene's movement pivot, and moves him through the character controller
// with gravity, the first-jump impulse, the speed factors of sprint, slow and mount, and knockback.
// It carries the two debuffs enemies and traps put on him (slow and burn) with their colour tint,
// and counts the distance travelled for the travel achievement.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/world/MountSystem/MountData.h"

namespace engine {
class CharacterController;
class MaterialPropertyBlock;
class Renderer;
}  // namespace engine

class MountController;
class OyuncuMekanikleriUI;
class OyuncuUI;

class OyuncuHareket : public engine::Component {
    ENGINE_COMPONENT(OyuncuHareket)
public:
    OyuncuHareket();
    ~OyuncuHareket() override;

    engine::Ref<engine::CharacterController> controller;
    engine::Transform* myTransform = nullptr;
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;
    engine::Ref<OyuncuUI> _oyuncuUI;
    engine::Ref<MountController> _mountController;
    MountDataPtr _activeMountData;  // the mount being ridden

    // The pivot whose yaw gives the joystick its forward and right. The gameplay hub's
    // `OyuncuHareketYardimci` is used when the hub has one; this one serves scenes without the hub.
    engine::Ref<engine::Object> OyuncuHareketYardimci;

    engine::Vector3 movement{0.f};  // this frame's displacement
    float dikeyHiz = 0.f;           // vertical speed
    float ilkZiplamaGucu = 8.f;     // vertical speed of the first jump
    float yercekimi = 20.f;
    float maksimumDusmeHizi = 20.f;
    bool ilkZiplamaUygulandiMi = false;  // this jump's impulse was given
    // The jump button's speed factor: 0 after a press during an animation transition, 1 when a
    // jump starts. The impulse itself is `ilkZiplamaGucu`.
    float ziplamaHizi = 1.f;
    engine::Vector3 YardimciVektor{0.f};

    float slowDebuffMultiplier = 1.f;
    float slowTimer = 0.f;
    float burnTimer = 0.f;
    float _burnTickTimer = 0.f;
    float _burnDamagePerTick = 0.f;
    int _burnTicksLeft = 0;                               // ticks of the running burn still owed
    engine::Color _currentTintColor{0.f, 0.f, 0.f, 0.f};  // all zero: no tint

    engine::Vector3 knockbackVelocity{0.f};  // set by enemy skills; decays by itself
    float seyahatEdilenMesafe = 0.f;         // distance travelled, in tens of units
    engine::Vector3 birFrameOncekiKonum{0.f};

    // Debuffs put on the hero. A new one replaces a running one of its kind.
    void ApplySlow(float multiplier, float duration);
    void ApplyBurn(float totalDamage, float duration);
    // Clears slow, burn, knockback and the tint (death and respawn).
    void ResetStatusEffects();
    void RefreshDebuffVisuals();
    void ApplyTint(float r, float g, float b, float a);
    void ClearTint(bool force);

    void HandleMounted(MountDataPtr mountData);
    void HandleDismounted();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PlayerMovement(float h, float v);
    void BurnTick();
    void CountTravel();
    engine::Object* Pivot() const;
    void CollectRenderers();
    void WarnOnce(unsigned bit, const char* text);

    std::unique_ptr<engine::MaterialPropertyBlock> _tintBlock;  // made on first use
    std::vector<engine::Renderer*> _cachedRenderers;            // scratch, reused
    int mountedListener_ = 0, dismountedListener_ = 0;
    unsigned warned_ = 0;
};
