/*
 * Projects a world point at the NPC to the screen and from there into the parent rectangle, with
 * alpha and scale taken from the camera distance. Initialize supplies the target and starts the
 * work; until then LateUpdate returns at once. Place computes position and alpha first, and
 * LateUpdate then adds the bobbing on top. The quest pulse is a separate tween that just writes
 * questPulseOffset, which is added wherever the position is set. When the target is gone the
 * indicator releases itself and stays idle until another Initialize.
 */
#include "game/QuestSystem/NPC/NPCIndicatorUI.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER(NPCIndicatorUI) {
    t.Field("iconImage", &NPCIndicatorUI::iconImage)
        .Field("nameText", &NPCIndicatorUI::nameText)
        .Field("applyBobbingAnimation", &NPCIndicatorUI::applyBobbingAnimation)
        .Field("bobbingSpeed", &NPCIndicatorUI::bobbingSpeed)
        .Field("bobbingHeight", &NPCIndicatorUI::bobbingHeight)
        .Field("verticalWorldOffset", &NPCIndicatorUI::verticalWorldOffset)
        .Field("fadeStartDistance", &NPCIndicatorUI::fadeStartDistance)
        .Field("maxDistance", &NPCIndicatorUI::maxDistance)
        .Field("hideWhenVeryClose", &NPCIndicatorUI::hideWhenVeryClose)
        .Field("scaleByDistance", &NPCIndicatorUI::scaleByDistance)
        .Field("minScale", &NPCIndicatorUI::minScale)
        .Field("maxScale", &NPCIndicatorUI::maxScale);
}

// The limits are compared as squares, the fade uses the plain distance. With the defaults 25 and
// 40, a distance of 31 gives 1 - 6/15 = 0.6, and exactly 40 gives 0.
float NPCIndicatorUI::AlphaAt(float d) const {
    if (d * d > sqrMaxDistance) return 0.f;
    if (hideWhenVeryClose && d * d < sqrHideCloseDistance) return 0.f;
    if (d > fadeStartDistance) return 1.f - (d - fadeStartDistance) / (maxDistance - fadeStartDistance);
    return 1.f;
}

// Linear from maxScale at the camera to minScale at maxDistance and beyond: with the defaults, 0 m
// gives 1, 20 m gives 0.75 and 40 m gives 0.5.
float NPCIndicatorUI::ScaleAt(float d) const {
    return minScale + (maxScale - minScale) * std::clamp(1.f - std::min(d, maxDistance) / maxDistance, 0.f, 1.f);
}

void NPCIndicatorUI::Awake() {
    rectTransform = GetComponent<engine::RectTransform>();
    canvasGroup = GetComponent<engine::CanvasGroup>();
    // Hiding and fading work through the group's alpha, so one is added when the template has
    // none.
    if (!canvasGroup) canvasGroup = AddComponent<engine::CanvasGroup>();
    parentCanvas = gameObject()->GetComponentInParent<engine::Canvas>(true);
    if (!iconImage) iconImage = GetComponent<engine::Image>();
}

void NPCIndicatorUI::Start() {
    mainCamera = engine::Camera::main();
    if (mainCamera) mainCameraTransform = mainCamera->gameObject();
    if (engine::RectTransform* rect = rectTransform.Get()) originalLocalPos = rect->anchoredPosition();
    // AlphaAt reads the square, so code that changes maxDistance after Start must update this
    // value too.
    sqrMaxDistance = maxDistance * maxDistance;
    sqrFadeStartDistance = fadeStartDistance * fadeStartDistance;
}

// The pulse loops without end and has to be stopped explicitly.
void NPCIndicatorUI::OnDestroy() { pulseTween.Kill(); }

void NPCIndicatorUI::Initialize(engine::Object* target, engine::Object* specific) {
    targetNPC = target;
    specificTarget = specific;
    isActive = true;
    gameObject()->SetActive(true);
    // Placing now avoids showing the template's own position until the next LateUpdate.
    Place();
}

void NPCIndicatorUI::Release() {
    isActive = false;
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = 0.f;
    gameObject()->SetActive(false);
}

