/*
 * Turns combat and progress events into floating numbers, sounds, particles, camera shake,
 * vibration, banners and slow motion. A floating text is taken from the pool or made from the
 * prefab, placed by converting a world position to canvas units, animated by tweens and handed
 * back when its fade completes. The panels, the damage vignette and the time effects run as
 * coroutines, and those that use UI objects fetch them again after a wait because they may have
 * been destroyed meanwhile. Without a main camera no floating text is shown. The time effects
 * write the global time scale, so they affect the whole game.
 */
#include "game/shell/FeedbackManager.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/Device.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/combat/FloatingTextPool.h"
#include "game/player/KameraEfekti.h"
#include "game/player/OyuncuUI.h"
#include "game/player/VornKamera.h"
#include "game/shell/GameManager.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(FeedbackManager) {
    t.Field("damageFeedback", &FeedbackManager::damageFeedback)
        .Field("criticalHitFeedback", &FeedbackManager::criticalHitFeedback)
        .Field("levelUpFeedback", &FeedbackManager::levelUpFeedback)
        .Field("questCompleteFeedback", &FeedbackManager::questCompleteFeedback)
        .Field("achievementFeedback", &FeedbackManager::achievementFeedback)
        .Field("healFeedback", &FeedbackManager::healFeedback)
        .Field("damageVignetteImage", &FeedbackManager::damageVignetteImage)
        .Field("levelUpPanel", &FeedbackManager::levelUpPanel)
        .Field("levelUpText", &FeedbackManager::levelUpText)
        .Field("levelUpSubText", &FeedbackManager::levelUpSubText)
        .Field("levelUpGlow", &FeedbackManager::levelUpGlow)
        .Field("levelUpParticlePrefab", &FeedbackManager::levelUpParticlePrefab)
        .Field("floatingTextPrefab", &FeedbackManager::floatingTextPrefab)
        .Field("floatingTextParent", &FeedbackManager::floatingTextParent)
        .Field("floatingTextPool", &FeedbackManager::floatingTextPool)
        .Field("criticalDamageColor", &FeedbackManager::criticalDamageColor)
        .Field("healColor", &FeedbackManager::healColor)
        .Field("expColor", &FeedbackManager::expColor)
        .Field("floatingTextYCurve", &FeedbackManager::floatingTextYCurve)
        .Field("floatingTextScaleCurve", &FeedbackManager::floatingTextScaleCurve)
        .Field("damageVignetteIntensity", &FeedbackManager::damageVignetteIntensity)
        .Field("damageVignetteDuration", &FeedbackManager::damageVignetteDuration)
        .Field("criticalSlowMotionAmount", &FeedbackManager::criticalSlowMotionAmount)
        .Field("criticalSlowMotionDuration", &FeedbackManager::criticalSlowMotionDuration)
        .Field("criticalHitParticlePrefab", &FeedbackManager::criticalHitParticlePrefab)
        .Field("criticalParticleHeightOffset", &FeedbackManager::criticalParticleHeightOffset)
        .Field("achievementNotification", &FeedbackManager::achievementNotification)
        .Field("achievementTitleText", &FeedbackManager::achievementTitleText)
        .Field("achievementDescText", &FeedbackManager::achievementDescText)
        .Field("achievementIcon", &FeedbackManager::achievementIcon)
        .Field("feedbackAudioSource", &FeedbackManager::feedbackAudioSource)
        .Field("damageSound", &FeedbackManager::damageSound)
        .Field("criticalHitSound", &FeedbackManager::criticalHitSound)
        .Field("levelUpSound", &FeedbackManager::levelUpSound)
        .Field("achievementSound", &FeedbackManager::achievementSound)
        .Field("healSound", &FeedbackManager::healSound);
}

using engine::Color;
using engine::Ease;
using engine::Object;
using engine::Tweens;
using engine::UiTweens;
using engine::Vector2;
using engine::Vector3;

namespace {
std::string F0(float v) { return engine::Format::Fixed(v, 0); }

// Looked up for every floating text: found without a dynamic_cast per component.
engine::Text* TextOf(Object* o) {
    if (auto* t = engine::FindComponent<engine::Text>(*o)) return t;
    return o->GetComponentInChildren<engine::Text>(true);
}

// Adds the group when the text has none; a pooled text then keeps it for its next showing.
engine::CanvasGroup* GroupOf(Object* o) {
    auto* g = engine::FindComponent<engine::CanvasGroup>(*o);
    return g ? g : o->AddComponent<engine::CanvasGroup>();
}

// Does nothing unless the text has a child named "Shadow" with an image. The setting is written at
// each showing because a pooled text may carry the opposite one from its last use.
void ShowShadow(Object* o, bool on) {
    if (engine::Transform* s = o->transform().Find("Shadow"))
        if (auto* img = engine::FindComponent<engine::Image>(*s->gameObject())) img->SetEnabled(on);
}
}  // namespace

