#pragma once
// A trail behind a moving object: points laid where it passed (one each time it has moved
// minVertexDistance), each dropped `time` seconds after it was laid. Advances after LateUpdate
// in scaled time.
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
    ENGINE_COMPONENT(TrailRenderer)
public:
    float time = 5.f;
    bool emitting = true;
    float minVertexDistance = 0.1f;
    float startWidth = 1.f, endWidth = 0.f, widthMultiplier = 1.f;
    Color startColor = Colors::white, endColor = Color(1.f, 1.f, 1.f, 0.f);
    bool autodestruct = false;

    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int i) const { return points_.at(static_cast<size_t>(i)).position; }
    // Seconds since the point was laid.
    float GetAge(int i) const { return static_cast<float>(clock_ - points_.at(static_cast<size_t>(i)).laidAt); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Bounds LocalBounds() const override;
    const Transform* BoundsSpace() const override;

private:
    friend class RenderSystem;
    void Advance(float dt);
    struct Point {
        Vector3 position;
        double laidAt;
    };
    std::vector<Point> points_;
    double clock_ = 0.0;
    bool hadPoints_ = false;
};

}  // namespace engine
