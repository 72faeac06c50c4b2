#pragma once
// Multicast notices. Listeners are called in the order they subscribed; a listener may leave or
// subscribe while the event is being raised (a new one is first called at the next raise, one that
// left is not called again). A listener bound to an owner is skipped once that owner is destroyed.
#include <functional>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    int Add(Fn fn, const Live* owner = nullptr) {
        int id = nextId_++;
        Entry e{id, std::move(fn), 0, 0, owner != nullptr};
        if (owner) {
            e.ownerIndex = owner->handleIndex();
            e.ownerGen = owner->handleGeneration();
            e.ownerPtr = owner;
        }
        entries_.push_back(std::move(e));
        return id;
    }
    // Binds a member function of a component or object; Remove(owner) unsubscribes all of its listeners.
    template <class C>
    int Add(C* owner, void (C::*method)(Args...)) {
        return Add([owner, method](Args... a) { (owner->*method)(a...); }, owner);
    }
    void Remove(int id) {
        for (auto& e : entries_)
            if (e.id == id) e.removed = true;
        Compact();
    }
    void Remove(const Live* owner) {
        for (auto& e : entries_)
            if (e.hasOwner && e.ownerPtr == owner) e.removed = true;
        Compact();
    }
    void Clear() {
        for (auto& e : entries_) e.removed = true;
        Compact();
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& e : entries_)
            if (!e.removed) ++n;
        return n;
    }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args) {
        ++raising_;
        size_t n = entries_.size();  // listeners added during the raise wait for the next one
        for (size_t i = 0; i < n && i < entries_.size(); ++i) {
            if (entries_[i].removed) continue;
            if (entries_[i].hasOwner && !detail::Resolve(entries_[i].ownerIndex, entries_[i].ownerGen)) continue;
            Fn fn = entries_[i].fn;  // the entry may move if a listener subscribes
            fn(args...);
        }
        --raising_;
        Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        int id;
        Fn fn;
        uint32_t ownerIndex;
        uint32_t ownerGen;
        bool hasOwner;
        const Live* ownerPtr = nullptr;
        bool removed = false;
    };
    void Compact() {
        if (raising_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }
    std::vector<Entry> entries_;
    int nextId_ = 1;
    int raising_ = 0;
};

}  // namespace engine