void NPCIndicatorUI::SetQuestPulse(bool state) {
    if (state) {
        // Three cases: a paused pulse resumes, a missing one is created, and a running one is left
        // alone, so repeated calls with true do not restart the movement.
        if (pulseTween && !pulseTween.IsPlaying()) {
            pulseTween.Play();
        } else if (!pulseTween) {
            questPulseOffset = 0.f;
            // The callback holds a handle instead of a raw pointer, so a tick after this component
            // is gone does nothing.
            engine::Ref<NPCIndicatorUI> self(this);
            pulseTween = engine::Tweens::Virtual(0.f, kQuestPulseHeight, kQuestPulseSeconds,
                                                 [self](float v) {
                                                     if (NPCIndicatorUI* ui = self.Get()) ui->questPulseOffset = v;
                                                 })
                             .SetLoops(-1, engine::LoopType::Yoyo)
                             .SetEase(engine::Ease::InOutSine)
                             .SetUpdate(true)
                             .SetLink(gameObject());
        }
    } else if (pulseTween && pulseTween.IsPlaying()) {
        // The tween is paused and kept for the next request; the offset is cleared by hand because
        // a paused tween no longer writes it, and the indicator would stay lifted.
        pulseTween.Pause();
        questPulseOffset = 0.f;
    }
}

void NPCIndicatorUI::Place() {
    engine::Object* npc = targetNPC.Get();
    engine::RectTransform* rect = rectTransform.Get();
    // Looked up again whenever the reference is empty, which covers a camera that appears late or
    // is replaced.
    if (!mainCamera) mainCamera = engine::Camera::main();
    engine::Camera* camera = mainCamera.Get();
    if (!npc || !rect || !camera) return;
    // A specific target is used exactly where it stands; the vertical offset applies just to the
    // NPC's own position.
    const engine::Vector3 world = specificTarget
                                      ? specificTarget->transform().position()
                                      : npc->transform().position() + engine::Vector3(0.f, verticalWorldOffset, 0.f);
    const float d = glm::distance(camera->transform().position(), world);
    _alpha = AlphaAt(d);
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // The depth test is needed because a point behind the camera can still project to coordinates
    // inside the screen.
    if (screen.z < 0.f || screen.x < -kOffScreenMargin || screen.x > w + kOffScreenMargin ||
        screen.y < -kOffScreenMargin || screen.y > h + kOffScreenMargin)
        _alpha = 0.f;
    // An invisible indicator skips the layout work and keeps its last position and scale; its
    // alpha is still written below.
    if (_alpha > 0.f) {
        engine::Canvas* canvas = parentCanvas.Get();
        engine::Transform* parent = rect->transform().parent();
        auto* parentRect = parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
        // An overlay canvas is converted without a camera, other modes with the canvas's own one.
        const engine::Camera* uiCamera = canvas && canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay
                                             ? canvas->worldCamera.Get()
                                             : nullptr;
        engine::Vector2 local{0.f};
        if (parentRect && engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                              *parentRect, {screen.x, screen.y}, uiCamera, local)) {
            // Stored as the base for the bobbing. With bobbing on, LateUpdate sets the position
            // from it, so it is not written here as well.
            originalLocalPos = local;
            if (!applyBobbingAnimation) rect->SetAnchoredPosition(local + engine::Vector2(0.f, questPulseOffset));
        }
        if (scaleByDistance) {
            const float s = ScaleAt(d);
            rect->transform().SetLocalScale({s, s, rect->transform().localScale().z});
        }
    }
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = _alpha;
}

void NPCIndicatorUI::LateUpdate() {
    if (!isActive) return;
    if (!targetNPC) {
        Release();
        return;
    }
    Place();
    if (applyBobbingAnimation && _alpha > 0.05f)
        if (engine::RectTransform* rect = rectTransform.Get()) {
            // Time advances just while the indicator is visible, so the wave continues where it
            // stopped. With the default height 5 and pulse 8, the offset stays between -5 and 13.
            animationTime += engine::Time::deltaTime * bobbingSpeed;
            rect->SetAnchoredPosition(originalLocalPos +
                                      engine::Vector2(0.f, std::sin(animationTime) * bobbingHeight + questPulseOffset));
        }
}
