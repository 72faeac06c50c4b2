#pragma once
// The full-screen map. While it is open, the player's marker and the objective marker are placed on
// the map image every frame: by fixed scale factors on the realm map, or relative to the top-down
// map camera in the dungeon view. Its village buttons move the player, and the companions that
// travel with him, to the scene's village positions behind a screen fade.
//
// One copy serves the scene it was created in: the scene's name and the player are read once at
// start. The HUD lives across scene loads, so each copy binds the HUD's map buttons to itself at
// start (a destroyed copy's bindings fall silent) and finds the panel's markers and map images by
// name when the scene left them unset.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

class OyuncuMekanikleriUI;
class OyuncuGorevKontrol;

class HaritaKontrol : public engine::Component {
    ENGINE_COMPONENT(HaritaKontrol)
public:
    static inline engine::Ref<HaritaKontrol> Instance;

    engine::Ref<engine::Object> HaritaPanel, GamePanel;
    engine::Ref<engine::Object> haritaOyuncuIsareti;
    engine::Ref<engine::Object> HolyShine;
    engine::Ref<engine::Object> HaritaHolyShineIsareti;
    engine::Ref<engine::Object> realm1MapObject;
    engine::Ref<engine::Object> dungeonMapObject;
    engine::Ref<engine::Image> EkranKararmasi;
    std::vector<engine::Vector3> koyIsinlanmaKonumlari;  // village 1..5 at index 0..4
    std::vector<engine::AudioClipPtr> sfxButonlar;       // 0 open, close and zoom; 1 teleport
    bool haritaEkraniAcikMi = false;
    float sayacEkranKararmasi = 0.f;
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;
    engine::Ref<engine::Object> oyuncuTransform;
    engine::Ref<OyuncuGorevKontrol> oyuncuGorevKontrol;
    std::string originalHolyShineSprite;
    std::string sahneAdi;

    // How long the fade image stays up after a teleport, in real seconds.
    static constexpr float kFadeSeconds = 3.f;
    // The realm map's scale: world x and z over these give the map position.
    static constexpr float kRealmScaleX = -5.1f, kRealmScaleZ = -6.f;

    void BtnHarita_OnClick();
    void BtnHaritaPaneldenGamePanele_OnClick();
    void BtnDungeonMapZoomIn_OnClick();
    void BtnDungeonMapZoomOut_OnClick();
    void BtnKoy1Teleport_OnClick() { Teleport(1); }
    void BtnKoy2Teleport_OnClick() { Teleport(2); }
    void BtnKoy3Teleport_OnClick() { Teleport(3); }
    void BtnKoy4Teleport_OnClick() { Teleport(4); }
    void BtnKoy5Teleport_OnClick() { Teleport(5); }
    void RegisterEkranKararmasi(engine::Image* image);
    // The transform that clips a map image: its first rectangular mask, else its first image mask,
    // else its own transform; none without a map object.
    static engine::Transform* GetMaskContainer(engine::Object* mapObject);

    // Where a world point lands on the map in the current view.
    engine::Vector2 MapPosition(const engine::Vector3& world) const;
    // The dungeon view: a dungeon scene or an endless run, with a map camera and a dungeon map.
    bool DungeonView() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Teleport(int village);
    void PlayClip(size_t index);
    void FindPanelParts();
    void BindButtons();
    void SetFade(bool on);
    void PlaceObjectiveMarker();
};
