#pragma once
// The event of a widget (a button's click, a slider's value change): the calls authored in content
// ("/Path#Type.Method" texts) followed by the listeners code adds at run time.
//
// Authored calls with no argument of their own receive the event's value when the method takes a
// bool, int, float or text (a toggle bound to "SetMusic(bool)" gets the new state). Each listener
// runs guarded: one that throws is logged and the others still run. RemoveAllListeners drops the
// run-time listeners only; the authored calls belong to the content.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/content/Register.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {
template <class A>
bool ToMethodArg(const A& a, MethodArg::Kind want, MethodArg& out) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        if (want != MethodArg::Kind::Bool) return false;
        out.kind = want;
        out.b = a;
        return true;
    } else if constexpr (std::is_integral_v<D>) {
        if (want == MethodArg::Kind::Int) {
            out.kind = want;
            out.i = static_cast<int>(a);
            return true;
        }
        if (want == MethodArg::Kind::Float) {
            out.kind = want;
            out.f = static_cast<float>(a);
            return true;
        }
        return false;
    } else if constexpr (std::is_floating_point_v<D>) {
        if (want == MethodArg::Kind::Float) {
            out.kind = want;
            out.f = static_cast<float>(a);
            return true;
        }
        return false;
    } else if constexpr (std::is_convertible_v<D, std::string>) {
        if (want != MethodArg::Kind::String) return false;
        out.kind = want;
        out.s = a;
        return true;
    } else {
        return false;
    }
}
// Calls one authored binding, handing over the event's value when the binding has none.
template <class... Args>
void InvokeBinding(const MethodBinding& b, const Args&... args) {
    Component* c = b.target.Get();
    if (!c) return;
    if constexpr (sizeof...(Args) == 1) {
        if (b.arg.kind == MethodArg::Kind::None) {
            const TypeInfo* t = TypeRegistry::Find(c->TypeName());
            const MethodInfo* m = t ? t->FindMethod(b.method) : nullptr;
            MethodArg dyn;
            if (m && m->arg != MethodArg::Kind::None && (ToMethodArg(args, m->arg, dyn), ...)) {
                TypeRegistry::Call(*c, b.method, dyn);
                return;
            }
        }
    }
    TypeRegistry::Call(*c, b.method, b.arg);
}
void LogListenerFailure(const char* what);
}  // namespace detail

template <class... Args>
class UIEvent {
public:
    using Fn = std::function<void(Args...)>;

    std::vector<MethodBinding> calls;  // authored

    // A listener bound to an owner is skipped once the owner is destroyed.
    int AddListener(Fn fn, const Live* owner = nullptr) {
        return listeners_.Add(
            [fn = std::move(fn)](Args... a) {
                try {
                    fn(a...);
                } catch (const std::exception& e) {
                    detail::LogListenerFailure(e.what());
                } catch (...) {
                    detail::LogListenerFailure("unknown error");
                }
            },
            owner);
    }
    void RemoveListener(int id) { listeners_.Remove(id); }
    void RemoveListener(const Live* owner) { listeners_.Remove(owner); }
    void RemoveAllListeners() { listeners_.Clear(); }
    size_t listenerCount() const { return listeners_.Count(); }
    size_t callCount() const { return calls.size(); }

    void Invoke(Args... args) {
        for (size_t i = 0; i < calls.size(); ++i) {
            MethodBinding b = calls[i];  // a call may change the list
            detail::InvokeBinding(b, args...);
        }
        listeners_.Invoke(args...);
    }

private:
    Event<Args...> listeners_;
};

template <class... Args>
struct FieldCodec<UIEvent<Args...>> {
    static void Read(const Json& j, UIEvent<Args...>& v, LoadContext& ctx) {
        FieldCodec<std::vector<MethodBinding>>::Read(j, v.calls, ctx);
    }
    static Json Write(const UIEvent<Args...>& v) { return FieldCodec<std::vector<MethodBinding>>::Write(v.calls); }
};

}  // namespace engine
