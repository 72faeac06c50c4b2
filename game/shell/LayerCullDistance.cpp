/*
 * Writes one layer's cull distance into the chosen camera, or the main camera when none is set, on
 * enable, start and validation; a missing camera or a layer outside 0 to 31 changes nothing.
 */
#include "game/shell/LayerCullDistance.h"

#include "engine/content/Register.h"
#include "engine/render/Camera.h"

ENGINE_REGISTER(LayerCullDistance) {
    t.Field("targetLayer", &LayerCullDistance::targetLayer)
        .Field("cullDistance", &LayerCullDistance::cullDistance)
        .Field("sphericalCulling", &LayerCullDistance::sphericalCulling)
        .Field("targetCamera", &LayerCullDistance::targetCamera);
}

void LayerCullDistance::Apply() {
    engine::Camera* cam = targetCamera ? targetCamera.Get() : engine::Camera::main();
    if (!cam || targetLayer < 0 || targetLayer > 31) return;
    // The camera always holds one distance per layer; 0 means its far clip plane.
    cam->layerCullDistances[static_cast<size_t>(targetLayer)] = cullDistance;
    // Unlike the distance, this switch belongs to the whole camera and is not kept per layer.
    cam->layerCullSpherical = sphericalCulling;
}

void LayerCullDistance::OnEnable() { Apply(); }
void LayerCullDistance::Start() { Apply(); }
void LayerCullDistance::OnValidate() { Apply(); }
