/*
 * Converts biome and prop records to and from JSON. Each reader first checks the member names
 * through RefuseUnknown, then resets the record to its defaults and overrides them with the
 * members present. A biome reads its props through the prop reader, so one bad prop makes the
 * whole biome throw. A new field has to be added to the list of known names, the reader and the
 * writer together, or written records will be refused or lose the value.
 */
#include "game/world/TerrainGeneration/BiomeConfig.h"

#include <stdexcept>

namespace {

// Throws at the first name outside the list, so a misspelt "octave" is reported instead of quietly
// leaving octaves at its default. The what text opens the message.
void RefuseUnknown(const nlohmann::ordered_json& j, std::initializer_list<const char*> known, const char* what) {
    if (!j.is_object()) throw std::runtime_error(std::string(what) + ": expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) throw std::runtime_error(std::string(what) + ": unknown member '" + it.key() + "'");
    }
}

}  // namespace

void from_json(const nlohmann::ordered_json& j, BiomeProp& p) {
    RefuseUnknown(j,
                  {"prefab", "density", "minHeight", "maxHeight", "maxSlope", "minDistance", "yOffset",
                   "spawnAsGameObject", "minScale", "maxScale"},
                  "BiomeProp");
    // The defaults serve twice: they clear whatever p held before, and they stand in below for
    // each missing member.
    BiomeProp d;
    p = d;
    // A missing or null prefab leaves the template empty. "@trees/oak" is checked and stored as
    // "trees/oak"; a path without the "@" is taken as it is, and an empty one skips the existence
    // check.
    if (j.contains("prefab") && !j["prefab"].is_null()) {
        std::string path = j["prefab"].get<std::string>();
        if (!path.empty() && path[0] == '@') path.erase(0, 1);
        if (!path.empty() && !engine::Content::TemplateExists(path))
            throw std::runtime_error("BiomeProp: missing template '" + path + "'");
        p.prefab.path = path;
    }
    // The fallback covers a missing member only; one that is present but null throws.
    p.density = j.value("density", d.density);
    p.minHeight = j.value("minHeight", d.minHeight);
    p.maxHeight = j.value("maxHeight", d.maxHeight);
    p.maxSlope = j.value("maxSlope", d.maxSlope);
    p.minDistance = j.value("minDistance", d.minDistance);
    p.yOffset = j.value("yOffset", d.yOffset);
    p.spawnAsGameObject = j.value("spawnAsGameObject", d.spawnAsGameObject);
    p.minScale = j.value("minScale", d.minScale);
    p.maxScale = j.value("maxScale", d.maxScale);
}

void to_json(nlohmann::ordered_json& j, const BiomeProp& p) {
    // The "@" that the reader strips is put back, and an empty template becomes null, which the
    // reader accepts.
    j = {{"prefab", p.prefab.valid() ? nlohmann::ordered_json("@" + p.prefab.path) : nlohmann::ordered_json()},
         {"density", p.density},
         {"minHeight", p.minHeight},
         {"maxHeight", p.maxHeight},
         {"maxSlope", p.maxSlope},
         {"minDistance", p.minDistance},
         {"yOffset", p.yOffset},
         {"spawnAsGameObject", p.spawnAsGameObject},
         {"minScale", p.minScale},
         {"maxScale", p.maxScale}};
}

void from_json(const nlohmann::ordered_json& j, BiomeConfig& b) {
    RefuseUnknown(j,
                  {"isEnabled", "biomeName", "optimalTemperature", "optimalMoisture", "baseHeight", "heightMultiplier",
                   "noiseScale", "octaves", "useRidgedNoise", "forceFlat", "mainLayer", "steepLayer",
                   "steepSlopeThreshold", "slopeBlend", "biomeProps"},
                  "BiomeConfig");
    BiomeConfig d;
    // This also empties noiseMap, so a record that is read again carries no noise from an earlier
    // generation.
    b = d;
    b.isEnabled = j.value("isEnabled", d.isEnabled);
    b.biomeName = j.value("biomeName", d.biomeName);
    b.optimalTemperature = j.value("optimalTemperature", d.optimalTemperature);
    b.optimalMoisture = j.value("optimalMoisture", d.optimalMoisture);
    b.baseHeight = j.value("baseHeight", d.baseHeight);
    b.heightMultiplier = j.value("heightMultiplier", d.heightMultiplier);
    b.noiseScale = j.value("noiseScale", d.noiseScale);
    b.octaves = j.value("octaves", d.octaves);
    b.useRidgedNoise = j.value("useRidgedNoise", d.useRidgedNoise);
    b.forceFlat = j.value("forceFlat", d.forceFlat);
    b.mainLayer = j.value("mainLayer", d.mainLayer);
    b.steepLayer = j.value("steepLayer", d.steepLayer);
    b.steepSlopeThreshold = j.value("steepSlopeThreshold", d.steepSlopeThreshold);
    b.slopeBlend = j.value("slopeBlend", d.slopeBlend);
    // Without this member the biome has no props; an element that fails its own checks throws from
    // here.
    if (j.contains("biomeProps")) b.biomeProps = j["biomeProps"].get<std::vector<BiomeProp>>();
}

void to_json(nlohmann::ordered_json& j, const BiomeConfig& b) {
    // noiseMap is left out because each generation fills it anew, and the reader would refuse it
    // as an unknown member.
    j = {{"isEnabled", b.isEnabled},
         {"biomeName", b.biomeName},
         {"optimalTemperature", b.optimalTemperature},
         {"optimalMoisture", b.optimalMoisture},
         {"baseHeight", b.baseHeight},
         {"heightMultiplier", b.heightMultiplier},
         {"noiseScale", b.noiseScale},
         {"octaves", b.octaves},
         {"useRidgedNoise", b.useRidgedNoise},
         {"forceFlat", b.forceFlat},
         {"mainLayer", b.mainLayer},
         {"steepLayer", b.steepLayer},
         {"steepSlopeThreshold", b.steepSlopeThreshold},
         {"slopeBlend", b.slopeBlend},
         {"biomeProps", b.biomeProps}};
}
