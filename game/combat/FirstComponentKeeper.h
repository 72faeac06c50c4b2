#pragma once
// The first live component of type T on one object, as engine::FindComponent<T> gives it, kept
// from one look to the next: a script that asks every frame then reads its own record and the
// handle table instead of the type of each of the object's components.
//
// An object's components change only by being added at the end of its list or destroyed (and
// later taken out, in order); the type of one never changes and a destroyed one never comes back.
// So a kept answer still stands while
// - it names a component that is still alive (those before it were no live T when it was found and
//   cannot have become one; those added since come after it), or
// - it was "none" and the component that was last then is still alive and still last (nothing was
//   added since).
// In every other case the object is looked through again.
#include "engine/core/ComponentCast.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

template <class T>
class FirstComponentKeeper {
public:
    // Always asked about the same object.
    T* Get(const engine::Object& o) {
        if (state_ == State::Found) {
            if (T* t = found_.Get()) return t;
        } else if (state_ == State::None) {
            const auto& cs = o.components();
            if (engine::Component* last = lastThen_.Get(); last && !cs.empty() && cs.back().get() == last)
                return nullptr;
        }
        T* t = engine::FindComponent<T>(o);
        if (t) {
            found_ = t;
            state_ = State::Found;
        } else {
            const auto& cs = o.components();
            lastThen_ = cs.empty() ? nullptr : cs.back().get();
            state_ = State::None;
        }
        return t;
    }

private:
    enum class State : unsigned char { NotLooked, Found, None };
    engine::Ref<T> found_;
    engine::Ref<engine::Component> lastThen_;
    State state_ = State::NotLooked;
};
