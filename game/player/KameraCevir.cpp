/*
 * Each late update finds the target, turns the rig by smoothed touch input, lets a running timed
 * turn set the yaw, then moves toward the target plus `offset`. The timed turn writes after the
 * touch pad, so its yaw wins while it runs and the touch pitch stays. `rotation` and the rig's X
 * angle are one value with opposite signs, so code that sets one must set the other. The jump lock
 * affects nothing but the speed of the vertical follow.
 */
#include "game/player/KameraCevir.h"

#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/CharacterController.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(KameraCevir) {
    t.Field("rotation", &KameraCevir::rotation)
        .Field("CarkHedefNoktasi", &KameraCevir::CarkHedefNoktasi)
        .Field("touchpadCalisabilirMi", &KameraCevir::touchpadCalisabilirMi)
        .Field("offset", &KameraCevir::offset)
        .Field("kameraRotasyonSuresi", &KameraCevir::kameraRotasyonSuresi)
        .Field("kameraTakipSmoothTime", &KameraCevir::kameraTakipSmoothTime)
        .Field("lerpKullan", &KameraCevir::lerpKullan)
        .Field("lerpHizi", &KameraCevir::lerpHizi)
        .Field("hassasiyetBuild", &KameraCevir::hassasiyetBuild)
        .Field("maxRawInput", &KameraCevir::maxRawInput)
        .Field("inputSmoothingHizi", &KameraCevir::inputSmoothingHizi)
        .Field("ziplamadaYTakibiniYavaslat", &KameraCevir::ziplamadaYTakibiniYavaslat)
        .Field("ziplamaYHizKatsayisi", &KameraCevir::ziplamaYHizKatsayisi)
        .Method("BaslatSmoothRotasyon", &KameraCevir::BaslatSmoothRotasyon)
        .Method("KapaTouchpad", &KameraCevir::KapaTouchpad)
        .Method("AcTouchpad", &KameraCevir::AcTouchpad)
        .Method("SetPitch", &KameraCevir::SetPitch);
}

namespace {
GameManager* Hub() { return GameManager::Instance.Get(); }
engine::Object* HubPlayer() {
    GameManager* hub = Hub();
    return hub ? hub->oyuncu.Get() : nullptr;
}
}  // namespace

// Filled on first use, so methods called before Awake work too.
engine::Transform* KameraCevir::MyTransform() {
    if (!myTransform) myTransform = &transform();
    return myTransform;
}

// Changes the target and both cached components together, so they cannot belong to different
// objects; a null target clears all three.
void KameraCevir::TakeTarget(engine::Object* target) {
    CarkHedefNoktasi = engine::Ref<engine::Object>(target);
    _cachedTargetController = engine::Ref<engine::CharacterController>(
        target ? target->GetComponent<engine::CharacterController>() : nullptr);
    _cachedTargetMekanikUI =
        engine::Ref<OyuncuMekanikleriUI>(target ? target->GetComponent<OyuncuMekanikleriUI>() : nullptr);
}

// Searches only while the reference is empty, and tries the tag only when the hub has no player.
// Null means no target yet.
engine::Transform* KameraCevir::FindTarget() {
    if (!CarkHedefNoktasi) {
        engine::Object* target = HubPlayer();
        if (!target) target = engine::Runtime::Get().FindWithTag("Player");
        if (target) TakeTarget(target);
    }
    engine::Object* target = CarkHedefNoktasi.Get();
    return target ? &target->transform() : nullptr;
}

// Leaves `kameraTakipVelocity` alone; ResetKamera clears that itself.
void KameraCevir::ClearTransientState() {
    _smoothHorizontal = _smoothVertical = 0.f;
    kameraSmoothRotasyonAktif = false;
    _skipRotationFrames = kSkipRotationFramesAfterReset;
    _isJumpCameraLocked = false;
    _wasJumpingLastFrame = false;
}

void KameraCevir::Awake() {
    MyTransform();
    if (engine::Object* player = HubPlayer()) TakeTarget(player);
}

void KameraCevir::OnEnable() { ClearTransientState(); }

void KameraCevir::Start() {
    // Starts at the goal, so the first frames do not glide in from the authored position.
    if (engine::Transform* target = FindTarget()) MyTransform()->SetPosition(target->position() + offset);
}

void KameraCevir::ResetKamera(float yRot, float pitchX) {
    kameraSmoothRotasyonAktif = false;
    // The opposite sign matches KameraCevirme: a pitch of 20 stores -20, and the next touch step
    // writes 20 back without a jump.
    rotation = -pitchX;
    engine::Transform* t = MyTransform();
    // Without a parent, the local angles set below are world angles.
    t->SetParent(nullptr);
    if (engine::Object* player = HubPlayer()) TakeTarget(player);
    t->SetLocalEulerAngles({pitchX, yRot, 0.f});
    if (engine::Object* target = CarkHedefNoktasi.Get()) t->SetPosition(target->transform().position() + offset);
    // Otherwise SmoothDamp would carry the speed from before the teleport into the new place.
    kameraTakipVelocity = engine::Vec3::zero;
    ClearTransientState();
}

