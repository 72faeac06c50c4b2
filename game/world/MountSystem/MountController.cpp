/*
 * Takes the hero on and off a mount with two flags: isMounting covers the climb and the dismount
 * animation, isMounted the ride itself. ToggleMount starts MountRoutine or DismountRoutine, and
 * mountRoutine_ holds the one in progress; each waits for its finished flag or a timeout. During
 * the ride Update passes the speed to the animators and LateUpdate fits the model to the ground.
 * Each way out restores camera offset, collider and rider, in that order, before the model is
 * released to run off, hidden after a death, or destroyed on a cancelled climb.
 */
#include "game/world/MountSystem/MountController.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/content/Register.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/player/ProtectCameraFromWallClip.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/WarningUI.h"
#include "game/world/MountSystem/MountInstance.h"
#include "game/world/MountSystem/MountManager.h"
#include "game/world/MountSystem/MountSeat.h"

// ToggleMount has two overloads, so the cast is needed to pick the one without arguments.
ENGINE_REGISTER(MountController) {
    t.Field("isMounted", &MountController::isMounted)
        .Field("isMounting", &MountController::isMounting)
        .Field("selectedMountData", &MountController::selectedMountData)
        .Field("dismountAnimName", &MountController::dismountAnimName)
        .Field("playerVisualRoot", &MountController::playerVisualRoot)
        .Field("mountAudioSource", &MountController::mountAudioSource)
        .Field("hoofFootstepClips", &MountController::hoofFootstepClips)
        .Field("pawFootstepClips", &MountController::pawFootstepClips)
        .Field("heavyFootstepClips", &MountController::heavyFootstepClips)
        .Field("ratFootstepClips", &MountController::ratFootstepClips)
        .Field("mountSummonClips", &MountController::mountSummonClips)
        .Method("ToggleMount", static_cast<void (MountController::*)()>(&MountController::ToggleMount))
        .Method("Dismount", &MountController::Dismount)
        .Method("ForceDismount", &MountController::ForceDismount)
        .Method("OnMountSaddleReached", &MountController::OnMountSaddleReached)
        .Method("OnMountAnimationFinished", &MountController::OnMountAnimationFinished)
        .Method("OnDismountAnimationFinished", &MountController::OnDismountAnimationFinished)
        .Method("PlayMountSummonSound", &MountController::PlayMountSummonSound);
}

using engine::Quaternion;
using engine::Vector3;
namespace Vec3 = engine::Vec3;
namespace Quat = engine::Quat;
namespace Mathf = engine::Mathf;

namespace {

// Length of the model's slide and growth, and also of the wait in MountRoutine that lets them
// finish.
constexpr float kSummonTime = 0.6f;
// Longest wait, in seconds, for an animation's finished flag. Without it a flag that is not raised
// would leave isMounting set and block ToggleMount for good.
constexpr float kAnimationTimeout = 5.f;
constexpr float kRunOffTime = 1.5f;
// Over kRunOffTime this carries a released mount about 15 * 1.5 = 22.5 units.
constexpr float kRunOffSpeed = 15.f;
// Limit, up or down, on how far the model may be shifted from the hero's own height to meet the
// ground.
constexpr float kMaxLift = 1.2f;

int GroundMask() { return engine::LayerMask::GetMask({"Zemin", "Default"}); }

void Refuse(const char* key, const char* fallback) {
    if (WarningUI* toast = WarningUI::Instance.Get()) toast->ShowError(MountManager::Text(key, fallback));
}

// A null on either side gives false, so an absent root filters out no hits.
bool IsSelfOrChild(const engine::Transform* t, const engine::Transform* root) {
    return root && t && (t == root || t->IsChildOf(root));
}

// The model's sensors: its MountInstance's when both are set, else children named "FrontSensor"
// and "BackSensor"; false when neither pair exists.
bool FindSensors(engine::Object* model, Vector3& front, Vector3& back) {
    if (MountInstance* mi = model->GetComponent<MountInstance>())
        if (engine::Object* f = mi->frontSensor.Get())
            if (engine::Object* b = mi->backSensor.Get()) {
                front = f->transform().localPosition();
                back = b->transform().localPosition();
                return true;
            }
    engine::Transform* f = model->transform().Find("FrontSensor");
    engine::Transform* b = model->transform().Find("BackSensor");
    if (!f || !b) return false;
    front = f->localPosition();
    back = b->localPosition();
    return true;
}

Quaternion Look(const Vector3& forward, const Vector3& up) { return Quat::LookRotation(forward, up); }

}  // namespace

