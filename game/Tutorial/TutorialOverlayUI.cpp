/*
 * Turns one tutorial step into what the player sees. ShowStep sets the overlay up if needed, fades
 * it in, writes the text, then places the frame, starts the pulses, shows one pointer or none and
 * hands the frame to the mask filter as its hole. Hide stops the loops at once and deactivates the
 * object when the fade-out ends. The loops repeat without end, so their handles are kept in
 * members and have to be killed before a scale or position is restored or a new loop starts.
 */
#include "game/Tutorial/TutorialOverlayUI.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Content.h"
#include "engine/content/Register.h"
#include "engine/content/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/Tutorial/TutorialMaskClickFilter.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(TutorialOverlayUI) {
    t.Field("maskImage", &TutorialOverlayUI::maskImage)
        .Field("spotlightFrame", &TutorialOverlayUI::spotlightFrame)
        .Field("instructionText", &TutorialOverlayUI::instructionText)
        .Field("handPointer", &TutorialOverlayUI::handPointer)
        .Field("arrowPointer", &TutorialOverlayUI::arrowPointer)
        .Field("arrowSprite", &TutorialOverlayUI::arrowSprite)
        .Field("spotlightPadding", &TutorialOverlayUI::spotlightPadding)
        .Field("fadeDuration", &TutorialOverlayUI::fadeDuration)
        .Field("pulseTarget", &TutorialOverlayUI::pulseTarget)
        .Field("targetPulseScale", &TutorialOverlayUI::targetPulseScale)
        .Field("targetPulseDuration", &TutorialOverlayUI::targetPulseDuration)
        .Field("pulseSpotlight", &TutorialOverlayUI::pulseSpotlight)
        .Field("spotlightPulseScale", &TutorialOverlayUI::spotlightPulseScale)
        .Field("spotlightPulseDuration", &TutorialOverlayUI::spotlightPulseDuration)
        .Field("pulseHandOnly", &TutorialOverlayUI::pulseHandOnly)
        .Field("maskClickFilter", &TutorialOverlayUI::maskClickFilter);
}

namespace {

using engine::Vector2;
using engine::Vector3;

// Normalised, or the zero vector when too short to give a direction.
Vector3 Direction(Vector3 d) {
    const float length = glm::length(d);
    return length > 1e-5f ? d / length : Vector3(0.f);
}

engine::Image* ImageOf(engine::Object* o) { return o ? o->GetComponent<engine::Image>() : nullptr; }

void Show(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* p = o.Get()) p->SetActive(on);
}

}  // namespace

void TutorialOverlayUI::Awake() { SetUp(); }

// Runs once, at creation or, for an overlay that starts inactive, at its first step.
void TutorialOverlayUI::SetUp() {
    if (_setUp) return;
    _setUp = true;
    if (auto* r = GetComponent<engine::RectTransform>()) myRectTransform = engine::Ref<engine::RectTransform>(r);
    auto* group = GetComponent<engine::CanvasGroup>();
    // The fades in ShowStep and Hide work on this group, so one is added when the object has none.
    canvasGroup = engine::Ref<engine::CanvasGroup>(group ? group : AddComponent<engine::CanvasGroup>());
    if (!maskClickFilter && maskImage) {
        engine::Object* mask = maskImage->gameObject();
        auto* filter = mask->GetComponent<TutorialMaskClickFilter>();
        maskClickFilter =
            engine::Ref<TutorialMaskClickFilter>(filter ? filter : mask->AddComponent<TutorialMaskClickFilter>());
    }
    // The frame is placed right over the target; if its image took raycasts, it could catch the
    // press meant for the element under the hole.
    if (engine::RectTransform* frame = spotlightFrame.Get())
        if (auto* image = frame->GetComponent<engine::Image>()) image->raycastTarget = false;
    PreparePointers();
}

