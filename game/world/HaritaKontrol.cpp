/*
 * Runs the full-screen map: opening and closing it, village teleports, and the player and
 * objective markers. Start takes the panels from the HUD and the hero from the hub, then looks up
 * the panel's parts and binds its buttons, so those two steps depend on the first. Opening stops
 * game time and hangs the markers inside the map on show; Update then places them until the map
 * closes. A teleport closes the map itself and starts a screen fade, which Update ends on unscaled
 * time.
 */
#include "game/world/HaritaKontrol.h"

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/Dungeon/MinimapCamera.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/XTweenAlpha.h"
#include "game/shell/YardimciOperasyonlar.h"
#include "game/world/MapMarker2.h"
#include "game/world/Yoldas.h"

ENGINE_REGISTER(HaritaKontrol) {
    t.Field("HaritaPanel", &HaritaKontrol::HaritaPanel)
        .Field("GamePanel", &HaritaKontrol::GamePanel)
        .Field("haritaOyuncuIsareti", &HaritaKontrol::haritaOyuncuIsareti)
        .Field("HolyShine", &HaritaKontrol::HolyShine)
        .Field("HaritaHolyShineIsareti", &HaritaKontrol::HaritaHolyShineIsareti)
        .Field("realm1MapObject", &HaritaKontrol::realm1MapObject)
        .Field("dungeonMapObject", &HaritaKontrol::dungeonMapObject)
        .Field("EkranKararmasi", &HaritaKontrol::EkranKararmasi)
        .Field("koyIsinlanmaKonumlari", &HaritaKontrol::koyIsinlanmaKonumlari)
        .Field("sfxButonlar", &HaritaKontrol::sfxButonlar)
        .Method("BtnHarita_OnClick", &HaritaKontrol::BtnHarita_OnClick)
        .Method("BtnHaritaPaneldenGamePanele_OnClick", &HaritaKontrol::BtnHaritaPaneldenGamePanele_OnClick)
        .Method("BtnDungeonMapZoomIn_OnClick", &HaritaKontrol::BtnDungeonMapZoomIn_OnClick)
        .Method("BtnDungeonMapZoomOut_OnClick", &HaritaKontrol::BtnDungeonMapZoomOut_OnClick)
        .Method("BtnKoy1Teleport_OnClick", &HaritaKontrol::BtnKoy1Teleport_OnClick)
        .Method("BtnKoy2Teleport_OnClick", &HaritaKontrol::BtnKoy2Teleport_OnClick)
        .Method("BtnKoy3Teleport_OnClick", &HaritaKontrol::BtnKoy3Teleport_OnClick)
        .Method("BtnKoy4Teleport_OnClick", &HaritaKontrol::BtnKoy4Teleport_OnClick)
        .Method("BtnKoy5Teleport_OnClick", &HaritaKontrol::BtnKoy5Teleport_OnClick);
}

namespace {

using engine::Vector2;
using engine::Vector3;

// The map panel's parts, by their paths under the panel.
constexpr const char* kPlayerMarker = "Map/OyuncuIsareti";
// FillFrom uses these paths only for fields that are still empty, so the panel must keep these
// child names for the fallback to work.
constexpr const char* kObjectiveMarker = "Map/HolyShineIsareti";
constexpr const char* kRealmMap = "Map/Realm1Map";
constexpr const char* kDungeonMap = "Map/DungeonMap";
// The HUD's map button, under the HUD panel.
constexpr const char* kMapButton = "Buttons/BtnHarita";

// Matches the start of the name: "Dungeon3" counts, "MyDungeon" does not. Searching back from
// position 0 can match nowhere else.
bool DungeonScene(const std::string& scene) { return scene.rfind("Dungeon", 0) == 0; }

// An endless run counts as a dungeon whatever the scene is called. No manager means no run.
bool EndlessRunActive() {
    EndlessDungeonManager* endless = EndlessDungeonManager::Instance.Get();
    return endless && endless->isEndlessRunActive;
}

// A null root or an unknown path gives null, so callers can pass panels that were never found.
engine::Object* Child(engine::Object* root, const char* path) {
    if (!root) return nullptr;
    engine::Transform* t = root->transform().Find(path);
    return t ? t->gameObject() : nullptr;
}

// A reference that is already set wins over the lookup by path.
void FillFrom(engine::Ref<engine::Object>& field, engine::Object* panel, const char* path) {
    if (!field)
        if (engine::Object* o = Child(panel, path)) field = engine::Ref<engine::Object>(o);
}

engine::Image* ImageOf(engine::Object* o) { return o ? o->GetComponent<engine::Image>() : nullptr; }

}  // namespace

