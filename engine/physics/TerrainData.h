#pragma once
// A terrain's height field, shared by its collider (physics) and its renderer and tree and splat
// data (render). Heights are normalised 0..1 and scaled by size.y.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct TerrainData {
    int heightmapResolution = 33;       // samples per side
    Vector3 size{100.f, 30.f, 100.f};   // world width (x), maximum height (y), length (z)
    std::vector<float> heights;         // resolution * resolution, row-major [z][x], 0..1
    uint64_t version = 0;               // bumped on every change, so dependants rebuild

    void Resize(int resolution) {
        heightmapResolution = resolution < 2 ? 2 : resolution;
        heights.assign(static_cast<size_t>(heightmapResolution) * heightmapResolution, 0.f);
        ++version;
    }
    float GetHeight(int x, int z) const {  // normalised sample
        if (heights.empty()) return 0.f;
        x = Mathf::Clamp(x, 0, heightmapResolution - 1);
        z = Mathf::Clamp(z, 0, heightmapResolution - 1);
        return heights[static_cast<size_t>(z) * heightmapResolution + x];
    }
    void SetHeight(int x, int z, float h) {
        if (x < 0 || z < 0 || x >= heightmapResolution || z >= heightmapResolution) return;
        heights[static_cast<size_t>(z) * heightmapResolution + x] = Mathf::Clamp01(h);
        ++version;
    }
    // World height above the terrain's origin at normalised coordinates (0..1 across the terrain).
    float GetInterpolatedHeight(float nx, float nz) const {
        if (heights.empty()) return 0.f;
        float fx = Mathf::Clamp01(nx) * (heightmapResolution - 1), fz = Mathf::Clamp01(nz) * (heightmapResolution - 1);
        int x0 = static_cast<int>(fx), z0 = static_cast<int>(fz);
        float tx = fx - x0, tz = fz - z0;
        float h00 = GetHeight(x0, z0), h10 = GetHeight(x0 + 1, z0), h01 = GetHeight(x0, z0 + 1),
              h11 = GetHeight(x0 + 1, z0 + 1);
        float h = Mathf::LerpUnclamped(Mathf::LerpUnclamped(h00, h10, tx), Mathf::LerpUnclamped(h01, h11, tx), tz);
        return h * size.y;
    }
    Vector3 GetInterpolatedNormal(float nx, float nz) const {
        float dx = 1.f / (heightmapResolution - 1), dz = dx;
        float hl = GetInterpolatedHeight(nx - dx, nz), hr = GetInterpolatedHeight(nx + dx, nz);
        float hd = GetInterpolatedHeight(nx, nz - dz), hu = GetInterpolatedHeight(nx, nz + dz);
        Vector3 n{(hl - hr) / (2.f * dx * size.x), 1.f, (hd - hu) / (2.f * dz * size.z)};
        return Vec3::Normalized(n);
    }
};

}  // namespace engine
