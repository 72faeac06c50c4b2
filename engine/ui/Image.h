#pragma once
// An image element: a sprite (by name) tinted by the colour, drawn whole, nine-sliced, tiled or
// filled part-way (fillAmount 0..1 along the fill method, from the fill origin).
#include <string>

#include "engine/content/Register.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Fill origins, by method: horizontal Left 0 / Right 1; vertical Bottom 0 / Top 1; radial corners
// and edges as numbered clockwise from the bottom (left).
enum class OriginHorizontal { Left, Right };
enum class OriginVertical { Bottom, Top };

class Image : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }

    static void Describe(TypeBuilder<Image>& t);
    void OnValidate() override { fillAmount_ = Mathf::Clamp01(fillAmount_); }

private:
    float fillAmount_ = 1.f;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ImageType, "Simple", "Sliced", "Tiled", "Filled");
ENGINE_ENUM_NAMES(engine::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360");
