#pragma once
// What the content layer knows of each component type: its name, how to create it, its authored
// fields and its methods callable by name (buttons, animation events, delayed calls). Each type
// registers once, next to its class (engine/content/Register.h).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Component;
class Object;
class LoadContext;
using Json = nlohmann::ordered_json;

// An argument passed to a method called by name.
struct MethodArg {
    enum class Kind { None, Int, Float, String, Bool, Object } kind = Kind::None;
    int i = 0;
    float f = 0.f;
    std::string s;
    bool b = false;
    Object* o = nullptr;
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, LoadContext&)> read;
    std::function<Json(const Component&)> write;
    // Copies the value between two components of the same type (instantiating a live object).
    std::function<void(Component&, const Component&, LoadContext&)> copy;
};

struct MethodInfo {
    std::string name;
    MethodArg::Kind arg = MethodArg::Kind::None;
    std::function<void(Component&, const MethodArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::string baseName;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Checks whether a component is of this type or derived from it.
    std::function<bool(const Component&)> isInstance;

    const FieldInfo* FindField(const std::string& n) const;
    const MethodInfo* FindMethod(const std::string& n) const;
    const TypeInfo* base() const;
};

class TypeRegistry {
public:
    static TypeInfo& Register(const std::string& name);
    static const TypeInfo* Find(const std::string& name);
    static const std::map<std::string, TypeInfo>& All();
    // Calls a registered method on a component; false (and a logged error) when it has none.
    static bool Call(Component& c, const std::string& method, const MethodArg& arg = {});
    // Calls the method on every component of the object that has it (animation events, messages).
    static int SendMessage(Object& o, const std::string& method, const MethodArg& arg = {});
};

}  // namespace engine
