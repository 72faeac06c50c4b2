/*
 * Works from a snapshot of the source mesh, so the stretch can be repeated with new settings.
 * ForceApply captures the source mesh, its vertices and their height range, then writes moved
 * positions into a private copy and gives that to the renderer; ForceRestore hands the source
 * back. The setters store their value and apply at once, and the result depends on the current
 * settings alone, not on earlier stretches.
 */
#include "game/player/SkinnedMeshVertexStretcherEditorSafe.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/Register.h"
#include "engine/render/SkinnedMeshRenderer.h"

ENGINE_REGISTER(SkinnedMeshVertexStretcherEditorSafe) {
    t.Field("stretchFactor", &SkinnedMeshVertexStretcherEditorSafe::stretchFactor)
        .Field("anchorMode", &SkinnedMeshVertexStretcherEditorSafe::anchorMode)
        .Field("customAnchorY", &SkinnedMeshVertexStretcherEditorSafe::customAnchorY)
        .Field("anchorSoftness", &SkinnedMeshVertexStretcherEditorSafe::anchorSoftness)
        .Method("ForceApply", &SkinnedMeshVertexStretcherEditorSafe::ForceApply)
        .Method("ForceRestore", &SkinnedMeshVertexStretcherEditorSafe::ForceRestore);
}

using engine::Mathf::Clamp01;

void SkinnedMeshVertexStretcherEditorSafe::OnEnable() {
    _smr = GetComponent<engine::SkinnedMeshRenderer>();
    ForceApply();
}

void SkinnedMeshVertexStretcherEditorSafe::OnDisable() { ForceRestore(); }

void SkinnedMeshVertexStretcherEditorSafe::OnDestroy() {
    ForceRestore();
    _deformedMesh.reset();
}

void SkinnedMeshVertexStretcherEditorSafe::ForceApply() {
    Snapshot();
    Stretch();
}

void SkinnedMeshVertexStretcherEditorSafe::ForceRestore() {
    if (_smr && _smr->alive() && _originalMeshAsset) _smr->sharedMesh = _originalMeshAsset;
}

void SkinnedMeshVertexStretcherEditorSafe::Snapshot() {
    if (!_smr) return;
    // Taken only once: after the first stretch sharedMesh is the deformed copy, and capturing that
    // would stretch an already stretched mesh.
    if (!_originalMeshAsset) _originalMeshAsset = _smr->sharedMesh;
    if (!_originalMeshAsset) return;
    const auto& source = _originalMeshAsset->vertices;
    if (!_originalVertices.empty() && _originalVertices.size() == source.size()) return;
    _originalVertices = source;
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    for (const auto& v : _originalVertices) {
        lo = std::min(lo, v.y);
        hi = std::max(hi, v.y);
    }
    // Without vertices lo and hi would keep their extreme start values, so the range becomes 0 to
    // 0.
    _boundsMinMaxY = _originalVertices.empty() ? engine::Vector2(0.f) : engine::Vector2(lo, hi);
}

float SkinnedMeshVertexStretcherEditorSafe::GetAnchorY() const {
    switch (anchorMode) {
        case StretchAnchorMode::Bottom:
            return _boundsMinMaxY.x;
        case StretchAnchorMode::Center:
            return (_boundsMinMaxY.x + _boundsMinMaxY.y) * 0.5f;
        case StretchAnchorMode::Top:
            return _boundsMinMaxY.y;
        case StretchAnchorMode::Custom:
            return customAnchorY;
    }
    // Reached only by a value outside the enum, which then counts as Bottom.
    return _boundsMinMaxY.x;
}

void SkinnedMeshVertexStretcherEditorSafe::Stretch() {
    if (!_smr || !_originalMeshAsset || _originalVertices.empty()) return;
    if (!_deformedMesh) {
        _deformedMesh = std::make_shared<engine::Mesh>(*_originalMeshAsset);
        _deformedMesh->name = _originalMeshAsset->name + " (Deformed Preview)";
    }
    const float anchor = GetAnchorY();
    const float h = _boundsMinMaxY.y - anchor;
    std::vector<engine::Vector3> out = _originalVertices;
    for (auto& v : out) {
        const float d = v.y - anchor;
        // When the anchor is the top height, h is 0; the tiny addend turns 0 / 0 into 0 for a
        // vertex at the anchor.
        const float t = Clamp01(d / (h + std::numeric_limits<float>::denorm_min()));
        // Softness fades the effect in near the anchor: at 0.5, a vertex 0.25 away gets half its
        // curve weight.
        const float s = anchorSoftness == 0.f ? 1.f : Clamp01(std::fabs(d) / anchorSoftness);
        const float w = Clamp01(Clamp01(weightByHeight.Evaluate(t)) * s);
        // For heights 0 to 2, a Bottom anchor and factor 1.1, the vertex at 1 has t = 0.5; with a
        // curve value of 0.5 it moves to 1 + 0.1 × 0.5 = 1.05.
        v.y = anchor + d + (d * stretchFactor - d) * w;
    }
    _deformedMesh->vertices = std::move(out);
    // Bounds and normals are derived from the positions, so both follow the vertex swap.
    _deformedMesh->RecalculateBounds();
    _deformedMesh->RecalculateNormals();
    _smr->sharedMesh = _deformedMesh;
}

void SkinnedMeshVertexStretcherEditorSafe::Reapply() {
    // Lets a setter work before OnEnable has looked the renderer up.
    if (!_smr) _smr = GetComponent<engine::SkinnedMeshRenderer>();
    ForceApply();
}

void SkinnedMeshVertexStretcherEditorSafe::SetStretchFactor(float v) {
    // At 0 the fully weighted vertices would collapse onto the anchor height, and a negative
    // factor would turn them over.
    stretchFactor = std::max(0.0001f, v);
    Reapply();
}

void SkinnedMeshVertexStretcherEditorSafe::SetWeightCurve(const engine::AnimationCurve& curve) {
    weightByHeight = curve.length() == 0 ? engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f) : curve;
    Reapply();
}

void SkinnedMeshVertexStretcherEditorSafe::SetAnchorMode(StretchAnchorMode mode) {
    anchorMode = mode;
    Reapply();
}

void SkinnedMeshVertexStretcherEditorSafe::SetCustomAnchorY(float y) {
    customAnchorY = y;
    Reapply();
}

void SkinnedMeshVertexStretcherEditorSafe::SetAnchorSoftness(float v) {
    anchorSoftness = std::max(0.f, v);
    Reapply();
}