// ---- lifecycle ----

void MountController::Awake() {
    // Sounds here go through PlayOneShot with a clip of their own, so the source needs none and
    // must not start by itself.
    if (engine::AudioSource* a = mountAudioSource.Get()) {
        a->playOnAwake = false;
        a->clip = nullptr;
    }
}

void MountController::Start() {
    animatorOyuncu_ = GetComponent<engine::Animator>();
    oyuncuMekanikleriUI_ = GetComponent<OyuncuMekanikleriUI>();
    oyuncuUI_ = GetComponent<OyuncuUI>();
    playerCharacterController_ = GetComponent<engine::CharacterController>();
    interfaceRealm_ = InterfaceRealm::Instance;
}

void MountController::Update() {
    const OyuncuUI* stats = oyuncuUI_.Get();
    // Death is checked during the climb as well as the ride. The forced dismount clears the state
    // the sync below relies on, hence the return.
    if ((isMounting || isMounted) && stats && stats->olduMu) {
        ForceDismountSilent();
        return;
    }
    if (isMounted) SyncMountAnimation();
}

// Done in the late pass so that the model is fitted to where the hero ended up this frame.
void MountController::LateUpdate() {
    if (isMounted && activeMountInstance) AlignMountToTerrain();
}

// ---- toggling ----

void MountController::ToggleMount() {
    // The registry's selection wins; selectedMountData is used only when there is no registry or
    // it has nothing selected.
    MountDataPtr data;
    if (MountManager* registry = MountManager::Instance.Get()) data = registry->GetSelectedMountData();
    ToggleMount(data ? data : selectedMountData);
}

// A request during a climb or a running dismount is dropped by isMounting. Combat and mining are
// tested after the dismount branch, so they stop the hero from mounting but not from getting off.
void MountController::ToggleMount(MountDataPtr mountData) {
    if (isMounting) return;
    // One second must pass after a dismount or a cancelled climb: with lastDismountTime at 12.0, a
    // call at 12.6 is ignored and one at 13.0 goes through.
    if (engine::Time::time - lastDismountTime < 1.0) return;
    if (isMounted) {
        StopMountRoutine();
        mountRoutine_ = StartCoroutine(DismountRoutine());
        return;
    }
    // Falls back to a direct lookup when Start has not cached the component.
    if (const OyuncuMekanikleriUI* m =
            oyuncuMekanikleriUI_ ? oyuncuMekanikleriUI_.Get() : GetComponent<OyuncuMekanikleriUI>()) {
        if (m->oyuncuKavgadaMi) return Refuse("UI_Warn_InCombat", "You are in combat!");
        if (m->isMining) return Refuse("UI_Warn_NoMountMining", "You cannot mount while mining!");
    }
    if (!mountData) return;
    StopMountRoutine();
    mountRoutine_ = StartCoroutine(MountRoutine(std::move(mountData)));
}

// Acts only on a finished mount; a climb in progress is left to ForceDismount.
void MountController::Dismount() {
    if (!isMounted) return;
    StopMountRoutine();
    mountRoutine_ = StartCoroutine(DismountRoutine());
}

void MountController::StopMountRoutine() {
    if (mountRoutine_) StopCoroutine(mountRoutine_);
}

// ---- summoning ----

