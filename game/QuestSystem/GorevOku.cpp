/*
 * Places, fades and pulses the quest marker each frame in LateUpdate, with the player, camera,
 * canvas and tweens that Start gathered. A frame first settles whether the marker may show, then
 * updates the stillness timer and refreshes _cachedTargetWorldPos; distance text, screen place and
 * opacity are all derived from that one position. _isActive holds the choice to show or hide,
 * while ShowMarker hides the objects without changing it. The colour tween, StopPulse and
 * UpdateOpacity all write the image's colour, so the fade is applied last.
 */
#include "game/QuestSystem/GorevOku.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorHsv.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(GorevOku) {
    t.Field("HolyShine", &GorevOku::HolyShine)
        .Field("sfxButon", &GorevOku::sfxButon)
        .Field("UiTargetImage", &GorevOku::UiTargetImage)
        .Field("UiDistanceText", &GorevOku::UiDistanceText)
        .Field("EdgeBuffer", &GorevOku::EdgeBuffer)
        .Field("BottomEdgeBuffer", &GorevOku::BottomEdgeBuffer)
        .Field("HeightFromGround", &GorevOku::HeightFromGround)
        .Field("AlwaysOnTop", &GorevOku::AlwaysOnTop)
        .Field("FadeDistance", &GorevOku::FadeDistance)
        .Field("HideDistance", &GorevOku::HideDistance)
        .Field("PulseScaleAmount", &GorevOku::PulseScaleAmount)
        .Field("PulseDuration", &GorevOku::PulseDuration)
        .Field("PulseActivationDelay", &GorevOku::PulseActivationDelay)
        .Method("BtnGorevOkuGosterGizle_OnClick", &GorevOku::BtnGorevOkuGosterGizle_OnClick);
}

namespace {
using engine::Vector2;
using engine::Vector3;

// A lookup that comes back equal to its key counts as a missing translation and gives the
// fallback.
std::string Localized(const char* key, const char* fallback) {
    std::string text = VyLocalization::Get(key);
    return text == key ? fallback : text;
}

// Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }

// The run's floor counts as cleared once its manager says so; a manager that does not keep the
// state yet leaves the marker hidden for the whole run.
template <class M>
auto FloorCleared(const M& m, int) -> decltype(static_cast<bool>(m.isFloorCompleted)) {
    return m.isFloorCompleted;
}
// Taken only when the manager has no readable isFloorCompleted. The call passes a literal 0, an
// int, so the overload above is the better match whenever it compiles, and this one needs a
// conversion to long.
template <class M>
bool FloorCleared(const M&, long) {
    return false;
}
}  // namespace

// With hide 7.5 and fade 22.5, a distance of 15 gives 7.5 / 15 = 0.5. If hide is not below fade
// the middle case can't be reached, so there is no division by zero.
float GorevOku::Opacity(float d, float hide, float fade) {
    if (d <= hide) return 0.f;
    if (d < fade) return (d - hide) / (fade - hide);
    return 1.f;
}

std::string GorevOku::DistanceText(float d) { return std::to_string(RoundHalfEven(d)) + "m"; }

Vector2 GorevOku::KeepOnScreen(const Vector3& p, const Vector2& screen, const Vector2& half, float edge,
                               float bottomEdge) {
    // The limits apply to the marker's centre, so its half size is added to each margin. On a
    // 1920x1080 screen with half size 50 and margins 20 and 50, x runs from 70 to 1850 and y from
    // 100 to 1010.
    const float minX = half.x + edge, maxX = screen.x - half.x - edge;
    const float minY = half.y + bottomEdge, maxY = screen.y - half.y - edge;
    const bool behind = p.z < 0.f;
    if (!behind && p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY) return {p.x, p.y};
    const Vector2 c = screen * 0.5f;
    const Vector2 d = behind ? Vector2(-p.x, -p.y) - c : Vector2(p.x, p.y) - c;
    const float a = std::atan2(d.y, d.x);
    const float cs = std::cos(a), sn = std::sin(a);
    // Lengths along the line at which it meets the vertical and the horizontal limit; the shorter
    // one is hit first. With the limits above, a point at (1960, 1540) lies at 45 degrees from the
    // centre (960, 540): sx is about 1259, sy about 665, and the marker lands at (1430, 1010). On
    // an exactly horizontal line sn is 0, sy becomes infinite and sx wins.
    const float sx = std::fabs(((d.x > 0.f ? maxX : minX) - c.x) / cs);
    const float sy = std::fabs(((d.y > 0.f ? maxY : minY) - c.y) / sn);
    return c + Vector2(cs, sn) * std::min(sx, sy);
}

