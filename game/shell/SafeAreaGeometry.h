#pragma once
// What the two safe-area components share: the parent's rect, the canvas above and the camera that
// converts screen points for it (none for a canvas drawn as a screen overlay).
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace safe_area {

inline engine::RectTransform* ParentRect(engine::RectTransform& rect) {
    engine::Transform* p = rect.transform().parent();
    return p ? p->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

inline engine::Canvas* CanvasOf(engine::RectTransform& rect) { return rect.GetComponentInParent<engine::Canvas>(); }
inline bool HasCanvas(engine::RectTransform& rect) { return CanvasOf(rect) != nullptr; }

inline const engine::Camera* ConversionCamera(engine::RectTransform& rect) {
    engine::Canvas* canvas = CanvasOf(rect);
    if (!canvas || canvas->renderMode == engine::RenderMode::ScreenSpaceOverlay) return nullptr;
    return canvas->worldCamera.Get();
}

inline bool SameRect(const engine::Rect& a, const engine::Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace safe_area
