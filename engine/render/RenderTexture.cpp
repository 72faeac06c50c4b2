/*
 * Reads render texture assets and the component fields that name them, and writes such a field
 * back as a path. The asset reader throws invalid_argument on a bad name or size, while the field
 * codec reports to the load context and leaves the field null. Both directions of the codec rely
 * on the folder prefix plus the texture's name being its path.
 */
#include "engine/render/RenderTexture.h"

#include <stdexcept>

#include "engine/content/Resources.h"

namespace engine {

namespace {
constexpr const char* kFolder = "RenderTextures/";

// A missing key keeps the fallback; a present one must be a JSON integer, so 256.0 is refused just
// like "256".
int Size(const nlohmann::ordered_json& j, const char* key, int fallback) {
    if (!j.contains(key)) return fallback;
    const auto& v = j.at(key);
    if (!v.is_number_integer()) throw std::invalid_argument(std::string(key) + " is not a whole number");
    int n = v.get<int>();
    if (n < 1 || n > RenderTexture::kMaxSize)
        throw std::invalid_argument(std::string(key) + " " + std::to_string(n) + " is outside 1.." +
                                    std::to_string(RenderTexture::kMaxSize));
    return n;
}
}  // namespace

void from_json(const nlohmann::ordered_json& j, RenderTexture& t) {
    t = RenderTexture{};
    if (j.contains("name")) {
        if (!j.at("name").is_string()) throw std::invalid_argument("name is not a text");
        t.name = j.at("name").get<std::string>();
    }
    t.width = Size(j, "width", t.width);
    t.height = Size(j, "height", t.height);
}

void FieldCodec<RenderTexturePtr>::Read(const Json& j, RenderTexturePtr& v, LoadContext& ctx) {
    // Cleared first, so each error return below leaves null; a JSON null is legal and reports
    // nothing.
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) {
        ctx.Error("a render texture is an asset path");
        return;
    }
    const std::string path = j.get<std::string>();
    v = Resources::Load<RenderTexture>(path);
    if (!v) {
        ctx.Error("no render texture '" + path + "'");
    } else if (kFolder + v->name != path) {
        // Written back by its name, so the two must agree.
        ctx.Error("the render texture '" + path + "' is named '" + v->name + "'");
        v = nullptr;
    }
}

Json FieldCodec<RenderTexturePtr>::Write(const RenderTexturePtr& v) {
    return v ? Json(std::string(kFolder) + v->name) : Json(nullptr);
}

}  // namespace engine
