#pragma once
// The realm's clock and sky. A 24-hour day passes in `tamGunSuresiSaniye` seconds of game time;
// from the hour the sun is turned and dimmed, ambient light, fog and sky tint blend between day
// and night, the stars fade and turn, and the ambience cross-fades. Every switch between day and
// night rolls a new weather, which eases in over `havaGecisSuresi` seconds.
//
// Others override the clock: whoever sets `timeOfDay` and `geceGunduzDongusuCalissinMi` must
// give both back when done (the chest close-up, the portal-keeper room); the mount shop disables
// the whole component. With the clock stopped the environment still follows the fixed hour.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace engine {
class AudioSource;
class Light;
class ParticleSystem;
}  // namespace engine

enum class HavaDurumuType { Gunesli = 0, Yagmurlu = 1, Sisli = 2 };
ENGINE_ENUM_NAMES(HavaDurumuType, "Gunesli", "Yagmurlu", "Sisli");

class GeceGunduzDongusuManager : public engine::Component {
    ENGINE_COMPONENT(GeceGunduzDongusuManager)
public:
    static inline engine::Ref<GeceGunduzDongusuManager> Instance;
    static inline engine::Event<> OnNightStarted;
    static inline engine::Event<> OnDayStarted;
    static constexpr float SAVE_INTERVAL = 5.f;

    bool otomatikHavaDurumu = true;
    HavaDurumuType mevcutHavaDurumu = HavaDurumuType::Gunesli;
    float havaGecisSuresi = 10.f;
    engine::Ref<engine::ParticleSystem> yagmurPartikulu;
    engine::Ref<engine::AudioSource> yagmurSesi;
    engine::Ref<engine::AudioSource> ruzgarSesi;
    float normalFogDensity = 0.01f;
    float yagmurluFogDensity = 0.03f;
    float sisliFogDensity = 0.08f;
    float normalFogEndDistance = 150.f;
    float yagmurluFogEndDistance = 70.f;
    float sisliFogEndDistance = 25.f;
    HavaDurumuType _oncekiHavaDurumu = HavaDurumuType::Gunesli;
    float _sunIntensityMultiplier = 1.f;
    float _targetSunMultiplier = 1.f;
    float _weatherOverlayBlend = 0.f;
    float _targetWeatherOverlayBlend = 0.f;
    float _currentFogDensity = 0.01f;
    float _targetFogDensity = 0.01f;
    float _currentFogEndDistance = 150.f;
    float _targetFogEndDistance = 150.f;
    float _defaultSkyboxExposure = 1.f;

    engine::Ref<engine::Object> Yildizlar;
    engine::Ref<engine::Object> Gokyuzu;
    engine::Ref<engine::Object> GokyuzuPerdesi;
    engine::MaterialPtr globalSkyboxMaterial;
    engine::Ref<engine::Light> SUN1;

    bool geceGunduzDongusuCalissinMi = true;
    bool yildizlarDonsunMu = false;
    bool gokyuzuDonsunMu = true;
    bool gokyuzuRenkDegistirsinMi = true;
    bool bulutlarDonsunMu = true;
    float bulutHizCarpani = 0.1f;
    bool yildizlarKaybolupGorunsunMu = true;
    bool fogRenkDegistirsinMi = true;
    bool ambientLightRenkDegistirsinMi = true;

    float tamGunSuresiSaniye = 120.f;
    float timeOfDay = 12.f;
    float geceGunesAcisi = 10.f;
    engine::Ref<engine::AudioSource> dayAudioSource;
    engine::Ref<engine::AudioSource> nightAudioSource;
    engine::Color dayAmbientColor{0.902f, 0.941f, 0.98f, 1.f};
    engine::Color nightAmbientColor{0.15f, 0.18f, 0.28f, 1.f};
    engine::Color dayFogColor{0.612f, 0.706f, 0.769f, 1.f};
    engine::Color nightFogColor{0.039f, 0.051f, 0.122f, 1.f};
    engine::Color daySkyColor{1.f, 1.f, 1.f, 1.f};
    engine::Color nightSkyColor{0.02f, 0.027f, 0.067f, 1.f};
    float maxSunIntensity = 0.6f;
    float minSunIntensity = 0.45f;
    bool isCurrentlyNight = false;

    engine::MaterialPtr _yildizlarMaterial;
    engine::MaterialPtr _gokyuzuMaterial;
    engine::MaterialPtr _gokyuzuPerdesiMaterial;
    int _colorPropertyId = 0;
    float _saveTimer = 0.f;

    // Options buttons: store the choice and start or stop the clock.
    void BtnDayNightOn_OnClick();
    void BtnDayNightOff_OnClick();
    // Records the weather as current and eases toward its sun, overlay and fog.
    void HavaDurumuDegistir(HavaDurumuType yeniDurum);
    // Rolls sunny 60 %, rainy 25 %, foggy 15 % (only with automatic weather on).
    void RastgeleHavaDurumuBelirle();
    // Sun, night switch, ambient, fog colour, sky, stars and ambience from the hour.
    void UpdateEnvironmentByTime();
    void UpdateWeatherAudioAndParticles(float speed);

    // The sun's angle in degrees for an hour: 10 at 06:00, 90 at noon and midnight, 170 at 18:00.
    static float SunAngle(float hour, float lowestAngle);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
