/*
 * Holds a line's points, widths and colours, and supplies the bounds of those points together with
 * the space they are in. Indexed access is forgiving: a bad index is ignored on writing and gives
 * the origin on reading.
 */
#pragma once
// A polyline through given points, in world space or the object's space.
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
    ENGINE_COMPONENT(LineRenderer)
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1.f, endWidth = 1.f, widthMultiplier = 1.f;
    Color startColor = Colors::white, endColor = Colors::white;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Growing adds points at the origin, shrinking drops the tail, and a negative count empties
    // the line.
    void SetPositionCount(int n) { positions.resize(static_cast<size_t>(n < 0 ? 0 : n), Vector3(0.f)); }
    // Never grows the list, so set the count first.
    void SetPosition(int i, const Vector3& p) {
        if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
    }
    Vector3 GetPosition(int i) const {
        return i >= 0 && i < positionCount() ? positions[static_cast<size_t>(i)] : Vector3(0.f);
    }
    void SetPositions(const std::vector<Vector3>& ps) { positions = ps; }

protected:
    Bounds LocalBounds() const override;
    const Transform* BoundsSpace() const override;
};

}  // namespace engine