// The default height curve runs from 0 to 1 with slopes of 2 at the start and 0 at the end, so a
// text climbs quickly and then levels off.
FeedbackManager::FeedbackManager()
    : floatingTextYCurve({engine::Keyframe{0.f, 0.f, 2.f, 2.f}, engine::Keyframe{1.f, 1.f, 0.f, 0.f}}) {}

// Floating texts pop in, hold, then shrink and fade over the last fifth of their time in real time,
// and go back to their pool at the end.
void FeedbackManager::PopInAndFadeOut(Object* inst, float duration) {
    // The caller must have set the scale to 0, or there is nothing to pop in from. With a duration
    // of 1.5 s the text grows until 0.2 s, holds, and shrinks and fades from 1.2 s to 1.5 s.
    engine::CanvasGroup* group = GroupOf(inst);
    group->alpha = 1.f;
    Tweens::Scale(inst->transform(), 1.f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true);
    Tweens::Scale(inst->transform(), 0.f, 0.2f * duration)
        .SetDelay(0.8f * duration)
        .SetEase(Ease::InOutQuad)
        .SetUpdate(true);
    // References are captured instead of raw pointers, since the text or this manager may be
    // destroyed before the fade ends.
    engine::Ref<Object> ref(inst);
    UiTweens::Fade(*group, 0.f, 0.2f * duration)
        .SetDelay(0.8f * duration)
        .SetUpdate(true)
        .OnComplete([self = engine::Ref<FeedbackManager>(this), ref] { GiveBackLater(self, ref, true); });
}

