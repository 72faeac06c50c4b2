#pragma once
// An object with one component, set up before the object wakes (as content would set its fields).
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace testing_support {

template <class T, class F>
T* Build(const std::string& name, F&& setup, engine::Transform* parent = nullptr) {
    engine::Runtime::Get().BeginConstruction();
    engine::Object* o = engine::Object::Create(name, parent);
    T* c = o->AddComponent<T>();
    setup(*c);
    engine::Runtime::Get().EndConstruction();
    return c;
}

}  // namespace testing_support
