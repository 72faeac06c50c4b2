#pragma once
// A value between minValue and maxValue (rounded to whole numbers when asked), shown by the fill
// rectangle (its anchors follow the value) and the handle. Pressing or dragging on the slider sets
// the value from the pointer's position along it.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler {
    ENGINE_COMPONENT(Slider)
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);

    // Always within the range (and whole when asked).
    float value() const { return Clamp(value_); }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEnable() override;
    static void Describe(TypeBuilder<Slider>& t);

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void Set(float v, bool notify, float before);
    void UpdateVisuals();
    // Brings the fill's and the handle's anchors to normalized value n (with `write`), or only
    // tells whether that would change any.
    bool PlaceVisuals(float n, bool write);
    void SetFromPointer(const PointerEventData& e);
    float minValue_ = 0.f;
    float maxValue_ = 1.f;
    bool wholeNumbers_ = false;
    float value_ = 0.f;
    // The value, direction and targets the fill and the handle last matched, at an anchor-write
    // count (0: none known): set again with all of them alike and no anchors written since, the
    // visuals would find nothing to change, so they are not looked at.
    uint64_t placedAt_ = 0;
    float placedN_ = 0.f;
    SliderDirection placedDirection_ = SliderDirection::LeftToRight;
    uint64_t placedFill_ = 0, placedHandle_ = 0;

public:
    // After the state above: a bar set every frame reads its targets, range, value and what it
    // last placed together, on as few cache lines as it can.
    UIEvent<float> onValueChanged;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");
