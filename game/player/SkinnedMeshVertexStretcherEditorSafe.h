#pragma once
// Stretches a skinned mesh vertically from an anchor height, weighted by a curve over the normalized
// height above the anchor: a vertex d above the anchor moves to anchor + d + (d × stretchFactor − d) × w.
// The renderer shows a stretched copy; the source mesh is never changed, and disabling or destroying
// the component shows the source again.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {
class SkinnedMeshRenderer;
}

enum class StretchAnchorMode { Bottom = 0, Center = 1, Top = 2, Custom = 3 };

class SkinnedMeshVertexStretcherEditorSafe : public engine::Component {
    ENGINE_COMPONENT(SkinnedMeshVertexStretcherEditorSafe)
public:
    float stretchFactor = 1.1f;
    engine::AnimationCurve weightByHeight = engine::AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    StretchAnchorMode anchorMode = StretchAnchorMode::Bottom;
    float customAnchorY = 0.f;
    float anchorSoftness = 0.f;

    float StretchFactor() const { return stretchFactor; }
    void SetStretchFactor(float v);
    const engine::AnimationCurve& WeightCurve() const { return weightByHeight; }
    // A curve without keys becomes the straight line from (0, 0) to (1, 1).
    void SetWeightCurve(const engine::AnimationCurve& curve);
    StretchAnchorMode AnchorMode() const { return anchorMode; }
    void SetAnchorMode(StretchAnchorMode mode);
    float CustomAnchorY() const { return customAnchorY; }
    void SetCustomAnchorY(float y);
    float AnchorSoftness() const { return anchorSoftness; }
    void SetAnchorSoftness(float v);

    void ForceApply();
    void ForceRestore();
    float GetAnchorY() const;
    const engine::MeshPtr& deformedMesh() const { return _deformedMesh; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Snapshot();
    void Stretch();
    void Reapply();

    engine::MeshPtr _originalMeshAsset;
    std::vector<engine::Vector3> _originalVertices;
    engine::Vector2 _boundsMinMaxY{0.f};
    engine::MeshPtr _deformedMesh;
    engine::SkinnedMeshRenderer* _smr = nullptr;
};
