#include "engine/core/Handle.h"

namespace engine {
namespace detail {
// Never destroyed: objects held by other statics (the runtime) die after these would.
std::vector<Slot>& Slots() {
    static auto* s = [] {
        auto* t = new std::vector<Slot>(1);  // slot 0 stands for null
        slotView = {t->data(), t->size()};
        return t;
    }();
    return *s;
}
std::vector<uint32_t>& FreeSlots() {
    static auto* f = new std::vector<uint32_t>();
    return *f;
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
        detail::slotView = {slots.data(), slots.size()};  // it may have moved, and it is longer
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
