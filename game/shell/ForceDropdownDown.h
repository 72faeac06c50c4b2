#pragma once
// On a dropdown: once its list has opened (at the end of the pressing frame), hang the list from the
// control's lower edge, whatever room there is below.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/PointerEvents.h"

class ForceDropdownDown : public engine::Component, public engine::IPointerClickHandler {
    ENGINE_COMPONENT(ForceDropdownDown)
public:
    void OnPointerClick(engine::PointerEventData& e) override;

private:
    engine::Routine PlaceList();
};