void FeedbackManager::Awake() {
    // A second manager destroys its whole object and leaves before touching any UI, so the first
    // one stays in Instance.
    if (FeedbackManager* other = Instance.Get(); other && other != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    mainCamera = engine::Camera::main();
    // The vignette and both panels start out transparent, and the panels inactive as well,
    // whatever state they were saved in.
    if (auto* v = damageVignetteImage.Get()) v->color.a = 0.f;
    if (auto* p = levelUpPanel.Get()) {
        p->alpha = 0.f;
        p->gameObject()->SetActive(false);
    }
    if (auto* b = achievementNotification.Get()) {
        b->alpha = 0.f;
        b->gameObject()->SetActive(false);
    }
}

void FeedbackManager::Start() {
    // The main camera may belong to an object built after this one in the same scene, which is
    // only enabled after this component woke; by the first frame every camera of the scene is.
    if (!mainCamera) mainCamera = engine::Camera::main();
}

void FeedbackManager::OnDestroy() {
    // The check matters for a duplicate destroyed in Awake: it must not clear the reference to the
    // manager that stays.
    if (Instance.Get() == this) Instance.Reset();
}

void FeedbackManager::PlayFeedback(Object* player) {
    // The argument is the root object of an effect, not the player character; the particle systems
    // and audio sources found on it are started together. Null is accepted, so an unassigned
    // feedback field simply plays nothing.
    if (!player) return;
    for (auto* ps : player->GetComponentsInChildren<engine::ParticleSystem>(false)) ps->Play(false);
    for (auto* src : player->GetComponentsInChildren<engine::AudioSource>(false)) src->Play();
}

void FeedbackManager::Vibrate() {
    if (engine::Application::isMobilePlatform) engine::Device::Vibrate();
}

void FeedbackManager::PlaySound(const engine::AudioClipPtr& clip) {
    // Needs both an audio source and a clip; with either missing the event stays silent.
    if (auto* src = feedbackAudioSource.Get(); src && clip) src->PlayOneShot(clip);
}

// ---------------------------------------------------------------- events

void FeedbackManager::OnPlayerDamaged(float damage, const Vector3& hitPosition) {
    // 100 stands in for the maximum health when there is no game manager, player or OyuncuUI to
    // read it from.
    float maxHealth = 100.f;
    if (GameManager* gm = GameManager::Instance.Get(); gm && gm->oyuncu)
        if (auto* stats = gm->oyuncu->GetComponent<OyuncuUI>()) maxHealth = stats->OyuncuAzamiCani;
    // Damage as a percentage of maximum health: 30 out of 120 gives 25, which is just enough for a
    // heavy hit. A maximum of 0 counts as 100 percent and avoids the division.
    const float ratio = maxHealth != 0.f ? damage / maxHealth * 100.f : 100.f;
    const bool heavy = ratio >= 25.f;

    // Light hits get the vignette, the number and the sound; the effect object, the vibration and
    // the camera shake are kept for heavy ones.
    if (heavy) PlayFeedback(damageFeedback.Get());
    StartCoroutine(FlashDamageVignette());
    ShowFloatingText(hitPosition, "-" + F0(damage), Color(1, 0, 0, 1), 1.5f, 36, false);
    PlaySound(damageSound);
    if (heavy) {
        Vibrate();
        if (engine::Camera* cam = mainCamera.Get()) {
            // Both values grow with the hit. At 50 percent the shake lasts 0.3 s with strength
            // 0.2; the duration stops growing at 100 percent with 0.4 s and the strength at 125
            // percent with 0.5.
            const float duration = 0.2f + 0.2f * engine::Mathf::Clamp(ratio / 100.f, 0.f, 1.f);
            const float strength = engine::Mathf::Clamp(ratio / 250.f, 0.1f, 0.5f);
            Tweens::ShakePosition(cam->transform(), duration, Vector3(strength), 10, 90.f, true);
        }
    }
}

void FeedbackManager::OnEnemyDamaged(const Vector3& enemyWorldPosition, float damage, bool isCritical) {
    // An ordinary hit shows a white number and nothing else, so the sound, shake and particles
    // below mark critical hits.
    if (!isCritical) {
        ShowFloatingText(enemyWorldPosition, "-" + F0(damage), Color(1, 1, 1, 1), 1.f, 40, false);
        return;
    }
    PlayFeedback(criticalHitFeedback.Get());
    ShowCriticalEnemyDamageTextImmediate(enemyWorldPosition, damage);
    PlaySound(criticalHitSound);
    KameraEfekti::Sars({0.f, 1.5f, 0.f});
    if (VornKamera* shake = KameraEfekti::CameraFX.Get()) shake->kameraSarsilsinMi = true;
    SpawnCriticalParticles(enemyWorldPosition);
}

void FeedbackManager::ShowEnemyDamageText(const Vector3& enemyWorldPosition, float damage, bool isCritical) {
    // Shows the same numbers as OnEnemyDamaged but without its sound, camera shake or particles,
    // for callers that want the text alone.
    if (isCritical) ShowCriticalEnemyDamageTextImmediate(enemyWorldPosition, damage);
    else ShowFloatingText(enemyWorldPosition, "-" + F0(damage), Color(1, 1, 1, 1), 1.f, 40, false);
}

void FeedbackManager::OnCriticalHit(const Vector3& position, float damage) {
    // The shared effect object is moved to the hit before it plays, whereas OnEnemyDamaged plays
    // it where it stands. This path also vibrates, and it spawns no particle prefab.
    if (Object* p = criticalHitFeedback.Get()) {
        p->transform().SetPosition(position);
        PlayFeedback(p);
    }
    ShowCriticalFloatingText(position, "CRITICAL!\n" + F0(damage));
    PlaySound(criticalHitSound);
    KameraEfekti::Sars({0.f, 1.5f, 0.f});
    if (VornKamera* shake = KameraEfekti::CameraFX.Get()) shake->kameraSarsilsinMi = true;
    Vibrate();
}

void FeedbackManager::OnLevelUp(int newLevel) {
    // A level gained while the panel is still up is dropped, not queued; the panel goes on showing
    // the earlier level.
    if (isShowingLevelUp) return;
    StartCoroutine(ShowLevelUpAnimation(newLevel));
}

void FeedbackManager::OnQuestComplete(const std::string& questName, int goldReward, int expReward) {
    PlayFeedback(questCompleteFeedback.Get());
    ShowNotification("Görev Tamamlandı!", questName, {}, 3.f);
    // The banner above appears even without a player; the reward texts need one, as they are
    // placed two units above its position.
    GameManager* gm = GameManager::Instance.Get();
    if (!gm || !gm->oyuncu) return;
    const Vector3 at = gm->oyuncu->transform().position() + Vector3(0.f, 2.f, 0.f);
    if (goldReward > 0)
        ShowFloatingText(at, fmt::format("+{0} {1}", goldReward, VyLocalization::Get("Altin")),
                         Color(255.f / 255.f, 235.f / 255.f, 4.f / 255.f, 1.f), 2.f, 32, true);
    // The extra 40 puts the experience text above the gold text, which starts from the same world
    // point. A reward of 0 or less shows no text.
    if (expReward > 0) ShowFloatingText(at, fmt::format("+{0} Exp", expReward), expColor, 2.f, 32, true, 40.f);
}

void FeedbackManager::OnAchievementUnlocked(const std::string& achievementName, const std::string&,
                                            const std::string& icon) {
    // The second argument, left unnamed, is not used: the banner shows a fixed title with the
    // achievement's name beneath it.
    PlayFeedback(achievementFeedback.Get());
    ShowNotification("Başarım Kazanıldı!", achievementName, icon, 4.f);
    PlaySound(achievementSound);
    Vibrate();
}

void FeedbackManager::OnHeal(float amount, const Vector3& position) {
    const float now = static_cast<float>(engine::Time::time);
    // Heals that follow too soon are dropped whole, and their amounts are not added to a later
    // number. The time is stored just for heals that were shown, so a steady stream still shows
    // one per cooldown.
    if (now - lastHealFeedbackTime < HEAL_FEEDBACK_COOLDOWN) return;
    lastHealFeedbackTime = now;
    PlayFeedback(healFeedback.Get());
    ShowFloatingText(position, "+" + F0(amount), healColor, 1.5f, 36, false);
    PlaySound(healSound);
}

void FeedbackManager::OnManaRestore(float amount, const Vector3& position) {
    // Mana shares the heal sound but has no cooldown, so each call shows its own number.
    ShowFloatingText(position, "+" + F0(amount), Color(0.2f, 0.5f, 1.f, 1.f), 1.5f, 36, false);
    PlaySound(healSound);
}

// ---------------------------------------------------------------- texts

Object* FeedbackManager::TakeTextInstance(bool warn, bool stopTweens) {
    // The pool is preferred and the prefab is the fallback; GiveBack makes the same choice when it
    // returns or destroys a text. The result is null when neither source is assigned or none could
    // be obtained, so callers must check it.
    Object* inst = nullptr;
    if (FloatingTextPool* pool = floatingTextPool.Get()) {
        inst = pool->GetObject();
    } else if (floatingTextPrefab.valid()) {
        Object* parent = floatingTextParent ? floatingTextParent.Get() : gameObject();
        inst = engine::Instantiate(floatingTextPrefab, &parent->transform());
    } else {
        if (warn) engine::Log::Warning("[FeedbackManager] Neither floatingTextPool nor floatingTextPrefab is assigned!");
        return nullptr;
    }
    if (!inst) {
        if (warn) engine::Log::Warning("[FeedbackManager] Floating text objesi oluşturulamadı!");
        return nullptr;
    }
    // A pooled text may still have tweens from its last showing; left running, they would go on
    // moving or scaling the new one.
    if (stopTweens) Tweens::Kill(&inst->transform());
    // A text that already has a parent stays where it is. One without a parent joins the text
    // parent, keeping its local placement because of the false argument.
    if (!inst->transform().parent() && floatingTextParent)
        inst->transform().SetParent(&floatingTextParent->transform(), false);
    inst->SetActive(true);
    return inst;
}

void FeedbackManager::GiveBack(Object* instance, bool stopTweens) {
    // Accepts null and objects already destroyed, since it is called from tween callbacks that may
    // fire late.
    if (!instance || !instance->alive()) return;
    if (stopTweens) Tweens::Kill(&instance->transform());
    if (FloatingTextPool* pool = floatingTextPool.Get()) pool->ReturnObject(instance);
    else engine::Destroy(instance);
}

// A text's fade can end after the manager that showed it went away with its scene: the text then
// goes back to whichever text pool is left, or is destroyed.
void FeedbackManager::GiveBackLater(const engine::Ref<FeedbackManager>& self, const engine::Ref<Object>& text,
                                    bool stopTweens) {
    if (FeedbackManager* m = self.Get()) {
        m->GiveBack(text.Get(), stopTweens);
        return;
    }
    Object* o = text.Get();
    // The text itself may be gone as well, for instance with the same scene; then nothing is left
    // to return.
    if (!o) return;
    if (stopTweens) Tweens::Kill(&o->transform());
    if (FloatingTextPool* pool = FloatingTextPool::Instance()) pool->ReturnObject(o);
    else engine::Destroy(o);
}

float FeedbackManager::CanvasScale() {
    // Gives the number of screen pixels per canvas unit. It is 1 without a parent, a canvas or a
    // scaler that follows the screen size.
    if (!floatingTextParent) return 1.f;
    engine::Canvas* canvas = nullptr;  // the nearest on the parent or above it, active or not
    for (engine::Transform* t = &floatingTextParent->transform(); t && !canvas; t = t->parent())
        canvas = engine::FindComponent<engine::Canvas>(*t->gameObject());
    if (!canvas) return 1.f;
    auto* scaler = engine::FindComponent<engine::CanvasScaler>(*canvas->gameObject());
    if (!scaler || scaler->uiScaleMode != engine::ScaleMode::ScaleWithScreenSize) return 1.f;
    const float W = static_cast<float>(engine::Application::screenWidth);
    const float H = static_cast<float>(engine::Application::screenHeight);
    const float m = scaler->matchWidthOrHeight;
    // The width and height ratios are blended by the match setting. A 2400x1080 screen against a
    // 1920x1080 reference gives 1.25 and 1, and a match of 0.5 yields 1.125.
    const float sw = W / scaler->referenceResolution.x, sh = H / scaler->referenceResolution.y;
    if (m == 0.f) return sw;
    if (m == 1.f) return sh;
    return sw + (sh - sw) * engine::Mathf::Clamp01(m);
}

Vector2 FeedbackManager::CanvasPointFor(const Vector3& worldPosition) {
    // The camera is used without a check here, so callers must make sure that mainCamera is set.
    const Vector3 p = mainCamera->WorldToScreenPoint(worldPosition);
    const float W = static_cast<float>(engine::Application::screenWidth);
    const float H = static_cast<float>(engine::Application::screenHeight);
    const float s = CanvasScale();
    // Moves the origin to the screen centre and converts pixels to canvas units: on a screen 1920
    // wide at scale 2, pixel 1160 becomes (1160 - 960) / 2 = 100.
    return {(p.x - W / 2.f) / s, (p.y - H / 2.f) / s};
}

void FeedbackManager::ShowFloatingText(const Vector3& worldPosition, const std::string& text, const Color& color,
                                       float duration, int fontSize, bool showShadow, float pixelOffset) {
    if (!mainCamera) {
        engine::Log::Warning("[FeedbackManager] Main camera bulunamadı!");
        return;
    }
    Object* inst = TakeTextInstance(true, true);
    if (!inst) return;
    auto* rect = inst->GetComponent<engine::RectTransform>();
    if (!rect) {
        engine::Log::Warning("[FeedbackManager] Floating text prefab has no RectTransform!");
        engine::Destroy(inst);
        return;
    }
    // PopInAndFadeOut scales up to 1 from whatever it finds, so the text is set to 0 here, a
    // pooled one included.
    inst->transform().SetLocalScale(Vector3(0.f));
    if (auto* label = TextOf(inst)) {
        label->text = text;
        label->color = color;
        label->fontSize = static_cast<float>(fontSize);
    }
    ShowShadow(inst, showShadow);

    Vector2 pos = CanvasPointFor(worldPosition);
    // Starts 50 canvas units above the point so that the number does not cover the target;
    // pixelOffset separates texts shown at the same place.
    pos.y += 50.f + pixelOffset;
    rect->SetAnchoredPosition(pos);

    // The first random number picks the side and the second the distance, so a text drifts 30 to
    // 70 units left or right and does not rise straight up.
    const float r = engine::Random::value();
    const float d = engine::Random::Range(30.f, 70.f);
    const float rise = engine::Random::Range(25.f, 45.f);
    const float drift = r > 0.5f ? d : -d;

    // Sideways motion is even while the height follows the curve, which together bend the path.
    // Both run for the same time as the fade.
    UiTweens::AnchorPosX(*rect, pos.x + drift, duration).SetEase(Ease::Linear).SetUpdate(true);
    UiTweens::AnchorPosY(*rect, pos.y + rise, duration).SetEase(floatingTextYCurve).SetUpdate(true);
    PopInAndFadeOut(inst, duration);
}

void FeedbackManager::ShowGlobalFloatingText(const std::string& text, const Color& color, float duration,
                                             int fontSize) {
    if (!mainCamera) return;
    if (!floatingTextPool && !floatingTextPrefab.valid()) return;
    Object* inst = TakeTextInstance(false, true);
    if (!inst) return;
    auto* rect = inst->GetComponent<engine::RectTransform>();
    if (!rect) {
        engine::Destroy(inst);
        return;
    }
    const float now = static_cast<float>(engine::Time::realtimeSinceStartup);
    // Messages less than a second after the previous one stack downwards by 50 units; a longer gap
    // starts again at the top. Three in quick succession start at 100, 50 and 0. Real time is
    // used, so a pause does not hold the stack open.
    if (now - _lastGlobalTextTime < 1.f) ++_globalTextStackIndex;
    else _globalTextStackIndex = 0;
    _lastGlobalTextTime = now;
    const float index = static_cast<float>(_globalTextStackIndex);

    inst->transform().SetLocalScale(Vector3(0.f));
    rect->SetAnchoredPosition({0.f, 100.f - 50.f * index});
    if (auto* label = TextOf(inst)) {
        label->text = text;
        label->color = color;
        label->fontSize = static_cast<float>(fontSize);
    }
    ShowShadow(inst, true);

    // The rise is spread over 1.5 times the duration while the fade ends at the duration, so the
    // text is still climbing as it disappears.
    UiTweens::AnchorPosY(*rect, 150.f - 50.f * index, 1.5f * duration).SetEase(Ease::OutQuad).SetUpdate(true);
    PopInAndFadeOut(inst, duration);
}

void FeedbackManager::ShowCriticalEnemyDamageTextImmediate(const Vector3& enemyWorldPosition, float damage) {
    if (!mainCamera) {
        engine::Log::Warning("[FeedbackManager] Main camera bulunamadı!");
        return;
    }
    if (!floatingTextPool && !floatingTextPrefab.valid()) return;
    Object* inst = TakeTextInstance(true, true);
    if (!inst) return;
    auto* rect = inst->GetComponent<engine::RectTransform>();
    if (!rect) {
        GiveBack(inst, false);
        return;
    }
    // Scale and rotation are both reset because the tweens below change both, and a pooled text
    // may have been left turned.
    inst->transform().SetLocalScale(Vector3(0.f));
    inst->transform().SetLocalEulerAngles(Vector3(0.f));
    if (auto* label = TextOf(inst)) {
        label->text = "CRITICAL!\n-" + F0(damage);
        label->color = Color(1.f, 0.9f, 0.f, 1.f);
        label->fontSize = 64.f;
        label->SetBold(true);
        label->outlineWidth = 0.3f;
        label->outlineColor = Color(0.8f, 0.3f, 0.f, 1.f);
    }
    ShowShadow(inst, false);
    const Vector2 pos = CanvasPointFor(enemyWorldPosition) + Vector2(0.f, 50.f);
    rect->SetAnchoredPosition(pos);

    // Game time: the critical number stands still under a pausing menu.
    Tweens::Scale(inst->transform(), 1.2f, 0.3f).SetEase(Ease::OutBack);
    // The number grows to 1.2 in 0.3 s and holds until 0.8 s; then it shrinks and fades together
    // until 1.5 s, which is also when its climb of 40 units ends.
    Tweens::Scale(inst->transform(), 0.f, 0.7f).SetDelay(0.8f).SetEase(Ease::InBack);
    // One full turn while it pops in. 360 degrees is the same facing as 0, so the mode that allows
    // turns beyond 360 is needed for any spin to be seen.
    Tweens::LocalRotate(inst->transform(), Vector3(0.f, 0.f, 360.f), 0.3f, engine::RotateMode::FastBeyond360)
        .SetEase(Ease::OutQuad);
    UiTweens::AnchorPos(*rect, pos + Vector2(0.f, 40.f), 1.5f).SetEase(Ease::OutQuad);
    engine::CanvasGroup* group = GroupOf(inst);
    // A pooled text comes back with the alpha of its last fade, which ended at 0, so it has to be
    // made visible again.
    group->alpha = 1.f;
    engine::Ref<Object> ref(inst);
    UiTweens::Fade(*group, 0.f, 0.7f).SetDelay(0.8f).OnComplete([self = engine::Ref<FeedbackManager>(this), ref] { GiveBackLater(self, ref, true); });
}

void FeedbackManager::ShowCriticalFloatingText(const Vector3& worldPosition, const std::string& text) {
    // Unlike ShowCriticalEnemyDamageTextImmediate, this one gives no warning when something is
    // missing, takes its colour from criticalDamageColor and runs in real time.
    if (!mainCamera) return;
    if (!floatingTextPool && !floatingTextPrefab.valid()) return;
    Object* inst = TakeTextInstance(false, false);
    if (!inst) return;
    auto* rect = inst->GetComponent<engine::RectTransform>();
    if (!rect) {
        GiveBack(inst, false);
        return;
    }
    inst->transform().SetLocalScale(Vector3(0.f));
    if (auto* label = TextOf(inst)) {
        label->text = text;
        label->color = criticalDamageColor;
        label->fontSize = 56.f;
        label->SetBold(true);
    }
    Vector2 pos = CanvasPointFor(worldPosition);
    pos.y += 50.f;
    rect->SetAnchoredPosition(pos);

    const float r = engine::Random::value();
    // The same side-and-distance choice as in ShowFloatingText, with wider ranges: 50 to 90 units
    // sideways and 60 to 100 upwards.
    const float d = engine::Random::Range(50.f, 90.f);
    const float rise = engine::Random::Range(60.f, 100.f);
    const float drift = r > 0.5f ? d : -d;

    // The shake runs from 0.2 s to 0.55 s, while the text is still growing.
    Tweens::ShakeRotation(inst->transform(), 0.35f, Vector3(0.f, 0.f, 10.f), 20, 90.f, true)
        .SetDelay(0.2f)
        .SetUpdate(true);
    UiTweens::AnchorPosX(*rect, pos.x + drift, 1.35f).SetEase(Ease::Linear).SetUpdate(true);
    UiTweens::AnchorPosY(*rect, pos.y + rise, 1.35f).SetEase(floatingTextYCurve).SetUpdate(true);
    // The 1.35 s are split into two halves of 0.675 s: first the text grows along the scale curve,
    // then it shrinks and fades, and the fade's end hands it back.
    Tweens::Scale(inst->transform(), 1.f, 0.675f).SetEase(floatingTextScaleCurve).SetUpdate(true);
    Tweens::Scale(inst->transform(), 0.f, 0.675f).SetDelay(0.675f).SetEase(Ease::InOutQuad).SetUpdate(true);
    engine::CanvasGroup* group = GroupOf(inst);
    group->alpha = 1.f;
    engine::Ref<Object> ref(inst);
    UiTweens::Fade(*group, 0.f, 0.675f).SetDelay(0.675f).SetUpdate(true).OnComplete([self = engine::Ref<FeedbackManager>(this), ref] {
        GiveBackLater(self, ref, false);
    });
}

void FeedbackManager::SpawnCriticalParticles(const Vector3& worldPosition) {
    if (!criticalHitParticlePrefab.valid()) return;
    Object* fx = engine::Instantiate(criticalHitParticlePrefab,
                                     worldPosition + Vector3(0.f, criticalParticleHeightOffset, 0.f),
                                     engine::Quaternion(1, 0, 0, 0));
    if (!fx) return;
    if (auto* ps = fx->GetComponent<engine::ParticleSystem>()) {
        ps->Play(true);
        // The object outlives the emission by one particle lifetime, so that particles born at the
        // last moment can finish. An emission of 1 s with particles living 0.5 s is removed after
        // 1.5 s.
        engine::Destroy(fx, ps->main.duration + ps->main.startLifetime.constant());
    } else {
        // No particle system on the root object means no duration to read, so a fixed two seconds
        // is used.
        engine::Destroy(fx, 2.f);
    }
}

// ---------------------------------------------------------------- panels

void FeedbackManager::ShowNotification(const std::string& title, const std::string& description,
                                       const std::string& icon, float duration) {
    // Without a banner no coroutine is started. The strings are passed on as copies, because the
    // routine goes on after this call has returned.
    if (!achievementNotification) return;
    StartCoroutine(NotificationRoutine(title, description, icon, duration));
}

engine::Routine FeedbackManager::NotificationRoutine(std::string title, std::string description, std::string icon,
                                                     float duration) {
    engine::CanvasGroup* banner = achievementNotification.Get();
    if (!banner) co_return;
    banner->gameObject()->SetActive(true);
    if (auto* t = achievementTitleText.Get()) t->text = title;
    if (auto* t = achievementDescText.Get()) t->text = description;
    // An empty icon leaves the previous sprite in place, as happens for quest notifications, which
    // pass none.
    if (auto* i = achievementIcon.Get(); i && !icon.empty()) i->sprite = icon;
    auto* rect = banner->GetComponent<engine::RectTransform>();
    // The banner begins 200 units above its resting place and slides down to 0 while it fades in;
    // the closing tween takes it back up.
    if (rect) rect->SetAnchoredPosition({0.f, 200.f});
    banner->alpha = 0.f;
    UiTweens::Fade(*banner, 1.f, 0.5f);
    if (rect) UiTweens::AnchorPos(*rect, {0.f, 0.f}, 0.5f).SetEase(Ease::OutBack);

    // The wait includes the half second of sliding in. With a duration of 3 the banner starts to
    // leave after 3 real seconds.
    co_await engine::WaitForSecondsRealtime(duration);

    // The banner may have been destroyed during the wait, so the earlier pointers must not be used
    // again.
    banner = achievementNotification.Get();
    if (!banner) co_return;
    rect = banner->GetComponent<engine::RectTransform>();
    UiTweens::Fade(*banner, 0.f, 0.5f);
    engine::Ref<engine::CanvasGroup> ref(banner);
    if (rect) {
        // Deactivation waits for the slide to finish; hiding the banner sooner would cut the
        // animation off. Without a RectTransform there is no slide to wait for and it is hidden at
        // once.
        UiTweens::AnchorPos(*rect, {0.f, 200.f}, 0.5f).SetEase(Ease::InBack).OnComplete([ref] {
            if (auto* b = ref.Get()) b->gameObject()->SetActive(false);
        });
    } else {
        banner->gameObject()->SetActive(false);
    }
}

engine::Routine FeedbackManager::ShowLevelUpAnimation(int newLevel) {
    // Blocks further level-ups until the closing tween ends. Each early exit has to clear it too,
    // or OnLevelUp would ignore every later level.
    isShowingLevelUp = true;
    PlayFeedback(levelUpFeedback.Get());
    PlaySound(levelUpSound);
    engine::CanvasGroup* panel = levelUpPanel.Get();
    if (!panel) {
        isShowingLevelUp = false;
        co_return;
    }
    panel->gameObject()->SetActive(true);
    if (auto* t = levelUpText.Get()) t->text = fmt::format("LEVEL {0}!", newLevel);
    if (auto* t = levelUpSubText.Get()) t->text = "Tebrikler! Yeni yetenekler kazandın!";
    engine::Transform& pt = panel->transform();
    // Starts from nothing so that the scale tween pops the panel up to full size as it fades in.
    pt.SetLocalScale(Vector3(0.f));
    panel->alpha = 0.f;
    UiTweens::Fade(*panel, 1.f, 0.5f);
    Tweens::Scale(pt, 1.f, 0.5f).SetEase(Ease::OutBack);
    if (auto* glow = levelUpGlow.Get()) {
        Tweens::LocalRotate(glow->transform(), Vector3(0.f, 0.f, 360.f), 2.f, engine::RotateMode::FastBeyond360)
            .SetEase(Ease::Linear)
            .SetLoops(-1, engine::LoopType::Restart);
    }
    if (GameManager* gm = GameManager::Instance.Get(); gm && levelUpParticlePrefab.valid() && gm->oyuncu) {
        const Vector3 at = gm->oyuncu->transform().position() + Vector3(0.f, 2.f, 0.f);
        // The particles are removed after 3 seconds, the same length as the panel's wait below.
        if (Object* fx = engine::Instantiate(levelUpParticlePrefab, at, engine::Quaternion(1, 0, 0, 0)))
            engine::Destroy(fx, 3.f);
    }

    co_await engine::WaitForSecondsRealtime(3.f);

    // Fetched again because the panel may have been destroyed in the three seconds; the flag is
    // cleared in that case as well.
    panel = levelUpPanel.Get();
    if (!panel) {
        isShowingLevelUp = false;
        co_return;
    }
    UiTweens::Fade(*panel, 0.f, 0.5f);
    engine::Ref<engine::CanvasGroup> ref(panel);
    // The panel and the manager are checked separately, so the flag is released even if the panel
    // is gone by then, and the callback does no harm if the manager is.
    Tweens::Scale(panel->transform(), 0.8f, 0.5f).OnComplete([self = engine::Ref<FeedbackManager>(this), ref] {
        if (auto* p = ref.Get()) p->gameObject()->SetActive(false);
        if (FeedbackManager* m = self.Get()) m->isShowingLevelUp = false;
    });
}

engine::Routine FeedbackManager::FlashDamageVignette() {
    engine::Image* img = damageVignetteImage.Get();
    if (!img) co_return;
    // The flash spends 30 percent of its time brightening and 70 percent fading: a duration of 0.5
    // s gives 0.15 s up and 0.35 s down.
    const float rise = 0.3f * damageVignetteDuration;
    UiTweens::Fade(*img, damageVignetteIntensity, rise);
    co_await engine::WaitForSeconds(rise);
    // The image is looked up again because it may not have survived the wait.
    if ((img = damageVignetteImage.Get())) UiTweens::Fade(*img, 0.f, 0.7f * damageVignetteDuration);
}

// ---------------------------------------------------------------- time-scale effects

engine::Routine FeedbackManager::SlowMotionEffect(float slowAmount, float duration) {
    // Whatever scale was in force is restored afterwards, not necessarily 1.
    const float remembered = engine::Time::timeScale;
    engine::Time::timeScale = slowAmount;
    // The physics step shrinks with the time scale, which keeps about 50 steps per real second: at
    // a scale of 0.5 the step is 0.01 s.
    engine::Time::fixedDeltaTime = slowAmount * 0.02f;
    // Measured in real time; a wait in game time would be stretched by the slowdown it is meant to
    // limit.
    co_await engine::WaitForSecondsRealtime(duration);
    engine::Time::timeScale = remembered;
    engine::Time::fixedDeltaTime = remembered * 0.02f;
}

engine::Routine FeedbackManager::HitStopEffect(float duration) {
    isSlowMotionActive = true;
    // A scale of 0.05 or less is taken as an existing freeze and replaced by 1, so that a hit stop
    // begun during another does not restore the frozen 0.01. The physics step is guarded in the
    // same way below.
    const float scale = engine::Time::timeScale > 0.05f ? engine::Time::timeScale : 1.f;
    const float step = engine::Time::fixedDeltaTime > 0.001f ? engine::Time::fixedDeltaTime : 0.02f;
    engine::Time::timeScale = 0.01f;
    engine::Time::fixedDeltaTime = 0.0002f;
    co_await engine::WaitForSecondsRealtime(duration);
    engine::Time::timeScale = scale;
    engine::Time::fixedDeltaTime = step;
    isSlowMotionActive = false;
}

engine::Routine FeedbackManager::CriticalSlowMotion() {
    isSlowMotionActive = true;
    // The slowdown begins 0.2 real seconds after the call, but the active flag is already up
    // during that delay.
    co_await engine::WaitForSecondsRealtime(0.2f);
    // Copied once so that the hold and the ramp back use the same amount even if the setting
    // changes in between.
    const float amount = criticalSlowMotionAmount;
    engine::Time::timeScale = amount;
    engine::Time::fixedDeltaTime = amount * 0.02f;
    co_await engine::WaitForSecondsRealtime(criticalSlowMotionDuration);
    if (onSlowMotionTransitionStart) {
        // The callback is moved out and cleared before it is called, so it runs once, and it may
        // set a new callback itself without that being wiped.
        auto fn = std::move(onSlowMotionTransitionStart);
        onSlowMotionTransitionStart = nullptr;
        fn();
    }
    float elapsed = 0.f;
    while (elapsed < 0.1f) {
        co_await engine::NextFrame();
        // Counts unscaled time, since scaled time would make the ramp last longer the slower the
        // game runs.
        elapsed += engine::Time::unscaledDeltaTime;
        // Goes back to normal speed in a straight line over 0.1 s: from an amount of 0.3, halfway
        // at 0.05 s gives 0.65. The cap stops a long last frame from pushing the scale past 1.
        engine::Time::timeScale = amount + (1.f - amount) * std::min(elapsed / 0.1f, 1.f);
        engine::Time::fixedDeltaTime = engine::Time::timeScale * 0.02f;
    }
    // Ends on the exact normal values instead of the result of the last interpolation.
    engine::Time::timeScale = 1.f;
    engine::Time::fixedDeltaTime = 0.02f;
    isSlowMotionActive = false;
}
