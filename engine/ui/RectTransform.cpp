#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/core/ComponentCast.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {
enum Which { kAnchorMin, kAnchorMax, kPivot, kSizeDelta, kAnchored, kOffsetMin, kOffsetMax, kStretch };
}

void FieldCodec<RectField>::Read(const Json& j, RectField& v, LoadContext& ctx) {
    if (v.owner) v.owner->ReadField(v.which, j, ctx);
}
Json FieldCodec<RectField>::Write(const RectField& v) { return v.owner ? v.owner->WriteField(v.which) : Json(); }

// The authored fields are applied through the setters as they are read, so that the object's
// "position" and the anchored position agree whatever order the content gives them in. The
// offsets and "stretch" are derived forms: they are read, but written back as the base values only.
void RectTransform::ReadField(int which, const Json& j, LoadContext& ctx) {
    if (j.is_null()) return;
    if (which == kStretch) {
        bool on = false;
        FieldCodec<bool>::Read(j, on, ctx);
        if (on) Stretch();
        return;
    }
    Vector2 v{0.f};
    FieldCodec<Vector2>::Read(j, v, ctx);
    switch (which) {
        case kAnchorMin:
            SetAnchorMin(v);
            break;
        case kAnchorMax:
            SetAnchorMax(v);
            break;
        case kPivot:
            SetPivot(v);
            break;
        case kSizeDelta:
            SetSizeDelta(v);
            break;
        case kAnchored:
            SetAnchoredPosition(v);
            break;
        case kOffsetMin:
            SetOffsetMin(v);
            break;
        case kOffsetMax:
            SetOffsetMax(v);
            break;
        default:
            break;
    }
}

Json RectTransform::WriteField(int which) const {
    auto* self = const_cast<RectTransform*>(this);
    switch (which) {
        case kAnchorMin:
            return FieldCodec<Vector2>::Write(anchorMin_);
        case kAnchorMax:
            return FieldCodec<Vector2>::Write(anchorMax_);
        case kPivot:
            return FieldCodec<Vector2>::Write(pivot_);
        case kSizeDelta:
            return FieldCodec<Vector2>::Write(sizeDelta_);
        case kAnchored:
            return FieldCodec<Vector2>::Write(self->anchoredPosition());
        default:
            return Json();
    }
}

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::fAnchorMin_)
        .Field("anchorMax", &RectTransform::fAnchorMax_)
        .Field("pivot", &RectTransform::fPivot_)
        .Field("sizeDelta", &RectTransform::fSizeDelta_)
        .Field("anchoredPosition", &RectTransform::fAnchored_)
        .Field("offsetMin", &RectTransform::fOffsetMin_)
        .Field("offsetMax", &RectTransform::fOffsetMax_)
        .Field("stretch", &RectTransform::fStretch_);
}

ENGINE_REGISTER(RectTransform) { RectTransform::Describe(t); }

RectTransform::RectTransform() = default;

void RectTransform::Awake() { Refresh(false); }

RectTransform* RectTransform::parentRect() const {
    Transform* p = gameObject() ? transform().parent() : nullptr;
    return p ? FindComponent<RectTransform>(*p->gameObject()) : nullptr;
}

Canvas* RectTransform::canvas() const {
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* c = FindComponent<Canvas>(*t->gameObject())) return c;
    return nullptr;
}

Vector2 RectTransform::RootSize() const {
    if (Canvas* c = FindComponent<Canvas>(*gameObject()); c && c->isScreenSpace()) return c->CanvasSize();
    return sizeDelta_;
}

Vector2 RectTransform::AnchorReference(const Rect& p, bool hasParent) const {
    if (!hasParent) return Vector2(0.f);
    Vector2 lo = Vector2(p.x, p.y) + p.size() * anchorMin_;
    Vector2 hi = Vector2(p.x, p.y) + p.size() * anchorMax_;
    return lo + (hi - lo) * pivot_;
}

Rect RectTransform::RectIn(const Rect& p, bool hasParent) const {
    Vector2 size = hasParent ? p.size() * (anchorMax_ - anchorMin_) + sizeDelta_ : RootSize();
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    if (!gameObject()) return RectIn({}, false);
    RectTransform* p = parentRect();
    return p ? RectIn(p->rect(), true) : RectIn({}, false);
}

Rect RectTransform::RectKnowing(const RectTransform& known, const Rect& knownRect) const {
    if (this == &known) return knownRect;
    if (!gameObject()) return RectIn({}, false);
    RectTransform* p = parentRect();
    return p ? RectIn(p->RectKnowing(known, knownRect), true) : RectIn({}, false);
}

bool RectTransform::Refresh(bool propagate) {
    if (!gameObject()) return false;
    RectTransform* p = parentRect();
    Rect pr = p ? p->rect() : Rect{};
    return RefreshWith(p ? &pr : nullptr, propagate);
}

namespace {
// Size listeners run so far: they may change any rectangle, so one measured before they ran is
// measured again.
uint64_t g_sizeNotices = 0;
}  // namespace

