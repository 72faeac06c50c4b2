#pragma once
// The general menu of the HUD (stats, spells, equipment, achievements and talents, one page each).
// What is here is what the HUD hub's stat badge and the page controllers read: the stat page and
// its controller, the menu's panel of pages and the selected tab. Opening and closing the menu
// belong to the menu code.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class StatEkraniKontrol;

class GenelMenuManager : public engine::Component {
    ENGINE_COMPONENT(GenelMenuManager)
public:
    engine::Ref<::StatEkraniKontrol> StatEkraniKontrol;
    engine::Ref<engine::Object> StatPanel;
    engine::Ref<engine::Object> GenelMenuPanel;  // its children are the pages, by tab index
    int seciliPanelIndexi = 0;                   // 0 stats, 1 spells, 2 equipment, 3 achievements
};
