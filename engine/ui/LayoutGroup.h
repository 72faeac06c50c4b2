#pragma once
// Layout groups place the active children of their element one after another (horizontal,
// vertical) or in a grid, inside the padding. After LateUpdate a group lays its children out again
// when its settings, its size, its children (which, in what order, which active) or a child's size
// changed; after changing a layout element's values call LayoutRebuilder::MarkLayoutForRebuild, or
// ForceRebuildLayoutImmediate to lay out at once. Children with an ignoring LayoutElement are left
// alone.
//
// A child's size along an axis the group controls is its preferred size (LayoutUtility; its
// current size when nothing reports one), grown by its share of the free space when the group
// forces expansion or the child is flexible. Along an axis the group does not control, the child
// keeps its size.
#include <array>
#include <vector>

#include "engine/content/Register.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
};
void to_json(Json& j, const RectOffset& r);
void from_json(const Json& j, RectOffset& r);

class LayoutGroup : public UIBehaviour {
    ENGINE_COMPONENT(LayoutGroup)
public:
    LayoutGroup();
    ~LayoutGroup() override;
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children now.
    virtual void SetLayout() {}
    void SetDirty() { dirty_ = true; }
    // Lays out when something it depends on changed (the once-a-frame pass).
    void RebuildIfChanged();
    void OnEnable() override;

protected:
    using Settings = std::array<float, 12>;
    virtual Settings CurrentSettings() const;
    // The children the group places, in sibling order (valid until the next call).
    std::vector<RectTransform*>& Children();
    // Where a block of `size` goes inside `space` along an axis (0 x, 1 y), from the alignment.
    float AlignOffset(int axis, float space, float size) const;
    // Puts a child's rectangle at `pos` (from the top-left inner corner, y downwards) with `size`.
    static void Place(RectTransform& child, Vector2 pos, Vector2 size, Vector2 parentSize);

private:
    bool dirty_ = true;
    Settings lastSettings_{};
    std::vector<std::pair<const Transform*, bool>> lastKids_;
    std::vector<RectTransform*> kids_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(HorizontalOrVerticalLayoutGroup)
public:
    float spacing = 0.f;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

protected:
    void Arrange(int axis);
    Settings CurrentSettings() const override;

private:
    std::vector<float> sizes_, slots_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_COMPONENT(HorizontalLayoutGroup)
public:
    void SetLayout() override { Arrange(0); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    ENGINE_COMPONENT(VerticalLayoutGroup)
public:
    void SetLayout() override { Arrange(1); }
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
    ENGINE_COMPONENT(GridLayoutGroup)
public:
    Vector2 cellSize{100.f, 100.f};
    Vector2 spacing{0.f};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    // Rows fill left to right from the upper left corner.
    void SetLayout() override;

protected:
    Settings CurrentSettings() const override;
};

class LayoutRebuilder {
public:
    // Lays out the groups on the element and below it, outer groups first.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // Every active group whose layout is out of date, outer groups first (once a frame).
    static void RebuildAll();
    // The group on the element, or the one its parent has, lays out again in the next pass.
    static void MarkLayoutForRebuild(RectTransform& rect);
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::GridConstraint, "Flexible", "FixedColumnCount", "FixedRowCount");
