#pragma once
// Reading a definition asset's fields one by one, each through its codec when the JSON holds it:
// what an author leaves out keeps the record's default, and an error names the field.
#include "engine/content/Register.h"

namespace engine {

template <class T>
void ReadFieldIfPresent(const Json& j, const char* key, T& out, LoadContext& ctx) {
    if (!j.contains(key)) return;
    ctx.field = key;
    FieldCodec<T>::Read(j.at(key), out, ctx);
}

}  // namespace engine
