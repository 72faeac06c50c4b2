#pragma once
// The 32 collision layers: an object's `layer` is an index 0..31, a mask has one bit per layer.
// Layer names come from content/layers.json ({"layers": ["Default", "TransparentFX", ...]}), read
// the first time a name is asked for.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    static constexpr int kLayerCount = 32;

    // The layer's index, or -1 when no layer has that name (an empty name names no layer).
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed layer or an index outside 0..31.
    static std::string LayerToName(int layer);
    // The mask of the named layers; names that name no layer are left out.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }

    // Replaces the names (tests, tools); missing entries become unnamed.
    static void SetNames(const std::vector<std::string>& names);
    // Forgets the names, so they are read from the content folder again on next use.
    static void ResetNames();
};

// Authored as a number (the mask value) or as a list of layer names.
template <class J>
void from_json(const J& j, LayerMask& m) {
    if (j.is_number_integer()) {
        m.value = j.template get<int>();
    } else if (j.is_array()) {
        m.value = 0;
        for (const auto& n : j) {
            if (!n.is_string()) throw std::invalid_argument("a layer mask lists layer names");
            int l = LayerMask::NameToLayer(n.template get<std::string>());
            if (l < 0) throw std::invalid_argument("unknown layer '" + n.template get<std::string>() + "'");
            m.value |= static_cast<int>(1u << l);
        }
    } else {
        throw std::invalid_argument("expected a layer mask (a number or a list of layer names)");
    }
}
template <class J>
void to_json(J& j, const LayerMask& m) {
    j = m.value;
}

}  // namespace engine
