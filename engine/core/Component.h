#pragma once
// The base of every game component. The runtime calls the callbacks; all are empty by default.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Collision;
struct TypeInfo;

class Component : public Live {
public:
    Component() = default;
    virtual ~Component();

    Object* gameObject() const { return object_; }
    Transform& transform() const { return object_->transform(); }
    const std::string& name() const { return object_->name; }
    const std::string& tag() const { return object_->tag; }
    bool CompareTag(const std::string& t) const { return object_->tag == t; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy() && alive(); }

    template <class T>
    T* GetComponent() const { return object_->GetComponent<T>(); }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return object_->GetComponentInChildren<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        return object_->GetComponentsInChildren<T>(includeInactive);
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        return object_->GetComponentInParent<T>(includeInactive);
    }
    template <class T>
    T* AddComponent() const { return object_->AddComponent<T>(); }

    // Routines run on this component's object: they end when it is deactivated or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle& handle);
    void StopAllCoroutines();
    // Delayed and repeating calls of a registered method by name, in scaled time.
    void Invoke(const std::string& method, float delay);
    void InvokeRepeating(const std::string& method, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking(const std::string& method) const;

    // Type name as registered (for logs, content and calls by name).
    virtual const char* TypeName() const { return "Component"; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}
    // After content has written the authored fields and before Awake (a copy made from a template
    // or from a live object gets this too).
    virtual void OnValidate() {}

private:
    friend class Object;
    friend class Runtime;
    // The flags first: they fill the room the base leaves after its liveness flag, so the frame
    // loop's test of a component reads the bytes beside its table pointer.
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledState_ = false;  // OnEnable has run and OnDisable has not
    bool started_ = false;
    bool destroyed_ = false;
    bool hasUpdate_ = true;
    Object* object_ = nullptr;
    uint32_t startOrder_ = 0;  // when it was added, for the order of Start
};

// Marks a class as a component type with a registered name (see engine/content/Register.h).
#define ENGINE_COMPONENT(ClassName)                                       \
public:                                                                   \
    static constexpr const char* kTypeName = #ClassName;                  \
    const char* TypeName() const override { return kTypeName; }           \
                                                                          \
private:

// Destroy an object (with its children) or a component: dead at once, freed at the end of the
// frame, or after a delay in scaled seconds.
void Destroy(Object* object, float delay = 0.f);
void Destroy(Component* component, float delay = 0.f);
template <class T>
void Destroy(const Ref<T>& r, float delay = 0.f) {
    if (T* p = r.Get()) Destroy(p, delay);
}

}  // namespace engine
