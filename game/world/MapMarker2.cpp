/*
 * Gives a world object its icon on the radar. Start builds the icon, hidden, under the
 * controller's marker group; Update then calls checkIn each frame, which answers through show,
 * hide, setLocalPos and setOpacity. Two switches work side by side: markerGizlensinMi enables or
 * disables the image, while the radar activates or deactivates the icon's object, and the icon is
 * seen only when both allow it.
 */
#include "game/world/MapMarker2.h"

#include <cstring>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMesh.h"
#include "game/world/MapCanvasController2.h"
#include "game/world/MarkerGroup.h"

ENGINE_REGISTER(MapMarker2) {
    t.Field("herYerdenGorunsunMu", &MapMarker2::herYerdenGorunsunMu)
        .Field("markerGizlensinMi", &MapMarker2::markerGizlensinMi)
        .Field("gorevVerenMi", &MapMarker2::gorevVerenMi)
        .Field("dungeonBuyukHaritadaGorunsunMu", &MapMarker2::dungeonBuyukHaritadaGorunsunMu)
        .Field("markerSprite", &MapMarker2::markerSpriteName)
        .Field("markerColor", &MapMarker2::markerColor)
        .Field("markerSize", &MapMarker2::markerSize)
        .Field("isActive", &MapMarker2::isActive)
        .Field("alwaysOnTop", &MapMarker2::alwaysOnTop);
}

void MapMarker2::Start() {
    if (!markerSprite && markerSpriteName.empty())
        engine::Log::Error("[MapMarker2] " + gameObject()->name + " has no marker sprite");
    MapCanvasController2* map = MapCanvasController2::Instance();
    if (!map) {
        engine::Destroy(gameObject());
        return;
    }
    MarkerGroup* group = map->markerGroup.Get();
    engine::Transform* parent = group ? &group->transform() : &map->transform();
    engine::Object* icon = engine::Object::Create("Marker", parent);
    auto* rect = icon->AddComponent<engine::RectTransform>();
    auto* img = icon->AddComponent<engine::Image>();
    img->sprite = markerSpriteName;
    img->color = markerColor;
    img->raycastTarget = false;
    icon->transform().SetLocalPosition(engine::Vector3(0.f));
    icon->transform().SetLocalScale(engine::Vector3(1.f));
    rect->SetSizeDelta({markerSize, markerSize});
    // Stays hidden until checkIn has decided on it, so it does not flash up in the middle of the
    // map.
    icon->SetActive(false);
    markerImage = engine::Ref<engine::Image>(img);
    image = markerImage;
    MiniMap = engine::Ref<engine::Object>(engine::Runtime::Get().FindWithTag("MiniMap"));
}

void MapMarker2::Update() {
    engine::Image* img = markerImage.Get();
    image = markerImage;
    // The text of the first child decides: "!" shows the icon and any other text hides it. Without
    // such a text the flag keeps its value.
    if (gorevVerenMi && transform().childCount() > 0)
        if (auto* sign = transform().GetChild(0)->gameObject()->GetComponent<engine::TextMesh>())
            markerGizlensinMi = sign->text != "!";
    if (img) img->SetEnabled(!markerGizlensinMi);
    MapCanvasController2* map = MapCanvasController2::Instance();
    if (!map || !img) return;
    map->checkIn(*this);
    KeepIconLevel(img->transform());
    // Later siblings are drawn over earlier ones, so these icons end up on top.
    if (alwaysOnTop || herYerdenGorunsunMu || gameObject()->name.find("HolyShine") != std::string::npos)
        img->transform().SetAsLastSibling();
}

// Keeps the icon upright while the map or the marker group turns. The rotation is written only if
// the icon's parent or own rotation differs from the last levelling, or an ancestor has changed
// since.
void MapMarker2::KeepIconLevel(engine::Transform& icon) {
    const engine::Quaternion local = icon.localRotation();
    bool still = levelKept_ && icon.parent() == levelParent_ && std::memcmp(&levelRotation_, &local, sizeof local) == 0;
    for (const engine::Transform* p = icon.parent(); still && p; p = p->parent())
        if (p->changeStamp() > levelStamp_) still = false;
    if (still) return;
    icon.SetRotation(engine::Quat::identity);
    levelKept_ = true;
    levelParent_ = icon.parent();
    // Read after the rotation is set, so that this write does not itself count as a later change.
    levelStamp_ = engine::Transform::globalChangeStamp;
    levelRotation_ = icon.localRotation();
}

void MapMarker2::OnEnable() {}

// The icon does not hang under this object, so it would stay on the map once Update stops running.
void MapMarker2::OnDisable() { hide(); }

void MapMarker2::OnDestroy() {
    if (engine::Image* img = markerImage.Get()) engine::Destroy(img->gameObject());
}

void MapMarker2::show() {
    if (engine::Image* img = markerImage.Get()) img->gameObject()->SetActive(true);
}

void MapMarker2::hide() {
    if (engine::Image* img = markerImage.Get()) img->gameObject()->SetActive(false);
}

bool MapMarker2::isVisible() const {
    engine::Image* img = markerImage.Get();
    return img && img->gameObject()->activeSelf();
}

engine::Vector3 MapMarker2::getPosition() const { return transform().position(); }

void MapMarker2::setLocalPos(float x, float y, float z) {
    engine::Image* img = markerImage.Get();
    if (!img) return;
    // An icon already there is left untouched, so nothing counts it as moved.
    const engine::Vector3 at(x, y, z), now = img->transform().localPosition();
    if (std::memcmp(&at, &now, sizeof at) != 0) img->transform().SetLocalPosition(at);
}

void MapMarker2::setOpacity(float opacity) {
    if (engine::Image* img = markerImage.Get()) {
        // Starts from markerColor, not from the image's current colour, or the fade would multiply
        // up frame after frame. An alpha of 0.8 at opacity 0.5 gives 0.4 every time.
        engine::Color c = markerColor;
        c.a *= opacity;
        img->color = c;
    }
}