engine::Routine MountController::MountRoutine(MountDataPtr data) {
    isMounting = true;
    // Cleared before the trigger is set, or the flag left from the last climb would end the wait
    // at once.
    isMountAnimationFinished = false;
    // A model of another mount is replaced. One of the same mount, such as the one
    // ForceDismountSilent hid, is kept and reused below.
    if (activeMountInstance && instantiatedMountData != data) DestroyModel();

    engine::Object* model = activeMountInstance.Get();
    // A mount without a template still goes through the whole routine, only with no model.
    if (!model && data->mountTemplate.valid()) {
        model = engine::Instantiate(data->mountTemplate, &transform());
        if (model) {
            activeMountInstance = model;
            instantiatedMountData = data;
            // Read only from a fresh copy: a reused model may have been stopped halfway through
            // its growth, and that scale would then pass for the real one.
            originalMountScale = model->transform().localScale();
        }
    } else if (model) {
        // Old tweens are stopped first, since they would go on writing the position and scale set
        // below.
        engine::Tweens::Kill(&model->transform());
        model->transform().SetParent(&transform(), false);
        model->SetActive(true);
        instantiatedMountData = data;
    }
    if (model) {
        // The model starts with no size, 5 units behind the hero and as his child, then slides and
        // grows into place.
        model->transform().SetLocalScale(Vector3(0.f));
        model->transform().SetLocalPosition({0.f, 0.f, -5.f});
        model->transform().SetLocalRotation(Quat::identity);
        if (MountInstance* mi = model->GetComponent<MountInstance>()) mi->mountData = data;
        mountAnimator_ = model->GetComponentInChildren<engine::Animator>();
        // The legacy component is used only when there is no Animator. Setting it to null
        // otherwise keeps SyncMountAnimation from driving a previous model.
        mountLegacyAnimation_ = mountAnimator_ ? nullptr : model->GetComponentInChildren<engine::Animation>();
        CacheTerrainSensors(data.get());
    }
    if (engine::Animator* rider = animatorOyuncu_.Get()) rider->SetTrigger("triggerMounting");
    if (model) {
        engine::Tweens::LocalMove(model->transform(), Vec3::zero, kSummonTime).SetEase(engine::Ease::OutSine);
        engine::Tweens::Scale(model->transform(), originalMountScale, kSummonTime).SetEase(engine::Ease::OutBack);
        PlayModelRunning(model, *data);
    }
    co_await engine::WaitForSeconds(kSummonTime);

    // Fetched anew from the handle, since the model may have been destroyed during the wait.
    // Position and scale are then set exactly, whatever the tweens reached.
    if (engine::Object* m = activeMountInstance.Get()) {
        m->transform().SetLocalPosition(Vec3::zero);
        m->transform().SetLocalScale(originalMountScale);
        // The model ran while sliding in; now that it stands under the hero it goes back to idle.
        if (engine::Animator* a = mountAnimator_.Get())
            a->SetFloat(data->moveSpeedParamName, 0.f);
        else if (engine::Animation* l = mountLegacyAnimation_.Get())
            l->CrossFade(data->idleClipName);
    }
    float timeout = kAnimationTimeout;
    if (InterfaceRealm* hud = interfaceRealm_ ? interfaceRealm_.Get() : InterfaceRealm::Instance.Get())
        hud->UpdateMountCastBar(true, 0.f);
    while (!isMountAnimationFinished && timeout > 0.f) {
        co_await engine::NextFrame();
        timeout -= engine::Time::deltaTime;
        // The bar follows the clip's own progress, so 0.5 means half of it has played. While the
        // animator is still in another state the bar keeps its last value.
        if (engine::Animator* rider = animatorOyuncu_.Get()) {
            engine::AnimatorStateInfo info = rider->GetCurrentAnimatorStateInfo(0);
            if (info.IsName(data->playerMountingAnimName))
                if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
                    hud->UpdateMountCastBar(true, info.normalizedTime);
        }
        if (const OyuncuUI* stats = oyuncuUI_.Get(); stats && stats->olduMu) {
            CancelMounting();
            co_return;
        }
    }
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->UpdateMountCastBar(false, 0.f);
    // Checked again at the end, because either flag may have risen during the climb. It comes
    // before any riding state is set, so CancelMounting has little to undo.
    if (const OyuncuMekanikleriUI* m = oyuncuMekanikleriUI_.Get(); m && (m->saldiriYapiliyorMu || m->isMining)) {
        CancelMounting();
        co_return;
    }
    isMounted = true;
    isMounting = false;
    currentMountData = data;
    SetCameraOffset(data->cameraDistanceOffset);
    if (engine::CharacterController* cc = playerCharacterController_.Get(); cc && data->overrideColliderSettings) {
        // The hero's own size is cached once, before the first override. Later rides reuse it, so
        // riding values cannot be taken for the original.
        if (!hasCachedOriginalCollider_) {
            originalColliderRadius_ = cc->radius;
            originalColliderHeight_ = cc->height;
            originalColliderCenter_ = cc->center;
            hasCachedOriginalCollider_ = true;
        }
        cc->radius = data->ridingRadius;
        cc->height = data->ridingHeight;
        // Only height and depth of the centre come from the mount; x stays the hero's own.
        cc->center = {originalColliderCenter_.x, data->ridingCenterY, data->ridingCenterZ};
    }
    // A trigger nobody consumed would stay set and start the mounting animation at some later
    // moment.
    if (engine::Animator* rider = animatorOyuncu_.Get()) rider->ResetTrigger("triggerMounting");
    // Invoked last, so listeners find flags, camera and collider already in their riding state.
    OnMounted.Invoke(currentMountData);
}

