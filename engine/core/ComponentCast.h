#pragma once
// Finding a component by type where it is done for many objects on every frame (the interface's
// rectangle walks, queries over many colliders). It gives what GetComponent gives, without the
// dynamic_cast per component after the first look at each type.
//
// Where a T sits within an object depends only on the object's type, which the virtual table at
// the start of its Component part names (under construction and destruction too, as dynamic_cast
// itself sees it then). A small table per T keeps, for the types last seen, that position or "not
// a T". An entry is one word (the table's address, below 2^48 here, with the offset above it), so a
// reader on another thread sees a whole entry or none.
#include <atomic>
#include <cstdint>
#include <cstring>

#include "engine/core/Component.h"

namespace engine {

template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    constexpr uint64_t kAddressBits = 0xFFFF'FFFF'FFFFull, kNotA = 0xFFFF;
    constexpr int64_t kBias = 0x7FFF;
    static std::atomic<uint64_t> seen[128];
    uint64_t table;
    std::memcpy(&table, static_cast<const void*>(c), sizeof table);
    std::atomic<uint64_t>& slot = seen[(table * 0x9E37'79B9'7F4A'7C15ull) >> 57];
    const uint64_t e = slot.load(std::memory_order_relaxed);
    if (e != 0 && (e & kAddressBits) == table) {
        const uint64_t stored = e >> 48;
        if (stored == kNotA) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (static_cast<int64_t>(stored) - kBias));
    }
    T* t = dynamic_cast<T*>(c);
    const int64_t offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
    if (table != 0 && (table & ~kAddressBits) == 0 && offset > -kBias && offset < kBias)
        slot.store(table | (static_cast<uint64_t>(t ? offset + kBias : kNotA) << 48), std::memory_order_relaxed);
    return t;
}

// The first live component of type T on the object, as Object::GetComponent<T>.
template <class T>
T* FindComponent(const Object& o) {
    for (const auto& c : o.components())
        if (auto* t = ComponentCast<T>(c.get()); t && c->alive()) return t;
    return nullptr;
}

}  // namespace engine