// The first map to wake keeps the instance; a later one leaves it alone.
void HaritaKontrol::Awake() {
    if (!Instance) Instance = engine::Ref<HaritaKontrol>(this);
}

void HaritaKontrol::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void HaritaKontrol::Start() {
    // The HUD's panels replace whatever was set before, whereas HolyShine below is taken from the
    // hub only when empty.
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) {
        HaritaPanel = hud->HaritaPanel;
        GamePanel = hud->GamePanel;
    }
    if (GameManager* hub = GameManager::Instance.Get()) {
        if (engine::Object* player = hub->oyuncu.Get()) {
            oyuncuTransform = engine::Ref<engine::Object>(player);
            oyuncuMekanikleriUI = engine::Ref<OyuncuMekanikleriUI>(player->GetComponent<OyuncuMekanikleriUI>());
            oyuncuGorevKontrol = engine::Ref<OyuncuGorevKontrol>(player->GetComponent<OyuncuGorevKontrol>());
        }
        if (!HolyShine) HolyShine = hub->HolyShine;
    }
    // Cached once for choosing the realm map and checking teleports. The dungeon tests ask for the
    // active scene's name afresh instead.
    sahneAdi = engine::SceneManager::GetActiveScene().name;
    FindPanelParts();
    BindButtons();
}

void HaritaKontrol::FindPanelParts() {
    engine::Object* panel = HaritaPanel.Get();
    FillFrom(haritaOyuncuIsareti, panel, kPlayerMarker);
    FillFrom(HaritaHolyShineIsareti, panel, kObjectiveMarker);
    FillFrom(realm1MapObject, panel, kRealmMap);
    FillFrom(dungeonMapObject, panel, kDungeonMap);
}

void HaritaKontrol::BindButtons() {
    // Listeners hold this reference rather than a bare pointer, and look it up at each click, so a
    // click after the map is gone does nothing.
    engine::Ref<HaritaKontrol> self(this);
    auto bind = [&](engine::Object* root, const char* path, void (HaritaKontrol::*handler)()) {
        engine::Object* o = Child(root, path);
        auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
        // A panel without one of the buttons is accepted; that button is just not bound.
        if (!button) return;
        button->onClick.AddListener(
            [self, handler] {
                if (HaritaKontrol* map = self.Get()) (map->*handler)();
            },
            this);
    };
    bind(GamePanel.Get(), kMapButton, &HaritaKontrol::BtnHarita_OnClick);
    engine::Object* panel = HaritaPanel.Get();
    bind(panel, "BtnKapat", &HaritaKontrol::BtnHaritaPaneldenGamePanele_OnClick);
    bind(panel, "BtnZoomIn", &HaritaKontrol::BtnDungeonMapZoomIn_OnClick);
    bind(panel, "BtnZoomOut", &HaritaKontrol::BtnDungeonMapZoomOut_OnClick);
    bind(panel, "Koyler/BtnKoy1Teleport", &HaritaKontrol::BtnKoy1Teleport_OnClick);
    bind(panel, "Koyler/BtnKoy2Teleport", &HaritaKontrol::BtnKoy2Teleport_OnClick);
    bind(panel, "Koyler/BtnKoy3Teleport", &HaritaKontrol::BtnKoy3Teleport_OnClick);
    bind(panel, "Koyler/BtnKoy4Teleport", &HaritaKontrol::BtnKoy4Teleport_OnClick);
    bind(panel, "Koyler/BtnKoy5Teleport", &HaritaKontrol::BtnKoy5Teleport_OnClick);
}

