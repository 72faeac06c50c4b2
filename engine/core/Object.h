#pragma once
// Scene objects: a name, tag, layer, active flag, a transform in a tree, and components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Object;
class Component;

class Transform {
public:
    explicit Transform(Object* owner) : owner_(owner) {}
    ~Transform() {
        if (watchSlot_) DropWatchSlot(watchSlot_);
    }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object* gameObject() const { return owner_; }

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        Touch();
    }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = glm::normalize(q);
        Touch();
    }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        Touch();
    }
    Vector3 localEulerAngles() const { return Quat::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e) {
        localRotation_ = Quat::Euler(e);
        Touch();
    }
    // Every change of a local pose or of a parent takes a fresh value of one global counter, so a
    // facility that keeps copies of world poses (physics) can tell cheaply what moved since it looked:
    // nothing did while `globalChangeStamp` is unchanged; a transform moved when its stamp, or one of
    // its ancestors', is newer than the copy.
    uint64_t changeStamp() const { return changeStamp_; }
    static inline uint64_t globalChangeStamp = 0;
    // Whether this transform or one of its ancestors changed after `stamp`: a world pose kept at
    // that stamp still stands while this is false.
    bool ChangedSince(uint64_t stamp) const {
        for (const Transform* t = this; t; t = t->parent_)
            if (t->changeStamp_ > stamp) return true;
        return false;
    }
    // A watcher that asks for the stamps of the same transforms many times a frame (physics, along
    // every collider's chain) reads them from one compact table, eight to a cache line, instead of
    // from a line of each transform. WatchStamp gives this transform a place there, kept until it is
    // destroyed, and every later stamp is written there too. A place whose transform is gone holds
    // the largest stamp, so a watcher that still has it looks again rather than trusting it.
    uint32_t WatchStamp() {
        if (!watchSlot_) watchSlot_ = TakeWatchSlot(changeStamp_);
        return watchSlot_;
    }
    // Indexed by WatchStamp()'s places; may move when a place is given.
    static const uint64_t* watchedStamps() { return watchedStamps_; }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return Quat::EulerAngles(rotation()); }
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 forward() const { return rotation() * Vec3::forward; }
    Vector3 right() const { return rotation() * Vec3::right; }
    Vector3 up() const { return rotation() * Vec3::up; }
    void SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f)); }

    void Translate(const Vector3& d, bool worldSpace = false);
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void Rotate(const Vector3& axis, float degrees, bool worldSpace = false);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& worldUp = Vec3::up);
    void LookAt(const Transform& target) { LookAt(target.position()); }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    Transform* parent() const { return parent_; }
    Transform* root();
    // Re-parent. With worldPositionStays the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Child by name, or a path of names separated by "/".
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    void DetachChildren();
    std::string Path() const;

private:
    friend class Object;
    friend class Runtime;
    Object* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.f};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1.f};
    uint64_t changeStamp_ = 0;
    uint32_t watchSlot_ = 0;  // place in the watched stamps (0: none)
    // position() as last worked out, with globalChangeStamp at that time (0: none). It stands while
    // no transform from this one up to the root has a newer stamp: every change of a local pose or
    // of a parent touches the transform it changes.
    mutable Vector3 worldPosition_{0.f};
    mutable uint64_t worldPositionStamp_ = 0;
    // rotation() kept the same way, under the same rule.
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    mutable uint64_t worldRotationStamp_ = 0;
    void Touch() {
        changeStamp_ = ++globalChangeStamp;
        if (watchSlot_) watchedStamps_[watchSlot_] = changeStamp_;
    }
    static inline uint64_t* watchedStamps_ = nullptr;
    // Places and free places, never destroyed (a transform may be freed after every static at exit).
    struct WatchTable {
        std::vector<uint64_t> stamps{0};  // place 0 stands for none
        std::vector<uint32_t> free;
    };
    static WatchTable& Watches() {
        static WatchTable* table = new WatchTable();
        return *table;
    }
    static uint32_t TakeWatchSlot(uint64_t stamp) {
        WatchTable& w = Watches();
        uint32_t slot;
        if (!w.free.empty()) {
            slot = w.free.back();
            w.free.pop_back();
        } else {
            slot = static_cast<uint32_t>(w.stamps.size());
            w.stamps.push_back(0);
            watchedStamps_ = w.stamps.data();
        }
        w.stamps[slot] = stamp;
        return slot;
    }
    static void DropWatchSlot(uint32_t slot) {
        WatchTable& w = Watches();
        w.stamps[slot] = ~0ull;
        w.free.push_back(slot);
    }
};

struct Scene;

class Object : public Live {
public:
    explicit Object(std::string name = "GameObject");
    ~Object();

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    // Set when the object was built from a template: its path and a stable integer id.
    std::string templatePath;
    int templateId = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }
    int sceneHandle() const { return sceneHandle_; }
    bool keptAcrossScenes() const;
    // Moves a root object (detaching it from its parent first) into the set that survives scene loads.
    void KeepAcrossScenes();

    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsLiveComponent(c.get())) return t;
        return nullptr;
    }
    template <class T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsLiveComponent(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : transform_.children())
            if (auto* t = ch->gameObject()->template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) {
        for (Transform* t = &transform_; t; t = t->parent()) {
            Object* o = t->gameObject();
            if (!includeInactive && !o->activeInHierarchy()) continue;
            if (auto* c = o->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added to or taken from the list, and no two objects ever
    // share one: a note of what the list held, kept with its stamp, is good while the stamp is.
    uint64_t componentsStamp() const { return componentsStamp_; }

    // Building an object tree from content is done with the callbacks held back (see Runtime).
    static Object* Create(const std::string& name, Transform* parent = nullptr);

private:
    friend class Runtime;
    friend class Transform;
    friend class Component;
    Component* AttachComponent(std::unique_ptr<Component> c);
    static bool IsLiveComponent(const Component* c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* c : GetComponents<T>()) out.push_back(c);
        for (auto* ch : transform_.children()) ch->gameObject()->template CollectInChildren<T>(out, includeInactive);
    }
    void MarkDeadTree();
    void ComponentsChanged() { componentsStamp_ = ++lastComponentsStamp_; }

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    static inline uint64_t lastComponentsStamp_ = 0;
    uint64_t componentsStamp_ = ++lastComponentsStamp_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    int sceneHandle_ = 0;
};

}  // namespace engine
