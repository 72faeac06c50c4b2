#pragma once
// How a screen-space canvas scales with the screen. With ScaleWithScreenSize and
// MatchWidthOrHeight the scale factor blends the width and height ratios logarithmically:
// 2 ^ lerp(log2(W / refW), log2(H / refH), match), so that a screen twice as wide and half as high
// as the reference keeps the scale 1 at match 0.5. Expand takes the smaller ratio (the whole
// reference area stays visible), Shrink the larger.
//
// The defaults are the game's own canvas settings: scaling with the screen from 1920 x 1080, half
// width, half height.
#include "engine/content/Register.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public UIBehaviour {
    ENGINE_COMPONENT(CanvasScaler)
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.f;  // ConstantPixelSize (and ConstantPhysicalSize, which has no dpi here)
    Vector2 referenceResolution{1920.f, 1080.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    float referencePixelsPerUnit = 100.f;

    // The scale factor for a screen of this size (always above 0).
    float ComputeScaleFactor(Vector2 screen) const;
    static float ScaleWithScreenSize(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match);
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize", "ConstantPhysicalSize");
ENGINE_ENUM_NAMES(engine::ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink");