void GorevOku::Start() {
    GameManager* hub = GameManager::Instance.Get();
    if (hub && hub->oyuncu) {
        Oyuncu = hub->oyuncu;
        _oyuncuGorevKontrol = Oyuncu->GetComponent<OyuncuGorevKontrol>();
    }
    // An assigned beacon is kept; the hub's is only the fallback.
    if (!HolyShine && hub) HolyShine = hub->HolyShine;
    _audioSource = GetComponent<engine::AudioSource>();
    _mainCamera = engine::Camera::main();
    // Cached once because LateUpdate compares the button's label with this text each frame.
    cachedGosterText = Localized("Goster", "Show");
    cachedGizleText = Localized("Gizle", "Hide");
    _isActive = true;
    UpdateUIState();
    engine::RectTransform* image = UiTargetImage.Get();
    if (!image)
        engine::Log::Error("GorevOku: UiTargetImage is NOT assigned! Please assign it in the Inspector.");
    else
        _parentCanvas = image->gameObject()->GetComponentInParent<engine::Canvas>(true);
    CalculateTargetPosition();
    if (image) {
        // Loops without end and in real time, so it keeps moving while the time scale is 0. The
        // link ties its life to the image's object.
        _pulseTween = engine::Tweens::Scale(image->transform(), PulseScaleAmount, PulseDuration)
                          .SetLoops(-1, engine::LoopType::Yoyo)
                          .SetEase(engine::Ease::InOutSine)
                          .SetUpdate(true)
                          .SetLink(image->gameObject());
        if (engine::Image* img = image->gameObject()->GetComponent<engine::Image>()) {
            _uiTargetImageComponent = img;
            // Kept as the colour StopPulse goes back to, so it has to be read before the colour
            // tween starts writing.
            _originalColor = img->color;
            float h = 0.f, s = 0.f, v = 0.f;
            engine::Colors::RGBToHSV(_originalColor, h, s, v);
            const float alpha = _originalColor.a;
            engine::Ref<engine::Image> ref(img);
            // Swings the saturation between 1 and 0.3 while hue and brightness stay. It writes the
            // original alpha too, which UpdateOpacity replaces at the end of LateUpdate.
            _colorPulseTween = engine::Tweens::Virtual(1.f, 0.3f, PulseDuration,
                                                       [ref, h, v, alpha](float sat) {
                                                           if (engine::Image* i = ref.Get())
                                                               i->color = engine::Colors::HSVToRGB(h, sat, v, alpha);
                                                       })
                                   .SetLoops(-1, engine::LoopType::Yoyo)
                                   .SetEase(engine::Ease::InOutSine)
                                   .SetUpdate(true)
                                   .SetLink(image->gameObject());
        }
    }
    // Without this the first frame would measure from the origin and take the player's position
    // for a movement.
    if (Oyuncu) _lastPlayerPos = Oyuncu->transform().position();
}

void GorevOku::OnDestroy() {
    // Both tweens loop for ever, so they would not end by themselves.
    _pulseTween.Kill();
    _colorPulseTween.Kill();
}

// The player's dynamic transform comes first, then the dynamic position, then the beacon. The
// beacon has to exist in any case: without it the result is false and raw is left alone.
bool GorevOku::HasTarget(Vector3& raw) const {
    engine::Object* beacon = HolyShine.Get();
    if (!beacon) return false;
    raw = beacon->transform().position();
    if (const OyuncuGorevKontrol* q = _oyuncuGorevKontrol.Get()) {
        if (engine::Object* dynamic = q->DynamicTargetTransform.Get())
            raw = dynamic->transform().position();
        else if (q->DynamicQuestTarget)
            raw = *q->DynamicQuestTarget;
    }
    return true;
}

