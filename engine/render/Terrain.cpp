/*
 * Lists the terrain with RenderSystem on enabling and takes it off on disabling or destruction,
 * and serves its heights, splat weights and trees. The height field is built on first use by
 * data(). Weight access goes through EnsureAlpha first, because terrainLayers is public and can
 * change length between calls. Trees are a plain list addressed by index.
 */
#include "engine/render/Terrain.h"

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace engine {

ENGINE_REGISTER(Terrain) {
    t.Field("heightmapResolution", &Terrain::heightmapResolution)
        .Field("size", &Terrain::size)
        .Field("terrainLayers", &Terrain::terrainLayers)
        .Field("treePrototypes", &Terrain::treePrototypes)
        .Field("drawTreesAndFoliage", &Terrain::drawTreesAndFoliage)
        .Field("drawHeightmap", &Terrain::drawHeightmap)
        .Field("drawInstanced", &Terrain::drawInstanced)
        .Field("treeDistance", &Terrain::treeDistance)
        .Field("treeBillboardDistance", &Terrain::treeBillboardDistance)
        .Field("detailObjectDistance", &Terrain::detailObjectDistance)
        .Field("detailObjectDensity", &Terrain::detailObjectDensity)
        .Field("basemapDistance", &Terrain::basemapDistance)
        .Field("heightmapPixelError", &Terrain::heightmapPixelError);
}

void Terrain::OnEnable() { RenderSystem::Get().Add(this); }
void Terrain::OnDisable() { RenderSystem::Get().Remove(this); }
void Terrain::OnDestroy() { RenderSystem::Get().Remove(this); }

Terrain* Terrain::activeTerrain() {
    for (Terrain* t : RenderSystem::Get().terrains())
        if (t->alive() && t->isActiveAndEnabled()) return t;
    return nullptr;
}

// The list is a separate copy, so a caller may enable or disable terrains while looping over it.
std::vector<Terrain*> Terrain::activeTerrains() {
    std::vector<Terrain*> out;
    for (Terrain* t : RenderSystem::Get().terrains())
        if (t->alive() && t->isActiveAndEnabled()) out.push_back(t);
    return out;
}

// The field made here is kept, so later changes to size or heightmapResolution no longer reach it.
// A resolution of 1 is raised to 2.
std::shared_ptr<TerrainData> Terrain::data() {
    if (!terrainData) {
        terrainData = std::make_shared<TerrainData>();
        terrainData->size = size;
        terrainData->Resize(Mathf::Clamp(heightmapResolution, 2, 4097));
    }
    return terrainData;
}

float Terrain::SampleHeight(const Vector3& p) {
    auto d = data();
    Vector3 o = GetPosition();
    // With the corner at x = 50 and a width of 100, a point at x = 75 samples at 0.25. A size of
    // zero samples at 0 instead of dividing by it.
    float nx = d->size.x > 0.f ? (p.x - o.x) / d->size.x : 0.f;
    float nz = d->size.z > 0.f ? (p.z - o.z) / d->size.z : 0.f;
    return d->GetInterpolatedHeight(nx, nz);
}

// ---- splat weights ----

void Terrain::EnsureAlpha() {
    size_t layers = terrainLayers.size();
    size_t want = static_cast<size_t>(alphaRes_) * static_cast<size_t>(alphaRes_) * layers;
    // Only the total length is compared: renaming or reordering layers keeps the weights by index,
    // while adding or removing one discards them all.
    if (alpha_.size() == want) return;
    alpha_.assign(want, 0.f);
    if (layers == 0) return;
    // The weights of one texel lie side by side, so stepping by the layer count lands on layer 0
    // of each texel.
    for (size_t i = 0; i < want; i += layers) alpha_[i] = 1.f;
}

void Terrain::SetAlphamapResolution(int r) {
    alphaRes_ = Mathf::Clamp(r, 16, 4096);
    // Emptied so that EnsureAlpha refills the map even when the resolution stays the same.
    alpha_.clear();
    EnsureAlpha();
}

float Terrain::GetAlphamap(int x, int y, int layer) {
    EnsureAlpha();
    if (x < 0 || y < 0 || x >= alphaRes_ || y >= alphaRes_ || layer < 0 || layer >= alphamapLayers()) return 0.f;
    // At resolution 16 with 3 layers, texel (2, 1), layer 1 is at (1 * 16 + 2) * 3 + 1 = 55.
    return alpha_[(static_cast<size_t>(y) * alphaRes_ + x) * terrainLayers.size() + layer];
}

void Terrain::SetAlphamap(int x, int y, int layer, float w) {
    EnsureAlpha();
    if (x < 0 || y < 0 || x >= alphaRes_ || y >= alphaRes_ || layer < 0 || layer >= alphamapLayers()) return;
    // Stored as given; the texel's other layers are not rebalanced, so a caller wanting a sum of 1
    // must set them too.
    alpha_[(static_cast<size_t>(y) * alphaRes_ + x) * terrainLayers.size() + layer] = w;
}

std::vector<float> Terrain::GetAlphamaps(int x, int y, int w, int h) {
    EnsureAlpha();
    // A block may end exactly at the map's edge; one of zero width or height passes and gives an
    // empty list.
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > alphaRes_ || y + h > alphaRes_) {
        Log::Error("[Terrain] GetAlphamaps block out of range on '" + gameObject()->name + "'");
        return {};
    }
    size_t L = terrainLayers.size();
    std::vector<float> out(static_cast<size_t>(w) * h * L);
    // Rows are w texels long in the block but alphaRes_ in the map. For a block 4 wide at (2, 3)
    // with 2 layers, the start of row 1 is 8 in the block and (4 * 16 + 2) * 2 = 132 in a map of
    // 16.
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            for (size_t l = 0; l < L; ++l)
                out[(static_cast<size_t>(r) * w + c) * L + l] =
                    alpha_[(static_cast<size_t>(y + r) * alphaRes_ + x + c) * L + l];
    return out;
}

void Terrain::SetAlphamaps(int x, int y, int w, int h, const std::vector<float>& weights) {
    EnsureAlpha();
    size_t L = terrainLayers.size();
    // Checked in full before the first write, so a refused block changes no weights. A 4 by 2
    // block with 3 layers needs 24.
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > alphaRes_ || y + h > alphaRes_ ||
        weights.size() != static_cast<size_t>(w) * h * L) {
        Log::Error("[Terrain] SetAlphamaps block out of range or of the wrong size on '" + gameObject()->name + "'");
        return;
    }
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            for (size_t l = 0; l < L; ++l)
                alpha_[(static_cast<size_t>(y + r) * alphaRes_ + x + c) * L + l] =
                    weights[(static_cast<size_t>(r) * w + c) * L + l];
}

// ---- trees ----

bool Terrain::RemoveTreeInstance(int i) {
    if (i < 0 || i >= treeInstanceCount()) return false;
    // Later trees move down by one, so indices above i go stale; remove several from the highest
    // index down.
    trees_.erase(trees_.begin() + i);
    return true;
}

TreeInstance Terrain::GetTreeInstance(int i) const {
    // A bad index gives a default instance, which looks like a real tree; check the count where
    // that matters.
    return i >= 0 && i < treeInstanceCount() ? trees_[static_cast<size_t>(i)] : TreeInstance{};
}

void Terrain::SetTreeInstance(int i, const TreeInstance& t) {
    if (i >= 0 && i < treeInstanceCount()) trees_[static_cast<size_t>(i)] = t;
}

}  // namespace engine
