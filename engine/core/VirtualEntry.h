#pragma once
// Whether a component's type overrides one of Component's empty virtual callbacks, read from its
// virtual table: callers that would call the callback on many components skip the ones whose call
// could do nothing. Under the Itanium C++ ABI (GCC and Clang here) a pointer to a virtual member
// function holds one plus the entry's byte offset in the table; a component's pointer points at its
// Component part, whose first word is that part's table.
#include <cstdint>
#include <cstring>

#include "engine/core/Component.h"

namespace engine {

// The function an object calls for the virtual member function m: its table's entry, or null when
// m is not virtual (or not read the way this ABI lays it out).
template <class M>
const void* TableEntry(const Component* c, M m) {
    struct MemberPointer {
        uintptr_t ptr;
        ptrdiff_t adjust;
    };
    static_assert(sizeof(M) == sizeof(MemberPointer));
    MemberPointer p;
    std::memcpy(&p, &m, sizeof p);
    if (!(p.ptr & 1)) return nullptr;
    const void* const* table;
    std::memcpy(&table, static_cast<const void*>(c), sizeof table);
    return table[(p.ptr - 1) / sizeof(void*)];
}

// A component of no type of its own: its table holds Component's own entries.
const Component* PlainComponent();

// True unless c's type is known to keep Component's own (empty) m.
template <class M>
bool Overrides(const Component* c, M m) {
    const void* own = TableEntry(PlainComponent(), m);
    const void* entry = TableEntry(c, m);
    return !entry || !own || entry != own;
}

// The same for one callback named at compile time, for a loop over many components: Component's
// own entry is looked up once, and each check is two loads.
template <auto m>
class OverrideCheck {
public:
    bool operator()(const Component* c) const {
        const void* entry = TableEntry(c, m);
        return !entry || !own_ || entry != own_;
    }

private:
    const void* own_ = TableEntry(PlainComponent(), m);
};

}  // namespace engine
