#pragma once
// The gameplay camera rig (`GameManager::KameraCark`): it follows the player at a fixed offset,
// turns by the touch pad "Touchpad1", can be swung to a heading in a timed turn that takes the
// shorter way, and slows its vertical follow while the player jumps.
//
// The touch pad and the timed turn count real time, so they still work while a menu holds the time
// scale at 0; the position follow counts game time and stands still then. After every enable and
// every reset the touch pad is ignored for 15 frames, so the drag that led to a teleport does not
// swing the new view.
//
// Late-update order of the rig: this component first, then the wall guard on the rig
// (`ProtectCameraFromWallClip`), then the shake on the camera below it (`VornKamera`): components
// run their late update in creation order, and the rig's content lists them in that order.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class CharacterController;
}  // namespace engine

class OyuncuMekanikleriUI;

class KameraCevir : public engine::Component {
    ENGINE_COMPONENT(KameraCevir)
public:
    static constexpr const char* kTouchpad = "Touchpad1";
    static constexpr float kPitchLimit = 50.f;
    static constexpr int kSkipRotationFramesAfterReset = 15;

    float rotation = -27.5f;  // pitch accumulator; the rig's local X angle is always -rotation
    engine::Ref<engine::Object> CarkHedefNoktasi;  // the followed object (the player)
    bool touchpadCalisabilirMi = true;
    engine::Vector3 offset{0.f, 4.5f, 0.f};
    float kameraRotasyonSuresi = 0.3f;
    bool kameraSmoothRotasyonAktif = false;
    float hedefYRotasyonu = 0.f;
    float baslangicYRotasyonu = 0.f;
    float rotasyonGecenSure = 0.f;
    float kameraTakipSmoothTime = 0.15f;
    engine::Vector3 kameraTakipVelocity{0.f};
    bool lerpKullan = false;
    float lerpHizi = 10.f;
    float hassasiyetBuild = 12.f;  // degrees per input unit
    float maxRawInput = 15.f;
    float inputSmoothingHizi = 18.f;
    bool ziplamadaYTakibiniYavaslat = true;
    float ziplamaYHizKatsayisi = 0.5f;

    // After a teleport: the given yaw and pitch (degrees), at the player at once.
    void ResetKamera(float yRot, float pitchX);
    // A timed yaw turn to hedefY (degrees) from the current yaw, the shorter way round.
    void BaslatSmoothRotasyon(float hedefY);
    void KapaTouchpad() { touchpadCalisabilirMi = false; }
    void AcTouchpad() { touchpadCalisabilirMi = true; }
    void SetPitch(float pitchX);
    // One turn step: yaw by sensitivity x x about the rig's own up axis, pitch by sensitivity x y
    // within +-50 degrees. Per call, not scaled by time.
    void KameraCevirme(float x, float y);

    int skipRotationFrames() const { return _skipRotationFrames; }
    float smoothHorizontal() const { return _smoothHorizontal; }
    float smoothVertical() const { return _smoothVertical; }
    bool isJumpCameraLocked() const { return _isJumpCameraLocked; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

private:
    engine::Transform* MyTransform();
    // The player: the hub's, else the object tagged "Player"; caches its controllers.
    engine::Transform* FindTarget();
    void TakeTarget(engine::Object* target);
    void ClearTransientState();
    bool IsJumping(const OyuncuMekanikleriUI* m) const;
    bool UpdateJumpLock(float playerY);

    engine::Transform* myTransform = nullptr;  // own transform
    engine::Ref<engine::CharacterController> _cachedTargetController;
    engine::Ref<OyuncuMekanikleriUI> _cachedTargetMekanikUI;
    float _smoothHorizontal = 0.f;
    float _smoothVertical = 0.f;
    bool _isJumpCameraLocked = false;
    float _jumpStartPlayerY = 0.f;
    bool _wasJumpingLastFrame = false;
    int _skipRotationFrames = 0;
};
