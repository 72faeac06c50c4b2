#include "game/world/MapMarker2.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(MapMarker2) {
    t.Field("isActive", &MapMarker2::isActive)
        .Field("dungeonBuyukHaritadaGorunsunMu", &MapMarker2::dungeonBuyukHaritadaGorunsunMu)
        .Field("herYerdenGorunsunMu", &MapMarker2::herYerdenGorunsunMu)
        .Field("markerGizlensinMi", &MapMarker2::markerGizlensinMi)
        .Field("markerColor", &MapMarker2::markerColor)
        .Field("markerSize", &MapMarker2::markerSize);
}
