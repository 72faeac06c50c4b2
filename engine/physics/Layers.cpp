/*
 * Keeps one table of layer names and translates between names, indices and bit masks. The first
 * lookup fills it from layers.json, or with the built-in names when that file cannot be read or is
 * malformed. SetNames fills it directly instead, and ResetNames makes the next lookup read the
 * file again.
 */
#include "engine/physics/Layers.h"

#include <array>
#include <fstream>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/store/Paths.h"

namespace engine {
namespace {

struct LayerNames {
    std::array<std::string, LayerMask::kLayerCount> names;
    bool loaded = false;
};

// A function-local static is built on first use, so lookups work even during static
// initialization.
LayerNames& Names() {
    static LayerNames n;
    return n;
}

void UseBuiltIn(LayerNames& n) {
    // Slots not named below, such as 3, stay empty.
    n.names = {};
    n.names[0] = "Default";
    n.names[1] = "TransparentFX";
    n.names[2] = "Ignore Raycast";
    n.names[4] = "Water";
    n.names[5] = "UI";
}

void Load(LayerNames& n) {
    // Set before reading, so a bad file is reported once and not again at every lookup.
    n.loaded = true;
    std::string path = Paths::Content() + "/layers.json";
    std::ifstream in(path);
    if (!in) {
        Log::Error("[Layers] Cannot read " + path + "; using the built-in layer names.");
        UseBuiltIn(n);
        return;
    }
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        const auto& list = j.at("layers");
        if (!list.is_array()) throw std::invalid_argument("\"layers\" is not a list");
        n.names = {};
        for (size_t i = 0; i < list.size() && i < n.names.size(); ++i) {
            if (!list[i].is_string()) throw std::invalid_argument("layer " + std::to_string(i) + " is not a text");
            n.names[i] = list[i].get<std::string>();
        }
        if (list.size() > n.names.size())
            Log::Warning("[Layers] " + path + " names more than 32 layers; the rest are ignored.");
    } catch (const std::exception& e) {
        Log::Error("[Layers] " + path + " is not a valid layer list (" + e.what() +
                   "); using the built-in layer names.");
        // Replaces the whole table, so names read before the faulty entry do not linger.
        UseBuiltIn(n);
    }
}

LayerNames& Loaded() {
    LayerNames& n = Names();
    if (!n.loaded) Load(n);
    return n;
}

// Content names layers by text ("layer": "Zemin"); the lookup is ours.
[[maybe_unused]] const bool g_installed = [] {
    Content::layerByName = [](const std::string& name) { return LayerMask::NameToLayer(name); };
    return true;
}();

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Without this an empty name would match the first unnamed slot.
    if (name.empty()) return -1;
    const LayerNames& n = Loaded();
    // For a duplicate name the lowest index wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (n.names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Loaded().names[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto name : names) {
        int l = NameToLayer(name);
        // Unknown names add no bit. With the built-in names, "Default" and "Water" give 1 | 16 =
        // 17.
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}

void LayerMask::SetNames(const std::vector<std::string>& names) {
    LayerNames& n = Names();
    n.names = {};
    for (size_t i = 0; i < names.size() && i < n.names.size(); ++i) n.names[i] = names[i];
    // Keeps the next lookup from loading the file over these names.
    n.loaded = true;
}

void LayerMask::ResetNames() { Names().loaded = false; }

}  // namespace engine
