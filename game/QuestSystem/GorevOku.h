#pragma once
// The screen marker of the quest target, on the HUD: an image over the target's place on the
// screen, or held at the screen's edge on the line from the centre towards it when the target is
// off screen or behind the camera, with the whole-metre distance beside it. It fades out within
// `FadeDistance` of the target and is gone within `HideDistance`; after the player has stood still
// for `PulseActivationDelay` s of play it pulses (in real time) until he moves. The HUD button shows
// and hides it. The target is the player's dynamic quest target, else the beacon; a beacon parked
// below -500 m means none, and the marker hides. During an endless run it shows only once the floor
// is cleared and the exit is the target.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class AudioSource;
class Camera;
class Canvas;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class OyuncuGorevKontrol;

class GorevOku : public engine::Component {
    ENGINE_COMPONENT(GorevOku)
public:
    engine::Ref<engine::Object> HolyShine;
    engine::AudioClipPtr sfxButon;
    engine::Ref<engine::RectTransform> UiTargetImage;
    engine::Ref<engine::Text> UiDistanceText;
    float EdgeBuffer = 20.f;
    float BottomEdgeBuffer = 50.f;
    float HeightFromGround = 2.f;
    bool AlwaysOnTop = true;
    float FadeDistance = 22.5f;
    float HideDistance = 7.5f;
    float PulseScaleAmount = 1.2f;
    float PulseDuration = 0.8f;
    float PulseActivationDelay = 4.f;

    engine::Tween _pulseTween, _colorPulseTween;
    engine::Ref<engine::Image> _uiTargetImageComponent;
    engine::Color _originalColor{1.f};
    float _stationaryTimer = 0.f;
    engine::Vector3 _lastPlayerPos{0.f};
    engine::Ref<engine::Object> Oyuncu;
    engine::Ref<OyuncuGorevKontrol> _oyuncuGorevKontrol;
    engine::Ref<engine::AudioSource> _audioSource;
    engine::Ref<engine::Camera> _mainCamera;
    engine::Ref<engine::Canvas> _parentCanvas;
    std::string cachedGosterText, cachedGizleText;
    float lastDistance = -1.f;
    bool _isActive = false;
    engine::Vector3 _cachedTargetWorldPos{0.f};

    static constexpr float kNoTargetBelow = -500.f;

    // The marker's alpha at distance d: 0 within `hide`, 1 from `fade`, linear between.
    static float Opacity(float d, float hide, float fade);
    // The distance as the text shows it: whole metres (halves to even) and "m".
    static std::string DistanceText(float d);
    // A screen point (z: depth) held inside the allowed area of a screen of `screen` pixels for a
    // marker of half size `half`: points behind the camera or outside the area go to its edge on the
    // line from the centre towards the target; others stay.
    static engine::Vector2 KeepOnScreen(const engine::Vector3& point, const engine::Vector2& screen,
                                        const engine::Vector2& half, float edge, float bottomEdge);

    void BtnGorevOkuGosterGizle_OnClick();
    void UpdateUIState();
    void CalculateTargetPosition();
    void UpdateOpacity();

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void ShowMarker(bool shown);
    void StopPulse();
    bool HasTarget(engine::Vector3& raw) const;
    void SetButtonLabel(const std::string& text);
};
