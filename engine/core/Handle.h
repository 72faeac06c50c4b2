#pragma once
// Handles between objects. Every object and component owns a slot in one table; destroying it
// bumps the slot's generation at once, so every Ref to it reads as empty from that moment on,
// while the memory itself is freed at the end of the frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Live {
public:
    Live();
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;
    ~Live();
    uint32_t handleIndex() const { return index_; }
    uint32_t handleGeneration() const { return generation_; }
    // False from the moment the owner is destroyed.
    bool alive() const { return alive_; }

protected:
    void MarkDead();

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
    bool alive_ = true;
};

namespace detail {
struct Slot {
    Live* ptr = nullptr;
    uint32_t generation = 1;
};
std::vector<Slot>& Slots();
// Where the lookups find the table Slots() made: its first slot and its length, rewritten each
// time the table grows, so a lookup reads them straight (no call, no guarded static, no walk
// through the vector). Empty until the table is made; a handle that names anything finds it set.
struct SlotView {
    const Slot* data = nullptr;
    size_t size = 0;
};
inline SlotView slotView;
inline Live* Resolve(uint32_t index, uint32_t generation) {
    const SlotView v = slotView;
    if (index == 0 || index >= v.size) return nullptr;
    const Slot& slot = v.data[index];
    return slot.generation == generation ? slot.ptr : nullptr;
}
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p && p->alive()) {
            index_ = p->handleIndex();
            generation_ = p->handleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        if (index_ == 0) return nullptr;
        Live* l = detail::Resolve(index_, generation_);
        return l ? static_cast<T*>(l) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset() { index_ = generation_ = 0; }
    // The identity of the target even after it died (for keys of caches).
    uint64_t Key() const { return (static_cast<uint64_t>(index_) << 32) | generation_; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& r) const noexcept { return std::hash<uint64_t>()(r.Key()); }
};