void GorevOku::CalculateTargetPosition() {
    Vector3 raw{0.f};
    if (!HasTarget(raw)) return;
    // A parked position is stored without the lift. Raised by 2, a beacon at -501 would read -499
    // and pass for a real target in LateUpdate.
    if (raw.y < kNoTargetBelow) {
        _cachedTargetWorldPos = raw;
        return;
    }
    engine::RaycastHit hit;
    // Looks for ground from 50 above the target to 50 below it. For a target at height 10 with
    // ground at 8 the marker stands at 8 + 2 = 10; with no ground hit it stands at 12.
    if (engine::Physics::Raycast(raw + Vector3(0.f, 50.f, 0.f), Vector3(0.f, -1.f, 0.f), hit, 100.f,
                                 engine::LayerMask::GetMask("Zemin")))
        _cachedTargetWorldPos = hit.point + Vector3(0.f, HeightFromGround, 0.f);
    else
        _cachedTargetWorldPos = raw + Vector3(0.f, HeightFromGround, 0.f);
}

// Leaves _isActive alone, so a marker hidden for lack of a target comes back by itself when there
// is one.
void GorevOku::ShowMarker(bool shown) {
    if (engine::RectTransform* image = UiTargetImage.Get()) image->gameObject()->SetActive(shown);
    if (engine::Text* text = UiDistanceText.Get()) text->gameObject()->SetActive(shown);
}

// Pauses rather than kills, so LateUpdate can resume the same tweens. Scale and colour are put
// back because a pause would freeze them halfway.
void GorevOku::StopPulse() {
    if (_pulseTween.IsPlaying()) _pulseTween.Pause();
    if (_colorPulseTween.IsPlaying()) _colorPulseTween.Pause();
    if (engine::RectTransform* image = UiTargetImage.Get()) image->transform().SetLocalScale(Vector3(1.f));
    if (engine::Image* img = _uiTargetImageComponent.Get()) img->color = _originalColor;
}

// Writes only on a change, since assigning the same text again would be wasted work.
void GorevOku::SetButtonLabel(const std::string& text) {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
        if (engine::Text* label = hud->OkGoster.Get(); label && label->text != text) label->text = text;
}

void GorevOku::UpdateUIState() {
    if (engine::RectTransform* image = UiTargetImage.Get()) image->gameObject()->SetActive(_isActive);
    if (!_isActive) {
        StopPulse();
        // After being shown again the marker waits the full delay before it pulses.
        _stationaryTimer = 0.f;
    }
    if (engine::Text* text = UiDistanceText.Get()) text->gameObject()->SetActive(_isActive);
    SetButtonLabel(_isActive ? cachedGizleText : cachedGosterText);
}

void GorevOku::BtnGorevOkuGosterGizle_OnClick() {
    if (engine::AudioSource* source = _audioSource.Get(); source && sfxButon) source->PlayOneShot(sfxButon);
    const OyuncuGorevKontrol* q = _oyuncuGorevKontrol.Get();
    // The button works only with a quest in progress or a main quest NPC set; otherwise just the
    // click is heard.
    if ((!q || q->yardimciListOkuInProgress.empty()) && !(q && q->AnaGorevNPCsi)) return;
    _isActive = !_isActive;
    UpdateUIState();
    // Refreshes the target at once instead of keeping the place from before it was hidden.
    if (_isActive) CalculateTargetPosition();
}

void GorevOku::UpdateOpacity() {
    if (!Oyuncu) return;
    const float alpha =
        Opacity(glm::distance(Oyuncu->transform().position(), _cachedTargetWorldPos), HideDistance, FadeDistance);
    if (engine::Image* img = _uiTargetImageComponent.Get()) img->color.a = alpha;
    if (engine::Text* text = UiDistanceText.Get()) text->color.a = alpha;
}

