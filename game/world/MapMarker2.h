#pragma once
// A minimap marker. What is here is what the enemies set on theirs: shown or hidden, shown on the
// big dungeon map, visible from everywhere, its picture, colour and size. Drawing the markers on
// the map belongs to the map code.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

class MapMarker2 : public engine::Component {
    ENGINE_COMPONENT(MapMarker2)
public:
    bool isActive = true;
    bool dungeonBuyukHaritadaGorunsunMu = false;
    bool herYerdenGorunsunMu = false;
    bool markerGizlensinMi = false;
    engine::Texture2DPtr markerSprite;  // a run-time picture; none until one is given
    engine::Color markerColor{1.f, 1.f, 1.f, 1.f};
    float markerSize = 10.f;
};
