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
    // Two places for each type, so that two types the hash puts together do not take turns in one
    // place and fall back to dynamic_cast on every look (which pairs those are depends on where
    // the tables happen to be loaded).
    static std::atomic<uint64_t> seen[256];
    uint64_t table;
    std::memcpy(&table, static_cast<const void*>(c), sizeof table);
    const size_t named = static_cast<size_t>((table * 0x9E37'79B9'7F4A'7C15ull) >> 56);
    std::atomic<uint64_t>* places[2] = {&seen[named], &seen[named ^ 1]};  // the named one first
    uint64_t e[2];
    for (int k = 0; k < 2; ++k) {
        e[k] = places[k]->load(std::memory_order_relaxed);
        if (e[k] != 0 && (e[k] & kAddressBits) == table) {
            const uint64_t stored = e[k] >> 48;
            if (stored == kNotA) return nullptr;
            return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (static_cast<int64_t>(stored) - kBias));
        }
    }
    T* t = dynamic_cast<T*>(c);
    const int64_t offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
    if (table != 0 && (table & ~kAddressBits) == 0 && offset > -kBias && offset < kBias) {
        std::atomic<uint64_t>& slot = e[0] == 0 || e[1] != 0 ? *places[0] : *places[1];
        slot.store(table | (static_cast<uint64_t>(t ? offset + kBias : kNotA) << 48), std::memory_order_relaxed);
    }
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
