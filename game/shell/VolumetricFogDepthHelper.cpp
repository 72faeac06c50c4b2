/*
 * The camera is looked up on this object when none is assigned, and receives the depth flag on
 * each enable; Update moves the fog object. The two jobs are independent: the drift needs no
 * camera, and the depth texture needs no fog object.
 */
#include "game/shell/VolumetricFogDepthHelper.h"

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

ENGINE_REGISTER(VolumetricFogDepthHelper) {
    t.Field("_enableDepthTexture", &VolumetricFogDepthHelper::_enableDepthTexture)
        .Field("_enableWindDrift", &VolumetricFogDepthHelper::_enableWindDrift)
        .Field("_windDirection", &VolumetricFogDepthHelper::_windDirection)
        .Field("_windSpeed", &VolumetricFogDepthHelper::_windSpeed)
        .Field("_fogTargetTransform", &VolumetricFogDepthHelper::_fogTargetTransform)
        .Field("_targetCamera", &VolumetricFogDepthHelper::_targetCamera);
}

void VolumetricFogDepthHelper::Awake() {
    if (!_targetCamera) _targetCamera = GetComponent<engine::Camera>();
}

void VolumetricFogDepthHelper::OnEnable() {
    // Looked up again for a camera that was not there yet when Awake ran.
    if (!_targetCamera) _targetCamera = GetComponent<engine::Camera>();
    // Or-ed in, so modes already set on the camera are kept.
    if (engine::Camera* cam = _targetCamera.Get(); cam && _enableDepthTexture)
        cam->depthTextureMode |= engine::DepthTextureMode::Depth;
}

void VolumetricFogDepthHelper::Update() {
    engine::Object* fog = _fogTargetTransform.Get();
    if (!_enableWindDrift || !fog) return;
    // A direction too short to have one leaves the fog still.
    const float len = engine::Vec3::Magnitude(_windDirection);
    if (len < 0.00001f) return;
    // Dividing by the length makes the speed independent of how long the direction is: (1, 0, 0.5)
    // is about 1.118 long, so at 1.5 units per second x gains about 1.34 and z about 0.67 each
    // second.
    fog->transform().SetPosition(fog->transform().position() +
                                 _windDirection / len * _windSpeed * engine::Time::deltaTime);
}
