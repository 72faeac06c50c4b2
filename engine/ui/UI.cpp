/*
 * Turns queued pointer events into handler calls on the object under the pointer, and answers what
 * a player can see or hit. The pointer functions only queue; UISystem lays out the canvases in
 * OnInput and then replays the queue through Down, Move and Up. Hit tests and the visibility lists
 * share one path: DrawingCanvases orders the canvases, StateAbove gathers what a canvas inherits,
 * and Walk visits its tree in drawing order. Handlers are found by climbing from the hit object to
 * the nearest ancestor that has one. Per-pointer state lives in the single UISystem between
 * events.
 */
#include "engine/ui/UI.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// ---- walking the canvases ----

struct WalkState {
    Matrix4x4 world{1.f};  // the parent's local-to-world
    Rect parentRect;
    bool hasParentRect = false;
    CanvasGroup::State group;
    Rect clip;  // screen space
    bool clipped = false;
    int depth = 0;                // levels below the canvas
    const Camera* cam = nullptr;  // the canvas's event camera (null: overlay)
};

// Rectangles that do not meet give zero size, not a negative one: spans 0 to 10 and 20 to 30 give
// x 20 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: 0 to 10
// against 10 to 20 is false.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// Nowhere on the screen (what lies behind the camera).
constexpr Rect kNowhere{-1e30f, -1e30f, 0.f, 0.f};