// Calling it during a turn starts over from the yaw reached so far, with the full duration again.
void KameraCevir::BaslatSmoothRotasyon(float hedefY) {
    baslangicYRotasyonu = MyTransform()->eulerAngles().y;
    hedefYRotasyonu = hedefY;
    rotasyonGecenSure = 0.f;
    kameraSmoothRotasyonAktif = true;
}

// The pitch is not clamped here, so keep it within `kPitchLimit`: after 60, the next touch step
// would snap the view to 50.
void KameraCevir::SetPitch(float pitchX) {
    rotation = -pitchX;
    engine::Transform* t = MyTransform();
    t->SetLocalEulerAngles({pitchX, t->localEulerAngles().y, 0.f});
}

void KameraCevir::KameraCevirme(float x, float y) {
    engine::Transform* t = MyTransform();
    t->Rotate(engine::Vec3::up * (hassasiyetBuild * x));
    rotation = engine::Mathf::Clamp(rotation + hassasiyetBuild * y, -kPitchLimit, kPitchLimit);
    // Yawing about a tilted up axis brings in roll; writing the angles back with Z at 0 removes
    // it. The yaw is read after the turn above, so it is kept.
    t->SetLocalEulerAngles({-rotation, t->localEulerAngles().y, 0.f});
}

namespace {
// A jump flag of the action controller; flags its jump phases do not declare read as clear.
#define KAMERA_JUMP_FLAG(name)                                              \
    template <class M>                                                      \
    bool Flag_##name(const M& m) {                                          \
        if constexpr (requires(const M& x) { x.name; }) return m.name;     \
        else return false;                                                  \
    }
// These have to be templates: `if constexpr` drops the branch naming an absent member only when
// the type is a template parameter. A new flag needs a line here and a term in IsJumping.
KAMERA_JUMP_FLAG(ilkZiplamaYapilsinMi)
KAMERA_JUMP_FLAG(ikinciZiplamaYapilsinMi)
KAMERA_JUMP_FLAG(ilkZiplamaYapiliyorMu)
KAMERA_JUMP_FLAG(ikinciZiplamaYapiliyorMu)
KAMERA_JUMP_FLAG(ilkZiplamaYukseliyorMu)
KAMERA_JUMP_FLAG(ikinciZiplamaYukseliyorMu)
KAMERA_JUMP_FLAG(ilkZiplamaDusuyorMu)
KAMERA_JUMP_FLAG(ikinciZiplamaDusuyorMu)
KAMERA_JUMP_FLAG(ilkZiplamaAktifMi)
KAMERA_JUMP_FLAG(ikinciZiplamaAktifMi)
#undef KAMERA_JUMP_FLAG
}  // namespace

// A target without the component, passed as null, counts as not jumping.
bool KameraCevir::IsJumping(const OyuncuMekanikleriUI* m) const {
    return m && (Flag_ilkZiplamaYapilsinMi(*m) || Flag_ikinciZiplamaYapilsinMi(*m) || Flag_ilkZiplamaYapiliyorMu(*m) ||
                 Flag_ikinciZiplamaYapiliyorMu(*m) || Flag_ilkZiplamaYukseliyorMu(*m) ||
                 Flag_ikinciZiplamaYukseliyorMu(*m) || Flag_ilkZiplamaDusuyorMu(*m) || Flag_ikinciZiplamaDusuyorMu(*m) ||
                 Flag_ilkZiplamaAktifMi(*m) || Flag_ikinciZiplamaAktifMi(*m));
}

// Whether the vertical follow is slowed this frame.
bool KameraCevir::UpdateJumpLock(float playerY) {
    // Covers a target that was assigned directly and so never went through TakeTarget.
    if (!_cachedTargetMekanikUI)
        if (engine::Object* target = CarkHedefNoktasi.Get())
            _cachedTargetMekanikUI = engine::Ref<OyuncuMekanikleriUI>(target->GetComponent<OyuncuMekanikleriUI>());
    const OyuncuMekanikleriUI* m = _cachedTargetMekanikUI.Get();
    const engine::CharacterController* controller = _cachedTargetController.Get();
    const bool jumping = IsJumping(m);
    // Without a controller the target counts as grounded, so the lock ends once the rising flags
    // clear.
    const bool grounded = controller ? controller->isGrounded() : true;

    // Only the change from not jumping to jumping takes the lock and records the start height.
    if (jumping && !_wasJumpingLastFrame) {
        _isJumpCameraLocked = true;
        _jumpStartPlayerY = playerY;
    } else if (_isJumpCameraLocked) {
        // Ground contact can still be reported at take-off; these flags keep that from ending the
        // lock at once.
        const bool rising =
            m && (Flag_ilkZiplamaYukseliyorMu(*m) || Flag_ikinciZiplamaYukseliyorMu(*m) || Flag_ilkZiplamaYapilsinMi(*m));
        if (!jumping || (grounded && !rising)) _isJumpCameraLocked = false;
    }
    // After a landing ends the lock, it cannot start again until the jump flags have been clear
    // for a frame.
    _wasJumpingLastFrame = jumping;
    // Below the start height the follow runs at full speed even while locked: after a jump from
    // height 2 off a ledge, it speeds up again as soon as the player is under 2.
    return _isJumpCameraLocked && playerY >= _jumpStartPlayerY;
}

