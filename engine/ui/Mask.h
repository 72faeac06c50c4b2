#pragma once
// Clips the children of an element to its rectangle: what lies outside is neither drawn nor hit.
// Mask clips to the element's graphic (shown or not); RectMask2D to the plain rectangle. Both clip
// to the rectangle here.
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Mask : public UIBehaviour {
    ENGINE_COMPONENT(Mask)
public:
    bool showMaskGraphic = true;
    unsigned uiRole() const override { return kMask; }
};

class RectMask2D : public UIBehaviour {
    ENGINE_COMPONENT(RectMask2D)
public:
    unsigned uiRole() const override { return kMask; }
};

}  // namespace engine