// Finds the arrow in this order: the assigned object, a child named "ArrowPointer", a copy of the
// hand. It runs again at each step, but once arrowPointer is set no second copy is made. Both
// pointers end up hidden, and ShowStep then turns on the one it needs. With neither an arrow nor a
// hand to copy, arrowPointer stays empty.
void TutorialOverlayUI::PreparePointers() {
    if (!arrowPointer) {
        if (engine::Transform* child = transform().Find("ArrowPointer")) {
            arrowPointer = engine::Ref<engine::Object>(child->gameObject());
        } else if (engine::Object* hand = handPointer.Get()) {
            engine::Object* arrow = engine::Instantiate(hand, hand->transform().parent());
            arrow->name = "ArrowPointer";
            if (engine::Image* image = ImageOf(arrow)) {
                image->preserveAspect = true;
                if (!arrowSprite.empty())
                    image->sprite = arrowSprite;
                else if (engine::Resources::LoadSprite(kArrowResource))
                    image->sprite = kArrowResource;
            }
            if (auto* rect = arrow->GetComponent<engine::RectTransform>()) {
                // The middle pivot lets PlaceArrow position and turn the arrow about its own
                // centre.
                rect->SetPivot({0.5f, 0.5f});
                rect->SetSizeWithCurrentAnchors(engine::RectAxis::Horizontal, 100.f);
                rect->SetSizeWithCurrentAnchors(engine::RectAxis::Vertical, 50.f);
            }
            arrowPointer = engine::Ref<engine::Object>(arrow);
        }
    }
    if (engine::Image* image = ImageOf(arrowPointer.Get())) {
        image->preserveAspect = true;
        const engine::Image* hand = ImageOf(handPointer.Get());
        // An assigned arrowSprite wins. Otherwise the default replaces just an empty sprite or one
        // equal to the hand's, so an arrow that came with its own picture keeps it.
        if (!arrowSprite.empty())
            image->sprite = arrowSprite;
        else if ((image->sprite.empty() || (hand && image->sprite == hand->sprite)) &&
                 engine::Resources::LoadSprite(kArrowResource))
            image->sprite = kArrowResource;
    }
    Show(handPointer, false);
    Show(arrowPointer, false);
}

Vector3 TutorialOverlayUI::GetTargetWorldCenter(engine::RectTransform* target) {
    if (!target) return Vector3(0.f);
    target->RefreshChain();
    const engine::Rect r = target->rect();
    // Taken from the rectangle and not from the transform's position, which need not be the
    // middle. A rectangle with xMin -20 and width 100 gives local x 30, which TransformPoint then
    // carries into world space.
    return target->transform().TransformPoint(Vector3(r.xMin() + r.width / 2.f, r.yMin() + r.height / 2.f, 0.f));
}

void TutorialOverlayUI::ShowStep(const std::string& key, engine::RectTransform* target, HandAnimationType animation,
                                 Vector2 handOffset, Vector2 textOffset) {
    ShowStep(key, target,
             animation == HandAnimationType::ArrowPoint ? TutorialPointerType::Arrow : TutorialPointerType::Hand,
             animation, handOffset, textOffset);
}

// The hand is shown resting on the target's centre, with no loop.
void TutorialOverlayUI::ShowStep(const std::string& key, engine::RectTransform* target) {
    ShowStep(key, target, TutorialPointerType::Hand, HandAnimationType::None, Vector2(0.f), Vector2(0.f));
}