void HaritaKontrol::RegisterEkranKararmasi(engine::Image* image) { EkranKararmasi = engine::Ref<engine::Image>(image); }

// Prefers a RectMask2D, then a Mask, then the map object itself. Markers parented under the mask
// are clipped with the map instead of running over its edge.
engine::Transform* HaritaKontrol::GetMaskContainer(engine::Object* mapObject) {
    if (!mapObject) return nullptr;
    if (auto* rect = mapObject->GetComponentInChildren<engine::RectMask2D>(true)) return &rect->transform();
    if (auto* mask = mapObject->GetComponentInChildren<engine::Mask>(true)) return &mask->transform();
    return &mapObject->transform();
}

// True only when the camera and the dungeon map both exist. MapPosition relies on this and uses
// them without a further test.
bool HaritaKontrol::DungeonView() const {
    return (DungeonScene(engine::SceneManager::GetActiveScene().name) || EndlessRunActive()) &&
           MinimapCamera::Instance && dungeonMapObject;
}

void HaritaKontrol::PlayClip(size_t index) {
    // An index past the list or an empty slot stays silent, so clips are optional.
    if (index >= sfxButonlar.size() || !sfxButonlar[index]) return;
    if (auto* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(sfxButonlar[index]);
}

void HaritaKontrol::SetFade(bool on) {
    engine::Image* fade = EkranKararmasi.Get();
    if (!fade) return;
    // The image's enabled state doubles as the sign of a running fade: Update counts time only
    // while it is on.
    fade->SetEnabled(on);
    if (auto* tween = fade->GetComponent<XTweenAlpha>()) {
        if (on) tween->SetEnabled(false);  // a fresh fade each time
        tween->SetEnabled(on);
    }
}

// ---- opening and closing ----

void HaritaKontrol::BtnHarita_OnClick() {
    if (engine::Time::timeScale == 0.f) return;  // another full-screen menu holds the game
    PlayClip(0);
    // Decides both the camera's framing and, below, which map is shown.
    const bool dungeon = DungeonScene(engine::SceneManager::GetActiveScene().name) || EndlessRunActive();
    if (MinimapCamera* camera = MinimapCamera::Instance.Get()) {
        if (dungeon)
            camera->FitCameraToDungeonBounds();
        else
            camera->ResetPan();
    }
    engine::Transform* container = nullptr;
    engine::Object* realm = realm1MapObject.Get();
    engine::Object* dungeonMap = dungeonMapObject.Get();
    // Realm1 shows its own map unless an endless run is active, in which case the dungeon map
    // takes over. In a scene that fits neither branch, the maps and the markers' parents stay as
    // they were.
    if (sahneAdi == "Realm1" && !EndlessRunActive() && realm) {
        realm->SetActive(true);
        if (dungeonMap) dungeonMap->SetActive(false);
        container = GetMaskContainer(realm);
    } else if (dungeon && dungeonMap) {
        dungeonMap->SetActive(true);
        if (realm) realm->SetActive(false);
        container = GetMaskContainer(dungeonMap);
    }
    // Markers move into the shown map's container keeping their local values, because Update
    // writes positions local to that parent.
    if (container)
        for (engine::Object* marker : {haritaOyuncuIsareti.Get(), HaritaHolyShineIsareti.Get()})
            if (marker) marker->transform().SetParent(container, false);
    YardimciOperasyonlar::GetirGoturUI(HaritaPanel.Get(), GamePanel.Get());
    haritaEkraniAcikMi = true;
    // Stops scaled time while the map is open. This is also what makes a second click on the map
    // button return at the top.
    engine::Time::timeScale = 0.f;
}

void HaritaKontrol::BtnHaritaPaneldenGamePanele_OnClick() {
    PlayClip(0);
    // Pan and zoom are put back, so the next opening does not inherit the player's last view.
    if (MinimapCamera* camera = MinimapCamera::Instance.Get()) {
        camera->ResetPan();
        camera->ResetZoom();
    }
    YardimciOperasyonlar::GetirGoturUI(GamePanel.Get(), HaritaPanel.Get());
    haritaEkraniAcikMi = false;
    engine::Time::timeScale = 1.f;
}

void HaritaKontrol::BtnDungeonMapZoomIn_OnClick() {
    MinimapCamera* camera = MinimapCamera::Instance.Get();
    // Without a camera the click is ignored, sound included.
    if (!camera) return;
    camera->ZoomIn();
    PlayClip(0);
}

void HaritaKontrol::BtnDungeonMapZoomOut_OnClick() {
    MinimapCamera* camera = MinimapCamera::Instance.Get();
    if (!camera) return;
    camera->ZoomOut();
    PlayClip(0);
}

// ---- village teleports ----

void HaritaKontrol::Teleport(int village) {
    const bool realm1 = sahneAdi == "Realm1";
    // Realm1 accepts any village number here, Realm2 only up to 3. Anything else returns before
    // the panel is touched, so the map stays open and the game stays paused.
    if (!realm1 && !(sahneAdi == "Realm2" && village <= 3)) return;
    // Villages count from 1 and the list from 0. A village of 0 would wrap to a huge index and end
    // in the warning below.
    const size_t index = static_cast<size_t>(village - 1);
    if (index < koyIsinlanmaKonumlari.size()) {
        const Vector3 arrival = koyIsinlanmaKonumlari[index];
        OyuncuMekanikleriUI* actions = oyuncuMekanikleriUI.Get();
        if (actions) actions->oyuncuKavgadaMi = false;
        if (engine::Object* player = oyuncuTransform.Get()) {
            // The hub moves the hero only if it holds the same object as this map; otherwise the
            // position is set directly. The hub call passes the current rotation, so he keeps his
            // facing.
            if (GameManager* hub = GameManager::Instance.Get(); hub && hub->oyuncu.Get() == player)
                hub->TeleportPlayerToPosition(arrival, player->transform().rotation());
            else
                player->transform().SetPosition(arrival);
        }
        // Runs after the hero has moved and gives the travellers the same arrival point.
        if (actions) Yoldas::BringTravellersTo(*actions, arrival);
    } else {
        // A missing position moves nobody, but the steps after it still run: the fade plays, the
        // map closes and time resumes.
        engine::Log::Warning("[HaritaKontrol] No position for village " + std::to_string(village) + " in " + sahneAdi);
    }
    PlayClip(1);
    SetFade(true);
    // The count starts from zero, so a teleport during an earlier fade gets its full length.
    sayacEkranKararmasi = 0.f;
    YardimciOperasyonlar::GetirGoturUI(GamePanel.Get(), HaritaPanel.Get());
    haritaEkraniAcikMi = false;
    engine::Time::timeScale = 1.f;
}

// ---- every frame ----

Vector2 HaritaKontrol::MapPosition(const Vector3& p) const {
    // Outside the dungeon view a world point is just divided by fixed scales, height ignored.
    if (!DungeonView()) return {p.x / kRealmScaleX, p.z / kRealmScaleZ};
    MinimapCamera* map = MinimapCamera::Instance.Get();
    engine::Object* dungeonMap = dungeonMapObject.Get();
    float height = 0.f;
    // The picture's height is preferred to the map object's own, since the camera's view is drawn
    // in it. If neither has a rectangle, height stays 0.
    if (auto* raw = dungeonMap->GetComponentInChildren<engine::RawImage>(true)) {
        if (auto* rect = raw->GetComponent<engine::RectTransform>()) height = rect->rect().height;
    } else if (auto* rect = dungeonMap->GetComponent<engine::RectTransform>()) {
        height = rect->rect().height;
    }
    const engine::Camera* camera = map->camera();
    const float size = camera ? camera->orthographicSize : 0.f;
    // An orthographic size is half the visible height, so s is map units per world unit. A height
    // of 400 and a size of 50 give 4. With no camera or no size, s is 0 and the marker sits at the
    // centre.
    const float s = size > 0.f ? height / (2.f * size) : 0.f;
    const Vector3 c = map->transform().position();
    // Camera minus point turns both axes round: with s = 4, a point 10 units above the camera's x
    // lands at -40.
    return {(c.x - p.x) * s, (c.z - p.z) * s};
}

void HaritaKontrol::Update() {
    // Comes before the early return below because a teleport closes the map while its fade is
    // still running. Unscaled time lets it finish even if the game is paused again.
    if (engine::Image* fade = EkranKararmasi.Get(); fade && fade->enabled()) {
        sayacEkranKararmasi += engine::Time::unscaledDeltaTime;
        if (sayacEkranKararmasi > kFadeSeconds) {
            SetFade(false);
            sayacEkranKararmasi = 0.f;
        }
    }
    if (!haritaEkraniAcikMi) return;

    engine::Object* player = oyuncuTransform.Get();
    if (engine::Object* marker = haritaOyuncuIsareti.Get(); marker && player) {
        const Vector2 at = MapPosition(player->transform().position());
        const Vector3 local{at.x, at.y, 0.f};
        // Written only on a change, so a hero who stands still causes no transform updates.
        if (marker->transform().localPosition() != local) marker->transform().SetLocalPosition(local);
        const float yaw = player->transform().eulerAngles().y;
        const Vector3 e = marker->transform().localEulerAngles();
        // World yaw becomes a turn in the map's plane: yaw 0 gives 180, yaw 90 gives 90. The
        // marker's own x tilt is kept.
        const Vector3 turned{e.x, 0.f, 180.f - yaw};
        if (e != turned) marker->transform().SetLocalEulerAngles(turned);
    }
    PlaceObjectiveMarker();
}

void HaritaKontrol::PlaceObjectiveMarker() {
    engine::Object* beacon = HolyShine.Get();
    if (!beacon) return;
    engine::Object* marker = HaritaHolyShineIsareti.Get();
    engine::Image* image = ImageOf(marker);
    // The beacon's own hide flag outranks the quest targets below. Only the image is switched off,
    // so the marker object stays active and can be shown again.
    if (auto* radar = beacon->GetComponent<MapMarker2>(); radar && radar->markerGizlensinMi) {
        if (image) image->SetEnabled(false);
        return;
    }
    if (!marker) return;
    if (image) image->SetEnabled(true);
    // Last among its siblings, it is drawn over the map and the player marker.
    marker->transform().SetAsLastSibling();

    Vector3 target = beacon->transform().position();
    bool dynamic = false;
    // A live target object comes first, so a moving one is followed; then a fixed quest point;
    // then the beacon's own position.
    if (OyuncuGorevKontrol* quests = oyuncuGorevKontrol.Get()) {
        if (engine::Object* live = quests->DynamicTargetTransform.Get()) {
            target = live->transform().position();
            dynamic = true;
        } else if (quests->DynamicQuestTarget) {
            target = *quests->DynamicQuestTarget;
            dynamic = true;
        }
    }
    auto* rect = marker->GetComponent<engine::RectTransform>();
    if (image && dynamic) {
        InterfaceRealm* hud = InterfaceRealm::Instance.Get();
        engine::Image* indicator = hud ? ImageOf(hud->QuestIndicator.Get()) : nullptr;
        if (indicator && indicator->sprite != image->sprite) {
            // The marker's own sprite is remembered once, before the first swap. Saving it at each
            // swap would overwrite it with an earlier quest icon.
            if (originalHolyShineSprite.empty()) originalHolyShineSprite = image->sprite;
            image->sprite = indicator->sprite;
            if (rect) rect->SetSizeDelta({30.f, 30.f});
        }
    } else if (image && !originalHolyShineSprite.empty() && originalHolyShineSprite != image->sprite) {
        // Back to the remembered sprite and the larger size once no dynamic target is left. The
        // sprite comparison keeps this from repeating every frame.
        image->sprite = originalHolyShineSprite;
        if (rect) rect->SetSizeDelta({40.f, 40.f});
    }
    // Uses the same mapping as the player marker, so the two stay in proportion at any zoom.
    const Vector2 at = MapPosition(target);
    const Vector3 local{at.x, at.y, 0.f};
    if (marker->transform().localPosition() != local) marker->transform().SetLocalPosition(local);
}