// Gives the upright box around the four projected corners, so a rotated rectangle can yield a box
// larger than itself. Without a camera, world units are taken as screen pixels.
Rect ScreenRectOf(const Rect& local, const Matrix4x4& world, const Camera* cam) {
    Vector2 lo(Mathf::Infinity), hi(-Mathf::Infinity);
    const Vector2 corners[4] = {{local.xMin(), local.yMin()},
                                {local.xMin(), local.yMax()},
                                {local.xMax(), local.yMax()},
                                {local.xMax(), local.yMin()}};
    for (const Vector2& c : corners) {
        Vector3 w(world * Vector4(c.x, c.y, 0.f, 1.f));
        Vector2 s(w.x, w.y);
        if (cam) {
            Vector3 p = cam->WorldToScreenPoint(w);
            // One corner at or behind the camera plane rejects the whole rectangle, since such a
            // point has no usable screen position.
            if (p.z <= 0.f) return kNowhere;
            s = {p.x, p.y};
        }
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect ScreenBounds() { return {0.f, 0.f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

Matrix4x4 LocalMatrix(const Transform& t) {
    Matrix4x4 m = glm::translate(Matrix4x4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation());
    return glm::scale(m, t.localScale());
}

// What the walk found on one object, in one pass over its components.
struct ObjectParts {
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    bool mask = false;
    Graphic* graphics[4] = {};
    int graphicCount = 0;
};

// `group` comes in as the state above the object and leaves with the object's own enabled canvas
// group applied. The static casts rely on uiRole(): a class may report a role only if it is of
// that type. A canvas is noted even when disabled, so callers have to test that themselves.
void ReadParts(Object* o, CanvasGroup::State& group, ObjectParts& parts) {
    for (auto& up : o->components()) {
        Component* c = up.get();
        if (!c->alive()) continue;
        auto* ub = dynamic_cast<UIBehaviour*>(c);
        if (!ub) {
            if (!parts.rect) parts.rect = dynamic_cast<RectTransform*>(c);
            continue;
        }
        unsigned role = ub->uiRole();
        if (role & UIBehaviour::kCanvasGroup) {
            if (c->enabled()) group = static_cast<CanvasGroup*>(ub)->Apply(group);
        } else if (role & UIBehaviour::kCanvas) {
            parts.canvas = static_cast<Canvas*>(ub);
        } else if (role & UIBehaviour::kMask) {
            parts.mask = parts.mask || c->enabled();
        } else if (role & UIBehaviour::kGraphic) {
            // At most four enabled graphics per object are kept; further ones are neither hit nor
            // listed.
            if (c->enabled() && parts.graphicCount < 4)
                parts.graphics[parts.graphicCount++] = static_cast<Graphic*>(ub);
        }
    }
}

// The state a walk starting at `start` inherits from the objects above it.
WalkState StateAbove(Object* start, const Camera* cam) {
    WalkState ws;
    ws.cam = cam;
    Transform* parent = start->transform().parent();
    if (!parent) return ws;
    ws.world = parent->localToWorldMatrix();
    ws.group = CanvasGroup::Effective(parent->gameObject());
    if (auto* prt = parent->gameObject()->GetComponent<RectTransform>()) {
        ws.parentRect = prt->rect();
        ws.hasParentRect = true;
    }
    // Masks are collected all the way to the root, so a nested canvas that sorts on its own is
    // still clipped by a mask outside it. The group state read here is thrown away, as Effective
    // has already supplied it.
    for (Transform* t = parent; t; t = t->parent()) {
        Object* o = t->gameObject();
        ObjectParts parts;
        CanvasGroup::State unused;
        ReadParts(o, unused, parts);
        if (parts.mask && parts.rect) {
            Rect r = ScreenRectOf(parts.rect->rect(), t->localToWorldMatrix(), cam);
            ws.clip = ws.clipped ? Intersect(ws.clip, r) : r;
            ws.clipped = true;
        }
    }
    return ws;
}

// Visits the tree of one drawing canvas in drawing order. `visit(o, parts, worldMatrix, rect, ws)`
// sees every active object that has a rectangle.
template <class F>
void Walk(Object* o, Object* start, const WalkState& in, F& visit) {
    if (!o->alive() || !o->activeSelf()) return;
    WalkState ws = in;
    ObjectParts parts;
    ReadParts(o, ws.group, parts);
    // A nested canvas that is disabled hides its whole subtree. One with its own sorting gets a
    // walk of its own, and entering it here would visit its objects twice. The test leaves out
    // `start`, which may itself be such a canvas.
    if (parts.canvas && o != start && (!parts.canvas->enabled() || parts.canvas->overrideSorting)) return;
    Matrix4x4 world = in.world * LocalMatrix(o->transform());
    Rect r;
    if (parts.rect) {
        const Rect* pr = in.hasParentRect ? &in.parentRect : nullptr;
        parts.rect->RefreshWith(pr, false);
        world = in.world * LocalMatrix(o->transform());  // the refresh may have moved it
        r = parts.rect->RectInParent(pr);
        // The visit comes before the object's own mask joins the clip: a mask cuts its
        // descendants, not its own graphic.
        visit(o, parts, world, r, ws);
        if (parts.mask) {
            Rect sr = ScreenRectOf(r, world, ws.cam);
            ws.clip = ws.clipped ? Intersect(ws.clip, sr) : sr;
            ws.clipped = true;
        }
    }
    WalkState down = ws;
    down.world = world;
    down.parentRect = r;
    down.hasParentRect = parts.rect != nullptr;
    down.depth = in.depth + 1;
    const auto& kids = o->transform().children();
    // Children follow their parent, so later visits lie on top. The size is read afresh each round
    // because a raycast filter run by the visitor may change the children.
    for (size_t i = 0; i < kids.size(); ++i) Walk(kids[i]->gameObject(), start, down, visit);
}

// Canvases that draw on their own, topmost first: overlays above camera and world canvases, then
// by sorting order. World canvases without a camera to see them through are left out.
void DrawingCanvases(std::vector<Canvas*>& out) {
    out.clear();
    const auto& all = Canvas::All();
    for (Canvas* c : all) {
        if (!c->alive() || !c->gameObject() || !c->isActiveAndEnabled() || !c->sortsOnItsOwn()) continue;
        Canvas* root = c->rootCanvas();
        if (!root->isScreenSpace() && !root->eventCamera()) continue;
        // A disabled canvas anywhere above hides this one too, even though it sorts on its own.
        bool shown = true;
        for (Transform* t = c->transform().parent(); t && shown; t = t->parent())
            for (auto& up : t->gameObject()->components())
                if (auto* above = dynamic_cast<Canvas*>(up.get()); above && above->alive() && !above->enabled())
                    shown = false;
        if (!shown) continue;
        root->EnsureLayout();
        out.push_back(c);
    }
    // Stable: equal orders keep creation order, and the later one is on top.
    auto overlay = [](Canvas* c) { return c->rootCanvas()->eventCamera() == nullptr; };
    // Ascending order puts overlays last, and the reverse then brings them to the front. Camera
    // canvases of order 0 and 5 and an overlay of order 0 come out as overlay, 5, 0.
    std::stable_sort(out.begin(), out.end(), [&](Canvas* a, Canvas* b) {
        bool oa = overlay(a), ob = overlay(b);
        if (oa != ob) return ob;
        return a->effectiveSortingOrder() < b->effectiveSortingOrder();
    });
    std::reverse(out.begin(), out.end());
}

// Meets the pointer's ray with the graphic's plane in local space, so rotation and scale need no
// special case. An overlay uses a ray straight along z through the pixel itself.
bool HitGraphic(Graphic* g, Vector2 point, const Matrix4x4& world, const Rect& r, const WalkState& ws) {
    if (!g->raycastTarget || !ws.group.blocksRaycasts) return false;
    if (ws.clipped && !ws.clip.Contains(point)) return false;
    Vector3 origin(point.x, point.y, 0.f), dir(0.f, 0.f, 1.f);
    if (ws.cam) {
        Ray ray = ws.cam->ScreenPointToRay({point.x, point.y, 0.f});
        origin = ray.origin;
        dir = ray.direction;
    }
    Matrix4x4 inv = glm::inverse(world);
    Vector4 o = inv * Vector4(origin, 1.f);
    Vector4 d = inv * Vector4(dir, 0.f);
    // The ray runs along the plane, as with a graphic turned edge-on, so there is no single
    // meeting point and the division below would blow up.
    if (std::fabs(d.z) < 1e-9f) return false;
    // The step along the ray at which local z reaches 0: with o.z -10 and d.z 2, k is 5.
    float k = -o.z / d.z;
    if (ws.cam && k < 0.f) return false;  // behind the camera
    Vector2 local(o.x + d.x * k, o.y + d.y * k);
    if (!r.Contains(local)) return false;
    Object* obj = g->gameObject();
    // Any enabled filter on the object can veto the hit. The loop goes by index because a filter
    // may add components; ok stays true unless the filter answers false.
    for (size_t i = 0; i < obj->components().size(); ++i) {
        Component* c = obj->components()[i].get();
        if (!c->alive() || !c->enabled()) continue;
        if (auto* f = dynamic_cast<IRaycastFilter*>(c)) {
            bool ok = true;
            Runtime::Guard(c, "IsRaycastLocationValid", [&] { ok = f->IsRaycastLocationValid(point, ws.cam); });
            if (!ok) return false;
        }
    }
    return true;
}

// Results run topmost first. With topOnly the search stops after the first canvas that has a hit,
// which is enough because the canvases arrive topmost first.
void CollectHits(Vector2 point, std::vector<RaycastResult>& results, bool topOnly) {
    results.clear();
    static std::vector<Canvas*> canvases;
    DrawingCanvases(canvases);
    auto local = canvases;  // a filter may create or destroy canvases
    std::vector<RaycastResult> inCanvas;
    for (Canvas* c : local) {
        if (!c->alive()) continue;
        inCanvas.clear();
        int depth = 0;
        int order = c->effectiveSortingOrder();
        auto visit = [&](Object* o, ObjectParts& parts, const Matrix4x4& world, const Rect& r, const WalkState& ws) {
            for (int i = 0; i < parts.graphicCount; ++i) {
                if (HitGraphic(parts.graphics[i], point, world, r, ws)) {
                    inCanvas.push_back({o, parts.graphics[i], c, order, depth});
                    break;
                }
            }
            ++depth;
        };
        Object* start = c->gameObject();
        Walk(start, start, StateAbove(start, c->rootCanvas()->eventCamera()), visit);
        // The walk goes from bottom to top, so reading it backwards puts the last drawn first.
        for (auto it = inCanvas.rbegin(); it != inCanvas.rend(); ++it) results.push_back(*it);
        if (topOnly && !results.empty()) return;
    }
}

Object* TopHit(Vector2 point) {
    static std::vector<RaycastResult> hits;
    CollectHits(point, hits, true);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// ---- dispatch ----

template <class H>
bool HasHandler(Object* o) {
    for (auto& c : o->components())
        if (c->alive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

// Calls the handler on every live, active and enabled component of the object that has it.
template <class H, class F>
bool Execute(Object* o, const char* what, F call) {
    if (!o || !o->alive()) return false;
    bool any = false;
    // By index, with the size read again each round, because a handler may add components to its
    // own object while the loop runs.
    for (size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (!c->alive() || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c)) {
            any = true;
            Runtime::Guard(c, what, [&] { call(*h); });
        }
    }
    return any;
}

// Climbs from the object itself to the first one with an active handler, so a press on a label
// reaches the button around it. A null start gives null.
template <class H>
Object* HandlerAbove(Object* start) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent())
        if (t->gameObject()->alive() && HasHandler<H>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// What one pointer remembers between events. It holds Refs rather than plain pointers because an
// object may be destroyed before the next event, and Get() can then give null.
struct PointerState {
    int id = 0;
    bool down = false;
    bool dragging = false;
    bool eligibleForClick = false;
    Vector2 position{0.f}, pressPosition{0.f};
    Ref<Object> press, drag, hover;
    std::vector<Ref<Object>> entered;  // the chain the pointer is in, innermost first
};

struct PendingPointer {
    enum Kind { Down, Move, Up } kind;
    int id;
    Vector2 pos;
};

class UISystem final : public System {
public:
    // Runs with each queued event, so AddSystem has to accept a system it already holds.
    void Ensure() { Runtime::Get().AddSystem(this); }

    void Queue(PendingPointer::Kind k, int id, Vector2 p) {
        Ensure();
        queue_.push_back({k, id, p});
    }

    void OnInput() override {
        // By index: a size listener may add canvases (none goes away before the end of the frame).
        const auto& canvases = Canvas::All();
        for (size_t i = 0; i < canvases.size(); ++i)
            if (Canvas* c = canvases[i]; c->alive() && c->gameObject()) c->EnsureLayout();
        if (queue_.empty()) return;
        // Events that handlers queue during the loop land in queue_ and wait for the next OnInput,
        // so they do not disturb the list being walked.
        pending_.swap(queue_);
        queue_.clear();
        for (const PendingPointer& p : pending_) {
            switch (p.kind) {
                case PendingPointer::Down: Down(p.id, p.pos); break;
                case PendingPointer::Move: Move(p.id, p.pos); break;
                case PendingPointer::Up: Up(p.id, p.pos); break;
            }
        }
        pending_.clear();
    }

    void OnAfterLateUpdate() override { LayoutRebuilder::RebuildAll(); }

    void OnReset() override {
        queue_.clear();
        pending_.clear();
        pointers_.clear();
        selected_.Reset();
        Screen::Reset();
    }

    // The id -2 asks about all pointers at once. A finger counts only while it touches, since Up
    // erases its state.
    bool OverUI(int id) const {
        for (auto& p : pointers_)
            if ((id == -2 || p.id == id) && p.hover) return true;
        return false;
    }

    Ref<Object> selected_;

private:
    PointerState* Find(int id) {
        for (auto& p : pointers_)
            if (p.id == id) return &p;
        return nullptr;
    }
    PointerState& Get(int id) {
        // The reference points into pointers_ and can go stale once a pointer is added or erased,
        // so callers fetch it again after calls that may do so.
        if (PointerState* p = Find(id)) return *p;
        pointers_.push_back({});
        pointers_.back().id = id;
        return pointers_.back();
    }

    PointerEventData Data(const PointerState& s, Vector2 delta, Object* hit) const {
        PointerEventData e;
        e.pointerId = s.id;
        e.position = s.position;
        e.delta = delta;
        e.pressPosition = s.pressPosition;
        e.dragging = s.dragging;
        e.pointerCurrentRaycast = hit;
        e.pointerPress = s.press.Get();
        e.pointerDrag = s.drag.Get();
        e.pointerEnter = s.hover.Get();
        return e;
    }

    float Threshold() const {
        EventSystem* es = EventSystem::current();
        return es ? static_cast<float>(es->pixelDragThreshold) : UI::dragThreshold;
    }

    // Exit for the objects the pointer left, enter for those it came into (innermost first).
    void Hover(PointerState& s, Object* hit, PointerEventData& e) {
        // The same object needs nothing. A null hit still goes on while entered is filled: the
        // hovered object may have been destroyed, and its ancestors are still owed an exit.
        if (s.hover.Get() == hit && (hit || s.entered.empty())) return;
        chain_.clear();
        for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) chain_.push_back(t->gameObject());
        // Just the difference between the two chains is told. Going from root/panel/a to
        // root/panel/b exits a and enters b, while panel and root hear nothing.
        auto inNew = [&](Object* o) { return std::find(chain_.begin(), chain_.end(), o) != chain_.end(); };
        auto old = s.entered;
        s.hover = Ref<Object>(hit);
        e.pointerEnter = hit;
        for (auto& r : old) {
            Object* o = r.Get();
            if (!o || inNew(o)) continue;
            Execute<IPointerExitHandler>(o, "OnPointerExit", [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
        }
        s.entered.clear();
        for (Object* o : chain_) {
            s.entered.push_back(Ref<Object>(o));
            bool was = std::any_of(old.begin(), old.end(), [o](const Ref<Object>& r) { return r.Get() == o; });
            if (!was)
                Execute<IPointerEnterHandler>(o, "OnPointerEnter",
                                              [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
        }
    }

    void Down(int id, Vector2 pos) {
        PointerState& s = Get(id);
        if (s.down) Up(id, s.position);  // a lost release
        // Up erases a finger's state, so s may be dangling here and the state has to be fetched
        // anew.
        PointerState& st = Get(id);
        st.position = st.pressPosition = pos;
        Object* hit = TopHit(pos);
        PointerEventData e = Data(st, Vector2(0.f), hit);
        Hover(st, hit, e);
        Object* selectable = HandlerAbove<Selectable>(hit);
        auto* sel = selectable ? selectable->GetComponent<Selectable>() : nullptr;
        // Pressing on nothing selectable, or on a control that is not interactable, clears the
        // selection. It is set before OnPointerDown runs, so handlers see the new one.
        selected_ = Ref<Object>(sel && sel->IsInteractable() ? selectable : nullptr);
        Object* press = nullptr;
        if (hit) {
            press = HandlerAbove<IPointerDownHandler>(hit);
            if (press) {
                e.pointerPress = press;
                Execute<IPointerDownHandler>(press, "OnPointerDown",
                                             [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
            } else {
                // An object with only a click handler still becomes the press, or its release
                // could not count as a click.
                press = HandlerAbove<IPointerClickHandler>(hit);
            }
        }
        PointerState& after = Get(id);  // handlers may have sent more pointer events
        after.press = Ref<Object>(press);
        // Only a candidate so far; the drag begins once the pointer has moved far enough.
        after.drag = Ref<Object>(hit ? HandlerAbove<IDragHandler>(hit) : nullptr);
        after.eligibleForClick = press != nullptr;
        after.dragging = false;
        after.down = true;
    }

    void Move(int id, Vector2 pos) {
        PointerState& s = Get(id);
        Vector2 delta = pos - s.position;
        s.position = pos;
        if (!s.down && id >= 0) return;  // a finger that is not down does not hover
        Object* hit = TopHit(pos);
        PointerEventData e = Data(s, delta, hit);
        Hover(s, hit, e);
        if (!s.down) return;
        Object* drag = s.drag.Get();
        if (!drag) return;
        // Distance is taken from the press point, not from the last move. With a threshold of 10,
        // a press at (100, 100) and a move to (106, 108) is exactly 10 away and starts the drag.
        if (!s.dragging && glm::length(pos - s.pressPosition) >= Threshold()) {
            s.dragging = true;
            e.dragging = true;
            Object* press = s.press.Get();
            // A button inside a draggable list loses its press here. When press and drag are one
            // object, the press stays and a click may still follow.
            if (press && press != drag) {
                // The press becomes a drag of something else: release it without a click.
                Execute<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
                PointerState& again = Get(id);
                again.press.Reset();
                again.eligibleForClick = false;
                e.pointerPress = nullptr;
            }
            Execute<IBeginDragHandler>(drag, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        }
        // The move that starts a drag also delivers its first OnDrag.
        if (Get(id).dragging) Execute<IDragHandler>(drag, "OnDrag", [&](IDragHandler& h) { h.OnDrag(e); });
    }

    void Up(int id, Vector2 pos) {
        PointerState* sp = Find(id);
        if (!sp || !sp->down) return;
        // A release at a new place counts as a move first, so a drag hears the final position
        // before it ends.
        if (pos != sp->position) Move(id, pos);
        PointerState& s = Get(id);
        Object* hit = TopHit(pos);
        // Taken before the state is cleared, so handlers still find the pressed and dragged
        // objects in e, while the pointer itself already counts as released.
        PointerEventData e = Data(s, Vector2(0.f), hit);
        Object* press = s.press.Get();
        Object* drag = s.drag.Get();
        bool dragging = s.dragging;
        bool eligible = s.eligibleForClick;
        s.down = false;
        s.dragging = false;
        s.press.Reset();
        s.drag.Reset();
        if (press) Execute<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        // Looked up after OnPointerUp, which may have disabled the handler. Releasing over a child
        // of the pressed object still clicks when the climb ends at that same object.
        Object* clickTarget = hit ? HandlerAbove<IPointerClickHandler>(hit) : nullptr;
        if (press && eligible && clickTarget == press) {
            e.clickCount = 1;
            Execute<IPointerClickHandler>(press, "OnPointerClick",
                                          [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
        }
        if (dragging && hit) {
            if (Object* dropTarget = HandlerAbove<IDropHandler>(hit))
                Execute<IDropHandler>(dropTarget, "OnDrop", [&](IDropHandler& h) { h.OnDrop(e); });
        }
        if (dragging && drag) {
            // The drop comes before the end of the drag, and OnDrop still sees dragging as true.
            e.dragging = false;
            Execute<IEndDragHandler>(drag, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(e); });
        }
        // A lifted finger is nowhere: it leaves what it was in and its state goes. A pointer with
        // a negative id keeps its hover.
        if (id >= 0) {
            PointerState& last = Get(id);
            Hover(last, nullptr, e);
            std::erase_if(pointers_, [id](const PointerState& p) { return p.id == id && !p.down; });
        }
    }

    std::vector<PendingPointer> queue_, pending_;
    std::vector<PointerState> pointers_;
    std::vector<Object*> chain_;
};

UISystem& Sys() {
    static UISystem s;
    return s;
}

// A string of blanks comes back empty. The casts are needed because std::isspace is undefined for
// negative char values.
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

}  // namespace

void UI::EnsureSystem() { Sys().Ensure(); }

Object* UI::SelectedObject() { return Sys().selected_.Get(); }
void UI::SetSelectedObject(Object* o) { Sys().selected_ = Ref<Object>(o); }

// Fingers are touches for Input as well; the mouse reports its buttons to Input itself.
void UI::PointerDown(int id, Vector2 p) {
    Sys().Queue(PendingPointer::Down, id, p);
    if (id >= 0) Input::TouchDown(id, p);
}
void UI::PointerMove(int id, Vector2 p) {
    Sys().Queue(PendingPointer::Move, id, p);
    if (id >= 0) Input::TouchMove(id, p);
}
void UI::PointerUp(int id, Vector2 p) {
    Sys().Queue(PendingPointer::Up, id, p);
    if (id >= 0) Input::TouchUp(id, p);
}

// Both events are replayed in the same OnInput, so no frame passes between the press and the
// click.
void UI::Tap(Vector2 p, int id) {
    PointerDown(id, p);
    PointerUp(id, p);
}

void UI::Drag(Vector2 from, Vector2 to, int steps, int id) {
    // At least one move is sent. From x 0 to 100 in 4 steps, the moves go to 25, 50, 75 and 100.
    steps = std::max(1, steps);
    PointerDown(id, from);
    for (int i = 1; i <= steps; ++i)
        PointerMove(id, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    PointerUp(id, to);
}

Object* UI::Raycast(Vector2 p) { return TopHit(p); }

void UI::RaycastAll(Vector2 p, std::vector<RaycastResult>& results) { CollectHits(p, results, false); }

bool UI::IsPointerOverUI(int id) { return Sys().OverUI(id); }

Rect UI::ScreenRect(RectTransform& rt) {
    return RectTransformUtility::ScreenRect(rt, Canvas::EventCameraOf(rt.gameObject()));
}

// Tells whether some part lies on screen and inside the masks above, not whether something covers
// it. An object without a rectangle passes once its canvas and alpha do.
bool UI::IsVisible(const Object* object) {
    if (!object || !object->alive() || !object->activeInHierarchy()) return false;
    Canvas* root = nullptr;
    for (const Transform* t = &object->transform(); t; t = t->parent())
        for (auto& up : t->gameObject()->components())
            if (auto* c = dynamic_cast<Canvas*>(up.get()); c && c->alive()) {
                if (!c->enabled()) return false;
                // Overwritten on the way up, so it ends as the outermost canvas, whose camera
                // decides.
                root = c;
            }
    if (!root || (!root->isScreenSpace() && !root->eventCamera())) return false;
    if (!Shows(CanvasGroup::Effective(object).alpha)) return false;
    auto* rt = object->GetComponent<RectTransform>();
    if (!rt) return true;
    Rect sr = ScreenRect(*rt);
    Rect visible = ScreenBounds();
    // Starts at the parent, since an object's own mask does not cut the object itself.
    for (const Transform* t = object->transform().parent(); t; t = t->parent()) {
        Object* o = t->gameObject();
        ObjectParts parts;
        CanvasGroup::State unused;
        ReadParts(o, unused, parts);
        if (parts.mask && parts.rect) visible = Intersect(visible, ScreenRect(*parts.rect));
    }
    return Overlaps(sr, visible);
}

// Lists the topmost canvas first, and within a canvas follows drawing order. A text hidden behind
// another graphic is still listed.
std::vector<VisibleText> UI::VisibleTexts() {
    std::vector<VisibleText> out;
    std::vector<Canvas*> canvases;
    DrawingCanvases(canvases);
    Rect screen = ScreenBounds();
    for (Canvas* c : canvases) {
        auto visit = [&](Object* o, ObjectParts& parts, const Matrix4x4& world, const Rect& r, const WalkState& ws) {
            if (!Shows(ws.group.alpha)) return;
            for (int i = 0; i < parts.graphicCount; ++i) {
                auto* text = dynamic_cast<Text*>(parts.graphics[i]);
                // The alphas multiply: a text at 0.5 in a group at 0.5 is judged at 0.25.
                if (!text || !Shows(text->color.a * ws.group.alpha)) continue;
                std::string shown = text->visibleText();
                if (shown.empty()) continue;
                Rect sr = ScreenRectOf(r, world, ws.cam);
                Rect area = ws.clipped ? Intersect(screen, ws.clip) : screen;
                if (!Overlaps(sr, area)) continue;
                out.push_back({text, std::move(shown), o->transform().Path(), sr});
            }
        };
        Object* start = c->gameObject();
        Walk(start, start, StateAbove(start, c->rootCanvas()->eventCamera()), visit);
    }
    return out;
}

// Gives the paths of objects up to maxDepth levels below their canvas that hold at least one
// active child. The canvas object is level 0 and is left out.
std::vector<std::string> UI::VisiblePanels(int maxDepth) {
    std::vector<std::string> out;
    std::vector<Canvas*> canvases;
    DrawingCanvases(canvases);
    Rect screen = ScreenBounds();
    for (Canvas* c : canvases) {
        auto visit = [&](Object* o, ObjectParts&, const Matrix4x4& world, const Rect& r, const WalkState& ws) {
            if (ws.depth < 1 || ws.depth > maxDepth || !Shows(ws.group.alpha)) return;
            bool holds = false;
            for (Transform* k : o->transform().children()) holds = holds || k->gameObject()->activeSelf();
            if (!holds) return;
            Rect area = ws.clipped ? Intersect(screen, ws.clip) : screen;
            if (Overlaps(ScreenRectOf(r, world, ws.cam), area)) out.push_back(o->transform().Path());
        };
        Object* start = c->gameObject();
        Walk(start, start, StateAbove(start, c->rootCanvas()->eventCamera()), visit);
    }
    return out;
}

namespace {
bool ShowsLabel(Button* b, const std::string& label, bool trimmed) {
    std::string want = trimmed ? Trim(label) : label;
    for (Text* t : b->GetComponentsInChildren<Text>()) {
        if (!t->enabled()) continue;
        std::string shown = t->visibleText();
        if ((trimmed ? Trim(shown) : shown) == want) return true;
    }
    return false;
}

// Tests the centre point only: whatever is topmost there must lead up to this button as its click
// handler. The button's own label does; a popup in front does not.
bool Uncovered(Button* b) {
    auto* rt = b->GetComponent<RectTransform>();
    if (!rt) return false;
    Object* hit = TopHit(UI::ScreenRect(*rt).center());
    return hit && HandlerAbove<IPointerClickHandler>(hit) == b->gameObject();
}
}  // namespace

Button* UI::FindButtonByLabel(const std::string& label) {
    auto buttons = Runtime::Get().FindObjectsOfType<Button>();
    // Exact labels go first, then trimmed ones. Within a pass a button free at its centre wins,
    // but a covered exact match still beats a free trimmed one, because the first pass already
    // returns it.
    for (bool trimmed : {false, true}) {
        Button* first = nullptr;
        for (Button* b : buttons) {
            if (!b->IsInteractable() || !IsVisible(b->gameObject()) || !ShowsLabel(b, label, trimmed)) continue;
            if (Uncovered(b)) return b;
            if (!first) first = b;
        }
        if (first) return first;
    }
    return nullptr;
}

// True means the tap was queued; its handlers run in the next OnInput. Uncovered also proves that
// the RectTransform exists, so it can be dereferenced below.
bool UI::ClickButton(Button& button) {
    if (!button.alive() || !Uncovered(&button)) return false;
    Tap(ScreenRect(*button.GetComponent<RectTransform>()).center());
    return true;
}

}  // namespace engine
