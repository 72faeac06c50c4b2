/*
 * Connects component classes to authored JSON and to calls by name. Registration runs during
 * static initialisation: ENGINE_REGISTER creates a Registrar, which gets the type's TypeInfo from
 * TypeRegistry and passes a TypeBuilder over it to the body, where Field and Method append
 * closures that cast a Component to the concrete class. Loading later goes through those closures
 * to a FieldCodec, chosen at compile time by the member's type. References are queued in
 * LoadContext with the address of the field, so a field must not move until Resolve has run.
 */
#pragma once
// Registering a component type: its name, authored fields and callable methods, once, next to the
// class, in its .cpp file:
//
//   ENGINE_REGISTER(OyuncuUI) {
//       t.Field("SkorInt", &OyuncuUI::SkorInt)
//        .Field("canBar", &OyuncuUI::canBar)          // Ref<Slider>: "/HUD/CanBar#Slider"
//        .Method("BtnHeal_OnClick", &OyuncuUI::BtnHeal_OnClick);
//   }
//
// Field values are read from scene and template files by FieldCodec<T>; a codec exists for
// numbers, bools, texts, vectors, colours, rotations, enums, lists, references (Ref<T>), method
// bindings, templates and any record with nlohmann to_json/from_json.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/content/LoadContext.h"
#include "engine/core/Component.h"
#include "engine/core/JsonNumbers.h"
#include "engine/core/Registry.h"

namespace engine {

// The primary template has no definition, so registering a field of a type without a codec fails
// to compile. The second parameter exists for the enable_if conditions of the enum and record
// versions.
template <class T, class = void>
struct FieldCodec;  // static void Read(const Json&, T&, LoadContext&); static Json Write(const T&);

template <>
struct FieldCodec<int> {
    static void Read(const Json& j, int& v, LoadContext& ctx) {
        // Tested before JsonToInt so that true and false read as 1 and 0.
        if (j.is_boolean())
            v = j.get<bool>() ? 1 : 0;
        else if (!JsonToInt(j, v))
            ctx.Error(j.is_number() ? "integer out of range" : "expected an integer");
    }
    static Json Write(const int& v) { return v; }
};
template <>
struct FieldCodec<int64_t> {
    static void Read(const Json& j, int64_t& v, LoadContext& ctx) {
        if (!JsonToInt(j, v)) ctx.Error(j.is_number() ? "integer out of range" : "expected an integer");
    }
    static Json Write(const int64_t& v) { return v; }
};
template <>
struct FieldCodec<float> {
    static void Read(const Json& j, float& v, LoadContext& ctx) {
        if (!JsonToFloat(j, v)) ctx.Error(j.is_number() ? "number out of range" : "expected a number");
    }
    static Json Write(const float& v) { return v; }
};
template <>
struct FieldCodec<double> {
    static void Read(const Json& j, double& v, LoadContext& ctx) {
        if (!JsonToFloat(j, v)) ctx.Error(j.is_number() ? "number out of range" : "expected a number");
    }
    static Json Write(const double& v) { return v; }
};
template <>
struct FieldCodec<bool> {
    // A number counts as true unless it is zero, so 0.5 reads as true.
    static void Read(const Json& j, bool& v, LoadContext& ctx) {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number())
            v = j.get<double>() != 0.0;
        else
            ctx.Error("expected true or false");
    }
    static Json Write(const bool& v) { return v; }
};
template <>
struct FieldCodec<std::string> {
    // Unquoted numbers and booleans are taken as their JSON text: 5 becomes "5" and true becomes
    // "true".
    static void Read(const Json& j, std::string& v, LoadContext& ctx) {
        if (j.is_string())
            v = j.get<std::string>();
        else if (j.is_number() || j.is_boolean())
            v = j.dump();
        else
            ctx.Error("expected a text");
    }
    static Json Write(const std::string& v) { return v; }
};

