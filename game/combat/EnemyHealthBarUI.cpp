/*
 * Draws the state of one target on a bar that is reused for one target after another. Initialize
 * binds the target, forgets what the texts showed and draws at once; LateUpdate then repeats
 * UpdatePosition and UpdateHealthBar until Release clears the target and deactivates the object.
 * UpdatePosition projects a point above the target onto the canvas and sets the fade through the
 * CanvasGroup. UpdateHealthBar reads either the enemy or the companion and fills the slider,
 * colour and texts from it.
 */
#include "game/combat/EnemyHealthBarUI.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Spawner.h"
#include "game/shell/VyLocalization.h"
#include "game/world/Yoldas.h"

ENGINE_REGISTER(EnemyHealthBarUI) {
    t.Field("healthSlider", &EnemyHealthBarUI::healthSlider)
        .Field("healthText", &EnemyHealthBarUI::healthText)
        .Field("enemyNameText", &EnemyHealthBarUI::enemyNameText)
        .Field("fillImage", &EnemyHealthBarUI::fillImage)
        .Field("companionFillSprite", &EnemyHealthBarUI::companionFillSprite)
        .Field("enemyFillSprite", &EnemyHealthBarUI::enemyFillSprite)
        .Field("yOffset", &EnemyHealthBarUI::yOffset)
        .Field("fadeStartDistance", &EnemyHealthBarUI::fadeStartDistance)
        .Field("maxDistance", &EnemyHealthBarUI::maxDistance)
        .Field("debugMode", &EnemyHealthBarUI::debugMode)
        .Field("useViewportMethod", &EnemyHealthBarUI::useViewportMethod)
        .Field("healthColorGradient", &EnemyHealthBarUI::healthColorGradient);
}

using engine::Vector2;
using engine::Vector3;

engine::Gradient DefaultHealthGradient() {
    engine::Gradient g;
    g.SetKeys({{engine::Color(1.f, 0.f, 0.f, 1.f), 0.f},
               {engine::Color(1.f, 0.92156863f, 0.015686275f, 1.f), 0.5f},
               {engine::Color(0.f, 1.f, 0.f, 1.f), 1.f}},
              {{1.f, 0.f}, {1.f, 1.f}});
    return g;
}

bool GradientHasColorKeys(const engine::Gradient& g) {
    if (g.colorKeys.empty()) return false;
    const engine::Gradient untouched;
    // Differing counts already prove an edit, and equal counts let the loop index both lists.
    // Alpha keys are not compared, so a gradient with only its alpha changed still counts as
    // having no colour keys.
    if (g.colorKeys.size() != untouched.colorKeys.size()) return true;
    for (size_t i = 0; i < g.colorKeys.size(); ++i)
        if (g.colorKeys[i].color != untouched.colorKeys[i].color || g.colorKeys[i].time != untouched.colorKeys[i].time)
            return true;
    return false;
}

void EnemyHealthBarUI::Awake() {
    if (!GradientHasColorKeys(healthColorGradient)) healthColorGradient = DefaultHealthGradient();
    CacheParts();
}

// Fills only handles that are empty, so it can run again on each Initialize and costs little once
// the parts are found.
void EnemyHealthBarUI::CacheParts() {
    if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
    if (!canvasGroup) {
        auto* g = GetComponent<engine::CanvasGroup>();
        // UpdatePosition hides and fades the bar through this group and gives up without one, so a
        // missing group is added.
        canvasGroup = g ? g : AddComponent<engine::CanvasGroup>();
    }
    if (!parentCanvas) parentCanvas = gameObject()->GetComponentInParent<engine::Canvas>(true);
}

// Expects either hasarVer or yoldas to be set, the other being null; if both were set,
// UpdateHealthBar would read the enemy.
void EnemyHealthBarUI::Initialize(engine::Object* targetTransform, HasarVer* hasarVer, Yoldas* yoldas) {
    targetEnemy = targetTransform;
    targetHasarVer = hasarVer;
    targetYoldas = yoldas;
    isActive = true;
    // The labels still hold the previous target's text. Resetting these values makes
    // UpdateHealthBar write them anew.
    shownCurrent_ = shownMax_ = -1;
    shownNameKey_.clear();
    gameObject()->SetActive(true);
    CacheParts();
    // Drawn right away so that the bar does not first appear at its former target's place with its
    // former values.
    UpdatePosition();
    UpdateHealthBar();
}