void KameraCevir::LateUpdate() {
    engine::Transform* targetTransform = FindTarget();
    if (!targetTransform) return;  // looked up again next frame
    engine::Transform* t = MyTransform();
    const float unscaledDt = engine::Time::unscaledDeltaTime;

    // Touch pad, in real time.
    if (touchpadCalisabilirMi) {
        const float h = engine::Mathf::Clamp(engine::TouchControls::GetHorizontal(kTouchpad), -maxRawInput, maxRawInput);
        const float v = engine::Mathf::Clamp(engine::TouchControls::GetVertical(kTouchpad), -maxRawInput, maxRawInput);
        // Counts down only while the touch pad is on, so a reset made with it off still skips its
        // frames once it returns.
        if (_skipRotationFrames > 0) {
            --_skipRotationFrames;
            _smoothHorizontal = _smoothVertical = 0.f;
        } else {
            // At 60 frames per second and a rate of 18, k is 0.3: a steady input of 10 gives 3,
            // then 5.1. The clamp stops a long frame from overshooting.
            const float k = engine::Mathf::Clamp01(unscaledDt * inputSmoothingHizi);
            _smoothHorizontal += (h - _smoothHorizontal) * k;
            _smoothVertical += (v - _smoothVertical) * k;
            KameraCevirme(_smoothHorizontal * 0.5f, _smoothVertical * 0.5f);
        }
    } else {
        _smoothHorizontal = _smoothVertical = 0.f;
    }

    // Timed yaw turn, in real time, after the touch-pad turn.
    if (kameraSmoothRotasyonAktif) {
        rotasyonGecenSure += unscaledDt;
        // A duration of 0 or less finishes the turn in this frame.
        const float progress = kameraRotasyonSuresi > 0.f ? rotasyonGecenSure / kameraRotasyonSuresi : 1.f;
        float d = hedefYRotasyonu - baslangicYRotasyonu;
        // From 350 to 10 the difference of -340 becomes 20; from 10 to 350 it is 340, which the
        // next line makes -20.
        d -= std::floor(d / 360.f) * 360.f;  // [0, 360)
        if (d > 180.f) d -= 360.f;           // the shorter way; a half turn goes +180
        const engine::Vector3 e = t->eulerAngles();
        // Computed from the start yaw rather than added up, so the turn ends on the target at any
        // frame rate.
        t->SetEulerAngles({e.x, baslangicYRotasyonu + d * engine::Mathf::Clamp01(progress), e.z});
        if (progress >= 1.f) {
            kameraSmoothRotasyonAktif = false;
            rotasyonGecenSure = 0.f;
        }
    }

    const engine::Vector3 playerPosition = targetTransform->position();
    // UpdateJumpLock compares with its previous call, so call it no more than once a frame.
    const bool slowed = ziplamadaYTakibiniYavaslat && UpdateJumpLock(playerPosition.y);

    // Position, in game time: it stands still while the game is paused.
    const float dt = engine::Time::deltaTime;
    const engine::Vector3 goal = playerPosition + offset;
    engine::Vector3 p = t->position();
    if (lerpKullan) {
        const float k = engine::Mathf::Clamp01(dt * lerpHizi);
        // Scales the rate: at 60 frames per second and the defaults, height closes about 8% of its
        // gap instead of 17%.
        const float ky = slowed ? engine::Mathf::Clamp01(dt * lerpHizi * ziplamaYHizKatsayisi) : k;
        p.x += (goal.x - p.x) * k;
        p.y += (goal.y - p.y) * ky;
        p.z += (goal.z - p.z) * k;
    } else {
        // Here the factor divides a time, so 0.5 stretches 0.15 seconds to 0.3. The floor of 0.05
        // avoids dividing by zero and limits the stretch to 20 times.
        const float smoothY =
            slowed ? kameraTakipSmoothTime / std::max(ziplamaYHizKatsayisi, 0.05f) : kameraTakipSmoothTime;
        // SmoothDamp keeps its speed between frames in the velocity passed in, so each axis needs
        // its own component.
        p.x = engine::Mathf::SmoothDamp(p.x, goal.x, kameraTakipVelocity.x, kameraTakipSmoothTime, dt);
        p.y = engine::Mathf::SmoothDamp(p.y, goal.y, kameraTakipVelocity.y, smoothY, dt);
        p.z = engine::Mathf::SmoothDamp(p.z, goal.z, kameraTakipVelocity.z, kameraTakipSmoothTime, dt);
    }
    t->SetPosition(p);
}
