/*
 * Places marker icons on a round radar. Awake finds the map's parts among its children and derives
 * the radius in map units; each marker then fetches the controller through Instance and calls
 * checkIn, which picks the radar's limits, decides whether the marker shows, and writes position
 * and opacity back to it. The centre is the player, or the map camera while the dungeon view has
 * one. Update turns the map with the player and hands the current map camera to the marker group.
 */
#include "game/world/MapCanvasController2.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/Dungeon/MinimapCamera.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/world/MapMarker2.h"
#include "game/world/MarkerGroup.h"

ENGINE_REGISTER(MapCanvasController2) {
    t.Field("playerTransform", &MapCanvasController2::playerTransform)
        .Field("radarDistance", &MapCanvasController2::radarDistance)
        .Field("hideOutOfRadius", &MapCanvasController2::hideOutOfRadius)
        .Field("useOpacity", &MapCanvasController2::useOpacity)
        .Field("maxRadarDistance", &MapCanvasController2::maxRadarDistance)
        .Field("rotateMap", &MapCanvasController2::rotateMap)
        .Field("scale", &MapCanvasController2::scale)
        .Field("minimalOpacity", &MapCanvasController2::minimalOpacity);
}

namespace {

// The dungeon view: a scene whose name begins with "Dungeon" or contains "Endless", or a run on.
bool DungeonView(const std::string& scene) {
    if (scene.rfind("Dungeon", 0) == 0 || scene.find("Endless") != std::string::npos) return true;
    EndlessDungeonManager* endless = EndlessDungeonManager::Instance.Get();
    return endless && endless->isEndlessRunActive;
}

bool DungeonView() { return DungeonView(engine::SceneManager::GetActiveScene().name); }

}  // namespace

MapCanvasController2* MapCanvasController2::Instance() {
    // The search through all objects runs only while nothing is cached. With several controllers
    // none is chosen or cached, so the next call searches and reports again.
    if (MapCanvasController2* cached = _instance.Get()) return cached;
    std::vector<MapCanvasController2*> all = engine::Runtime::Get().FindObjectsOfType<MapCanvasController2>();
    if (all.empty()) {
        engine::Log::Error("You should add Map prefab to your canvas");
        return nullptr;
    }
    if (all.size() > 1) {
        engine::Log::Error("You have more than one MapCanvasController2 in the scene.");
        return nullptr;
    }
    _instance = engine::Ref<MapCanvasController2>(all.front());
    return all.front();
}

void MapCanvasController2::Awake() {
    mapRect = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
    // The first child with the name wins, at any depth. A missing part is logged and its reference
    // stays empty, while the rest of the set-up goes on.
    auto find = [&](const char* name) -> engine::Object* {
        for (auto* r : GetComponentsInChildren<engine::RectTransform>(true))
            if (r->gameObject()->name == name) return r->gameObject();
        return nullptr;
    };
    if (engine::Object* o = find("InnerMap"))
        innerMap = engine::Ref<engine::RectTransform>(o->GetComponent<engine::RectTransform>());
    else
        engine::Log::Error("[MapCanvasController2] InnerMap is missing");
    if (engine::Object* o = find("MapArrow"))
        mapArrow = engine::Ref<engine::RectTransform>(o->GetComponent<engine::RectTransform>());
    else
        engine::Log::Error("[MapCanvasController2] MapArrow is missing");
    if (auto* group = GetComponentInChildren<::MarkerGroup>(true))
        markerGroup = engine::Ref<::MarkerGroup>(group);
    else
        engine::Log::Error("[MapCanvasController2] MarkerGroup is missing");
    if (!playerTransform) engine::Log::Error("[MapCanvasController2] The player reference is missing");
    if (engine::RectTransform* inner = innerMap.Get()) {
        engine::Vector2 size = inner->sizeDelta();
        // Half the shorter side, so that the circle fits inside the image: 200 by 160 gives 80.
        // Without an inner map the radius stays 0.
        innerMapRadius = std::min(size.x, size.y) * 0.5f;
    }
}

void MapCanvasController2::OnDestroy() {
    if (_instance.Get() == this) _instance = {};
}

void MapCanvasController2::Update() {
    engine::Object* player = playerTransform.Get();
    if (player && rotateMap)
        transform().SetRotation(engine::Quat::Euler(0.f, 0.f, player->transform().eulerAngles().y));
    // The HUD outlives the scenes while each floor brings its own map camera: the icons turn with
    // the camera of the dungeon view, and stand upright again once it is gone.
    if (::MarkerGroup* group = markerGroup.Get()) {
        if (MinimapCamera* map = MapCamera()) {
            group->MinimapRenderCamera = engine::Ref<engine::Object>(map->gameObject());
            // Remembers that the group was turned, so the reset below runs once when the camera
            // goes and not every frame.
            _iconsTurnWithMap = true;
        } else if (_iconsTurnWithMap) {
            group->MinimapRenderCamera = {};
            const engine::Vector3 e = group->transform().eulerAngles();
            // Only the turn about z is cleared; the other two angles are kept.
            group->transform().SetEulerAngles({e.x, e.y, 0.f});
            _iconsTurnWithMap = false;
        }
    }
}

