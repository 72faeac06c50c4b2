#pragma once
// A terrain's height field. The object's position is the terrain's corner: the field spans x in
// [0, size.x] and z in [0, size.z] from it, heights 0..size.y (rotation and scale are ignored, as
// for terrains). Give it a shared TerrainData (the renderer holds the same one), or author
// `heightmapResolution`, `size` and `heights` (row-major [z][x], 0..1; read once, when first
// used). A change to the data (its `version`) is picked up on the next frame or fixed step.
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/TerrainData.h"

namespace engine {

class TerrainCollider : public Collider {
    ENGINE_COMPONENT(TerrainCollider)
public:
    TerrainCollider() : Collider(Kind::Terrain) {}

    std::shared_ptr<TerrainData> terrainData;

    // Authored form, used when no terrainData is given.
    int heightmapResolution = 0;
    Vector3 size{100.f, 30.f, 100.f};
    std::vector<float> heights;

    // The height field in use: terrainData, else one built once from the authored form; null
    // when neither gives at least 2 x 2 samples.
    const TerrainData* data() const;

private:
    mutable std::shared_ptr<TerrainData> authored_;
};

}  // namespace engine
