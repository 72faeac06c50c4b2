#pragma once
// The options menu's head-piece buttons: store whether the worn head piece shows
// ("kapsonGorunsunMu", 1 shown, 0 hidden; the equipment controller reads it when it puts one on) and
// show or hide the one worn now. The hub moves the switch's frame on the same buttons.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class EquipmentKontrol;

class KapsonHelper : public engine::Component {
    ENGINE_COMPONENT(KapsonHelper)
public:
    engine::Ref<::EquipmentKontrol> EquipmentKontrol;

    void BtnKapsonGoster_OnClick();
    void BtnKapsonGizle_OnClick();

private:
    void ShowHead(bool shown);
};
