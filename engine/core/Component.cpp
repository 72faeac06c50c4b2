/*
 * Forwards a component's requests for enabling, routines, timed calls and destruction to the
 * single Runtime, which holds that state. The component itself keeps only its flags and its link
 * to the object.
 */
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"

namespace engine {

Component::~Component() = default;

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    // The flag changes before the runtime is told, so callbacks run from there see the new value.
    // Without an object, only the flag is set.
    enabled_ = on;
    if (object_) Runtime::Get().SetComponentEnabled(this, on);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!alive() || !object_ || !object_->activeInHierarchy()) {
        // Starting on an inactive object does nothing (and the routine never runs).
        return RoutineHandle();
    }
    return RoutineHandle(Runtime::Get().StartRoutine(this, std::move(routine)));
}

void Component::StopCoroutine(RoutineHandle& handle) {
    Runtime::Get().StopRoutine(handle.id());
    // Clears the caller's handle so that it no longer refers to the stopped routine.
    handle.Reset();
}

void Component::StopAllCoroutines() { Runtime::Get().StopRoutines(this); }

void Component::Invoke(const std::string& method, float delay) {
    // The rate of -1 marks a single call; InvokeRepeating passes a real interval instead.
    Runtime::Get().AddInvoke(this, method, delay, -1.f);
}

void Component::InvokeRepeating(const std::string& method, float delay, float rate) {
    Runtime::Get().AddInvoke(this, method, delay, rate);
}

void Component::CancelInvoke() { Runtime::Get().CancelInvokes(this, nullptr); }
void Component::CancelInvoke(const std::string& method) { Runtime::Get().CancelInvokes(this, &method); }
bool Component::IsInvoking(const std::string& method) const { return Runtime::Get().IsInvoking(this, method); }

void Destroy(Object* object, float delay) {
    if (object) Runtime::Get().DestroyObject(object, delay);
}

void Destroy(Component* component, float delay) {
    if (component) Runtime::Get().DestroyComponent(component, delay);
}

}  // namespace engine
