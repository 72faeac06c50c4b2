/*
 * Stores material parameters by hashed name, reads and writes materials as JSON, and shares named
 * materials through one cache. Setters go through Slot, which finds or adds an entry, while
 * getters use Find and fall back to a zero or empty value. Shared resolves a name to a cached
 * object, loading its file on first use. The field codec builds on this: a string in JSON becomes
 * a shared material, an object becomes a separate one, and writing reverses that choice by
 * checking the cache.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/store/Paths.h"

namespace engine {

// The id depends on the text alone, so no table of names is kept. The cast can make it negative,
// and the name can't be got back from it, which is why Slot stores the text.
int Shader::PropertyToID(std::string_view name) { return static_cast<int>(anim_detail::Fnv1a(name)); }

// ---- properties ----

MaterialProperties::Property* MaterialProperties::Find(int id, Kind k) {
    // Both id and kind must match, so one name can hold a float and a colour side by side. The
    // pointer refers into props_ and is good only until an entry is added or removed.
    for (auto& p : props_)
        if (p.id == id && p.kind == k) return &p;
    return nullptr;
}
const MaterialProperties::Property* MaterialProperties::Find(int id, Kind k) const {
    for (auto& p : props_)
        if (p.id == id && p.kind == k) return &p;
    return nullptr;
}
MaterialProperties::Property& MaterialProperties::Slot(int id, std::string_view name, Kind k) {
    if (Property* p = Find(id, k)) {
        // An entry first set by id has no text; the first set by name fills it in, so Write can
        // use it.
        if (p->name.empty() && !name.empty()) p->name = name;
        return *p;
    }
    Property p;
    p.id = id;
    p.name = std::string(name);
    p.kind = k;
    props_.push_back(std::move(p));
    // This reference can dangle after the next Slot call that adds an entry, so callers assign
    // through it at once.
    return props_.back();
}

void MaterialProperties::SetFloat(std::string_view n, float v) { Slot(Shader::PropertyToID(n), n, Kind::Float).f = v; }
void MaterialProperties::SetFloat(int id, float v) { Slot(id, {}, Kind::Float).f = v; }
float MaterialProperties::GetFloat(int id) const {
    const Property* p = Find(id, Kind::Float);
    return p ? p->f : 0.f;
}
void MaterialProperties::SetColor(std::string_view n, const Color& v) {
    Slot(Shader::PropertyToID(n), n, Kind::Color).c = v;
}
void MaterialProperties::SetColor(int id, const Color& v) { Slot(id, {}, Kind::Color).c = v; }
Color MaterialProperties::GetColor(int id) const {
    const Property* p = Find(id, Kind::Color);
    return p ? p->c : Color(0.f);
}
void MaterialProperties::SetTexture(std::string_view n, const std::string& t) {
    Slot(Shader::PropertyToID(n), n, Kind::Texture).texture = t;
}
// Unset and set-to-empty look the same here; HasTexture tells them apart.
std::string MaterialProperties::GetTexture(std::string_view n) const {
    const Property* p = Find(Shader::PropertyToID(n), Kind::Texture);
    return p ? p->texture : std::string();
}
// Matches an entry of any kind, unlike HasFloat, HasColor and HasTexture.
bool MaterialProperties::HasProperty(int id) const {
    for (auto& p : props_)
        if (p.id == id) return true;
    return false;
}

// ---- material ----

void Material::EnableKeyword(const std::string& k) {
    // Keeps the list free of duplicates, in the order first enabled.
    if (!IsKeywordEnabled(k)) keywords_.push_back(k);
}
void Material::DisableKeyword(const std::string& k) { std::erase(keywords_, k); }
bool Material::IsKeywordEnabled(const std::string& k) const {
    return std::find(keywords_.begin(), keywords_.end(), k) != keywords_.end();
}
// Name, shader and renderQueue stay as they are; only properties and keywords are replaced.
void Material::CopyPropertiesFromMaterial(const Material& o) {
    props_ = o.props_;
    keywords_ = o.keywords_;
}

// Applies the JSON on top of the current state: keys that are absent keep their values, and named
// properties are added or overwritten. It stops at the first fault with earlier entries already
// applied, so callers read into a fresh Material and discard it on failure.
bool Material::Read(const Json& j, std::string& error) {
    if (!j.is_object()) {
        error = "a material must be an object";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (k == "name" || k == "shader") {
            if (!v.is_string()) {
                error = "\"" + k + "\" must be a text";
                return false;
            }
            (k == "name" ? name : shader) = v.get<std::string>();
        } else if (k == "renderQueue") {
            if (!v.is_number_integer()) {
                error = "\"renderQueue\" must be an integer";
                return false;
            }
            renderQueue = v.get<int>();
        } else if (k == "floats") {
            if (!v.is_object()) {
                error = "\"floats\" must map names to numbers";
                return false;
            }
            for (auto f = v.begin(); f != v.end(); ++f) {
                if (!f.value().is_number()) {
                    error = "float '" + f.key() + "' must be a number";
                    return false;
                }
                SetFloat(f.key(), f.value().get<float>());
            }
        } else if (k == "colors") {
            if (!v.is_object()) {
                error = "\"colors\" must map names to colours";
                return false;
            }
            for (auto c = v.begin(); c != v.end(); ++c) {
                LoadContext ctx;
                Color col{0.f};
                FieldCodec<Vector4>::Read(c.value(), col, ctx);
                if (!ctx.ok()) {
                    error = "colour '" + c.key() + "': " + ctx.errors()[0];
                    return false;
                }
                MaterialProperties::SetColor(c.key(), col);
            }
        } else if (k == "textures") {
            if (!v.is_object()) {
                error = "\"textures\" must map names to texture names";
                return false;
            }
            for (auto t = v.begin(); t != v.end(); ++t) {
                if (!t.value().is_string()) {
                    error = "texture '" + t.key() + "' must be a name";
                    return false;
                }
                SetTexture(t.key(), t.value().get<std::string>());
            }
        } else if (k == "keywords") {
            if (!v.is_array()) {
                error = "\"keywords\" must be a list";
                return false;
            }
            for (auto& w : v) {
                if (!w.is_string()) {
                    error = "a keyword must be a text";
                    return false;
                }
                // Adds to the keywords already enabled rather than replacing them; repeats
                // collapse into one.
                EnableKeyword(w.get<std::string>());
            }
        } else {
            error = "unknown material key '" + k + "'";
            return false;
        }
    }
    return true;
}

Json Material::Write() const {
    Json j = Json::object();
    j["name"] = name;
    j["shader"] = shader;
    j["renderQueue"] = renderQueue;
    Json f = Json::object(), c = Json::object(), t = Json::object();
    for (auto& p : props_) {
        // A property only ever set by id has no name to write, so id 42 becomes "#42".
        std::string n = p.name.empty() ? "#" + std::to_string(p.id) : p.name;
        if (p.kind == Kind::Float)
            f[n] = p.f;
        else if (p.kind == Kind::Color)
            c[n] = FieldCodec<Vector4>::Write(p.c);
        else
            t[n] = p.texture;
    }
    j["floats"] = f;
    j["colors"] = c;
    j["textures"] = t;
    j["keywords"] = keywords_;
    return j;
}

namespace {
// Built on the first call, so it is ready even if a material is asked for during static
// initialisation.
std::map<std::string, MaterialPtr>& Cache() {
    static std::map<std::string, MaterialPtr> m;
    return m;
}
// Limits which names may become part of a file path. Subfolders, spaces and dots pass, as in
// "walls/stone 2", but a leading slash or ".." anywhere is refused, even in "a..b".
bool SafeName(const std::string& n) {
    if (n.empty() || n.size() > 200 || n.front() == '/' || n.find("..") != std::string::npos) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/' || c == ' ' || c == '.'))
            return false;
    return true;
}
}  // namespace

MaterialPtr Material::Shared(const std::string& nameOrPath) {
    // Strips the ten-character prefix so "materials/Stone" and "Stone" share one cache entry.
    std::string n = nameOrPath.rfind("materials/", 0) == 0 ? nameOrPath.substr(10) : nameOrPath;
    auto& cache = Cache();
    if (auto it = cache.find(n); it != cache.end()) return it->second;
    auto m = std::make_shared<Material>();
    m->name = n;
    if (!SafeName(n)) {
        Log::Error("[Material] Refused material name '" + n + "'");
    } else {
        std::string path = Paths::Content() + "/materials/" + n + ".json";
        std::ifstream in(path, std::ios::binary);
        if (in) {  // art-less materials need no file
            std::stringstream ss;
            ss << in.rdbuf();
            // Parsing with exceptions off returns a discarded value for bad text; Read is then
            // skipped and the preset error message stands.
            Json j = Json::parse(ss.str(), nullptr, false);
            std::string error = "not valid JSON";
            // Read into a separate object, so a file that fails halfway leaves m an empty material
            // of that name. The name is set beforehand because the file may omit it; a "name" in
            // the file replaces it.
            Material read;
            read.name = n;
            if (!j.is_discarded() && read.Read(j, error))
                *m = read;
            else
                Log::Error("[Material] Bad material " + path + ": " + error);
        }
    }
    // Refused, missing and malformed materials are cached too, so the file is tried and the error
    // logged once until ClearCache. The result is never null.
    cache[n] = m;
    return m;
}

// Materials still held elsewhere live on, but the next Shared call for the name makes a new
// object. The old one no longer matches the cache, so the codec writes it in full.
void Material::ClearCache() { Cache().clear(); }

// Null or an empty string means no material, a name the shared one, an object a new uncached one.
// If the object is malformed, v keeps its value. A bad name isn't reported through ctx; Shared
// logs it and supplies an empty material.
void FieldCodec<MaterialPtr>::Read(const Json& j, MaterialPtr& v, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (j.is_string()) {
        v = j.get<std::string>().empty() ? nullptr : Material::Shared(j.get<std::string>());
        return;
    }
    auto m = std::make_shared<Material>();
    std::string error;
    if (!m->Read(j, error)) {
        ctx.Error(error);
        return;
    }
    v = m;
}

Json FieldCodec<MaterialPtr>::Write(const MaterialPtr& v) {
    if (!v) return nullptr;
    // A shared asset is written as its name; anything else (an instance, an inline one) in full.
    auto& cache = Cache();
    // The pointer is compared as well as the name: a copy keeps its original's name, and writing
    // only that would lose its changes.
    if (auto it = cache.find(v->name); it != cache.end() && it->second == v) return v->name;
    return v->Write();
}

}  // namespace engine
