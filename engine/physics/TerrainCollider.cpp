/*
 * Registers the terrain fields and picks the height field to use, building it from the authored
 * values on first request and keeping it.
 */
#include "engine/physics/TerrainCollider.h"

#include "engine/content/Register.h"
#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER(TerrainCollider) {
    t.Base<Collider>()
        .Field("heightmapResolution", &TerrainCollider::heightmapResolution)
        .Field("size", &TerrainCollider::size)
        .Field("heights", &TerrainCollider::heights);
}

const TerrainData* TerrainCollider::data() const {
    if (terrainData) return terrainData.get();
    if (!authored_ && heightmapResolution >= 2) {
        auto d = std::make_shared<TerrainData>();
        d->Resize(heightmapResolution);
        d->size = size;
        // Only an exact count is copied, clamped to 0..1. Otherwise the zeros from Resize stay.
        if (heights.size() == d->heights.size()) {
            for (size_t i = 0; i < heights.size(); ++i) d->heights[i] = Mathf::Clamp01(heights[i]);
        } else if (!heights.empty()) {
            Log::Error("[TerrainCollider] '" + gameObject()->name + "' authors " + std::to_string(heights.size()) +
                       " heights for a resolution of " + std::to_string(heightmapResolution) + "; the field is flat.");
        }
        // Kept even after a count mismatch, so the error is logged once and later edits to the
        // authored fields have no effect.
        authored_ = std::move(d);
    }
    return authored_.get();
}

}  // namespace engine
