// Trail, line and particle renderers.
#include <algorithm>

#include "engine/content/Register.h"
#include "engine/core/Runtime.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

ENGINE_REGISTER(TrailRenderer) {
    t.Base<Renderer>()
        .Field("time", &TrailRenderer::time)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("widthMultiplier", &TrailRenderer::widthMultiplier)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("autodestruct", &TrailRenderer::autodestruct)
        .Method("Clear", &TrailRenderer::Clear);
}
ENGINE_REGISTER(LineRenderer) {
    t.Base<Renderer>()
        .Field("positions", &LineRenderer::positions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor);
}
ENGINE_REGISTER(ParticleSystemRenderer) {
    t.Base<Renderer>()
        .Field("minParticleSize", &ParticleSystemRenderer::minParticleSize)
        .Field("maxParticleSize", &ParticleSystemRenderer::maxParticleSize);
}

namespace {
// The box around n points, widened by pad on every side. It starts from the first point rather
// than the origin, so a line far away doesn't get a box stretching back to zero.
Bounds PointsBounds(const Vector3* p, size_t n, float pad) {
    if (n == 0) return {};
    Vector3 lo = p[0], hi = p[0];
    for (size_t i = 1; i < n; ++i) {
        lo = glm::min(lo, p[i]);
        hi = glm::max(hi, p[i]);
    }
    return Bounds::FromMinMax(lo - Vector3(pad), hi + Vector3(pad));
}
}  // namespace

// ---- trail ----

void TrailRenderer::OnEnable() { RenderSystem::Get().Add(this); }
void TrailRenderer::OnDisable() { RenderSystem::Get().Remove(this); }
void TrailRenderer::OnDestroy() { RenderSystem::Get().Remove(this); }

// Moves the trail on by dt: expires old points, lays a new one if the object has moved far enough,
// then checks for autodestruct. Points are appended in clock order, so the oldest are at the front
// and the expiry scan can stop at the first live one. With time = 5, a point laid at 2 goes once
// the clock reaches 7.
void TrailRenderer::Advance(float dt) {
    clock_ += dt;
    // Drop what has outlived the trail's time.
    size_t drop = 0;
    while (drop < points_.size() && clock_ - points_[drop].laidAt >= static_cast<double>(time)) ++drop;
    if (drop) points_.erase(points_.begin(), points_.begin() + static_cast<long>(drop));
    // A zero dt lays nothing. An empty trail takes a point at once, whatever the distance, so an
    // emitting object at rest gets a new point when its last one expires.
    if (emitting && dt > 0.f) {
        Vector3 p = transform().position();
        if (points_.empty() || Vec3::Distance(points_.back().position, p) >= minVertexDistance)
            points_.push_back({p, clock_});
    }
    if (!points_.empty()) hadPoints_ = true;
    // hadPoints_ keeps a trail that hasn't laid anything yet from destroying its object; emission
    // must also be off and the last point expired.
    if (autodestruct && hadPoints_ && points_.empty() && !emitting) Destroy(gameObject());
}

Bounds TrailRenderer::LocalBounds() const {
    // Half the widest width: widths 1 and 3 with multiplier 2 give a pad of 3.
    float pad = std::max(startWidth, endWidth) * widthMultiplier * 0.5f;
    if (points_.empty()) return {};
    Bounds b{points_[0].position, Vector3(0.f)};
    for (auto& pt : points_) b.Encapsulate(pt.position);
    b.extents += Vector3(pad);
    return b;
}
const Transform* TrailRenderer::BoundsSpace() const { return nullptr; }  // points are in world space

// ---- line ----

Bounds LineRenderer::LocalBounds() const {
    // The pad is added in the same space as the positions, whichever BoundsSpace reports.
    return PointsBounds(positions.data(), positions.size(), std::max(startWidth, endWidth) * widthMultiplier * 0.5f);
}
// Null stands for world space. Switching useWorldSpace leaves the stored positions alone and only
// changes how they are taken.
const Transform* LineRenderer::BoundsSpace() const { return useWorldSpace ? nullptr : &transform(); }

}  // namespace engine
