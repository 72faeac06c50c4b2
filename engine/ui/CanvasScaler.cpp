/*
 * Turns a screen size and the scaler's settings into one positive scale factor. ComputeScaleFactor
 * picks the fixed factor or the screen-dependent one and replaces unusable results with 1.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/content/Register.h"

namespace engine {

ENGINE_REGISTER(CanvasScaler) {
    // "reference" and "match" are second names for the same members as the longer field names.
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("reference", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("match", &CanvasScaler::matchWidthOrHeight)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

float CanvasScaler::ScaleWithScreenSize(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match) {
    // Keeps zero or negative sizes out of the divisions and logarithms below.
    if (screen.x <= 0.f || screen.y <= 0.f || reference.x <= 0.f || reference.y <= 0.f) return 1.f;
    float rw = screen.x / reference.x, rh = screen.y / reference.y;
    switch (mode) {
        case ScreenMatchMode::Expand: return std::min(rw, rh);
        case ScreenMatchMode::Shrink: return std::max(rw, rh);
        default: break;
    }
    float m = Mathf::Clamp01(match);
    // Every interface rectangle measured against its canvas asks again with the same screen and
    // settings: the last answer is kept.
    static float lastRw = 0.f, lastRh = 0.f, lastM = -1.f, lastScale = 1.f;
    // lastM starts at -1, outside the clamped range, so the first call computes. The single entry
    // is shared by all scalers.
    if (rw == lastRw && rh == lastRh && m == lastM) return lastScale;
    // At 3840 x 1080 against 1920 x 1080 the ratios are 2 and 1, so match 0.5 blends 1 and 0 into
    // 0.5, a scale of about 1.41. Match 0 follows the width, 1 the height.
    float logBlend = std::log2(rw) + (std::log2(rh) - std::log2(rw)) * m;
    lastRw = rw;
    lastRh = rh;
    lastM = m;
    lastScale = std::exp2(logBlend);
    return lastScale;
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    float s = uiScaleMode == ScaleMode::ScaleWithScreenSize
                  ? ScaleWithScreenSize(screen, referenceResolution, screenMatchMode, matchWidthOrHeight)
                  : scaleFactor;
    // Canvas divides by this value, so NaN, infinite, zero, negative and tiny factors become 1.
    return std::isfinite(s) && s > 1e-4f ? s : 1.f;
}

}  // namespace engine