void TutorialOverlayUI::ShowStep(const std::string& key, engine::RectTransform* target, TutorialPointerType pointer,
                                 HandAnimationType animation, Vector2 handOffset, Vector2 textOffset) {
    SetUp();
    engine::Text* text = instructionText.Get();
    // The text's resting place is stored once, before an offset is first applied. If it were read
    // at every step, offsets would add up: two steps with (0, 50) would leave the text 100 above
    // its place instead of 50.
    if (!_isInitialized && text) {
        if (auto* rect = text->GetComponent<engine::RectTransform>())
            _initialTextAnchoredPosition = rect->anchoredPosition();
        _isInitialized = true;
    }
    PreparePointers();

    gameObject()->SetActive(true);
    // A fade-out started by Hide may still be running; left alive, it would reach its completion
    // callback and deactivate the overlay in the middle of the new step.
    _fadeTween.Kill();
    if (engine::CanvasGroup* group = canvasGroup.Get())
        _fadeTween = engine::UiTweens::Fade(*group, 1.f, fadeDuration).SetUpdate(true);

    if (text) {
        text->text = VyLocalization::Get(key);
        if (auto* rect = text->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition(_initialTextAnchoredPosition + textOffset);
    }

    TutorialMaskClickFilter* filter = maskClickFilter.Get();
    if (target) {
        PlaceSpotlight(*target);
        if (engine::RectTransform* frame = spotlightFrame.Get()) frame->gameObject()->SetActive(true);
        // ArrowPoint overrides the pointer passed in, even None. This has to be settled before
        // HighlightTarget, which looks at the pointer when pulseHandOnly is set.
        if (animation == HandAnimationType::ArrowPoint) pointer = TutorialPointerType::Arrow;
        HighlightTarget(target, pointer);
        switch (pointer) {
            case TutorialPointerType::Hand:
                Show(arrowPointer, false);
                Show(handPointer, true);
                if (handPointer) AnimateHand(*target, animation, handOffset);
                break;
            case TutorialPointerType::Arrow:
                Show(handPointer, false);
                Show(arrowPointer, true);
                if (arrowPointer) PlaceArrow(*target, handOffset);
                break;
            case TutorialPointerType::None:
                HidePointers();
                break;
        }
        // The filter gets the frame, not the target, so the hole includes the padding and follows
        // the frame's pulse. A target 100 wide with padding 10 gives a frame of 120 and a hole of
        // radius 60, which grows to 67.2 at pulse scale 1.12.
        if (filter) filter->SetUnmaskedTarget(spotlightFrame.Get());
    } else {
        // The previous step's target may still be pulsing, so it gets its scale back even though
        // this step has no target.
        ResetHighlight();
        if (engine::RectTransform* frame = spotlightFrame.Get()) frame->gameObject()->SetActive(false);
        HidePointers();
        // No hole: the whole screen stays dimmed and catches every pointer.
        if (filter) filter->SetUnmaskedTarget(nullptr);
    }
}

void TutorialOverlayUI::PlaceSpotlight(engine::RectTransform& target) {
    engine::RectTransform* frame = spotlightFrame.Get();
    if (!frame) return;
    frame->transform().SetPosition(GetTargetWorldCenter(&target));
    const engine::Rect r = target.rect();
    // The padding is added on both sides, hence twice: a 100 by 40 target gets a 120 by 60 frame.
    frame->SetSizeWithCurrentAnchors(engine::RectAxis::Horizontal, r.width + 2.f * spotlightPadding);
    frame->SetSizeWithCurrentAnchors(engine::RectAxis::Vertical, r.height + 2.f * spotlightPadding);
}

void TutorialOverlayUI::HighlightTarget(engine::RectTransform* target, TutorialPointerType pointer) {
    // The old target must have its scale back before the new one is read. If the same target were
    // shown again in mid-pulse at 1.05, that value would be stored as its original scale and the
    // next pulse would start from there.
    ResetHighlight();
    if (!target) return;
    // pulseHandOnly holds back just the target's pulse on steps without the hand; the frame's
    // pulse below depends on pulseSpotlight alone.
    if (pulseTarget && (pointer == TutorialPointerType::Hand || !pulseHandOnly)) {
        _currentTarget = engine::Ref<engine::RectTransform>(target);
        _originalTargetScale = target->transform().localScale();
        _targetTween =
            engine::Tweens::Scale(target->transform(), _originalTargetScale * targetPulseScale, targetPulseDuration)
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetEase(engine::Ease::InOutSine)
                .SetUpdate(true);
    }
    engine::RectTransform* frame = spotlightFrame.Get();
    if (!pulseSpotlight || !frame) return;
    frame->transform().SetLocalScale(Vector3(1.f));
    _spotlightTween = engine::Tweens::Scale(frame->transform(), spotlightPulseScale, spotlightPulseDuration)
                          .SetLoops(-1, engine::LoopType::Yoyo)
                          .SetEase(engine::Ease::InOutSine)
                          .SetUpdate(true);
    if (engine::Image* image = frame->GetComponent<engine::Image>()) {
        _spotlightFadeTween.Kill();
        // The fade shares its duration, easing and back-and-forth loop with the scale tween, so
        // the frame is faintest at its smallest and fully opaque at its largest.
        image->color.a = 0.35f;
        _spotlightFadeTween = engine::UiTweens::Fade(*image, 1.f, spotlightPulseDuration)
                                  .SetLoops(-1, engine::LoopType::Yoyo)
                                  .SetEase(engine::Ease::InOutSine)
                                  .SetUpdate(true);
    }
}

// Kills the loops first and restores the values after, since a loop still running would write over
// them. _currentTarget is set just while a target pulse is in use, so otherwise no target's scale
// is touched. The frame ends at scale 1 and full alpha.
void TutorialOverlayUI::ResetHighlight() {
    _targetTween.Kill();
    _targetTween = {};
    if (engine::RectTransform* target = _currentTarget.Get()) target->transform().SetLocalScale(_originalTargetScale);
    _currentTarget.Reset();
    _spotlightTween.Kill();
    _spotlightTween = {};
    _spotlightFadeTween.Kill();
    _spotlightFadeTween = {};
    if (engine::RectTransform* frame = spotlightFrame.Get()) {
        engine::Tweens::Kill(&frame->transform());
        frame->transform().SetLocalScale(Vector3(1.f));
        if (engine::Image* image = frame->GetComponent<engine::Image>()) image->color.a = 1.f;
    }
}

void TutorialOverlayUI::HidePointers() {
    _pointerTween.Kill();
    _pointerTween = {};
    Show(handPointer, false);
    Show(arrowPointer, false);
}

// The caller must have checked that handPointer is set, as the hand is used here without a test.
// Rotation and scale are reset because a killed ScalePulse can leave the hand anywhere up to 1.2.
// The offset is added in world space to the target's centre, and the loops that move the hand are
// built around that base.
void TutorialOverlayUI::AnimateHand(engine::RectTransform& target, HandAnimationType animation, Vector2 offset) {
    _pointerTween.Kill();
    engine::Object* hand = handPointer.Get();
    engine::Transform& t = hand->transform();
    t.SetRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    t.SetLocalScale(Vector3(1.f));
    const Vector3 base = GetTargetWorldCenter(&target) + Vector3(offset.x, offset.y, 0.f);
    t.SetPosition(base);
    engine::Tween loop;
    switch (animation) {
        case HandAnimationType::Floating:
            loop = engine::Tweens::Move(t, base + Vector3(0.f, 25.f, 0.f), 1.f)
                       .SetLoops(-1, engine::LoopType::Yoyo)
                       .SetEase(engine::Ease::InOutSine);
            break;
        case HandAnimationType::HorizontalDrag:
            // Starting 70 to the left makes the back-and-forth move sweep 140 units with the base
            // in its middle, 1.6 s each way.
            t.SetPosition(base - Vector3(70.f, 0.f, 0.f));
            loop = engine::Tweens::Move(t, base + Vector3(70.f, 0.f, 0.f), 1.6f)
                       .SetLoops(-1, engine::LoopType::Yoyo)
                       .SetEase(engine::Ease::InOutSine);
            break;
        case HandAnimationType::InfinityLoop: {
            // The callback holds a handle and asks it for the hand on every tick, so it does
            // nothing when the handle yields no object.
            engine::Ref<engine::Object> held(hand);
            loop =
                engine::Tweens::Virtual(0.f, 2.f * engine::Mathf::PI, 3.2f,
                                        [held, base](float v) {
                                            // Traces a figure eight lying on its side: v = 0 gives
                                            // (40, 0), π/4 about (28.3, 20), π/2 the base itself
                                            // and π (-40, 0). At 2π it is back at (40, 0), so
                                            // restarting the loop shows no jump, and the linear
                                            // easing avoids a slowdown there.
                                            if (engine::Object* h = held.Get())
                                                h->transform().SetPosition(
                                                    base + Vector3(std::cos(v) * 40.f, std::sin(2.f * v) * 20.f, 0.f));
                                        })
                    .SetLoops(-1, engine::LoopType::Restart)
                    .SetEase(engine::Ease::Linear);
            break;
        }
        case HandAnimationType::ScalePulse:
            loop = engine::Tweens::Scale(t, 1.2f, 0.85f)
                       .SetLoops(-1, engine::LoopType::Yoyo)
                       .SetEase(engine::Ease::InOutSine);
            break;
        case HandAnimationType::None:
        case HandAnimationType::ArrowPoint:
            break;
    }
    // For None the loop is still empty here, so the hand just rests at the base. ArrowPoint does
    // not get this far from ShowStep, which turns it into the arrow pointer.
    if (loop) loop.SetUpdate(true);
    _pointerTween = loop;
}

// Without an offset, the arrow stands on the target's side nearer the overlay's centre and points
// outwards at it. With an offset, it stands at the target's centre plus that offset and points
// back: (0, 80) puts it above, pointing down. The caller must have checked that arrowPointer is
// set.
void TutorialOverlayUI::PlaceArrow(engine::RectTransform& target, Vector2 offset) {
    _pointerTween.Kill();
    engine::Object* arrow = arrowPointer.Get();
    Vector3 overlayCentre;
    if (engine::RectTransform* own = myRectTransform.Get()) {
        own->RefreshChain();
        overlayCentre = own->transform().position();
    } else {
        overlayCentre = Vector3(engine::Screen::width() / 2.f, engine::Screen::height() / 2.f, 0.f);
    }
    const Vector3 c = GetTargetWorldCenter(&target);
    Vector3 position, d;
    if (glm::dot(offset, offset) < 1e-10f) {
        d = Vector3(c.x - overlayCentre.x, c.y - overlayCentre.y, 0.f);
        // A target at the overlay's centre gives no direction; pointing down is used then, which
        // puts the arrow above the target.
        if (glm::dot(d, d) < 0.001f) d = Vector3(0.f, -1.f, 0.f);
        d = Direction(d);
        const engine::Rect r = target.rect();
        // Half the longer side, held between 20 and 45, sets how far off the arrow stands. A 60 by
        // 40 target gives 30 and a distance of 75; a 100 by 60 one is capped at 45, so 90.
        const float radius = engine::Mathf::Clamp(std::max(r.width, r.height) / 2.f, 20.f, 45.f);
        position = c - d * (45.f + radius);
    } else {
        position = c + Vector3(offset.x, offset.y, 0.f);
        d = Vector3(c.x - position.x, c.y - position.y, 0.f);
        if (glm::dot(d, d) < 0.001f) d = Vector3(1.f, 0.f, 0.f);
    }
    if (engine::Image* image = ImageOf(arrow)) image->preserveAspect = true;
    // The offset branch leaves the direction at its full length; without unit length here, the
    // 14-unit nudge below would be multiplied by it.
    d = Direction(d);
    engine::Transform& t = arrow->transform();
    t.SetPosition(position);
    // A direction of (1, 0) gives an angle of 0, so the arrow's picture has to point right when
    // unrotated.
    t.SetRotation(engine::Quat::Euler(Vector3(0.f, 0.f, std::atan2(d.y, d.x) * engine::Mathf::Rad2Deg)));
    t.SetLocalScale(Vector3(1.f));
    // The arrow nudges 14 units towards the target and back, for example between 90 and 76 units
    // from its centre.
    _pointerTween = engine::Tweens::Move(t, position + d * 14.f, 0.8f)
                        .SetLoops(-1, engine::LoopType::Yoyo)
                        .SetEase(engine::Ease::InOutSine)
                        .SetUpdate(true);
}

// The pulses and pointers go at once, while the dimming and the text fade out. The object stays
// active until the fade ends, so a ShowStep in between can kill the fade and carry on with the
// same overlay.
void TutorialOverlayUI::Hide() {
    ResetHighlight();
    HidePointers();
    _fadeTween.Kill();
    engine::CanvasGroup* group = canvasGroup.Get();
    if (!group) {
        gameObject()->SetActive(false);
        return;
    }
    _fadeTween = engine::UiTweens::Fade(*group, 0.f, fadeDuration).SetUpdate(true).OnComplete([this] {
        gameObject()->SetActive(false);
    });
}

// The target is not the overlay's own, so its scale has to be put back here or it could stay
// enlarged after the overlay has gone. Killing the fade also matters: Hide's completion callback
// captures this and must not run once the overlay is destroyed.
void TutorialOverlayUI::StopAnimations() {
    ResetHighlight();
    _pointerTween.Kill();
    _pointerTween = {};
    _fadeTween.Kill();
    _fadeTween = {};
}

void TutorialOverlayUI::OnDisable() { StopAnimations(); }

// May follow OnDisable; a second run finds empty handles and no current target, and just sets the
// frame's scale and alpha again.
void TutorialOverlayUI::OnDestroy() { StopAnimations(); }