// Moves the hero's visual from his body to the seat, so that it follows the mount's motion.
// Without a model, a visual or a seat it stays where it is.
void MountController::OnMountSaddleReached() {
    engine::Object* model = activeMountInstance.Get();
    engine::Object* visual = playerVisualRoot.Get();
    if (!model || !visual) return;
    auto* seat = model->GetComponentInChildren<MountSystem::MountSeat>();
    if (!seat) return;
    engine::Transform& v = visual->transform();
    // The home pose is recorded only the first time. Later calls keep it, as it is what
    // RestoreRider returns to.
    if (!originalVisualParent_) {
        originalVisualParent_ = v.parent() ? v.parent()->gameObject() : nullptr;
        originalVisualLocalPos_ = v.localPosition();
        originalVisualLocalRot_ = v.localRotation();
        originalVisualLocalScale_ = v.localScale();
    }
    // Keeping the world pose avoids a visible jump. The offsets below are added to the local pose
    // this gives, not to the seat's origin: a local y of 0.4 with an offset of 0.1 ends at 0.5.
    v.SetParent(&seat->transform(), true);
    engine::Tweens::Kill(&v);
    engine::Tweens::LocalMove(v, v.localPosition() + seat->positionOffset, 0.3f).SetEase(engine::Ease::InOutSine);
    engine::Tweens::LocalRotate(v, Quat::EulerAngles(v.localRotation()) + seat->rotationOffset, 0.3f)
        .SetEase(engine::Ease::InOutSine);
}

// ---- dismounting ----

engine::Routine MountController::DismountRoutine() {
    isDismountAnimationFinished = false;
    // Set while isMounted is still true, so ToggleMount ignores calls during the animation while
    // the model goes on being synced and aligned.
    isMounting = true;
    if (engine::Animator* rider = animatorOyuncu_.Get()) rider->SetTrigger("triggerDismounting");
    float timeout = kAnimationTimeout;
    while (!isDismountAnimationFinished && timeout > 0.f) {
        co_await engine::NextFrame();
        timeout -= engine::Time::deltaTime;
    }
    DismountImmediate();
}

void MountController::DismountImmediate() {
    if (!isMounted) return;
    // Ends a dismount wait when ForceDismount cuts it short. When DismountRoutine itself called,
    // this method is its last step, so nothing of it remains to run.
    StopMountRoutine();
    // Copied before currentMountData is cleared, because the run-off below still needs it.
    MountDataPtr ridden = currentMountData;
    isMounted = isMounting = false;
    currentMountData = nullptr;
    SetCameraOffset(0.f);
    RestoreCollider();
    // The visual may sit under the model's seat and must be taken back before the model leaves, or
    // it would be shrunk and destroyed with it.
    RestoreRider();
    if (activeMountInstance && ridden) {
        // This coroutine is not kept in mountRoutine_, so a new climb does not stop it. Clearing
        // activeMountInstance hands the model over to it and makes the next summon create another.
        StartCoroutine(RunOffRoutine(activeMountInstance, ridden));
        activeMountInstance = nullptr;
    }
    ResetRiderTriggers();
    lastDismountTime = engine::Time::time;
    OnDismounted.Invoke();
}

// Gets the hero off without an animation. A dismount in progress still counts as mounted and takes
// the first branch; a climb is stopped and cancelled.
void MountController::ForceDismount() {
    if (isMounted) {
        DismountImmediate();
    } else if (isMounting) {
        StopMountRoutine();
        CancelMounting();
    }
}

// The way out on death. The model is neither released nor destroyed but hidden under the hero for
// the next summon, and no waiting time is started.
void MountController::ForceDismountSilent() {
    StopMountRoutine();
    isMounted = isMounting = false;
    currentMountData = nullptr;
    // The hero respawns on foot: his own capsule and camera distance come back now, not at the
    // next ride's end.
    SetCameraOffset(0.f);
    RestoreCollider();
    RestoreRider();
    if (engine::Object* model = activeMountInstance.Get()) {
        engine::Tweens::Kill(&model->transform());
        model->SetActive(false);
        model->transform().SetParent(&transform(), false);
    }
    if (engine::Animator* rider = animatorOyuncu_.Get()) {
        rider->SetBool("isRiding", false);
        rider->SetFloat("MountSpeed", 0.f);
    }
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->UpdateMountCastBar(false, 0.f);
    OnDismounted.Invoke();
}