bool RectTransform::RefreshWith(const Rect* parentRect, bool propagate) {
    if (!gameObject()) return false;
    return RefreshKnown(parentRect, parentRect ? this->parentRect() : nullptr, nullptr, propagate);
}

bool RectTransform::RefreshKnown(const Rect* parentRect, const RectTransform* p, const Rect* sameRect, bool propagate) {
    Rect pr = parentRect ? *parentRect : Rect{};
    Vector3 lp = transform().localPosition();
    Vector2 lp2(lp.x, lp.y);
    if (!initialized_ || lp2 != lastLocal_) {
        // Moved directly (or first seen): the anchored position follows the Transform, measured
        // against the parent's rectangle as it was when the element was last laid out.
        Rect ref = initialized_ && p == lastParent_ ? lastParentRect_ : pr;
        anchored_ = lp2 - AnchorReference(ref, p != nullptr);
    }
    Vector2 want = AnchorReference(pr, p != nullptr) + anchored_;
    if (want != lp2) transform().SetLocalPosition({want.x, want.y, lp.z});
    lastLocal_ = want;
    lastParent_ = p;
    lastParentRect_ = pr;
    Rect r = sameRect ? *sameRect : RectIn(pr, p != nullptr);
    bool changed = initialized_ && !(r == lastRect_);
    bool sizeChanged = initialized_ && (r.width != lastRect_.width || r.height != lastRect_.height);
    lastRect_ = r;
    initialized_ = true;
    const uint64_t notices = g_sizeNotices;
    if (sizeChanged) NotifySizeChanged();
    if (changed && propagate) {
        // Measured against its parent's rectangle as it is (or the root's, with no parent), r is
        // what each child would measure again, until a listener runs.
        const bool measured = parentRect || !this->parentRect();
        auto kids = transform().children();  // listeners may re-parent
        for (Transform* k : kids)
            if (auto* c = FindComponent<RectTransform>(*k->gameObject())) {
                if (measured && g_sizeNotices == notices && c->parentRect() == this)
                    c->RefreshWith(&r, true);
                else
                    c->Refresh(true);
            }
    }
    return changed;
}

void RectTransform::RefreshChain() {
    std::vector<RectTransform*> chain;
    for (RectTransform* r = this; r; r = r->parentRect()) chain.push_back(r);
    if (Canvas* c = chain.back()->gameObject()->GetComponent<Canvas>()) c->EnsureLayout();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Refresh(true);
}

void RectTransform::NotifySizeChanged() {
    ++g_sizeNotices;
    if (notifying_) return;
    notifying_ = true;
    // The group laying out this element, and the one on it, are out of date.
    if (auto* g = GetComponent<LayoutGroup>()) g->SetDirty();
    if (Transform* p = transform().parent())
        if (auto* g = p->gameObject()->GetComponent<LayoutGroup>()) g->SetDirty();
    Runtime::Guard(this, "onSizeChanged", [&] { onSizeChanged.Invoke(); });
    Object* o = gameObject();
    for (size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (!c->alive()) continue;
        if (auto* ub = dynamic_cast<UIBehaviour*>(c))
            Runtime::Guard(ub, "OnRectTransformDimensionsChange", [&] { ub->OnRectTransformDimensionsChange(); });
    }
    notifying_ = false;
}

// Refresh, change the element's own values, refresh again. Both refreshes measure against the
// parent's rectangle. When the first changes nothing, no listener ran and no child moved (at most
// the element's own Transform did, which no ancestor's rectangle depends on), so the second uses
// the same measure, and the same parent; a change that only moves the element also keeps the
// rectangle the first one measured. Otherwise it measures again.
template <class F>
void RectTransform::RefreshAround(F&& change, bool keepsSize, const RectTransform* known, const Rect* knownRect) {
    if (!gameObject()) {
        change();
        return;
    }
    RectTransform* p = parentRect();
    const Rect pr = !p ? Rect{} : known ? p->RectKnowing(*known, *knownRect) : p->rect();
    const bool changed = RefreshKnown(p ? &pr : nullptr, p, nullptr, true);
    const Rect same = lastRect_;
    change();
    if (changed)
        Refresh();
    else
        RefreshKnown(p ? &pr : nullptr, p, keepsSize ? &same : nullptr, true);
}

namespace {
uint64_t g_anchorWrites = 1;
}  // namespace

uint64_t RectTransform::anchorWrites() { return g_anchorWrites; }

void RectTransform::SetAnchorMin(Vector2 v) {
    RefreshAround(
        [&] {
            ++g_anchorWrites;
            anchorMin_ = v;
        },
        false);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    RefreshAround(
        [&] {
            ++g_anchorWrites;
            anchorMax_ = v;
        },
        false);
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    RefreshAround(
        [&] {
            ++g_anchorWrites;
            anchorMin_ = min;
            anchorMax_ = max;
        },
        false);
}
void RectTransform::SetPivot(Vector2 v) {
    RefreshAround([&] { pivot_ = v; }, false);
}
void RectTransform::SetSizeDelta(Vector2 v) {
    RefreshAround([&] { sizeDelta_ = v; }, false);
}

