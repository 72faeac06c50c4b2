#pragma once
// The general menu of the HUD (stats, spells, equipment, achievements and talents, one page each).
// What is here is what the HUD hub's stat badge reads: the stat page and its controller. Opening,
// closing and the tabs belong to the menu code.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class StatEkraniKontrol;

class GenelMenuManager : public engine::Component {
    ENGINE_COMPONENT(GenelMenuManager)
public:
    engine::Ref<::StatEkraniKontrol> StatEkraniKontrol;
    engine::Ref<engine::Object> StatPanel;
};
