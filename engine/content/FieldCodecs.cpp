/*
 * Turns authored colours and method bindings into field values, and writes live references back as
 * path texts. A binding is read in two steps: its text is split and its argument stored at once,
 * while the component is found later through LoadContext's deferred references. Invoke depends on
 * the target which that second step stores.
 */
#include <cstdlib>

#include "engine/content/Register.h"
#include "engine/core/JsonNumbers.h"
#include "engine/core/Log.h"

namespace engine {

void FieldCodec<Vector4>::Read(const Json& j, Vector4& v, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() >= 7 && s[0] == '#') {
            // Each pair of hex digits becomes a value in 0..1: "#FF8000" gives 1, 128/255 (about
            // 0.5) and 0, with alpha 1 because no fourth pair follows.
            auto hex = [&](size_t i) { return static_cast<float>(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)) / 255.f; };
            v = {hex(1), hex(3), hex(5), s.size() >= 9 ? hex(7) : 1.f};
            return;
        }
        ctx.Error("expected a colour \"#RRGGBB\" or [r, g, b, a]");
        return;
    }
    if (j.is_array() && j.size() == 3) {
        // Three numbers mean an opaque colour; a bad one leaves v as it was.
        Vector4 read{0.f, 0.f, 0.f, 1.f};
        for (size_t i = 0; i < 3; ++i)
            if (!JsonToFloat(j[i], read[static_cast<int>(i)])) {
                ctx.Error("expected a colour \"#RRGGBB\" or [r, g, b, a]");
                return;
            }
        v = read;
        return;
    }
    ReadFloats<4>(j, v, ctx);
}

// Path HUD/CanBar with a Slider component gives "/HUD/CanBar#Slider". No object gives JSON null,
// which the Ref codec reads as an empty reference.
Json WriteReference(const Object* o, const Component* c) {
    if (!o) return nullptr;
    std::string p = "/" + o->transform().Path();
    if (c) p += std::string("#") + c->TypeName();
    return p;
}

bool MethodBinding::Invoke() const {
    Component* c = target.Get();
    if (!c) return false;
    return TypeRegistry::Call(*c, method, arg);
}

void FieldCodec<MethodBinding>::Read(const Json& j, MethodBinding& v, LoadContext& ctx) {
    std::string text;
    // A binding that is read again must not keep the argument of the earlier read.
    v.arg = MethodArg{};
    if (j.is_string()) {
        text = j.get<std::string>();
    } else if (j.is_object() && j.contains("call")) {
        text = j["call"].get<std::string>();
        const Json& a = j.contains("arg") ? j["arg"] : Json();
        if (a.is_number() && !(a.is_number_integer() ? JsonToInt(a, v.arg.i) : JsonToFloat(a, v.arg.f))) {
            ctx.Error("the argument is out of range");
            return;
        }
        if (a.is_number_integer()) {
            v.arg.kind = MethodArg::Kind::Int;
            // An integer argument fills both number members: 3 is stored as i = 3 and f = 3.0.
            v.arg.f = static_cast<float>(v.arg.i);
        } else if (a.is_number()) {
            v.arg.kind = MethodArg::Kind::Float;
        } else if (a.is_boolean()) {
            v.arg.kind = MethodArg::Kind::Bool;
            v.arg.b = a.get<bool>();
        } else if (a.is_string()) {
            v.arg.kind = MethodArg::Kind::String;
            v.arg.s = a.get<std::string>();
        }
    } else {
        ctx.Error("expected a method binding \"/Path#Type.Method\"");
        return;
    }
    v.source = text;
    // In "/HUD/Btn#OyuncuUI.BtnHeal_OnClick" hash is 8 and dot is 17. Searching from the end keeps
    // the dots of a path such as "../Btn" from being taken for the separator.
    size_t hash = text.rfind('#');
    size_t dot = text.rfind('.');
    if (hash == std::string::npos || dot == std::string::npos || dot < hash) {
        ctx.Error("method binding '" + text + "' must read \"/Path#Type.Method\"");
        return;
    }
    std::string path = text.substr(0, dot);
    std::string method = text.substr(dot + 1);
    std::string type = text.substr(hash + 1, dot - hash - 1);
    v.method = method;
    MethodBinding* target = &v;
    // The setter runs in Resolve, so the binding must stay at this address until then.
    ctx.DeferReference(path, [target, method, type](Object*, Component* c, LoadContext& cx, const std::string& p) {
        if (!c) {
            cx.Error("method binding '" + p + "' names no component");
            return;
        }
        const TypeInfo* t = TypeRegistry::Find(c->TypeName());
        if (!t || !t->FindMethod(method)) {
            cx.Error("component " + type + " has no callable method '" + method + "'");
            return;
        }
        target->target = Ref<Component>(c);
    });
}

}  // namespace engine
