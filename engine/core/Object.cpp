/*
 * Works out world poses from the local ones along the chain of parents, and keeps parent links,
 * scene handles and component lists in step. Setters of world values convert them into the
 * parent's space, store them locally and call Touch for a fresh global stamp; position() and
 * rotation() reuse their last result until a stamp on the way to the root is newer. SetParent
 * changes both ends of a link, carries the scene handle down the subtree and then calls Runtime,
 * which is also told of activity changes and added components.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace engine {

// ---- Transform ----

Matrix4x4 Transform::localToWorldMatrix() const {
    // Applied right to left: scale, then rotation, then offset. With scale 2, no rotation and
    // position (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
    Matrix4x4 local = glm::translate(Matrix4x4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(Matrix4x4(1.f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    // Asked far more often than anything on the way up moves: the kept value while it stands (the
    // same computation on the same values would give it again).
    if (worldPositionStamp_ && !ChangedSince(worldPositionStamp_)) return worldPosition_;
    worldPosition_ = parent_->TransformPoint(localPosition_);
    // The global counter, not this transform's own stamp, since any later Touch takes a larger
    // value. Kept at 40, the result survives an unrelated move stamped 41, but not a parent's move
    // stamped 42.
    worldPositionStamp_ = globalChangeStamp;
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    // Kept as position() is, and for the same reason: far more asks than moves on the way up.
    if (worldRotationStamp_ && !ChangedSince(worldRotationStamp_)) return worldRotation_;
    Quaternion q = localRotation_;
    // Each ancestor multiplies from the left, giving root * ... * parent * local; scales play no
    // part.
    for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    worldRotation_ = q;
    worldRotationStamp_ = globalChangeStamp;
    return q;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    // Multiplied axis by axis without regard to rotation, so it is only approximate below a
    // rotated, unevenly scaled ancestor.
    for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // Each ancestor's own placement in turn, from this transform up (a loop: asked very often).
    Vector3 v = p;
    for (const Transform* t = this; t; t = t->parent_) v = t->localPosition_ + t->localRotation_ * (t->localScale_ * v);
    return v;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // The recursion reaches the root first, so placements are undone from the root down, the
    // reverse of TransformPoint.
    Vector3 local = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 v = glm::inverse(localRotation_) * (local - localPosition_);
    // An axis scaled to about zero cannot be undone; dividing by 1 instead keeps the result
    // finite.
    auto safe = [](float s) { return std::fabs(s) > 1e-12f ? s : 1.f; };
    return {v.x / safe(localScale_.x), v.y / safe(localScale_.y), v.z / safe(localScale_.z)};
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    Vector3 r = v;
    for (const Transform* t = this; t; t = t->parent_) r = t->localRotation_ * (t->localScale_ * r);
    return r;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so local is inverse(parent) * world. Normalizing stops
    // rounding errors from building up over repeated turns.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    Touch();
}

void Transform::Translate(const Vector3& d, bool worldSpace) {
    SetPosition(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::Rotate(const Vector3& e, bool worldSpace) {
    Quaternion r = Quat::Euler(e);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void Transform::Rotate(const Vector3& axis, float degrees, bool worldSpace) {
    Quaternion r = Quat::AngleAxis(degrees, axis);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion r = Quat::AngleAxis(degrees, axis);
    // Swings the offset from the pivot: 180 degrees about the y axis through (1, 0, 0) takes (3,
    // 0, 0) to (-1, 0, 0).
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 d = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (Vec3::SqrMagnitude(d) < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, worldUp));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // Read before the link changes; afterwards the old chain can no longer be walked from here.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    Touch();
    if (parent_) {
        parent_->children_.push_back(this);
        owner_->sceneHandle_ = parent_->owner_->sceneHandle_;
    } else if (owner_->sceneHandle_ == Runtime::kKeptSceneHandle) {
        // stays with the kept objects
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1.f);
        auto safe = [](float s) { return std::fabs(s) > 1e-12f ? s : 1.f; };
        // World scale 6 under a parent of scale 2 gives 3. No Touch is needed only because
        // SetRotation has just taken a stamp and no pose below this transform is worked out in
        // between.
        localScale_ = {ws.x / safe(ps.x), ws.y / safe(ps.y), ws.z / safe(ps.z)};
    }
    // Children take the scene of their new root.
    std::function<void(Transform*)> stamp = [&](Transform* t) {
        for (auto* c : t->children_) {
            c->owner_->sceneHandle_ = owner_->sceneHandle_;
            stamp(c);
        }
    };
    stamp(this);
    Runtime::Get().UpdateActivation(owner_);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        // The first live child of that name is taken without backtracking: with two children "a",
        // "a/b" searches only the first. Inactive children match too.
        for (auto* c : cur->children_)
            if (c->owner_->name == part && c->owner_->alive()) {
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        auto roots = Runtime::Get().RootObjects(owner_->sceneHandle_);
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == owner_) return static_cast<int>(i);
        return 0;
    }
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Removed before clamping, so the index counts the remaining siblings: moving a to 1 in [a, b,
    // c] gives [b, a, c].
    std::erase(s, this);
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::DetachChildren() {
    // SetParent erases from children_, so the loop needs its own copy.
    auto copy = children_;
    for (auto* c : copy) c->SetParent(nullptr, true);
}

std::string Transform::Path() const {
    std::string p = owner_->name;
    for (Transform* t = parent_; t; t = t->parent_) p = t->owner_->name + "/" + p;
    return p;
}

// ---- Object ----

Object::Object(std::string n) : name(std::move(n)), transform_(this) {}

Object::~Object() {
    // Components go while the name and transform are still whole, so their destructors can reach
    // them.
    components_.clear();
}

Object* Object::Create(const std::string& name, Transform* parent) {
    return Runtime::Get().CreateObject(name, parent);
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active || !alive()) return;
    activeSelf_ = active;
    Runtime::Get().UpdateActivation(this);
}

bool Object::keptAcrossScenes() const {
    // The root's handle decides; a child's own is not consulted.
    return transform_.parent_ ? transform_.parent_->owner_->keptAcrossScenes()
                              : sceneHandle_ == Runtime::kKeptSceneHandle;
}

void Object::KeepAcrossScenes() {
    // Only a root's handle counts, so a child must leave its parent first; its world pose is kept.
    if (transform_.parent_) transform_.SetParent(nullptr, true);
    sceneHandle_ = Runtime::kKeptSceneHandle;
    std::function<void(Transform*)> stamp = [&](Transform* t) {
        for (auto* c : t->children_) {
            c->owner_->sceneHandle_ = Runtime::kKeptSceneHandle;
            stamp(c);
        }
    };
    stamp(&transform_);
}

Component* Object::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Owner, list and stamp are all set before Runtime hears of the component, so code run from
    // there sees a complete object.
    raw->object_ = this;
    components_.push_back(std::move(c));
    ComponentsChanged();
    Runtime::Get().OnComponentAdded(raw);
    return raw;
}

Component* Object::AddComponent(std::unique_ptr<Component> c) { return AttachComponent(std::move(c)); }

// Defined here because Object.h only forward-declares Component, while its templates need this
// check.
bool Object::IsLiveComponent(const Component* c) { return c->alive(); }

}  // namespace engine
