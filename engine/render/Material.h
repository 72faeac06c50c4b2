#pragma once
// Materials as the front end will read them: a shader name and named float, colour and texture
// parameters. A shared material is an asset by name (content/materials/<name>.json when it
// exists, else an empty one of that name) and is the same object wherever it is used; a
// renderer's `material()` makes its own copy on first access. Authored:
//   {"shader": "Standard", "floats": {"_TintStrength": 0.5}, "colors": {"_Color": [1, 0, 0, 1]},
//    "textures": {"_MainTex": "stone"}, "renderQueue": 2000, "keywords": ["_EMISSION"]}
// A field holding a material is that name ("Stone", "materials/Stone") or the object itself.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Register.h"
#include "engine/core/Math.h"

namespace engine {

class Shader {
public:
    // The id of a property name (the same hash for the same name).
    static int PropertyToID(std::string_view name);
};

// The parameters shared by materials and property blocks.
class MaterialProperties {
public:
    enum class Kind { Float, Color, Texture };
    struct Property {
        int id = 0;
        std::string name;
        Kind kind = Kind::Float;
        float f = 0.f;
        Color c{0.f};
        std::string texture;
    };

    void SetFloat(std::string_view name, float v);
    void SetFloat(int id, float v);
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;  // 0 when unset
    void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    void SetColor(std::string_view name, const Color& v);
    void SetColor(int id, const Color& v);
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;  // (0, 0, 0, 0) when unset
    void SetTexture(std::string_view name, const std::string& texture);
    std::string GetTexture(std::string_view name) const;
    bool HasFloat(std::string_view name) const { return Has(Shader::PropertyToID(name), Kind::Float); }
    bool HasColor(std::string_view name) const { return Has(Shader::PropertyToID(name), Kind::Color); }
    bool HasTexture(std::string_view name) const { return Has(Shader::PropertyToID(name), Kind::Texture); }
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
    bool HasProperty(int id) const;
    const std::vector<Property>& properties() const { return props_; }

protected:
    Property* Find(int id, Kind k);
    const Property* Find(int id, Kind k) const;
    bool Has(int id, Kind k) const { return Find(id, k) != nullptr; }
    Property& Slot(int id, std::string_view name, Kind k);
    std::vector<Property> props_;
};

class Material : public MaterialProperties {
public:
    std::string name;
    std::string shader = "Standard";
    int renderQueue = 2000;

    Material() = default;
    explicit Material(const std::string& shaderName) : shader(shaderName) {}
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    // "_Color", the main colour.
    Color color() const { return HasColor("_Color") ? GetColor("_Color") : Colors::white; }
    void SetColor(const Color& c) { MaterialProperties::SetColor("_Color", c); }
    using MaterialProperties::SetColor;
    std::string mainTexture() const { return GetTexture("_MainTex"); }

    void EnableKeyword(const std::string& k);
    void DisableKeyword(const std::string& k);
    bool IsKeywordEnabled(const std::string& k) const;
    const std::vector<std::string>& keywords() const { return keywords_; }
    void CopyPropertiesFromMaterial(const Material& other);

    // Reads the JSON form; false with `error` set when it is malformed.
    bool Read(const Json& j, std::string& error);
    Json Write() const;

    // The shared asset of that name (the same object for the same name until a reset).
    static std::shared_ptr<Material> Shared(const std::string& name);
    static void ClearCache();

private:
    std::vector<std::string> keywords_;
};

using MaterialPtr = std::shared_ptr<Material>;

// Per-renderer overrides that leave the material itself alone.
class MaterialPropertyBlock : public MaterialProperties {
public:
    void Clear() { props_.clear(); }
    bool isEmpty() const { return props_.empty(); }
};

template <>
struct FieldCodec<MaterialPtr> {
    static void Read(const Json& j, MaterialPtr& v, LoadContext& ctx);
    static Json Write(const MaterialPtr& v);
};

}  // namespace engine