void GorevOku::LateUpdate() {
    // 1. During an endless run only the cleared floor's exit is shown.
    if (EndlessDungeonManager* endless = EndlessDungeonManager::Instance.Get();
        endless && endless->isEndlessRunActive) {
        const OyuncuGorevKontrol* q = _oyuncuGorevKontrol.Get();
        // A dynamic position alone isn't enough here: the exit must be set as a transform.
        if (!(FloorCleared(*endless, 0) && q && q->DynamicTargetTransform)) {
            ShowMarker(false);
            _stationaryTimer = 0.f;
            return;
        }
        // Overrides the player's earlier choice to hide, so the exit of a cleared floor is always
        // marked.
        _isActive = true;
        ShowMarker(true);
    }
    // Looked up again when the camera held so far is gone.
    if (!_mainCamera) _mainCamera = engine::Camera::main();
    engine::RectTransform* image = UiTargetImage.Get();
    engine::Camera* camera = _mainCamera.Get();
    // 2. Hidden by the player, or nothing to draw with.
    if (!_isActive || !image || !camera || !Oyuncu) {
        ShowMarker(false);
        _stationaryTimer = 0.f;
        return;
    }
    // 3. Stillness.
    const Vector3 player = Oyuncu->transform().position();
    // The reference position moves only when the 1 cm threshold is passed, so slow creeping adds
    // up and still counts as movement.
    if (glm::distance(player, _lastPlayerPos) > 0.01f) {
        _stationaryTimer = 0.f;
        _lastPlayerPos = player;
        StopPulse();
    } else {
        // Scaled time, so the delay doesn't run down while the journal holds the game still.
        _stationaryTimer += engine::Time::deltaTime;
    }
    if (_stationaryTimer >= PulseActivationDelay) {
        if (_pulseTween && !_pulseTween.IsPlaying()) _pulseTween.Play();
        if (_colorPulseTween && !_colorPulseTween.IsPlaying()) _colorPulseTween.Play();
    }
    // 4. The target, or none.
    CalculateTargetPosition();
    if (_cachedTargetWorldPos.y < kNoTargetBelow) {
        ShowMarker(false);
        _stationaryTimer = 0.f;
        return;
    }
    // 5. The distance, rewritten only when its whole metres change.
    ShowMarker(true);
    const float distance = glm::distance(player, _cachedTargetWorldPos);
    // Both sides are rounded like the text: 12.4 to 12.3 keeps "12m", 12.4 to 12.6 writes "13m".
    // The starting value of -1 makes the first distance always count as a change.
    if (RoundHalfEven(distance) != RoundHalfEven(lastDistance)) {
        lastDistance = distance;
        if (engine::Text* text = UiDistanceText.Get()) text->text = DistanceText(distance);
    }
    // 6. The button offers to hide it.
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
        if (engine::Text* label = hud->OkGoster.Get(); label && label->text == cachedGosterText)
            label->text = cachedGizleText;
    // 7. The canvas.
    if (!_parentCanvas) _parentCanvas = image->gameObject()->GetComponentInParent<engine::Canvas>(true);
    engine::Canvas* canvas = _parentCanvas.Get();
    // Without a canvas the marker keeps its last place and opacity.
    if (!canvas) return;
    // 8, 9. On the screen, or at its edge.
    const Vector3 screenPoint = camera->WorldToScreenPoint(_cachedTargetWorldPos);
    const engine::Rect r = image->rect();
    const Vector2 half(r.width * 0.5f, r.height * 0.5f);
    const Vector2 placed = KeepOnScreen(
        screenPoint, Vector2(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())),
        half, EdgeBuffer, BottomEdgeBuffer);
    // 10. Into the parent's rectangle.
    engine::Transform* parent = image->transform().parent();
    auto* parentRect = parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (parentRect) {
        // Stays null for an overlay canvas, which is drawn straight in screen pixels; the other
        // modes use the canvas's camera, or the main one if it has none.
        const engine::Camera* uiCamera = nullptr;
        if (canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay)
            uiCamera = canvas->worldCamera ? canvas->worldCamera.Get() : camera;
        Vector2 local{0.f};
        if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parentRect, placed, uiCamera, local))
            image->SetAnchoredPosition(local);
    }
    if (AlwaysOnTop) {
        // The image goes first and the text after it, so under a common parent the text is drawn
        // over the image.
        image->transform().SetAsLastSibling();
        if (engine::Text* text = UiDistanceText.Get()) text->transform().SetAsLastSibling();
    }
    // 11.
    UpdateOpacity();
}