// Does not invoke OnDismounted, as OnMounted has not been invoked at this point. MountRoutine
// calls this from inside itself and then returns; another caller must stop the routine first, as
// ForceDismount does.
void MountController::CancelMounting() {
    isMounting = false;
    SetCameraOffset(0.f);
    RestoreCollider();
    RestoreRider();
    // After RestoreRider, since the visual may already be a child of this model.
    DestroyModel();
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->UpdateMountCastBar(false, 0.f);
    ResetRiderTriggers();
    lastDismountTime = engine::Time::time;
}

// Tweens are stopped before the object goes so that none keeps working on its transform. Both
// fields are cleared so that the next summon builds a new model.
void MountController::DestroyModel() {
    if (engine::Object* model = activeMountInstance.Get()) {
        engine::Tweens::Kill(&model->transform());
        engine::Destroy(model);
    }
    activeMountInstance = nullptr;
    instantiatedMountData = nullptr;
}

void MountController::SetCameraOffset(float offset) {
    if (ProtectCameraFromWallClip* cam = GetWallClipScript()) cam->targetMountCameraDistanceOffset = offset;
}

// Does nothing until a ride has overridden the collider. Later calls write the same original
// values again, so repeating it does no harm.
void MountController::RestoreCollider() {
    engine::CharacterController* cc = playerCharacterController_.Get();
    if (!cc || !hasCachedOriginalCollider_) return;
    cc->radius = originalColliderRadius_;
    cc->height = originalColliderHeight_;
    cc->center = originalColliderCenter_;
}

// Does nothing when the visual was not seated. The seat tweens are stopped first, or they would
// overwrite the restored pose; scale is restored too, because moving between parents with the
// world pose kept can change it.
void MountController::RestoreRider() {
    engine::Object* visual = playerVisualRoot.Get();
    engine::Object* parent = originalVisualParent_.Get();
    if (!visual || !parent) return;
    engine::Transform& v = visual->transform();
    engine::Tweens::Kill(&v);
    v.SetParent(&parent->transform(), true);
    v.SetLocalPosition(originalVisualLocalPos_);
    v.SetLocalRotation(originalVisualLocalRot_);
    v.SetLocalScale(originalVisualLocalScale_);
}

void MountController::ResetRiderTriggers() {
    if (engine::Animator* rider = animatorOyuncu_.Get()) {
        rider->ResetTrigger("triggerMounting");
        rider->ResetTrigger("triggerDismounting");
    }
}

ProtectCameraFromWallClip* MountController::GetWallClipScript() {
    // Looked up on first use and again for as long as nothing is found, for example while there is
    // no main camera.
    if (!wallClipScript_)
        if (engine::Camera* cam = engine::Camera::main())
            wallClipScript_ = cam->GetComponentInParent<ProtectCameraFromWallClip>();
    return wallClipScript_.Get();
}

// ---- riding ----

void MountController::PlayModelRunning(engine::Object* model, const MountData& data) {
    // Searches the given model instead of using the cached mountAnimator_, because a released
    // mount may still be running when another has been summoned.
    if (engine::Animator* a = model->GetComponentInChildren<engine::Animator>()) {
        a->SetFloat(data.moveSpeedParamName, 10.f);
    } else if (engine::Animation* l = model->GetComponentInChildren<engine::Animation>()) {
        if (!l->IsPlaying(data.moveClipName)) l->CrossFade(data.moveClipName);
    }
}

void MountController::SyncMountAnimation() {
    const OyuncuMekanikleriUI* m = oyuncuMekanikleriUI_.Get();
    const float speed = m ? m->speed : 0.f;
    if (engine::Animator* rider = animatorOyuncu_.Get()) rider->SetFloat("MountSpeed", speed);
    if (!currentMountData) return;
    if (engine::Animator* a = mountAnimator_.Get()) {
        a->SetFloat(currentMountData->moveSpeedParamName, speed);
    } else if (engine::Animation* l = mountLegacyAnimation_.Get()) {
        // Legacy clips have no speed blending, so 0.1 divides the two: a speed of 0.05 idles, 0.2
        // runs. The IsPlaying test keeps the fade from restarting each frame.
        const std::string& clip = speed > 0.1f ? currentMountData->moveClipName : currentMountData->idleClipName;
        if (!l->IsPlaying(clip)) l->CrossFade(clip);
    }
}

