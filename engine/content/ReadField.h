#pragma once
// Reading a definition asset's record field by field, with the same codecs as scene fields.
#include "engine/content/Register.h"

namespace engine {

// Reads `key` of a definition record into `out` by its codec; an absent key leaves `out` as it is.
template <class T>
void ReadField(const Json& j, const char* key, T& out, LoadContext& ctx) {
    if (!j.contains(key)) return;
    ctx.field = key;
    FieldCodec<T>::Read(j.at(key), out, ctx);
}

}  // namespace engine