void EnemyHealthBarUI::Release() {
    targetEnemy.Reset();
    targetHasarVer.Reset();
    targetYoldas.Reset();
    isActive = false;
    // Deactivating the object is what returns the bar to the pool, since the manager looks for
    // objects that are not active.
    gameObject()->SetActive(false);
}

void EnemyHealthBarUI::ForceUpdate() {
    if (!isActive) return;
    UpdatePosition();
    UpdateHealthBar();
}

void EnemyHealthBarUI::LateUpdate() {
    // When the target has been destroyed the bar is left as it is; taking it back is up to the
    // manager's next check.
    if (!isActive || !targetEnemy || (!targetHasarVer && !targetYoldas)) return;
    UpdatePosition();
    UpdateHealthBar();
}

void EnemyHealthBarUI::UpdatePosition() {
    if (!mainCamera) mainCamera = engine::Camera::main();
    engine::Camera* cam = mainCamera.Get();
    engine::Object* target = targetEnemy.Get();
    engine::RectTransform* rect = rectTransform.Get();
    engine::CanvasGroup* group = canvasGroup.Get();
    if (!cam || !target || !rect || !group) return;

    const Vector3 targetPosition = target->transform().position();
    // The bar is anchored 2 world units above the target's origin; yOffset is added later, in
    // canvas units.
    const Vector3 anchor = targetPosition + Vector3(0.f, 2.f, 0.f);
    // The screen point is the viewport point scaled to the camera's pixels: one projection for both.
    const Vector3 vp = cam->WorldToViewportPoint(anchor);
    const Vector3 screen = cam->ViewportToScreenPoint(vp);
    const float W = static_cast<float>(engine::Application::screenWidth);
    const float H = static_cast<float>(engine::Application::screenHeight);
    // A negative z lies behind the camera. The margin of 100 pixels lets a bar slide past the
    // screen edge before it is hidden. Only the alpha changes, so the object stays active and its
    // place in the pool stays taken.
    if (screen.z < 0.f || screen.x < -100.f || screen.x > W + 100.f || screen.y < -100.f || screen.y > H + 100.f) {
        group->alpha = 0.f;
        return;
    }

    engine::Canvas* canvas = parentCanvas.Get();
    if (!canvas) {
        engine::Log::Warning("[" + target->name + "] No parent canvas found!");
    } else if (useViewportMethod) {
        // The screen size stands in when the canvas has no rectangle of its own.
        Vector2 size{W, H};
        auto* canvasRect = CanvasRect(*canvas);
        engine::Rect r;
        if (canvasRect) {
            r = canvasRect->rect();
            size = {r.width, r.height};
        }
        // Viewport coordinates run from 0 to 1, while the position is counted from the canvas
        // centre. On a 1920 by 1080 canvas, (0.75, 0.6) gives x = 0.25 * 1920 = 480 and y = 0.1 *
        // 1080 + 50 = 158 with yOffset at 50.
        const Vector2 at{(vp.x - 0.5f) * size.x, (vp.y - 0.5f) * size.y + yOffset};
        // The bar lies under the canvas just measured: its parent is measured from that rectangle.
        if (canvasRect) rect->SetAnchoredPosition(at, *canvasRect, r);
        else rect->SetAnchoredPosition(at);
    } else if (auto* canvasRect = CanvasRect(*canvas)) {
        Vector2 local;
        // An overlay canvas is drawn straight onto the screen, so the conversion takes no camera
        // for it.
        const engine::Camera* eventCam = canvas->renderMode == engine::RenderMode::ScreenSpaceOverlay ? nullptr : cam;
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvasRect, {screen.x, screen.y}, eventCam,
                                                                         local);
        rect->SetAnchoredPosition({local.x, local.y + yOffset});
    }

    // The fade depends on the distance to the camera, whereas the manager grants bars by distance
    // to the player.
    const float d = glm::length(targetPosition - cam->transform().position());
    float alpha;
    // With a fade from 30 to 50, a distance of 40 gives 1 - 10 / 20 = 0.5. The division is reached
    // only when maxDistance is greater than fadeStartDistance; if the two are equal, the bar cuts
    // from full to hidden.
    if (d > maxDistance) alpha = 0.f;
    else if (d <= fadeStartDistance) alpha = 1.f;
    else alpha = engine::Mathf::Clamp01(1.f - (d - fadeStartDistance) / (maxDistance - fadeStartDistance));
    group->alpha = alpha;

    if (debugMode && engine::Time::frameCount % 60 == 0)
        engine::Log::Info(fmt::format("[{}] world ({}, {}, {}) screen ({}, {}) canvas ({}, {}) screen size {}x{} camera {}",
                                      target->name, anchor.x, anchor.y, anchor.z, screen.x, screen.y,
                                      rect->anchoredPosition().x, rect->anchoredPosition().y, W, H, cam->name()));
}

