/*
 * GeneratePOIs clears the previous settlements and then calls SpawnSinglePOI for each copy its
 * configs ask for. That method tries random spots, keeps the flattest that qualifies and records
 * it in spawnedPOIPositions, which later calls read to keep their distance. Configs are served in
 * list order, so earlier ones choose from emptier ground. The JSON functions read and write the
 * configs, and reject member names they do not know.
 */
#include "game/world/TerrainGeneration/POIManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/physics/TerrainSteepness.h"

ENGINE_REGISTER(POIManager) {
    t.Field("terrain", &POIManager::terrain)
        .Field("poiConfigs", &POIManager::poiConfigs)
        .Field("searchAttemptsPerPOI", &POIManager::searchAttemptsPerPOI)
        .Method("GeneratePOIs", &POIManager::GeneratePOIs);
}

// Starts from a default config, so absent members get their defaults and not what `c` held before.
// A throw can leave `c` partly filled.
void from_json(const nlohmann::ordered_json& j, POIConfig& c) {
    POIConfig d;
    c = d;
    for (auto it = j.begin(); it != j.end(); ++it) {
        static const char* known[] = {"poiName", "prefab", "count", "radius", "minHeight", "maxHeight"};
        // A misspelled member stops the load instead of silently falling back to its default. A
        // new member must be added to this list, to the reads below and to to_json.
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
            throw std::runtime_error("POIConfig: unknown member '" + it.key() + "'");
    }
    c.poiName = j.value("poiName", d.poiName);
    if (j.contains("prefab") && !j["prefab"].is_null()) {
        std::string path = j["prefab"].get<std::string>();
        // Template paths are stored with a leading "@", which to_json puts back. An empty path or
        // a null means no template and skips the existence check.
        if (!path.empty() && path[0] == '@') path.erase(0, 1);
        if (!path.empty() && !engine::Content::TemplateExists(path))
            throw std::runtime_error("POIConfig: missing template '" + path + "'");
        c.prefab.path = path;
    }
    c.count = j.value("count", d.count);
    c.radius = j.value("radius", d.radius);
    c.minHeight = j.value("minHeight", d.minHeight);
    c.maxHeight = j.value("maxHeight", d.maxHeight);
}

void to_json(nlohmann::ordered_json& j, const POIConfig& c) {
    j = {{"poiName", c.poiName},
         {"prefab", c.prefab.valid() ? nlohmann::ordered_json("@" + c.prefab.path) : nlohmann::ordered_json()},
         {"count", c.count},
         {"radius", c.radius},
         {"minHeight", c.minHeight},
         {"maxHeight", c.maxHeight}};
}

// The assigned terrain wins; otherwise the one on this object is used. The result can be null,
// which both callers check.
engine::Terrain* POIManager::TheTerrain() {
    if (engine::Terrain* t = terrain.Get()) return t;
    return gameObject()->GetComponent<engine::Terrain>();
}

float POIManager::GetPOIRadius(const engine::Vector3&) const { return 30.f; }

void POIManager::GeneratePOIs() {
    engine::Terrain* t = TheTerrain();
    if (!t) {
        engine::Log::Error("Terrain bulunamadı!");
        return;
    }
    // NPCManager looks the settlements up by this name, so it must stay the same in both places.
    if (engine::Transform* old = t->transform().Find("GeneratedPOIs")) engine::Destroy(old->gameObject());
    engine::Object* root = engine::Object::Create("GeneratedPOIs", &t->transform());
    root->transform().SetLocalPosition({0.f, 0.f, 0.f});
    // Must happen before placing, or the positions of removed settlements would still block their
    // ground.
    spawnedPOIPositions.clear();
    int placed = 0;
    for (const POIConfig& config : poiConfigs) {
        // A config without a template is passed over without a warning; a count of zero or less
        // places nothing either.
        if (!config.prefab.valid()) continue;
        for (int i = 0; i < config.count; ++i)
            if (SpawnSinglePOI(config, &root->transform())) ++placed;
    }
    engine::Log::Info(fmt::format("Toplam {} adet Yerleşim Yeri (POI) üretildi.", placed));
}

bool POIManager::SpawnSinglePOI(const POIConfig& config, engine::Transform* parent) {
    engine::Terrain* t = TheTerrain();
    if (!t) return false;
    auto data = t->data();
    const engine::Vector3 origin = t->GetPosition();
    const engine::Vector3 size = data->size;
    bool found = false;
    float bestSlope = 0.f, bestU = 0.f, bestV = 0.f;
    engine::Vector3 best{0.f};
    // All attempts are used even after a good spot turns up, since a later one may be flatter.
    // With no attempts the search fails and warns.
    for (int attempt = 0; attempt < searchAttemptsPerPOI; ++attempt) {
        // Leaves a tenth of the terrain free along each border: on a 1000 m side starting at -500,
        // x lies between -400 and 400.
        float u = engine::Random::Range(0.1f, 0.9f);
        float v = engine::Random::Range(0.1f, 0.9f);
        engine::Vector3 candidate{u * size.x + origin.x, 0.f, v * size.z + origin.z};
        bool tooClose = false;
        for (const engine::Vector3& other : spawnedPOIPositions) {
            float dx = other.x - candidate.x, dz = other.z - candidate.z;
            // Height is ignored, and only the radius of the config being placed counts. A radius
            // of 30 needs 60 m between centres; exactly 60 passes.
            if (std::sqrt(dx * dx + dz * dz) < 2.f * config.radius) {
                tooClose = true;
                break;
            }
        }
        if (tooClose) continue;
        float slope = engine::TerrainSteepness(*data, u, v);
        float height = data->GetInterpolatedHeight(u, v);
        // The height band is a fraction of the terrain's full height: 20 m on a terrain 200 m high
        // is 0.1, inside the default band of 0.06 to 0.8.
        float normalized = size.y > 0.f ? height / size.y : 0.f;
        if (normalized < config.minHeight || normalized > config.maxHeight) continue;
        // On equal slopes the earlier spot stays.
        if (found && !(slope < bestSlope)) continue;
        found = true;
        bestSlope = slope;
        bestU = u;
        bestV = v;
        // The sampled height is relative to the terrain, so its base is added to get a world
        // position.
        best = {candidate.x, height + origin.y, candidate.z};
    }
    if (!found) {
        engine::Log::Warning("POI (" + config.poiName + ") için uygun boşluk bulunamadı!");
        return false;
    }
    // The right-hand turn applies first: the settlement spins about its own vertical and is then
    // tilted to the ground. The other order would swing the tilted settlement off the ground's
    // normal.
    engine::Quaternion rotation =
        engine::Quat::FromToRotation(engine::Vec3::up, data->GetInterpolatedNormal(bestU, bestV)) *
        engine::Quat::AngleAxis(engine::Random::Range(0.f, 360.f), engine::Vec3::up);
    engine::Instantiate(config.prefab, best, rotation, parent);
    // Later calls in this run now keep their distance from this spot.
    spawnedPOIPositions.push_back(best);
    return true;
}