template <int N, class V>
void ReadFloats(const Json& j, V& v, LoadContext& ctx) {
    // With N = 4 an array of three numbers is enough, and v[3] then keeps its value; with N = 2 or
    // 3 the array must hold at least N. Elements beyond N are ignored.
    if (!j.is_array() || j.size() < static_cast<size_t>(N) - (N == 4 ? 1 : 0)) {
        ctx.Error("expected an array of " + std::to_string(N) + " numbers");
        return;
    }
    for (int i = 0; i < N && i < static_cast<int>(j.size()); ++i)
        if (!JsonToFloat(j[static_cast<size_t>(i)], v[i])) {
            ctx.Error("expected an array of " + std::to_string(N) + " numbers in range");
            return;
        }
}

template <>
struct FieldCodec<Vector2> {
    static void Read(const Json& j, Vector2& v, LoadContext& ctx) { ReadFloats<2>(j, v, ctx); }
    static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vector3> {
    // A lone number goes to the one-value constructor, so a scale can be authored as 2 as well as
    // [2, 2, 2].
    static void Read(const Json& j, Vector3& v, LoadContext& ctx) {
        float f = 0.f;
        if (!j.is_number())
            ReadFloats<3>(j, v, ctx);
        else if (JsonToFloat(j, f))
            v = Vector3(f);
        else
            ctx.Error("number out of range");
    }
    static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Vector4> {
    static void Read(const Json& j, Vector4& v, LoadContext& ctx);
    static Json Write(const Vector4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <>
struct FieldCodec<Vector2Int> {
    static void Read(const Json& j, Vector2Int& v, LoadContext& ctx) {
        if (!j.is_array() || j.size() != 2) {
            ctx.Error("expected [x, y]");
            return;
        }
        // Both parts are read into r first, so a bad y does not leave v with a new x.
        Vector2Int r;
        if (!JsonToInt(j[0], r.x) || !JsonToInt(j[1], r.y)) {
            ctx.Error("expected [x, y] as integers in range");
            return;
        }
        v = r;
    }
    static Json Write(const Vector2Int& v) { return Json::array({v.x, v.y}); }
};
// Rotations are authored as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
    static void Read(const Json& j, Quaternion& v, LoadContext& ctx) {
        Vector3 e{0.f};
        ReadFloats<3>(j, e, ctx);
        v = Quat::Euler(e);
    }
    // Must stay the counterpart of Read, in degrees: TypeBuilder's copy passes rotations through
    // this form, and any other unit would turn the copied object.
    static Json Write(const Quaternion& v) {
        Vector3 e = Quat::EulerAngles(v);
        return Json::array({e.x, e.y, e.z});
    }
};

// Enums: an integer, or a name when EnumNames<E> lists them.
template <class E>
struct EnumNames {
    // For an enum without ENGINE_ENUM_NAMES, the count of 0 keeps the codec from touching the null
    // names: it is read and written as an integer, and a name is an error.
    static constexpr const char* const* names = nullptr;
    static constexpr int count = 0;
};
// The position in the list is the value: with "Off", "On" the text "On" reads as 1, so the names
// must follow enumerators that run from 0 without gaps. Place it at global scope, ahead of the
// first use of E's codec, since it specialises a template of engine.
#define ENGINE_ENUM_NAMES(E, ...)                                      \
    template <>                                                        \
    struct engine::EnumNames<E> {                                      \
        static constexpr const char* const names[] = {__VA_ARGS__};    \
        static constexpr int count = sizeof(names) / sizeof(names[0]); \
    }

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& j, E& v, LoadContext& ctx) {
        if (int i = 0; j.is_number_integer() && JsonToInt(j, i)) {
            v = static_cast<E>(i);
            return;
        }
        if (j.is_string()) {
            for (int i = 0; i < EnumNames<E>::count; ++i)
                if (j.get<std::string>() == EnumNames<E>::names[i]) {
                    v = static_cast<E>(i);
                    return;
                }
            ctx.Error("unknown enum value '" + j.get<std::string>() + "'");
            return;
        }
        ctx.Error("expected an enum value");
    }
    static Json Write(const E& v) {
        int i = static_cast<int>(v);
        // A value without a name is written as its number, which Read accepts as well.
        if (i >= 0 && i < EnumNames<E>::count) return EnumNames<E>::names[i];
        return i;
    }
};

// A read replaces the whole list and does not merge: [1, 2, 3] overridden by [9] leaves one
// element.
template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected a list");
            return;
        }
        // References queued by an earlier read point into the old elements: keep them alive.
        if (!v.empty()) ctx.KeepUntilResolved(std::make_shared<std::vector<T>>(std::move(v)));
        // The move above handed over the old buffer itself, so addresses of its elements remain
        // valid in the kept vector while v starts with new storage.
        v.clear();
        v.resize(j.size());  // reserved up front: deferred references point into the elements
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Read(j[i], v[i], ctx);
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& x : v) a.push_back(FieldCodec<T>::Write(x));
        return a;
    }
};

