/*
 * Evaluates a colour over 0..1 from two independent key lists, one for RGB and one for alpha, and
 * converts the gradient to and from JSON. Loading collects keys in local lists and passes them
 * through SetKeys, which sorts them. Evaluate then runs the same search over each list. That
 * search takes the first pair whose later key is not before t, so it depends on the lists being in
 * time order.
 */
#include "engine/render/Gradient.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    // Stable, so keys with equal times keep the order given. That order matters: with A and B both
    // at 0.5, t = 0.5 yields A and anything just above blends onward from B, a hard step.
    std::stable_sort(colors.begin(), colors.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphas.begin(), alphas.end(), [](auto& a, auto& b) { return a.time < b.time; });
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
}

namespace {
template <class K, class V, class Get>
V Sample(const std::vector<K>& keys, float t, GradientMode mode, V fallback, Get get) {
    if (keys.empty()) return fallback;
    // Outside the keyed range the nearest end key holds. After these two tests t lies strictly
    // between the first and last times.
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const K& a = keys[i];
        const K& b = keys[i + 1];
        if (t > b.time) continue;
        if (mode == GradientMode::Fixed) return get(b);
        float span = b.time - a.time;
        // Blending is linear: keys at 0.2 and 0.6 with t = 0.3 give f = 0.1 / 0.4 = 0.25. The
        // guard keeps a zero span from being divided by.
        float f = span > 0.f ? (t - a.time) / span : 1.f;
        return get(a) + (get(b) - get(a)) * f;
    }
    return get(keys.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    t = Mathf::Clamp01(t);
    // Only the RGB of a colour key is used; its fourth component has no effect, since alpha comes
    // from alphaKeys. An empty colour list gives white, an empty alpha list 1.
    Vector3 rgb = Sample(colorKeys, t, mode, Vector3(1.f), [](const GradientColorKey& k) { return Vector3(k.color); });
    float a = Sample(alphaKeys, t, mode, 1.f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb, a};
}

void from_json(const Json& j, Gradient& g) {
    if (!j.is_object()) throw std::runtime_error("a gradient must be an object");
    // Everything is read into a local gradient and assigned at the end, so a throw leaves g as it
    // was.
    Gradient out;
    // Starts from the default keys, so a list that is absent keeps them, while one given as []
    // ends up empty.
    std::vector<GradientColorKey> colors = out.colorKeys;
    std::vector<GradientAlphaKey> alphas = out.alphaKeys;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        auto time = [](const Json& e) {
            if (!e.contains("time") || !e["time"].is_number())
                throw std::runtime_error("a gradient key needs a \"time\"");
            // Times are clamped into 0..1, so 1.5 is stored as 1; alpha values are stored as
            // given.
            return Mathf::Clamp01(e["time"].get<float>());
        };
        if (k == "mode") {
            if (v == "Blend")
                out.mode = GradientMode::Blend;
            else if (v == "Fixed")
                out.mode = GradientMode::Fixed;
            else
                throw std::runtime_error("unknown gradient mode " + v.dump());
        } else if (k == "colorKeys") {
            if (!v.is_array()) throw std::runtime_error("\"colorKeys\" must be a list");
            colors.clear();
            for (auto& e : v) {
                if (!e.is_object() || !e.contains("color")) throw std::runtime_error("a colour key needs a \"color\"");
                LoadContext ctx;
                Color c{1.f};
                FieldCodec<Vector4>::Read(e["color"], c, ctx);
                if (!ctx.ok()) throw std::runtime_error(ctx.errors()[0]);
                colors.push_back({c, time(e)});
            }
        } else if (k == "alphaKeys") {
            if (!v.is_array()) throw std::runtime_error("\"alphaKeys\" must be a list");
            alphas.clear();
            for (auto& e : v) {
                if (!e.is_object() || !e.contains("alpha") || !e["alpha"].is_number())
                    throw std::runtime_error("an alpha key needs an \"alpha\"");
                alphas.push_back({e["alpha"].get<float>(), time(e)});
            }
        } else {
            throw std::runtime_error("unknown gradient key '" + k + "'");
        }
    }
    out.SetKeys(std::move(colors), std::move(alphas));
    g = std::move(out);
}

// Writes the form from_json reads, with both lists present even when empty, so an empty list
// doesn't turn back into the default keys on loading.
void to_json(Json& j, const Gradient& g) {
    j = Json::object();
    j["mode"] = g.mode == GradientMode::Fixed ? "Fixed" : "Blend";
    Json c = Json::array(), a = Json::array();
    for (auto& k : g.colorKeys) c.push_back({{"color", FieldCodec<Vector4>::Write(k.color)}, {"time", k.time}});
    for (auto& k : g.alphaKeys) a.push_back({{"alpha", k.alpha}, {"time", k.time}});
    j["colorKeys"] = c;
    j["alphaKeys"] = a;
}

}  // namespace engine
