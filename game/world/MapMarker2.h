#pragma once
// A radar marker, on the object it marks or on a child made for it: enemies, quest givers, quest
// objects, the quest beacon and portals. At start it makes its icon inside the minimap's marker
// group; every frame it asks the single MapCanvasController2 to place the icon by the object's
// direction and horizontal distance. Without a minimap the object carrying the marker goes, so put
// a marker on a child of anything that must stay.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"

class MapMarker2 : public engine::Component {
    ENGINE_COMPONENT(MapMarker2)
public:
    // What placing the icon reads every frame comes first, together, so a marker's frame touches
    // as few cache lines of it as it can; what only its start uses is kept at the end.
    bool herYerdenGorunsunMu = false;     // never hidden for distance: pinned to the rim when far
    bool markerGizlensinMi = false;       // the icon's image is off (it is still placed)
    bool gorevVerenMi = false;            // a giver's marker: shown only while its sign reads "!"
    bool dungeonBuyukHaritadaGorunsunMu = false;
    engine::Color markerColor{1.f, 1.f, 1.f, 1.f};
    float markerSize = 20.f;
    bool isActive = true;
    bool alwaysOnTop = false;
    engine::Ref<engine::Image> markerImage;
    engine::Ref<engine::Image> image;

    engine::Image* MarkerImage() const { return markerImage.Get(); }
    void show();
    void hide();
    bool isVisible() const;
    engine::Vector3 getPosition() const;
    void setLocalPos(float x, float y, float z);
    void setOpacity(float opacity);

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The icon is kept level on the map: its local rotation is set again only when its parent, or
    // one of the parent's own parents, may have turned since (or someone else turned the icon).
    void KeepIconLevel(engine::Transform& icon);
    bool levelKept_ = false;
    const engine::Transform* levelParent_ = nullptr;
    uint64_t levelStamp_ = 0;
    engine::Quaternion levelRotation_{1.f, 0.f, 0.f, 0.f};

public:
    engine::Ref<engine::Object> MiniMap;  // the object tagged "MiniMap", looked up at start
    engine::Texture2DPtr markerSprite;    // a run-time picture; none until one is given
    std::string markerSpriteName;         // an authored sprite, by name
};