engine::Vector3 MapCanvasController2::GetCenterPosition() const {
    if (MinimapCamera* map = MapCamera()) return map->transform().position();
    engine::Object* player = playerTransform.Get();
    return player ? player->transform().position() : engine::Vector3(0.f);
}

MinimapCamera* MapCanvasController2::MapCamera() {
    MinimapCamera* map = MinimapCamera::Instance.Get();
    return map && DungeonView() ? map : nullptr;
}

float MapCanvasController2::distanceToPlayer(const engine::Vector3& point) const {
    engine::Vector3 c = GetCenterPosition();
    // Height is left out: 3 across and 4 along is a distance of 5, whatever the difference in y.
    return std::hypot(point.x - c.x, point.z - c.z);
}

void MapCanvasController2::checkIn(MapMarker2& marker) {
    if (!playerTransform) return;
    // Asked for every marker every frame: the active scene is copied once here.
    const engine::Scene active = engine::SceneManager::GetActiveScene();
    const bool dungeon = DungeonView(active.name);
    // Up to r a marker is drawn at its true place; between r and R it may be pinned to the rim;
    // beyond R it is hidden, unless it is flagged to show from everywhere.
    float r = radarDistance * scale;
    float R = maxRadarDistance * scale;
    const engine::Camera* view = nullptr;
    if (MinimapCamera* map = dungeon ? MinimapCamera::Instance.Get() : nullptr) view = map->camera();
    if (view) {
        // The radar covers what the map camera shows, and its far limit grows with the zoom.
        r = view->orthographicSize * scale;
        // Keeps the ratio of the two limits: with the defaults 15 and 500 and a scale of 1, an
        // orthographic size of 30 gives r = 30 and R = 1000. A radarDistance of 0 would divide by
        // zero, so R is left alone then.
        R = radarDistance > 0.f ? view->orthographicSize / radarDistance * maxRadarDistance * scale : R;
    } else if (active.name == "Realm1") {
        // With the defaults this widens the limits from 15 to 21 and from 500 to 700.
        r *= 1.4f;
        R *= 1.4f;
    }
    const bool takesPart =
        !dungeon || marker.gorevVerenMi || marker.dungeonBuyukHaritadaGorunsunMu || marker.herYerdenGorunsunMu;
    if (!takesPart || !marker.isActive) {
        if (marker.isVisible()) marker.hide();
        return;
    }
    const engine::Vector3 centre = GetCenterPosition();
    const engine::Vector3 at = marker.getPosition();
    float d = std::hypot(at.x - centre.x, at.z - centre.z);
    float opacity = 1.f;
    float relative = 0.f;
    if (marker.herYerdenGorunsunMu) {
        marker.show();
        // Such a marker ignores both limits and the fade: its distance is capped at r, so a far
        // one sits on the rim at full opacity.
        relative = r > 0.f ? std::min(d, r) / r : 0.f;
    } else {
        if (d > r) {
            // With hideOutOfRadius on, a marker vanishes as soon as it passes r, and neither the
            // rim nor the fade comes into play.
            if (hideOutOfRadius || d > R) {
                if (marker.isVisible()) marker.hide();
                return;
            }
            if (useOpacity) {
                if (R - r <= 0.f) {
                    engine::Log::Error("Max radar distance should be bigger than radar distance");
                    return;
                }
                // With r = 15 and R = 500, a distance of 257.5 gives 1 - 242.5 / 485 = 0.5. At 450
                // the formula gives about 0.1, and the default floor of 0.3 takes over.
                opacity = std::max(minimalOpacity, 1.f - (d - r) / (R - r));
            }
            // Capping the distance at r is what pins the icon to the rim.
            d = r;
        }
        if (!marker.isVisible()) marker.show();
        relative = r > 0.f ? d / r : 0.f;
    }
    engine::Vector2 dir{at.x - centre.x, at.z - centre.z};
    const float len = std::hypot(dir.x, dir.y);
    // A marker right on the centre has no direction; the zero vector avoids a division by almost
    // nothing and puts the icon in the middle.
    dir = len > 0.00001f ? dir / len : engine::Vector2(0.f);
    // Half the icon is taken off so that it stays inside the circle: radius 80 and size 20 leave
    // 70 at the rim and 35 at half the distance. World x becomes map x and world z becomes map y.
    const float reach = relative * (innerMapRadius - 0.5f * marker.markerSize);
    marker.setLocalPos(dir.x * reach, dir.y * reach, 0.f);
    marker.setOpacity(opacity);
}
