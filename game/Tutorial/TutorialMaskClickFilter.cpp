/*
 * Cuts the round hole of the dimming image twice over: ModifyMesh draws it, and
 * IsRaycastLocationValid applies the same circle to pointers. Both take the circle from
 * unmaskedTarget, with half its width as the radius, so a change to one needs the same change in
 * the other or the visible hole and the pressable area drift apart. SetUnmaskedTarget, OnEnable
 * and Update mark the graphic dirty so that its mesh is built again.
 */
#include "game/Tutorial/TutorialMaskClickFilter.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Register.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER(TutorialMaskClickFilter) {
    t.Field("unmaskedTarget", &TutorialMaskClickFilter::unmaskedTarget)
        .Field("circleSegments", &TutorialMaskClickFilter::circleSegments);
}

void TutorialMaskClickFilter::Awake() {
    if (auto* g = GetComponent<engine::Graphic>()) _graphic = engine::Ref<engine::Graphic>(g);
    if (auto* r = GetComponent<engine::RectTransform>()) _rectTransform = engine::Ref<engine::RectTransform>(r);
}

void TutorialMaskClickFilter::OnEnable() { MarkDirty(); }

void TutorialMaskClickFilter::MarkDirty() {
    if (engine::Graphic* g = _graphic.Get()) engine::GraphicMeshes::SetVerticesDirty(*g);
}

void TutorialMaskClickFilter::SetUnmaskedTarget(engine::RectTransform* target) {
    unmaskedTarget = engine::Ref<engine::RectTransform>(target);
    MarkDirty();
}

bool TutorialMaskClickFilter::TargetShown() const {
    const engine::RectTransform* t = unmaskedTarget.Get();
    return t && t->gameObject()->activeInHierarchy();
}

void TutorialMaskClickFilter::Update() {
    // The hole follows the frame as it moves and pulses.
    if (TargetShown()) MarkDirty();
}

// True means the dimming image takes the pointer, false lets it through to what lies below. The
// distance is measured in the target's own space, so its current scale counts. With a target 120
// wide, a point 50 from the centre passes and one at 61 is caught; the height plays no part.
bool TutorialMaskClickFilter::IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) {
    engine::RectTransform* target = unmaskedTarget.Get();
    if (!target || !TargetShown()) return true;
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*target, screenPoint, eventCamera, local))
        return true;
    const engine::Rect r = target->rect();
    return glm::distance(local, r.center()) > r.width * 0.5f;
}

void TutorialMaskClickFilter::ModifyMesh(engine::VertexHelper& vh) {
    engine::RectTransform* target = unmaskedTarget.Get();
    // Leaving before Clear keeps the image's own rectangle as the mesh.
    if (!enabled() || !target || !TargetShown()) return;
    vh.Clear();

    engine::Transform& own = transform();
    const auto world = target->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
    engine::Vector3 c[4];
    for (int i = 0; i < 4; ++i) c[i] = own.InverseTransformPoint(world[static_cast<size_t>(i)]);
    const engine::Vector3 p = (c[0] + c[2]) * 0.5f;
    const float inner = engine::Vec3::Distance(c[0], c[3]) * 0.5f;

    float outer = 0.f;
    if (engine::RectTransform* mine = _rectTransform.Get()) {
        for (const engine::Vector3& corner : mine->GetLocalCorners())
            outer = std::max(outer, glm::distance(engine::Vector2(corner), engine::Vector2(p)));
    }
    // The margin makes up for the straight edges between spokes, which run inside the circle: with
    // 64 segments and a farthest corner at 1000, an edge's middle still lies at 1010·cos(π/64),
    // about 1008.8.
    outer += 10.f;

    const engine::Graphic* g = _graphic.Get();
    const engine::Color32 full = engine::Color32::From(g ? g->color : engine::Colors::white);
    engine::Color32 clear = full;
    clear.a = 0;

    const int n = std::max(circleSegments, 3);
    // The ring is rebuilt every frame a target shows: the directions of its n + 1 spokes are kept.
    if (static_cast<int>(_spokes.size()) != n + 1) {
        _spokes.resize(static_cast<size_t>(n) + 1);
        // The last spoke repeats the first direction, so segment n - 1 can use spoke i + 1 without
        // wrapping round.
        for (int i = 0; i <= n; ++i) {
            const float a = 2.f * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
            _spokes[static_cast<size_t>(i)] = engine::Vector2(std::cos(a), std::sin(a));
        }
    }
    vh.Reserve(static_cast<size_t>(n) * 5, static_cast<size_t>(n) * 9);
    auto at = [&](int spoke, float radius) {
        const engine::Vector2 d = _spokes[static_cast<size_t>(spoke)];
        return engine::Vector3(p.x + d.x * radius, p.y + d.y * radius, p.z);
    };
    for (int i = 0; i < n; ++i) {
        const int k = vh.currentVertCount();
        vh.AddVert(p, clear);
        vh.AddVert(at(i, outer), full);
        vh.AddVert(at(i, inner), full);
        vh.AddVert(at(i + 1, inner), full);
        vh.AddVert(at(i + 1, outer), full);
        // The first triangle blends from the clear centre to full colour at the inner radius,
        // which makes the hole soft; the other two fill the solid band out to the outer radius.
        vh.AddTriangle(k, k + 2, k + 3);
        vh.AddTriangle(k + 1, k + 2, k + 3);
        vh.AddTriangle(k + 3, k + 4, k + 1);
    }
}
