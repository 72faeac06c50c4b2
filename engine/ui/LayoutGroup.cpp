/*
 * Positions and sizes the children of layout groups in a row, a column or a grid. Groups enter a
 * shared list when constructed; LayoutRebuilder picks the live, enabled ones from it and runs them
 * outer first, so a size set by an outer group reaches the groups inside it in the same pass. A
 * group compares its settings and children with those of its last layout and, unless they differ
 * or it was marked dirty, does nothing. The layout is computed from the top left with y downwards,
 * and Place turns the result into anchors, size and anchored position.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"

namespace engine {

void to_json(Json& j, const RectOffset& r) {
    j = Json{{"left", r.left}, {"right", r.right}, {"top", r.top}, {"bottom", r.bottom}};
}
// Reads either four numbers in the order left, right, top, bottom or an object with those keys. A
// key the object lacks sets its side to 0 rather than keeping the old value.
void from_json(const Json& j, RectOffset& r) {
    if (j.is_array() && j.size() == 4) {
        r = {j[0].get<int>(), j[1].get<int>(), j[2].get<int>(), j[3].get<int>()};
        return;
    }
    r.left = j.value("left", 0);
    r.right = j.value("right", 0);
    r.top = j.value("top", 0);
    r.bottom = j.value("bottom", 0);
}

ENGINE_REGISTER(LayoutGroup) {
    t.Field("padding", &LayoutGroup::padding).Field("childAlignment", &LayoutGroup::childAlignment);
}
ENGINE_REGISTER(HorizontalOrVerticalLayoutGroup) {
    t.Base<LayoutGroup>()
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}
ENGINE_REGISTER(HorizontalLayoutGroup) { t.Base<HorizontalOrVerticalLayoutGroup>(); }
ENGINE_REGISTER(VerticalLayoutGroup) { t.Base<HorizontalOrVerticalLayoutGroup>(); }
ENGINE_REGISTER(GridLayoutGroup) {
    t.Base<LayoutGroup>()
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

namespace {
// Non-owning list of the constructed groups, disabled ones included, so users filter it. Being a
// local static, it exists by the time the first constructor needs it.
std::vector<LayoutGroup*>& Groups() {
    static std::vector<LayoutGroup*> all;
    return all;
}
int Depth(const Component* c) {
    int d = 0;
    for (const Transform* t = c->transform().parent(); t; t = t->parent()) ++d;
    return d;
}
}  // namespace

LayoutGroup::LayoutGroup() { Groups().push_back(this); }
LayoutGroup::~LayoutGroup() { std::erase(Groups(), this); }

void LayoutGroup::OnEnable() { UI::EnsureSystem(); }

// Refills and returns the member buffer, so a caller may reorder the result, as Arrange does,
// without touching the real sibling order.
std::vector<RectTransform*>& LayoutGroup::Children() {
    kids_.clear();
    for (Transform* k : transform().children()) {
        Object* o = k->gameObject();
        if (!o->alive() || !o->activeSelf() || LayoutUtility::IgnoresLayout(o)) continue;
        if (auto* rt = o->GetComponent<RectTransform>()) kids_.push_back(rt);
    }
    return kids_;
}

// Fills slots 0 to 4; the rest stay zero and compare equal. Derived groups write from slot 5 on. A
// setting left out of this array can change without causing a new layout.
LayoutGroup::Settings LayoutGroup::CurrentSettings() const {
    return {static_cast<float>(padding.left), static_cast<float>(padding.right), static_cast<float>(padding.top),
            static_cast<float>(padding.bottom), static_cast<float>(childAlignment)};
}

LayoutGroup::Settings HorizontalOrVerticalLayoutGroup::CurrentSettings() const {
    Settings s = LayoutGroup::CurrentSettings();
    s[5] = spacing;
    // One bit per flag, packed into a single slot: with only the two expand flags set the value is
    // 4 + 8 = 12.
    s[6] = static_cast<float>(childControlWidth | childControlHeight << 1 | childForceExpandWidth << 2 |
                              childForceExpandHeight << 3 | reverseArrangement << 4);
    return s;
}

LayoutGroup::Settings GridLayoutGroup::CurrentSettings() const {
    Settings s = LayoutGroup::CurrentSettings();
    s[5] = cellSize.x;
    s[6] = cellSize.y;
    s[7] = spacing.x;
    s[8] = spacing.y;
    s[9] = static_cast<float>(constraint);
    s[10] = static_cast<float>(constraintCount);
    return s;
}

// Sizes (the group's and its children's) mark the group dirty as they change (RectTransform);
// settings and the set of children are compared here, without looking at any component.
void LayoutGroup::RebuildIfChanged() {
    Settings now = CurrentSettings();
    bool changed = dirty_ || now != lastSettings_;
    const auto& kids = transform().children();
    if (!changed && kids.size() == lastKids_.size()) {
        // The remembered pointers are only compared, never followed. Comparing position by
        // position also catches a reordering that keeps the same children.
        for (size_t i = 0; i < kids.size() && !changed; ++i)
            changed = lastKids_[i].first != kids[i] || lastKids_[i].second != kids[i]->gameObject()->activeSelf();
    } else {
        changed = true;
    }
    if (!changed) return;
    dirty_ = false;
    // The snapshot is taken before SetLayout, so a setting changed by a size listener during the
    // layout still differs at the next check.
    lastSettings_ = now;
    lastKids_.clear();
    for (Transform* k : kids) lastKids_.push_back({k, k->gameObject()->activeSelf()});
    Runtime::Guard(this, "SetLayout", [&] { SetLayout(); });
    // Placing the children may have resized them; that is this pass's own doing.
    dirty_ = false;
}

// Turns the alignment into a fraction of the leftover space. Value 5 is column 2, row 1: with
// space 200 and size 80 the offset is 120 along x and 60 along y. A block larger than the space
// gives a negative offset unless the fraction is 0, so it overflows on the leading side too.
float LayoutGroup::AlignOffset(int axis, float space, float size) const {
    int a = static_cast<int>(childAlignment);
    // Columns 0 left/1 centre/2 right; rows 0 upper/1 middle/2 lower (y measured downwards).
    float f = axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
    return (space - size) * f;
}

void LayoutGroup::Place(RectTransform& child, Vector2 pos, Vector2 size, Vector2 parentSize) {
    (void)parentSize;
    // Anchored to the parent's upper left corner: x grows right, y grows down.
    if (child.anchorMin() != Vector2(0.f, 1.f) || child.anchorMax() != Vector2(0.f, 1.f))
        child.SetAnchors({0.f, 1.f}, {0.f, 1.f});
    // Size delta equals the real size only while both anchors coincide, hence the anchors are set
    // first. The comparisons here avoid setter calls, and the refreshes they run, for values
    // already in place.
    if (child.sizeDelta() != size) child.SetSizeDelta(size);
    Vector2 p = child.pivot();
    // Moves from the top left corner to the pivot and flips y. A 100 by 40 child at (10, 20) with
    // a centred pivot gets (60, -40).
    Vector2 want(pos.x + size.x * p.x, -(pos.y + size.y * (1.f - p.y)));
    if (child.anchoredPosition() != want) child.SetAnchoredPosition(want);
}

// Lays the children out along `axis` (0 x, 1 y) in two passes: the first measures them and shares
// out free space, the second places them.
void HorizontalOrVerticalLayoutGroup::Arrange(int axis) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    std::vector<RectTransform*>& kids = Children();
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    Rect r = rt->rect();
    Vector2 inner(r.width - static_cast<float>(padding.left + padding.right),
                  r.height - static_cast<float>(padding.top + padding.bottom));
    int cross = 1 - axis;
    bool control[2] = {childControlWidth, childControlHeight};
    bool expand[2] = {childForceExpandWidth, childForceExpandHeight};

    auto preferred = [&](RectTransform* k, int ax) {
        Object* o = k->gameObject();
        float cur = k->rect().size()[ax];
        float v = ax == 0 ? LayoutUtility::GetLayoutProperty(o, LayoutUtility::Property::PreferredWidth, -1.f)
                          : LayoutUtility::GetLayoutProperty(o, LayoutUtility::Property::PreferredHeight, -1.f);
        float mn = ax == 0 ? LayoutUtility::GetMinWidth(o) : LayoutUtility::GetMinHeight(o);
        // A negative value means no preferred size was reported, so the current size stands in;
        // the minimum is a floor in both cases.
        return std::max(mn, v >= 0.f ? v : cur);
    };
    auto flexible = [&](RectTransform* k, int ax) {
        Object* o = k->gameObject();
        float f = ax == 0 ? LayoutUtility::GetFlexibleWidth(o) : LayoutUtility::GetFlexibleHeight(o);
        return std::max(f, expand[ax] ? 1.f : 0.f);
    };

    std::vector<float>& sizes = sizes_;
    sizes.assign(kids.size(), 0.f);
    float total = 0.f, flexTotal = 0.f;
    for (size_t i = 0; i < kids.size(); ++i) {
        sizes[i] = control[axis] ? preferred(kids[i], axis) : kids[i]->rect().size()[axis];
        total += sizes[i];
        flexTotal += flexible(kids[i], axis);
    }
    // The check keeps the unsigned count from wrapping below zero when there are no children.
    if (!kids.empty()) total += spacing * static_cast<float>(kids.size() - 1);
    float free = std::max(0.f, inner[axis] - total);
    std::vector<float>& slots = slots_;
    // A slot is the room a child is given, its size what it fills. With inner width 300, children
    // of 50 and 100 and spacing 10, 140 is free; at equal flexibility the slots become 120 and
    // 170. Without control of the axis the children stay 50 and 100.
    slots = sizes;
    if (free > 0.f && flexTotal > 0.f) {
        for (size_t i = 0; i < kids.size(); ++i) {
            float share = free * flexible(kids[i], axis) / flexTotal;
            slots[i] += share;
            if (control[axis]) sizes[i] += share;
        }
        // The slots and gaps now fill the inner space, so the alignment offset below becomes zero.
        total = inner[axis];
    }
    float pos = axis == 0 ? static_cast<float>(padding.left) + AlignOffset(0, inner.x, total)
                          : static_cast<float>(padding.top) + AlignOffset(1, inner.y, total);
    for (size_t i = 0; i < kids.size(); ++i) {
        RectTransform* k = kids[i];
        Vector2 size = k->rect().size();
        size[axis] = sizes[i];
        // A controlled cross axis fills the inner space when expansion is forced; otherwise the
        // preferred size is capped to it.
        if (control[cross]) size[cross] = expand[cross] ? inner[cross] : std::min(inner[cross], preferred(k, cross));
        float crossStart =
            static_cast<float>(cross == 0 ? padding.left : padding.top) + AlignOffset(cross, inner[cross], size[cross]);
        Vector2 at;
        // AlignOffset with space 1 and size 0 yields the bare alignment fraction, which places a
        // child inside a slot larger than itself.
        at[axis] = pos + (slots[i] - sizes[i]) * (axis == 0 ? AlignOffset(0, 1.f, 0.f) : AlignOffset(1, 1.f, 0.f));
        at[cross] = crossStart;
        Place(*k, at, size, r.size());
        pos += slots[i] + spacing;
    }
}

void GridLayoutGroup::SetLayout() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const auto& kids = Children();
    if (kids.empty()) return;
    Rect r = rt->rect();
    float innerW = r.width - static_cast<float>(padding.left + padding.right);
    float innerH = r.height - static_cast<float>(padding.top + padding.bottom);
    int n = static_cast<int>(kids.size());
    int cols = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
    } else if (constraint == GridConstraint::FixedRowCount) {
        int rows = std::max(1, constraintCount);
        // Rounds up: 7 children in 3 rows need 3 columns.
        cols = (n + rows - 1) / rows;
    } else {
        float step = cellSize.x + spacing.x;
        // The last column has no gap after it, so one spacing is added before dividing: width 320
        // with cells of 100 and spacing 10 gives 330 / 110 = 3. The small term keeps an exact fit
        // from rounding down. A step of zero or less falls back to one column.
        cols = step > 0.f ? std::max(1, static_cast<int>(std::floor((innerW + spacing.x + 1e-3f) / step))) : 1;
    }
    // Unused columns would widen the block and shift its alignment.
    cols = std::min(cols, n);
    int rows = (n + cols - 1) / cols;
    float gridW = static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
    float gridH = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
    float x0 = static_cast<float>(padding.left) + AlignOffset(0, innerW, gridW);
    float y0 = static_cast<float>(padding.top) + AlignOffset(1, innerH, gridH);
    for (int i = 0; i < n; ++i) {
        int c = i % cols, row = i / cols;
        Vector2 at(x0 + static_cast<float>(c) * (cellSize.x + spacing.x),
                   y0 + static_cast<float>(row) * (cellSize.y + spacing.y));
        Place(*kids[static_cast<size_t>(i)], at, cellSize, r.size());
    }
}

namespace {
// Resizing a child marks the group on it dirty, so inner groups must come after outer ones. Groups
// of equal depth keep their list order.
void SortOuterFirst(std::vector<LayoutGroup*>& list) {
    std::stable_sort(list.begin(), list.end(), [](LayoutGroup* a, LayoutGroup* b) { return Depth(a) < Depth(b); });
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    std::vector<LayoutGroup*> list;
    for (LayoutGroup* g : Groups())
        if (g->alive() && g->gameObject() &&
            (g->gameObject() == rect.gameObject() || g->transform().IsChildOf(&rect.transform())))
            list.push_back(g);
    SortOuterFirst(list);
    // State is checked again here because size listeners run by an earlier layout may have
    // disabled or destroyed a later group.
    for (LayoutGroup* g : list)
        if (g->alive() && g->isActiveAndEnabled()) {
            g->SetDirty();
            g->RebuildIfChanged();
        }
}

// Only sets flags, on the element's own group and on its direct parent's; groups further up are
// not marked.
void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
    Object* o = rect.gameObject();
    if (auto* g = o->GetComponent<LayoutGroup>()) g->SetDirty();
    if (Transform* p = o->transform().parent())
        if (auto* g = p->gameObject()->GetComponent<LayoutGroup>()) g->SetDirty();
}

void LayoutRebuilder::RebuildAll() {
    if (Groups().empty()) return;
    // Static to reuse its storage from pass to pass.
    static std::vector<LayoutGroup*> list;
    list.clear();
    for (LayoutGroup* g : Groups())
        if (g->alive() && g->gameObject() && g->isActiveAndEnabled()) list.push_back(g);
    if (list.size() > 1) SortOuterFirst(list);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->alive() && list[i]->isActiveAndEnabled()) list[i]->RebuildIfChanged();
}

}  // namespace engine