void MountController::CacheTerrainSensors(const MountData* data) {
    engine::Object* model = activeMountInstance.Get();
    if (model && FindSensors(model, frontSensorLocalOffset, backSensorLocalOffset)) {
        hasCustomSensors = true;
        return;
    }
    // Without sensors the points lie half a length before and behind the centre: a mountLength of
    // 2.4 gives z of 1.2 and -1.2. With no data they are 1 unit away.
    const float half = data ? data->mountLength * 0.5f : 1.f;
    frontSensorLocalOffset = {0.f, 0.f, half};
    backSensorLocalOffset = {0.f, 0.f, -half};
    hasCustomSensors = false;
}

bool MountController::GetGroundPoint(const Vector3& point, Vector3& hitPoint, Vector3& normal,
                                     engine::Transform* extraIgnore) {
    // The ray starts 1.5 above the point and is 4 long, so it finds ground from 1.5 above to 2.5
    // below it. _terrainHits is scratch space shared with PlayMountFootstep and is read out before
    // each call returns.
    const int count = engine::Physics::RaycastNonAlloc(point + Vec3::up * 1.5f, Vec3::down, _terrainHits, 4.f,
                                                       GroundMask(), engine::QueryTriggerInteraction::Ignore);
    const engine::RaycastHit* best = nullptr;
    // Hits come in no set order, so the nearest is picked by distance. The hero and the model
    // under him are skipped, as the ray would otherwise take them for ground.
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& h = _terrainHits[static_cast<size_t>(i)];
        if ((h.collider && h.collider->isTrigger) || IsSelfOrChild(h.transform, &transform()) ||
            IsSelfOrChild(h.transform, extraIgnore))
            continue;
        if (!best || h.distance < best->distance) best = &h;
    }
    // A miss still fills both outputs, with the point itself and straight up; callers have to look
    // at the result to tell it from a real hit.
    if (!best) {
        hitPoint = point;
        normal = Vec3::up;
        return false;
    }
    hitPoint = best->point;
    normal = best->normal;
    return true;
}

// A grounded controller settles it. Otherwise any of the four jump flags means airborne, and
// without them ground within 3.5 units below the hero still counts as contact, so losing touch
// briefly on a slope does not level the mount.
bool MountController::Airborne() {
    if (engine::CharacterController* cc = playerCharacterController_.Get(); cc && cc->isGrounded()) return false;
    if (const OyuncuMekanikleriUI* m = oyuncuMekanikleriUI_.Get())
        if (m->ilkZiplamaYapiliyorMu || m->ilkZiplamaDusuyorMu || m->ikinciZiplamaYapiliyorMu ||
            m->ikinciZiplamaDusuyorMu)
            return true;
    engine::RaycastHit hit;
    return !engine::Physics::Raycast(transform().position() + Vec3::up * 0.5f, Vec3::down, hit, 4.f, GroundMask(),
                                     engine::QueryTriggerInteraction::Ignore);
}

void MountController::AlignMountToTerrain() {
    engine::Object* model = activeMountInstance.Get();
    if (!model || !currentMountData) return;
    engine::Transform& m = model->transform();
    engine::Transform& self = transform();
    const float dt = engine::Time::deltaTime;
    // The level pose at the hero's own height is the default, and stays in force for flying
    // mounts, in the air and where neither sensor finds ground.
    Quaternion target = Look(self.forward(), Vec3::up);
    float factor = 6.f, height = 0.f, k = 8.f;
    if (currentMountData->isFlyingMount) {
        factor = 8.f;
    } else {
        Vector3 frontHit, backHit, frontNormal, backNormal;
        const bool front = GetGroundPoint(self.TransformPoint(frontSensorLocalOffset), frontHit, frontNormal);
        const bool back = GetGroundPoint(self.TransformPoint(backSensorLocalOffset), backHit, backNormal);
        const float playerY = self.position().y;
        if (Airborne()) {
            k = 15.f;
        } else if (front && back) {
            // The line from back hit to front hit gives the pitch: a front 1 unit higher over 2
            // units of level distance tilts it by about 27 degrees. Crossing it with the hero's
            // right gives an up vector square to both.
            const Vector3 fwd = Vec3::Normalized(frontHit - backHit);
            target = Look(fwd, Vec3::Normalized(Vec3::Cross(fwd, self.right())));
            factor = 8.f;
            // The middle of both hits, relative to the hero: hits at 10.6 and 10.2 with him at
            // 10.0 lift the model by 0.4.
            height = Mathf::Clamp((frontHit.y + backHit.y) * 0.5f - playerY, -kMaxLift, kMaxLift);
            k = 15.f;
        } else if (front || back) {
            // With one sensor over an edge there is no line to follow, so the tilt comes from that
            // hit's surface normal and the hero's forward laid onto it.
            const Vector3 hit = front ? frontHit : backHit;
            const Vector3 n = front ? frontNormal : backNormal;
            target = Look(Vec3::Normalized(Vec3::ProjectOnPlane(self.forward(), n)), n);
            factor = 8.f;
            height = Mathf::Clamp(hit.y - playerY, -kMaxLift, kMaxLift);
            k = 15.f;
        }
    }
    m.SetRotation(Quat::Slerp(m.rotation(), target, factor * dt));
    Vector3 local = m.localPosition();
    // The share is capped at 1: at 15 per second a frame of 0.1 s would give 1.5 and overshoot the
    // ground.
    local.y += (height - local.y) * Mathf::Clamp01(k * dt);
    // x and z are forced to zero so that the model stays centred under the hero.
    m.SetLocalPosition({0.f, local.y, 0.f});
}

