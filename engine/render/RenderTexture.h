#pragma once
// A picture a camera draws into instead of the screen, for an interface image to show (the mount
// shop's turning preview). Render textures are assets: "RenderTextures/<name>" holds
// {"kind": "RenderTexture", "name": "<name>", "width": W, "height": H}. A camera's `targetTexture`
// and a raw image's `renderTexture` name the same asset and so share one object; the front end
// keeps the pixels. A run without a window never draws it: headless, only the camera's state tells.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/Register.h"

namespace engine {

class RenderTexture {
public:
    static constexpr const char* kKind = "RenderTexture";
    static constexpr int kMaxSize = 4096;

    std::string name;
    int width = 256, height = 256;  // pixels, 1..kMaxSize
    float aspect() const { return static_cast<float>(width) / static_cast<float>(height); }
};

using RenderTexturePtr = std::shared_ptr<const RenderTexture>;

// Sizes outside 1..kMaxSize are refused (a huge one would exhaust the video memory).
void from_json(const nlohmann::ordered_json& j, RenderTexture& t);

// A render texture field of a component: its asset path ("RenderTextures/MountPreview"), or null.
template <>
struct FieldCodec<RenderTexturePtr> {
    static void Read(const Json& j, RenderTexturePtr& v, LoadContext& ctx);
    static Json Write(const RenderTexturePtr& v);
};

}  // namespace engine
