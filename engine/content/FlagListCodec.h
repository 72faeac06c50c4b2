#pragma once
// Authored lists of flags (per-slot "may hold an object" arrays): std::vector<bool> hands out
// proxies rather than references, so it is read element by element. Include it where such a field
// is registered.
#include <vector>

#include "engine/content/Register.h"

namespace engine {

template <>
struct FieldCodec<std::vector<bool>> {
    static void Read(const Json& j, std::vector<bool>& v, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected a list");
            return;
        }
        std::vector<bool> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            bool b = false;
            FieldCodec<bool>::Read(j[i], b, ctx);
            out[i] = b;
        }
        v = std::move(out);
    }
    static Json Write(const std::vector<bool>& v) {
        Json a = Json::array();
        for (bool x : v) a.push_back(x);
        return a;
    }
};

}  // namespace engine
