#include "engine/core/Handle.h"

namespace engine {
namespace detail {
std::vector<Slot>& Slots() {
    static std::vector<Slot> s(1);  // slot 0 stands for null
    return s;
}
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> f;
    return f;
}
}  // namespace detail

Live::Live() {
    auto& slots = detail::Slots();
    auto& free = detail::FreeSlots();
    if (!free.empty()) {
        index_ = free.back();
        free.pop_back();
    } else {
        index_ = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index_].ptr = this;
    generation_ = slots[index_].generation;
}

void Live::MarkDead() {
    if (!alive_) return;
    alive_ = false;
    auto& slot = detail::Slots()[index_];
    slot.generation++;
    slot.ptr = nullptr;
}

Live::~Live() {
    MarkDead();
    detail::FreeSlots().push_back(index_);
}

}  // namespace engine