Vector2 RectTransform::anchoredPosition() {
    Refresh();
    return anchored_;
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    RefreshAround([&] { anchored_ = v; }, true);
}
void RectTransform::SetAnchoredPosition(Vector2 v, const RectTransform& ancestor, const Rect& ancestorRect) {
    RefreshAround([&] { anchored_ = v; }, true, &ancestor, &ancestorRect);
}
void RectTransform::SetAnchoredPositionAxis(int axis, float v) {
    if (!gameObject()) {
        anchored_[axis] = v;
        return;
    }
    // The refresh the read does. When it changes nothing, no listener ran and no child moved, so
    // the set's own first refresh would find everything as this one left it and change nothing
    // either: it is left out, and the set's second refresh reuses this measure.
    RectTransform* p = parentRect();
    const Rect pr = p ? p->rect() : Rect{};
    if (RefreshKnown(p ? &pr : nullptr, p, nullptr, true)) {
        Vector2 a = anchored_;
        a[axis] = v;
        SetAnchoredPosition(a);
        return;
    }
    const Rect same = lastRect_;
    anchored_[axis] = v;
    RefreshKnown(p ? &pr : nullptr, p, &same, true);
}
Vector3 RectTransform::anchoredPosition3D() {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, transform().localPosition().z};
}
void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    RefreshAround(
        [&] {
            Vector3 lp = transform().localPosition();
            transform().SetLocalPosition({lp.x, lp.y, v.z});
            anchored_ = {v.x, v.y};
        },
        true);
}

Vector2 RectTransform::offsetMin() { return anchoredPosition() - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() { return anchoredPosition() + sizeDelta_ * (Vector2(1.f) - pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 keep = offsetMax();
    sizeDelta_ = keep - v;
    anchored_ = v + sizeDelta_ * pivot_;
    Refresh();
}
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 keep = offsetMin();
    sizeDelta_ = v - keep;
    anchored_ = keep + sizeDelta_ * pivot_;
    Refresh();
}

void RectTransform::Stretch() {
    RefreshAround(
        [&] {
            ++g_anchorWrites;
            anchorMin_ = Vector2(0.f);
            anchorMax_ = Vector2(1.f);
            sizeDelta_ = Vector2(0.f);
            anchored_ = Vector2(0.f);
        },
        false);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    int i = axis == RectAxis::Horizontal ? 0 : 1;
    RectTransform* p = parentRect();
    float parentSize = p ? p->rect().size()[i] : 0.f;
    Vector2 sd = sizeDelta_;
    sd[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(sd);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0.f), Vector3(r.xMin(), r.yMax(), 0.f), Vector3(r.xMax(), r.yMax(), 0.f),
            Vector3(r.xMax(), r.yMin(), 0.f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() {
    RefreshChain();
    auto c = GetLocalCorners();
    Matrix4x4 m = transform().localToWorldMatrix();
    for (auto& v : c) v = Vector3(m * Vector4(v, 1.f));
    return c;
}

void RectTransform::GetWorldCorners(Vector3* out) {
    auto c = GetWorldCorners();
    for (int i = 0; i < 4; ++i) out[i] = c[static_cast<size_t>(i)];
}

// ---- conversions ----

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform& rt, Vector2 screenPoint, const Camera* cam,
                                                              Vector3& worldPoint) {
    // The ray under the screen point (along +z through (x, y) for an overlay) met with the
    // element's plane; a camera does not see what lies behind it.
    rt.RefreshChain();
    Transform& t = rt.transform();
    Vector3 n = t.rotation() * Vector3(0.f, 0.f, 1.f);
    Vector3 o(screenPoint.x, screenPoint.y, 0.f);
    Vector3 d(0.f, 0.f, 1.f);
    if (cam) {
        Ray ray = cam->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.f});
        o = ray.origin;
        d = ray.direction;
    }
    float denom = glm::dot(d, n);
    if (std::fabs(denom) < 1e-6f) return false;
    float k = glm::dot(t.position() - o, n) / denom;
    if (cam && k < 0.f) return false;
    worldPoint = o + d * k;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform& rt, Vector2 screenPoint, const Camera* cam,
                                                              Vector2& localPoint) {
    Vector3 w;
    if (!ScreenPointToWorldPointInRectangle(rt, screenPoint, cam, w)) return false;
    Vector3 l = rt.transform().InverseTransformPoint(w);
    localPoint = {l.x, l.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform& rt, Vector2 screenPoint, const Camera* cam) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rt, screenPoint, cam, local) && rt.rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint) {
    if (!cam) return {worldPoint.x, worldPoint.y};
    Vector3 s = cam->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

Rect RectTransformUtility::ScreenRect(RectTransform& rt, const Camera* cam) {
    auto c = rt.GetWorldCorners();
    Vector2 lo(Mathf::Infinity), hi(-Mathf::Infinity);
    for (auto& w : c) {
        if (cam && cam->WorldToScreenPoint(w).z <= 0.f) return {-1e30f, -1e30f, 0.f, 0.f};  // behind the camera
        Vector2 s = WorldToScreenPoint(cam, w);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine
