/*
 * Turns an hour between 0 and 24 into the look and sound of the realm, and lays a slowly easing
 * weather on top. Start restores the stored hour and on/off choice, captures the scene's fog as
 * the sunny baseline and then sets the first weather targets. Each Update moves the weather values
 * toward their targets, advances the hour if the clock is on, and finally applies hour and weather
 * together. Crossing into day or night raises an event and may pick new weather, whose targets
 * take effect from the next frame's easing.
 */
#include "game/world/GeceGunduzDongusuManager.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/store/Stores.h"

using engine::Color;
using engine::Mathf::Clamp01;
using engine::Mathf::MoveTowards;

ENGINE_REGISTER(GeceGunduzDongusuManager) {
    using M = GeceGunduzDongusuManager;
    // The targets, current blend values and night flag are left out of the registration, since
    // they are runtime state that Start and Update work out.
    t.Field("otomatikHavaDurumu", &M::otomatikHavaDurumu)
        .Field("mevcutHavaDurumu", &M::mevcutHavaDurumu)
        .Field("havaGecisSuresi", &M::havaGecisSuresi)
        .Field("yagmurPartikulu", &M::yagmurPartikulu)
        .Field("yagmurSesi", &M::yagmurSesi)
        .Field("ruzgarSesi", &M::ruzgarSesi)
        .Field("normalFogDensity", &M::normalFogDensity)
        .Field("yagmurluFogDensity", &M::yagmurluFogDensity)
        .Field("sisliFogDensity", &M::sisliFogDensity)
        .Field("normalFogEndDistance", &M::normalFogEndDistance)
        .Field("yagmurluFogEndDistance", &M::yagmurluFogEndDistance)
        .Field("sisliFogEndDistance", &M::sisliFogEndDistance)
        .Field("Yildizlar", &M::Yildizlar)
        .Field("Gokyuzu", &M::Gokyuzu)
        .Field("GokyuzuPerdesi", &M::GokyuzuPerdesi)
        .Field("globalSkyboxMaterial", &M::globalSkyboxMaterial)
        .Field("SUN1", &M::SUN1)
        .Field("geceGunduzDongusuCalissinMi", &M::geceGunduzDongusuCalissinMi)
        .Field("yildizlarDonsunMu", &M::yildizlarDonsunMu)
        .Field("gokyuzuDonsunMu", &M::gokyuzuDonsunMu)
        .Field("gokyuzuRenkDegistirsinMi", &M::gokyuzuRenkDegistirsinMi)
        .Field("bulutlarDonsunMu", &M::bulutlarDonsunMu)
        .Field("bulutHizCarpani", &M::bulutHizCarpani)
        .Field("yildizlarKaybolupGorunsunMu", &M::yildizlarKaybolupGorunsunMu)
        .Field("fogRenkDegistirsinMi", &M::fogRenkDegistirsinMi)
        .Field("ambientLightRenkDegistirsinMi", &M::ambientLightRenkDegistirsinMi)
        .Field("tamGunSuresiSaniye", &M::tamGunSuresiSaniye)
        .Field("timeOfDay", &M::timeOfDay)
        .Field("geceGunesAcisi", &M::geceGunesAcisi)
        .Field("dayAudioSource", &M::dayAudioSource)
        .Field("nightAudioSource", &M::nightAudioSource)
        .Field("dayAmbientColor", &M::dayAmbientColor)
        .Field("nightAmbientColor", &M::nightAmbientColor)
        .Field("dayFogColor", &M::dayFogColor)
        .Field("nightFogColor", &M::nightFogColor)
        .Field("daySkyColor", &M::daySkyColor)
        .Field("nightSkyColor", &M::nightSkyColor)
        .Field("maxSunIntensity", &M::maxSunIntensity)
        .Field("minSunIntensity", &M::minSunIntensity)
        .Method("BtnDayNightOn_OnClick", &M::BtnDayNightOn_OnClick)
        .Method("BtnDayNightOff_OnClick", &M::BtnDayNightOff_OnClick);
}

namespace {

// A missing entry reads as 1, so the clock runs until the choice has been stored as off.
constexpr const char* kActiveKey = "GeceGunduzDongusuAktifMi";
constexpr const char* kSavedTimeKey = "SavedTimeOfDay";

// A factor outside 0 to 1 is held at the nearer end, so the result stays between the two colours.
Color LerpColor(const Color& a, const Color& b, float t) { return a + (b - a) * Clamp01(t); }

// The object's own copy of its renderer's material, or none.
engine::MaterialPtr OwnMaterial(engine::Object* o) {
    // A missing object or renderer gives null, which the users of these materials test for before
    // writing.
    if (!o) return nullptr;
    engine::Renderer* r = o->GetComponent<engine::Renderer>();
    return r ? r->material() : nullptr;
}

}  // namespace

void GeceGunduzDongusuManager::Awake() { engine::ClaimInstance(Instance, this); }

void GeceGunduzDongusuManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void GeceGunduzDongusuManager::Start() {
    geceGunduzDongusuCalissinMi = engine::PlainStore::GetInt(kActiveKey, 1) == 1;
    timeOfDay = engine::PlainStore::GetFloat(kSavedTimeKey, timeOfDay);
    // The hour must stay in 0 up to but not including 24. A stored NaN, infinity, negative number
    // or 24 itself falls back to noon.
    if (!std::isfinite(timeOfDay) || timeOfDay < 0.f || timeOfDay >= 24.f) timeOfDay = 12.f;

    // The scene's own fog replaces the registered normal values. This has to come before
    // HavaDurumuDegistir, which copies them as the targets for sunny weather.
    normalFogDensity = engine::RenderSettings::fogDensity;
    normalFogEndDistance = engine::RenderSettings::fogEndDistance;
    // Current values start at the scene's fog, so a game that begins in rain or fog eases into it
    // instead of jumping.
    _currentFogDensity = normalFogDensity;
    _currentFogEndDistance = normalFogEndDistance;

    HavaDurumuDegistir(mevcutHavaDurumu);

    _colorPropertyId = engine::Shader::PropertyToID("_Color");
    _yildizlarMaterial = OwnMaterial(Yildizlar.Get());
    _gokyuzuMaterial = OwnMaterial(Gokyuzu.Get());
    _gokyuzuPerdesiMaterial = OwnMaterial(GokyuzuPerdesi.Get());
    // The curtain is set to alpha blending without depth writes, because UpdateEnvironmentByTime
    // fades it through the alpha of its colour.
    if (engine::Material* curtain = _gokyuzuPerdesiMaterial.get()) {
        curtain->SetFloat("_Mode", 3.f);
        curtain->SetInt("_SrcBlend", 5);
        curtain->SetInt("_DstBlend", 10);
        curtain->SetInt("_ZWrite", 0);
        curtain->DisableKeyword("_ALPHATEST_ON");
        curtain->EnableKeyword("_ALPHABLEND_ON");
        curtain->DisableKeyword("_ALPHAPREMULTIPLY_ON");
        curtain->renderQueue = 3000;
    }
    // Read once, before the first Update writes a weather-dimmed exposure into the same material.
    // Reading it later would take a dimmed value as the base. Without the property the base stays
    // 1.
    if (globalSkyboxMaterial && globalSkyboxMaterial->HasFloat("_Exposure"))
        _defaultSkyboxExposure = globalSkyboxMaterial->GetFloat("_Exposure");
}

// Storing and saving come first, so the choice is read back by the next Start; the flag then takes
// effect at the next Update.
void GeceGunduzDongusuManager::BtnDayNightOn_OnClick() {
    engine::PlainStore::SetInt(kActiveKey, 1);
    engine::PlainStore::Save();
    geceGunduzDongusuCalissinMi = true;
}

void GeceGunduzDongusuManager::BtnDayNightOff_OnClick() {
    engine::PlainStore::SetInt(kActiveKey, 0);
    engine::PlainStore::Save();
    geceGunduzDongusuCalissinMi = false;
}

// Sets targets only; the visible values follow in Update. The same weather may be given twice,
// which merely repeats the targets.
void GeceGunduzDongusuManager::HavaDurumuDegistir(HavaDurumuType yeniDurum) {
    mevcutHavaDurumu = yeniDurum;
    // Kept equal to the current weather so that Update does not see a change and call this again.
    _oncekiHavaDurumu = yeniDurum;
    switch (yeniDurum) {
        case HavaDurumuType::Gunesli:
            _targetSunMultiplier = 1.f;
            _targetWeatherOverlayBlend = 0.f;
            _targetFogDensity = normalFogDensity;
            _targetFogEndDistance = normalFogEndDistance;
            break;
        case HavaDurumuType::Yagmurlu:
            _targetSunMultiplier = 0.3f;
            _targetWeatherOverlayBlend = 0.8f;
            _targetFogDensity = yagmurluFogDensity;
            _targetFogEndDistance = yagmurluFogEndDistance;
            // Rain starts falling at once, ahead of the darkening sky. It is stopped later, in
            // UpdateWeatherAudioAndParticles.
            if (engine::ParticleSystem* rain = yagmurPartikulu.Get())
                if (!rain->isPlaying()) rain->Play();
            break;
        case HavaDurumuType::Sisli:
            _targetSunMultiplier = 0.4f;
            _targetWeatherOverlayBlend = 1.f;
            _targetFogDensity = sisliFogDensity;
            _targetFogEndDistance = sisliFogEndDistance;
            break;
    }
}

void GeceGunduzDongusuManager::RastgeleHavaDurumuBelirle() {
    if (!otomatikHavaDurumu) return;
    // One roll is compared against running totals: 59 is sunny, 72 is rainy, 85 and above is
    // foggy. The same weather can come up again.
    const float r = engine::Random::Range(0.f, 100.f);
    if (r < 60.f)
        HavaDurumuDegistir(HavaDurumuType::Gunesli);
    else if (r < 85.f)
        HavaDurumuDegistir(HavaDurumuType::Yagmurlu);
    else
        HavaDurumuDegistir(HavaDurumuType::Sisli);
}

void GeceGunduzDongusuManager::Update() {
    // Catches a weather written straight into the field, which would otherwise leave the old
    // targets in force.
    if (mevcutHavaDurumu != _oncekiHavaDurumu) HavaDurumuDegistir(mevcutHavaDurumu);

    const float dt = engine::Time::deltaTime;
    // The floor of 0.1 seconds keeps a zero or negative duration from breaking the divisions
    // below.
    const float transition = std::max(havaGecisSuresi, 0.1f);
    // A full 0 to 1 change takes the whole transition. With 10 seconds, the sun multiplier goes
    // from 1 to 0.3 in 7 seconds and the overlay from 0 to 0.8 in 8.
    const float step = dt / transition;
    _sunIntensityMultiplier = MoveTowards(_sunIntensityMultiplier, _targetSunMultiplier, step);
    _weatherOverlayBlend = MoveTowards(_weatherOverlayBlend, _targetWeatherOverlayBlend, step);
    _currentFogDensity = MoveTowards(_currentFogDensity, _targetFogDensity, step);
    // Distances are far larger than 1, so their step is scaled by the normal-to-foggy span. With
    // 150 and 25 over 10 seconds that is 12.5 units a second.
    _currentFogEndDistance = MoveTowards(_currentFogEndDistance, _targetFogEndDistance,
                                         dt * std::abs(normalFogEndDistance - sisliFogEndDistance) / transition);
    // With scene fog off the settings stay untouched, but the easing above goes on, so fog
    // switched on later shows the current weather.
    if (engine::RenderSettings::fog) {
        engine::RenderSettings::fogDensity = _currentFogDensity;
        engine::RenderSettings::fogEndDistance = _currentFogEndDistance;
    }
    UpdateWeatherAudioAndParticles(step);

    if (geceGunduzDongusuCalissinMi) {
        // The timer counts only while the clock runs, so an hour fixed with the clock stopped is
        // not stored from here.
        _saveTimer += dt;
        if (_saveTimer >= SAVE_INTERVAL) {
            engine::PlainStore::SetFloat(kSavedTimeKey, timeOfDay);
            _saveTimer = 0.f;
        }
        if (tamGunSuresiSaniye > 0.f) {
            // With a 120-second day, one real second adds 0.2 hours. A length of zero or less
            // holds the hour still.
            timeOfDay += dt / tamGunSuresiSaniye * 24.f;
            // The remainder is kept rather than reset to 0, so 24.3 becomes 0.3 even after a long
            // frame.
            if (timeOfDay >= 24.f) timeOfDay = std::fmod(timeOfDay, 24.f);
        }
    }
    UpdateEnvironmentByTime();
}

void GeceGunduzDongusuManager::UpdateWeatherAudioAndParticles(float speed) {
    const bool rainy = mevcutHavaDurumu == HavaDurumuType::Yagmurlu;
    // Wind is heard in both rain and fog, rain sound in rain alone.
    const bool windy = rainy || mevcutHavaDurumu == HavaDurumuType::Sisli;
    if (engine::AudioSource* rain = yagmurSesi.Get())
        rain->volume = MoveTowards(rain->volume, rainy ? 1.f : 0.f, speed);
    if (engine::AudioSource* wind = ruzgarSesi.Get())
        wind->volume = MoveTowards(wind->volume, windy ? 0.6f : 0.f, speed);
    // Particles outlast the rain until the overlay drops below 0.2. Clearing from 0.8 to sunny
    // over 10 seconds, that takes about six seconds.
    if (engine::ParticleSystem* particles = yagmurPartikulu.Get())
        if (!rainy && _weatherOverlayBlend < 0.2f && particles->isPlaying()) particles->Stop();
}

float GeceGunduzDongusuManager::SunAngle(float t, float g) {
    // Daytime climbs evenly from g to 180 - g. With g = 10, noon gives 10 + 0.5 * 160 = 90.
    if (t >= 6.f && t <= 18.f) return g + Clamp01((t - 6.f) / 12.f) * (180.f - 2.f * g);
    // p runs from 0 at 18:00 through 0.5 at midnight to 1 at 06:00, joining the two halves of the
    // night. With g = 10, 21:00 gives p = 0.25 and 130 degrees, so the sun swings back without a
    // jump at either end.
    const float p = t > 18.f ? 0.5f * Clamp01((t - 18.f) / 6.f) : 0.5f + 0.5f * Clamp01(t / 6.f);
    return (180.f - g) + p * (2.f * g - 180.f);
}

void GeceGunduzDongusuManager::UpdateEnvironmentByTime() {
    const float t = timeOfDay;
    // Fifteen degrees an hour stretches the twelve daylight hours over half a sine wave, 0 at
    // 06:00 and 18:00 and 1 at noon.
    constexpr float kDegreesPerHour = 15.f * engine::Mathf::Deg2Rad;

    if (engine::Light* sun = SUN1.Get()) {
        sun->transform().SetLocalRotation(engine::Quat::Euler(SunAngle(t, geceGunesAcisi), -30.f, 0.f));
        const float base = (t > 6.f && t < 18.f) ? minSunIntensity + (maxSunIntensity - minSunIntensity) *
                                                                         Clamp01(std::sin((t - 6.f) * kDegreesPerHour))
                                                 : minSunIntensity;
        // With intensities 0.45 and 0.6, noon gives 0.6 in sunshine and 0.18 in full rain at
        // multiplier 0.3.
        sun->intensity = base * _sunIntensityMultiplier;
    }

    // The flag makes each switch fire once. It starts false, so a game restored at 22:00 raises
    // the night event on its first Update, while one at noon raises nothing. It is set before the
    // event, so listeners already see the new state.
    if ((t > 18.5f || t < 5.5f) && !isCurrentlyNight) {
        isCurrentlyNight = true;
        OnNightStarted.Invoke();
        RastgeleHavaDurumuBelirle();
    } else if (t >= 5.5f && t <= 18.5f && isCurrentlyNight) {
        isCurrentlyNight = false;
        OnDayStarted.Invoke();
        RastgeleHavaDurumuBelirle();
    }

    const float d = (t >= 6.f && t <= 18.f) ? std::sin((t - 6.f) * kDegreesPerHour) : 0.f;
    const float c = Clamp01(d);
    if (ambientLightRenkDegistirsinMi)
        engine::RenderSettings::ambientLight = LerpColor(nightAmbientColor, dayAmbientColor, c);
    // Fog colour is written before the sky is blended, because the sky and curtain read it back
    // below.
    if (fogRenkDegistirsinMi) engine::RenderSettings::fogColor = LerpColor(nightFogColor, dayFogColor, c);

    const float overlay = Clamp01(_weatherOverlayBlend);
    if (gokyuzuRenkDegistirsinMi) {
        const Color fog = engine::RenderSettings::fogColor;
        const Color sky = LerpColor(LerpColor(nightSkyColor, daySkyColor, c), fog, overlay);
        // Full overlay pulls exposure to 0.05. From a base of 1, an overlay of 0.8 gives 0.24.
        const float exposure = _defaultSkyboxExposure + (0.05f - _defaultSkyboxExposure) * overlay;
        for (engine::Material* m : {_gokyuzuMaterial.get(), globalSkyboxMaterial.get()}) {
            if (!m) continue;
            if (m->HasColor("_Tint")) m->SetColor("_Tint", sky);
            if (m->HasFloat("_Exposure")) m->SetFloat("_Exposure", exposure);
        }
        if (engine::Material* curtain = _gokyuzuPerdesiMaterial.get())
            curtain->SetColor(_colorPropertyId, Color(fog.r, fog.g, fog.b, _weatherOverlayBlend));
        if (engine::Object* curtainObject = GokyuzuPerdesi.Get()) {
            // A curtain this faint is switched off as an object, and SetActive is called only when
            // the state changes.
            const bool wanted = _weatherOverlayBlend > 0.01f;
            if (curtainObject->activeSelf() != wanted) curtainObject->SetActive(wanted);
        }
    }

    if (yildizlarKaybolupGorunsunMu)
        if (engine::Material* stars = _yildizlarMaterial.get()) {
            Color col = stars->GetColor(_colorPropertyId);
            // Stars fade out as the daylight value climbs to 0.3, about 07:10, and return the same
            // way in the evening. The overlay hides them too: 0.8 leaves a fifth of their alpha.
            col.a = Clamp01((0.3f - d) / 0.3f) * (1.f - overlay);
            stars->SetColor(_colorPropertyId, col);
        }

    engine::AudioSource* day = dayAudioSource.Get();
    engine::AudioSource* night = nightAudioSource.Get();
    // The volumes are complementary, so they are set only when both sources exist.
    if (day && night) {
        day->volume = d;
        night->volume = 1.f - d;
    }

    if (geceGunduzDongusuCalissinMi && tamGunSuresiSaniye > 0.f) {
        // One full turn per game day: 120 seconds gives 3 degrees a second. Stars turn against the
        // sky, which is slowed by bulutHizCarpani, at 0.1 to 0.3 degrees.
        const float rate = 360.f / tamGunSuresiSaniye;
        const float dt = engine::Time::deltaTime;
        if (yildizlarDonsunMu)
            if (engine::Object* stars = Yildizlar.Get()) stars->transform().Rotate(engine::Vec3::up, -rate * dt, true);
        if (gokyuzuDonsunMu) {
            const float turn = rate * bulutHizCarpani * dt;
            if (engine::Object* sky = Gokyuzu.Get()) sky->transform().Rotate(engine::Vec3::up, turn, true);
            if (engine::Material* skybox = globalSkyboxMaterial.get())
                skybox->SetFloat("_Rotation", skybox->GetFloat("_Rotation") + turn);
        }
        if (gokyuzuRenkDegistirsinMi && engine::RenderSettings::skybox && globalSkyboxMaterial)
            engine::RenderSettings::skybox = globalSkyboxMaterial;
    }
}
