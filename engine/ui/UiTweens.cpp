/*
 * Builds each interface tween from a getter, a setter and an end value, then passes it through On,
 * which gives it a target and an owner. The lambdas capture a Ref instead of a plain pointer, so
 * once the component is gone the getter reads zero and the setter does nothing. The position
 * tweens share Anchor; the others work on a colour, an alpha or a fill amount directly.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Keyed on the element's transform and owned by its object, as the transform tweens are.
template <class C>
Tween On(C& c, Tween t) {
    return t.SetTarget(&c.transform(), c.gameObject());
}

// One axis of the anchored position (axis < 0: both).
Tween Anchor(RectTransform& rt, int axis, Vector2 end, float duration) {
    Ref<RectTransform> r(&rt);
    if (axis < 0)
        return On(rt, Tweens::To([r] { return r ? r->anchoredPosition() : Vector2(0.f); },
                                 [r](Vector2 v) {
                                     if (RectTransform* p = r.Get()) p->SetAnchoredPosition(v);
                                 },
                                 end, duration));
    // The axis indexes the vector: 0 is x, 1 is y. With axis 1 and end {0, 40} only the 40 is
    // used, and x is left free for a second tween running at the same time.
    return On(rt, Tweens::To([r, axis] { return r ? r->anchoredPosition()[axis] : 0.f; },
                             [r, axis](float v) {
                                 if (RectTransform* p = r.Get()) p->SetAnchoredPositionAxis(axis, v);
                             },
                             end[axis], duration));
}

}  // namespace

Tween UiTweens::AnchorPos(RectTransform& rect, Vector2 endValue, float duration) {
    return Anchor(rect, -1, endValue, duration);
}
Tween UiTweens::AnchorPosX(RectTransform& rect, float endValue, float duration) {
    return Anchor(rect, 0, {endValue, 0.f}, duration);
}
Tween UiTweens::AnchorPosY(RectTransform& rect, float endValue, float duration) {
    return Anchor(rect, 1, {0.f, endValue}, duration);
}

Tween UiTweens::Color(Graphic& graphic, engine::Color endValue, float duration) {
    Ref<Graphic> g(&graphic);
    // Writes all four channels on each step, so a Fade running on the same graphic competes with
    // it for alpha, and whichever writes last wins.
    return On(graphic, Tweens::To([g] { return g ? g->color : engine::Color(0.f); },
                                  [g](Vector4 c) {
                                      if (Graphic* p = g.Get()) p->color = c;
                                  },
                                  endValue, duration));
}

Tween UiTweens::Fade(Graphic& graphic, float endAlpha, float duration) {
    Ref<Graphic> g(&graphic);
    return On(graphic, Tweens::To([g] { return g ? g->color.a : 0.f; },
                                  [g](float a) {
                                      if (Graphic* p = g.Get()) p->color.a = a;
                                  },
                                  endAlpha, duration));
}

Tween UiTweens::Fade(CanvasGroup& group, float endAlpha, float duration) {
    Ref<CanvasGroup> g(&group);
    return On(group, Tweens::To([g] { return g ? g->alpha : 0.f; },
                                [g](float a) {
                                    if (CanvasGroup* p = g.Get()) p->alpha = a;
                                },
                                endAlpha, duration));
}

Tween UiTweens::FillAmount(Image& image, float endValue, float duration) {
    Ref<Image> i(&image);
    // Only the end value is clamped here: 1.4 becomes 1. Unclamped, a linear tween from 0 would
    // pass full at about 71% of its duration.
    return On(image, Tweens::To([i] { return i ? i->fillAmount() : 0.f; },
                                [i](float v) {
                                    if (Image* p = i.Get()) p->SetFillAmount(v);
                                },
                                Mathf::Clamp01(endValue), duration));
}

}  // namespace engine
