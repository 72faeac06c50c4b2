#pragma once
// The riding controller on the player object. It turns a mount definition into riding: it refuses
// in combat, while mining and within 1 s of the last dismount; it summons the model behind the
// player and grows it into place while the rider's mounting animation fills the HUD's cast bar;
// seats the rider's visual root on the saddle, enlarges the capsule and pulls the camera back,
// then announces OnMounted. While riding it keeps the mount's animation in step with the player,
// follows the ground under the model's front and back, and plays footsteps. A dismount restores
// rider, capsule and camera, announces OnDismounted and lets the riderless mount run off.
//
// Only one summon or dismount routine runs at a time: starting one stops the previous. A death
// dismounts silently and keeps the model, hidden, for the next summon of the same mount.
#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/physics/Physics.h"
#include "game/world/MountSystem/MountData.h"

namespace engine {
class Animator;
class Animation;
class AudioSource;
class CharacterController;
}  // namespace engine
class OyuncuMekanikleriUI;
class OyuncuUI;
class InterfaceRealm;
class ProtectCameraFromWallClip;

class MountController : public engine::Component {
    ENGINE_COMPONENT(MountController)
public:
    bool isMounted = false;   // riding
    bool isMounting = false;  // summoning or dismounting; both flags are set during a dismount
    MountDataPtr currentMountData;
    MountDataPtr selectedMountData;  // used when the registry has no selected mount
    std::string dismountAnimName = "Dismounting";
    engine::Ref<engine::Object> playerVisualRoot;  // the rider's visible body; worn equipment hangs under it
    engine::Ref<engine::AudioSource> mountAudioSource;
    std::vector<engine::AudioClipPtr> hoofFootstepClips, pawFootstepClips, heavyFootstepClips, ratFootstepClips,
        mountSummonClips;
    int hoofFootstepIndex = 0, pawFootstepIndex = 0, heavyFootstepIndex = 0, ratFootstepIndex = 0, mountSummonIndex = 0;

    engine::Event<MountDataPtr> OnMounted;  // the rider sits on the mount
    engine::Event<> OnDismounted;           // the rider has left it

    engine::Ref<engine::Object> activeMountInstance;  // kept for reuse while the same mount is summoned
    MountDataPtr instantiatedMountData;
    engine::Vector3 originalMountScale{1.f};
    double lastDismountTime = -10.0;
    engine::Vector3 frontSensorLocalOffset{0.f, 0.f, 1.f}, backSensorLocalOffset{0.f, 0.f, -1.f};
    bool hasCustomSensors = false;
    bool isMountAnimationFinished = false, isDismountAnimationFinished = false;

    // The registry's selected mount, else selectedMountData.
    void ToggleMount();
    void ToggleMount(MountDataPtr mountData);
    // When riding, (re)starts the dismount routine.
    void Dismount();
    void DismountImmediate();
    // Riding: immediate dismount; summoning: the summon is abandoned.
    void ForceDismount();
    // On death: no animation, no run-off; the model is hidden and kept.
    void ForceDismountSilent();
    void CancelMounting();

    // Animation events of the rider.
    void OnMountSaddleReached();
    void OnMountAnimationFinished() { isMountAnimationFinished = true; }
    void OnDismountAnimationFinished() { isDismountAnimationFinished = true; }
    void PlayMountSummonSound();
    // A footstep event of a mount model; customData is the model's definition.
    void PlayMountFootstep(const MountData* customData);

    // The nearest ground hit below point (from 1.5 above, at most 4 units), skipping triggers, the
    // player and extraIgnore with their children. Without a hit: the point and world up, false.
    bool GetGroundPoint(const engine::Vector3& point, engine::Vector3& hitPoint, engine::Vector3& normal,
                        engine::Transform* extraIgnore = nullptr);
    void CacheTerrainSensors(const MountData* data);
    void AlignMountToTerrain();
    void SyncMountAnimation();
    ProtectCameraFromWallClip* GetWallClipScript();

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    engine::Routine MountRoutine(MountDataPtr data);
    engine::Routine DismountRoutine();
    engine::Routine RunOffRoutine(engine::Ref<engine::Object> model, MountDataPtr data);
    void StopMountRoutine();
    void SetCameraOffset(float offset);
    void RestoreCollider();
    void RestoreRider();
    void ResetRiderTriggers();
    void PlayModelRunning(engine::Object* model, const MountData& data);
    bool Airborne();
    void DestroyModel();

    engine::RoutineHandle mountRoutine_;
    engine::Ref<engine::Animator> mountAnimator_;
    engine::Ref<engine::Animation> mountLegacyAnimation_;
    engine::Ref<engine::Object> originalVisualParent_;
    bool hasOriginalVisual_ = false;
    engine::Vector3 originalVisualLocalPos_{0.f}, originalVisualLocalScale_{1.f};
    engine::Quaternion originalVisualLocalRot_{1.f, 0.f, 0.f, 0.f};
    engine::Ref<engine::Animator> animatorOyuncu_;
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI_;
    engine::Ref<OyuncuUI> oyuncuUI_;
    engine::Ref<engine::CharacterController> playerCharacterController_;
    engine::Ref<InterfaceRealm> interfaceRealm_;
    engine::Ref<ProtectCameraFromWallClip> wallClipScript_;
    float originalColliderRadius_ = 0.5f, originalColliderHeight_ = 2.f;
    engine::Vector3 originalColliderCenter_{0.f, 1.f, 0.f};
    bool hasCachedOriginalCollider_ = false;
    std::array<engine::RaycastHit, 10> _terrainHits{};
};
