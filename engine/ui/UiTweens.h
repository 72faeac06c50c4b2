#pragma once
// Tweens of interface elements, on the generic tween core:
//
//   UiTweens::AnchorPos(*banner, {0, 0}, 0.5f).SetEase(Ease::OutBack);
//   UiTweens::Fade(*group, 0.f, 0.5f).OnComplete([this] { banner->SetActive(false); });
//
// Like the transform tweens, each keys on the element's Transform and dies with its object, so
// Tweens::Kill(&element->transform()) stops every tween of the element. A tween whose component
// is destroyed on its own stops writing.
#include "engine/tween/Tween.h"

namespace engine {

class RectTransform;
class Graphic;
class Image;
class CanvasGroup;

class UiTweens {
public:
    static Tween AnchorPos(RectTransform& rect, Vector2 endValue, float duration);
    static Tween AnchorPosX(RectTransform& rect, float endValue, float duration);
    static Tween AnchorPosY(RectTransform& rect, float endValue, float duration);
    // Colour (alpha included) and alpha alone, of an image, a text or any graphic.
    static Tween Color(Graphic& graphic, engine::Color endValue, float duration);
    static Tween Fade(Graphic& graphic, float endAlpha, float duration);
    static Tween Fade(CanvasGroup& group, float endAlpha, float duration);
    // Kept within 0..1 like the image's own fill amount.
    static Tween FillAmount(Image& image, float endValue, float duration);
};

}  // namespace engine
