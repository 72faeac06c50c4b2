#pragma once
// The drawn terrain: its height field (engine/physics/TerrainData.h, shared with its collider),
// splat layers with their weights, and tree instances. The object's position is the terrain's
// corner; the field spans size.x by size.z from it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/TerrainData.h"

namespace engine {

struct TreeInstance {
    Vector3 position{0.f};  // normalized 0..1 across the terrain (y: of its height)
    float widthScale = 1.f;
    float heightScale = 1.f;
    float rotation = 0.f;  // radians about Y
    Color color = Colors::white;
    Color lightmapColor = Colors::white;
    int prototypeIndex = 0;
};

class Terrain : public Component {
    ENGINE_COMPONENT(Terrain)
public:
    std::shared_ptr<TerrainData> terrainData;
    // Authored form, used when no terrainData is given (a flat field of this size).
    int heightmapResolution = 33;
    Vector3 size{100.f, 30.f, 100.f};

    std::vector<std::string> terrainLayers;   // splat layer names
    std::vector<std::string> treePrototypes;  // template names of the tree kinds
    bool drawTreesAndFoliage = true;
    bool drawHeightmap = true;
    bool drawInstanced = false;
    float treeDistance = 5000.f;
    float treeBillboardDistance = 50.f;
    float detailObjectDistance = 80.f;
    float detailObjectDensity = 1.f;
    float basemapDistance = 1000.f;
    float heightmapPixelError = 5.f;

    // The first enabled terrain on an active object, and all of them.
    static Terrain* activeTerrain();
    static std::vector<Terrain*> activeTerrains();

    // The height field in use (made from the authored form on first use).
    std::shared_ptr<TerrainData> data();
    // Height of the surface at a world point's x and z, above the terrain's position.
    float SampleHeight(const Vector3& worldPosition);
    Vector3 GetPosition() const { return transform().position(); }
    Vector3 terrainSize() { return data()->size; }

    // Splat weights: alphamapResolution squared texels, one weight per layer each. A fresh or
    // resized map is all layer 0.
    int alphamapResolution() const { return alphaRes_; }
    void SetAlphamapResolution(int resolution);
    int alphamapLayers() const { return static_cast<int>(terrainLayers.size()); }
    float GetAlphamap(int x, int y, int layer);
    void SetAlphamap(int x, int y, int layer, float weight);
    // A block [y][x][layer], flattened; x, y, w, h in texels. Out-of-range blocks are logged and
    // ignored (Get returns an empty list).
    std::vector<float> GetAlphamaps(int x, int y, int width, int height);
    void SetAlphamaps(int x, int y, int width, int height, const std::vector<float>& weights);

    const std::vector<TreeInstance>& treeInstances() const { return trees_; }
    int treeInstanceCount() const { return static_cast<int>(trees_.size()); }
    void SetTreeInstances(std::vector<TreeInstance> trees) { trees_ = std::move(trees); }
    void AddTreeInstance(const TreeInstance& t) { trees_.push_back(t); }
    bool RemoveTreeInstance(int index);
    TreeInstance GetTreeInstance(int index) const;
    void SetTreeInstance(int index, const TreeInstance& t);
    void Flush() {}

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void EnsureAlpha();
    int alphaRes_ = 16;
    std::vector<float> alpha_;
    std::vector<TreeInstance> trees_;
};

}  // namespace engine
