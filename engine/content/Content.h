#pragma once
// Scene files, object templates and instantiation.
//
// A scene file (content/scenes/<Name>.json) is {"objects": [ <object>, ... ]}; a template file
// (content/templates/<path>.json) is one <object>. An <object> is
//   { "name": "...", "template": "combat/Wolf", "tag": "Player", "layer": "Zemin" | 8, "active": true,
//     "keep": true, "position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z] | s,
//     "components": { "TypeName": { "field": value, ... }, "TypeName#2": {...} },
//     "children": [ <object>, ... ],
//     "override": { "Child/Path": { <object members to change on that template child> } } }
// An object naming a template is built from it first, then its own members change or extend it.
// References are texts: "/Root/Child" (from a root of the scene, or a kept object), "Child/Sub"
// (below the object being read), ".", "..", "~/Child" (from the root of the file being read),
// each optionally ending in "#Type". Templates in fields are "@path".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Register.h"
#include "engine/core/Object.h"

namespace engine {

// An object template by content path (without folder or extension: "combat/Wolf").
struct Template {
    std::string path;
    bool valid() const { return !path.empty(); }
    int id() const;  // stable integer identity of the template
};

template <>
struct FieldCodec<Template> {
    static void Read(const Json& j, Template& v, LoadContext& ctx);
    static Json Write(const Template& v) { return v.path.empty() ? Json(nullptr) : Json("@" + v.path); }
};

class Content {
public:
    // Reads content/scenes/build.json and makes scene loads read scene files.
    static bool Install();
    // Builds objects from a parsed object list under `parent` (null: scene roots). Errors name the
    // file and the object; the objects built so far stay.
    static bool BuildObjects(const Json& objects, const std::string& file, Transform* parent,
                             std::vector<Object*>* roots, std::string& error);
    static Object* BuildObject(const Json& desc, const std::string& file, Transform* parent, std::string& error);
    static bool TemplateExists(const std::string& path);
    static const Json* TemplateJson(const std::string& path, std::string& error);
    static bool ReadJsonFile(const std::string& path, Json& out, std::string& error);
    // Layer names in content ("layer": "Zemin") are looked up here (the physics layer installs it).
    static inline std::function<int(const std::string&)> layerByName;
    // Drops cached template and scene files (tests that change the content folder).
    static void ClearCache();
};

Object* Instantiate(const Template& t, Transform* parent = nullptr);
Object* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                    Transform* parent = nullptr);
// A copy of a live object and its children, with references inside the copy pointing into it.
Object* Instantiate(Object* original, Transform* parent = nullptr);
Object* Instantiate(Object* original, const Vector3& position, const Quaternion& rotation,
                    Transform* parent = nullptr);
template <class T>
T* Instantiate(T* originalComponent, Transform* parent = nullptr) {
    if (!originalComponent) return nullptr;
    Object* o = Instantiate(originalComponent->gameObject(), parent);
    return o ? o->template GetComponent<T>() : nullptr;
}

}  // namespace engine
