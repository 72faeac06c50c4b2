#pragma once
// Caps the preferred width the other layout elements of its object ask for: at priority 2 it reports
// `maxWidth` when the largest preferred width of those (at priority 2 or lower) exceeds it, and no
// opinion (-1) otherwise or for any other value.
#include "engine/core/Component.h"
#include "engine/ui/LayoutElement.h"

class MaxWidthElement : public engine::Component, public engine::ILayoutElement {
    ENGINE_COMPONENT(MaxWidthElement)
public:
    float maxWidth = 500.f;

    float minWidth() const override { return -1.f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.f; }
    float minHeight() const override { return -1.f; }
    float preferredHeight() const override { return -1.f; }
    float flexibleHeight() const override { return -1.f; }
    int layoutPriority() const override { return 2; }
};