engine::RectTransform* EnemyHealthBarUI::CanvasRect(engine::Canvas& canvas) {
    engine::RectTransform* rect = canvasRect_.Get();
    // The owner is stored beside the rectangle, so moving to another canvas triggers a new lookup.
    // A canvas without a rectangle is asked again on each call.
    if (!rect || canvasRectOwner_.Get() != &canvas) {
        rect = canvas.GetComponent<engine::RectTransform>();
        canvasRect_ = rect;
        canvasRectOwner_ = &canvas;
    }
    return rect;
}

void EnemyHealthBarUI::UpdateHealthBar() {
    float current, maximum;
    const char* nameKey;
    std::string enemyKey;
    bool companion = false;
    if (HasarVer* e = targetHasarVer.Get()) {
        current = e->Can;
        maximum = e->azamiCan;
        Spawner* s = e->spawner.Get();
        // An enemy without a spawner, or whose spawner has no mobAdi, falls back to a general key.
        // The pointer refers to the spawner's own string and is used only within this call.
        nameKey = s && !s->mobAdi.empty() ? s->mobAdi.c_str() : "Entity";
    } else if (Yoldas* y = targetYoldas.Get()) {
        companion = true;
        current = y->yoldasCani;
        maximum = y->yoldasAzamiCani;
        switch (y->yoldasID) {
            case 1: nameKey = "YOLDAS_1"; break;
            case 2: nameKey = "YOLDAS_2"; break;
            case 3: nameKey = "YOLDAS_3"; break;
            default: nameKey = "YOLDAS"; break;
        }
    } else {
        return;
    }

    if (auto* slider = healthSlider.Get()) {
        // The maximum is set before the value so that the value lands on the scale of the current
        // target and not on that of the one before.
        if (slider->maxValue() != maximum) slider->SetMaxValue(maximum);
        // Set without notification, so showing health does not trigger the slider's change
        // listeners.
        slider->SetValueWithoutNotify(current);
    }
    if (auto* fill = fillImage.Get()) {
        // A companion without a sprite of its own gets the enemy sprite; if that is missing too,
        // the image keeps the one it has.
        if (companion && !companionFillSprite.empty()) fill->sprite = companionFillSprite;
        else if (!enemyFillSprite.empty()) fill->sprite = enemyFillSprite;
        // A maximum of 0 counts as an empty bar, which avoids dividing by zero; 50 of 200 looks up
        // the gradient at 0.25.
        fill->color = healthColorGradient.Evaluate(maximum > 0.f ? current / maximum : 0.f);
    }
    // Fractions are cut off, so 99.9 shows as 99 and 0.4 as 0. The text is rebuilt only when a
    // whole number changes.
    const int shownCurrent = static_cast<int>(current), shownMax = static_cast<int>(maximum);
    if (auto* label = healthText.Get(); label && (shownCurrent != shownCurrent_ || shownMax != shownMax_)) {
        label->text = fmt::format("{0} / {1}", shownCurrent, shownMax);
        shownCurrent_ = shownCurrent;
        shownMax_ = shownMax;
    }
    // Compares the characters of the key, not the pointer, so an equal key from another spawner
    // causes no new lookup.
    if (auto* label = enemyNameText.Get(); label && shownNameKey_ != nameKey) {
        std::string name = VyLocalization::Get(nameKey);
        // A key without a translation is shown as it stands, so the label is not left blank.
        label->text = name.empty() ? std::string(nameKey) : name;
        shownNameKey_ = nameKey;
    }
}