// ---- the released mount ----

engine::Routine MountController::RunOffRoutine(engine::Ref<engine::Object> modelRef, MountDataPtr data) {
    engine::Object* model = modelRef.Get();
    if (!model || !data) co_return;
    engine::Transform& m = model->transform();
    engine::Tweens::Kill(&m);
    // Detached with its world pose kept, so the hero's further movement does not drag it along.
    m.SetParent(nullptr, true);
    PlayModelRunning(model, *data);
    // Half-length defaults; FindSensors overwrites them only when it finds a full pair.
    Vector3 front{0.f, 0.f, data->mountLength * 0.5f}, back{0.f, 0.f, -data->mountLength * 0.5f};
    FindSensors(model, front, back);
    engine::Tweens::Scale(m, Vector3(0.f), kRunOffTime).SetEase(engine::Ease::InBack);
    for (float elapsed = 0.f; elapsed < kRunOffTime;) {
        co_await engine::NextFrame();
        // Resolved again after each wait, since the mount can be destroyed while the routine
        // sleeps.
        model = modelRef.Get();
        if (!model) co_return;
        const float dt = engine::Time::deltaTime;
        elapsed += dt;
        engine::Transform& t = model->transform();
        t.SetPosition(t.position() + t.forward() * kRunOffSpeed * dt);
        // Flying mounts just go straight on; the time has already been counted, so the loop still
        // ends.
        if (data->isFlyingMount) continue;
        // The sensor offsets are turned by the heading alone, so the current tilt does not feed
        // back into where the ground is probed. A nearly vertical forward has no usable heading
        // and is taken as it is, which avoids normalising a vector close to zero.
        Vector3 flat{t.forward().x, 0.f, t.forward().z};
        flat = Vec3::SqrMagnitude(flat) < 0.001f ? t.forward() : Vec3::Normalized(flat);
        const Quaternion level = Look(flat, Vec3::up);
        Vector3 fHit, bHit, fN, bN;
        // The mount is no longer the hero's child, so its own transform is passed as a second root
        // to ignore.
        const bool f = GetGroundPoint(t.position() + level * front, fHit, fN, &t);
        const bool b = GetGroundPoint(t.position() + level * back, bHit, bN, &t);
        Quaternion target = level;
        float factor = 6.f;
        if (f || b) {
            factor = 12.f;
            float y;
            if (f && b) {
                const Vector3 fwd = Vec3::Normalized(fHit - bHit);
                target = Look(fwd, Vec3::Normalized(Vec3::Cross(fwd, level * Vec3::right)));
                y = (fHit.y + bHit.y) * 0.5f;
            } else {
                const Vector3 hit = f ? fHit : bHit, n = f ? fN : bN;
                target = Look(Vec3::Normalized(Vec3::ProjectOnPlane(t.forward(), n)), n);
                y = hit.y;
            }
            Vector3 p = t.position();
            // Height closes faster than during a ride: at 60 frames per second a third of the gap
            // goes each frame, and a frame of 0.05 s or longer lands on the ground.
            p.y += (y - p.y) * Mathf::Clamp01(20.f * dt);
            t.SetPosition(p);
        }
        t.SetRotation(Quat::Slerp(t.rotation(), target, factor * dt));
    }
    // The handle is asked once more before the shrunken model is destroyed.
    if (engine::Object* gone = modelRef.Get()) {
        engine::Tweens::Kill(&gone->transform());
        engine::Destroy(gone);
    }
}

