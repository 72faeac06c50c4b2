#pragma once
// Places settlements on the generated terrain: each config's template `count` times, on the
// flattest of `searchAttemptsPerPOI` random spots within its height band and at least two radii
// from every settlement already placed, turned to the ground and about the vertical at random.
// Every run replaces the terrain's "GeneratedPOIs" child and all it held.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Terrain.h"

struct POIConfig {
    std::string poiName = "Köy / Kamp";
    engine::Template prefab;
    int count = 1;
    float radius = 30.f;      // metres
    float minHeight = 0.06f;  // normalized terrain heights
    float maxHeight = 0.8f;
};

void from_json(const nlohmann::ordered_json& j, POIConfig& c);
void to_json(nlohmann::ordered_json& j, const POIConfig& c);

class POIManager : public engine::Component {
    ENGINE_COMPONENT(POIManager)
public:
    engine::Ref<engine::Terrain> terrain;  // the own terrain when unset
    std::vector<POIConfig> poiConfigs;
    int searchAttemptsPerPOI = 50;
    std::vector<engine::Vector3> spawnedPOIPositions;  // emptied at each generation

    void GeneratePOIs();
    // Places one settlement under `parent`; false (with a warning) when no spot qualified.
    bool SpawnSinglePOI(const POIConfig& config, engine::Transform* parent);
    float GetPOIRadius(const engine::Vector3& position) const;

private:
    engine::Terrain* TheTerrain();
};