// References to objects and components of the scene or template: "/Root/Child" (scene path from a
// root), "Child/Grandchild" (below the object being built), "." (that object itself),
// ".." (its parent), each optionally followed by "#Type" for a component of that type.
template <class T>
struct FieldCodec<Ref<T>> {
    // Null and an empty text clear the reference at once; a path is only queued, because its
    // object may not be built yet. The queue is worked through in order, so if one field is given
    // a path twice, the later read wins.
    static void Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.Reset();
            return;
        }
        if (!j.is_string()) {
            ctx.Error("expected a reference text");
            return;
        }
        std::string path = j.get<std::string>();
        if (path.empty()) {
            v.Reset();
            return;
        }
        Ref<T>* target = &v;
        ctx.DeferReference(path, [target](Object* o, Component* c, LoadContext& cx, const std::string& p) {
            if constexpr (std::is_same_v<T, Object>) {
                (void)c;
                *target = Ref<Object>(o);
            } else {
                // A component found by the lookup must cast to T. When the lookup gives only the
                // object, its own T is taken, so "/HUD/CanBar" can serve a Ref<Slider> without
                // "#Slider". If neither works, an error is recorded and the reference ends up
                // null.
                T* t = c ? dynamic_cast<T*>(c) : (o ? o->GetComponent<T>() : nullptr);
                if (!t) cx.Error("reference '" + p + "' has no component of the expected type");
                *target = Ref<T>(t);
            }
        });
    }
    static Json Write(const Ref<T>& v);
};

// A method on a component, called by name: "/Path#Type.Method", optionally with an argument
// {"call": "/Path#Type.Method", "arg": 3}.
struct MethodBinding {
    Ref<Component> target;
    std::string method;
    MethodArg arg;
    std::string source;  // the authored text, for messages
    bool Invoke() const;
};
template <>
struct FieldCodec<MethodBinding> {
    static void Read(const Json& j, MethodBinding& v, LoadContext& ctx);
    static Json Write(const MethodBinding& v) { return v.source; }
};

// Records with nlohmann (de)serialisers.
template <class T>
struct IsStdVector : std::false_type {};
template <class T>
struct IsStdVector<std::vector<T>> : std::true_type {};
// Enums and vectors are shut out because their own partial specialisations would be ambiguous with
// this one. Arithmetic types are shut out so that a number type without its own codec fails to
// compile instead of being converted without a range check.
template <class T>
struct FieldCodec<T, std::enable_if_t<!std::is_enum_v<T> && nlohmann::detail::has_from_json<Json, T>::value &&
                                      !std::is_arithmetic_v<T> && !IsStdVector<T>::value>> {
    static void Read(const Json& j, T& v, LoadContext& ctx) {
        try {
            // When the conversion throws, the assignment has not happened yet, so v keeps its old
            // value and the exception text becomes a load error.
            v = j.get<T>();
        } catch (const std::exception& e) {
            ctx.Error(e.what());
        }
    }
    static Json Write(const T& v) { return Json(v); }
};

Json WriteReference(const Object* o, const Component* c);
template <class T>
Json FieldCodec<Ref<T>>::Write(const Ref<T>& v) {
    if constexpr (std::is_same_v<T, Object>)
        return WriteReference(v.Get(), nullptr);
    else
        return WriteReference(v.Get() ? v.Get()->gameObject() : nullptr, v.Get());
}