// ---- sounds ----

void MountController::PlayMountFootstep(const MountData* customData) {
    const MountData* data = customData ? customData : currentMountData.get();
    // currentMountData is set only when the climb is complete, so steps during it take their data
    // from the model, or from selectedMountData when there is none.
    if (!data && isMounting) data = instantiatedMountData ? instantiatedMountData.get() : selectedMountData.get();
    engine::AudioSource* source = mountAudioSource.Get();
    if (!data || !source) return;
    // Data given while the hero neither rides nor climbs belongs to a mount running by itself, so
    // his ground contact and speed say nothing about it and are not tested.
    const bool released = customData && !isMounted && !isMounting;
    if (!released) {
        bool grounded = false;
        if (engine::CharacterController* cc = playerCharacterController_.Get()) grounded = cc->isGrounded();
        if (!grounded) {
            // A second opinion when the controller reports no contact. From 0.5 above the hero the
            // ray reaches 2.5 units below him when mounted and 1.5 otherwise.
            const int count = engine::Physics::RaycastNonAlloc(transform().position() + Vec3::up * 0.5f, Vec3::down,
                                                               _terrainHits, isMounted ? 3.f : 2.f, GroundMask(),
                                                               engine::QueryTriggerInteraction::Ignore);
            for (int i = 0; i < count && !grounded; ++i) {
                const engine::RaycastHit& h = _terrainHits[static_cast<size_t>(i)];
                grounded = !(h.collider && h.collider->isTrigger) && !IsSelfOrChild(h.transform, &transform());
            }
        }
        const OyuncuMekanikleriUI* m = oyuncuMekanikleriUI_.Get();
        // During a climb the hero stands still while the model runs in, so isMounting counts as
        // movement.
        const bool moving = (m && m->speed >= 0.1f) || isMounting;
        if (!grounded || !moving) return;
    }
    std::vector<engine::AudioClipPtr>* list = nullptr;
    int* cursor = nullptr;
    // Each category has its own cursor, so changing mounts does not disturb the order of another
    // set.
    switch (data->soundCategory) {
        case MountData::MountSoundCategory::Hoof:
            list = &hoofFootstepClips, cursor = &hoofFootstepIndex;
            break;
        case MountData::MountSoundCategory::Paw:
            list = &pawFootstepClips, cursor = &pawFootstepIndex;
            break;
        case MountData::MountSoundCategory::Heavy:
            list = &heavyFootstepClips, cursor = &heavyFootstepIndex;
            break;
        case MountData::MountSoundCategory::Rat:
            list = &ratFootstepClips, cursor = &ratFootstepIndex;
            break;
    }
    // An empty list must end here, as the modulo below would divide by zero. Its double form
    // brings any cursor into range, for example after the list was shortened: with 4 clips, 6
    // becomes 2 and -1 becomes 3.
    if (!list || list->empty()) return;
    *cursor =
        ((*cursor % static_cast<int>(list->size())) + static_cast<int>(list->size())) % static_cast<int>(list->size());
    const engine::AudioClipPtr clip = (*list)[static_cast<size_t>(*cursor)];
    *cursor = (*cursor + 1) % static_cast<int>(list->size());
    // Small random changes keep a short set of clips from sounding mechanical: a footstepPitch of
    // 1 plays between 0.9 and 1.1.
    source->pitch = data->footstepPitch + engine::Random::Range(-0.1f, 0.1f);
    source->volume = engine::Random::Range(0.52f, 0.65f);
    // An empty entry plays nothing, but the cursor has already moved past it.
    if (clip) source->PlayOneShot(clip);
}

// Plays the summon clips in turn, with no test of ground or speed. The index is wrapped before use
// as well as after, so a value out of range is brought back first.
void MountController::PlayMountSummonSound() {
    engine::AudioSource* source = mountAudioSource.Get();
    if (!source || mountSummonClips.empty()) return;
    const int n = static_cast<int>(mountSummonClips.size());
    mountSummonIndex = ((mountSummonIndex % n) + n) % n;
    if (const engine::AudioClipPtr& clip = mountSummonClips[static_cast<size_t>(mountSummonIndex)])
        source->PlayOneShot(clip);
    mountSummonIndex = (mountSummonIndex + 1) % n;
}