// Fills one TypeInfo during registration. The closures capture member pointers by value and never
// the builder, so they can outlive it. They cast Component to T with static_cast, so whoever calls
// them must pass an instance of T or of a class derived from it.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class B>
    TypeBuilder& Base() {
        info_.baseName = B::kTypeName;
        return *this;
    }

    template <class M>
    TypeBuilder& Field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](Component& c, const Json& j, LoadContext& ctx) {
            FieldCodec<M>::Read(j, static_cast<T&>(c).*member, ctx);
        };
        f.write = [member](const Component& c) { return FieldCodec<M>::Write(static_cast<const T&>(c).*member); };
        // A non-empty Ref is only queued by this, so the copy's reference is set when ctx is
        // resolved, not when the closure returns.
        f.copy = [member](Component& to, const Component& from, LoadContext& ctx) {
            // Through the authored form, so references inside a copied tree can be re-pointed.
            FieldCodec<M>::Read(FieldCodec<M>::Write(static_cast<const T&>(from).*member), static_cast<T&>(to).*member,
                                ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The overload is picked by the method's signature, which also fixes the stored Kind and the
    // MethodArg member that is passed on. A signature outside this set does not compile.
    TypeBuilder& Method(const char* name, void (T::*m)()) {
        return Add(name, MethodArg::Kind::None, [m](Component& c, const MethodArg&) { (static_cast<T&>(c).*m)(); });
    }
    TypeBuilder& Method(const char* name, void (T::*m)(int)) {
        return Add(name, MethodArg::Kind::Int, [m](Component& c, const MethodArg& a) { (static_cast<T&>(c).*m)(a.i); });
    }
    TypeBuilder& Method(const char* name, void (T::*m)(float)) {
        return Add(name, MethodArg::Kind::Float,
                   [m](Component& c, const MethodArg& a) { (static_cast<T&>(c).*m)(a.f); });
    }
    TypeBuilder& Method(const char* name, void (T::*m)(bool)) {
        return Add(name, MethodArg::Kind::Bool,
                   [m](Component& c, const MethodArg& a) { (static_cast<T&>(c).*m)(a.b); });
    }
    TypeBuilder& Method(const char* name, void (T::*m)(const std::string&)) {
        return Add(name, MethodArg::Kind::String,
                   [m](Component& c, const MethodArg& a) { (static_cast<T&>(c).*m)(a.s); });
    }
    TypeBuilder& Method(const char* name, void (T::*m)(std::string)) {
        return Add(name, MethodArg::Kind::String,
                   [m](Component& c, const MethodArg& a) { (static_cast<T&>(c).*m)(a.s); });
    }
    // The MethodBinding codec reads no object argument, so a.o has to be filled in by code.
    TypeBuilder& Method(const char* name, void (T::*m)(Object*)) {
        return Add(name, MethodArg::Kind::Object,
                   [m](Component& c, const MethodArg& a) { (static_cast<T&>(c).*m)(a.o); });
    }

private:
    TypeBuilder& Add(const char* name, MethodArg::Kind k, std::function<void(Component&, const MethodArg&)> fn) {
        info_.methods.push_back({name, k, std::move(fn)});
        return *this;
    }
    TypeInfo& info_;
};

template <class T>
struct Registrar {
    explicit Registrar(void (*fn)(TypeBuilder<T>&)) {
        TypeInfo& info = TypeRegistry::Register(T::kTypeName);
        // An abstract type gets no create function, yet it is still registered with its fields,
        // methods and isInstance test.
        if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
        // The dynamic_cast makes this true for classes derived from T as well.
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        TypeBuilder<T> b(info);
        fn(b);
    }
};

}  // namespace engine

// Declares the function, defines a static registrar that calls it, then opens the function's
// definition, so the braces after the macro become its body with t as the builder. The declaration
// must come first because the registrar takes the function's address. ClassName is pasted into
// identifiers, so it must be a plain name: OyuncuUI gives OyuncuUI_registrar, while a name
// containing :: would not compile.
#define ENGINE_REGISTER(ClassName)                                                                           \
    static void ClassName##_RegisterType(::engine::TypeBuilder<ClassName>&);                                 \
    [[maybe_unused]] static ::engine::Registrar<ClassName> ClassName##_registrar{&ClassName##_RegisterType}; \
    static void ClassName##_RegisterType([[maybe_unused]] ::engine::TypeBuilder<ClassName>& t)
