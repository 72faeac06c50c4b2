#pragma once
// The one service that turns game events into audiovisual feedback: floating texts at world
// points and at the screen centre, the damage vignette, camera shakes, vibration, the level-up
// panel, the quest and achievement banner, feedback sounds and the time-scale effects.
//
// World and centre texts animate in real time so they still play under a full-screen menu; the
// critical enemy number, the vignette, the player-hit shake and the level-up and banner tweens
// follow game time, their holds counting real time.
#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class FloatingTextPool;

class FeedbackManager : public engine::Component {
    ENGINE_COMPONENT(FeedbackManager)
public:
    static inline engine::Ref<FeedbackManager> Instance;

    // Feedback players: objects whose particle systems and sound sources play at the named event.
    engine::Ref<engine::Object> damageFeedback, criticalHitFeedback, levelUpFeedback, questCompleteFeedback,
        achievementFeedback, healFeedback;

    engine::Ref<engine::Image> damageVignetteImage;

    engine::Ref<engine::CanvasGroup> levelUpPanel;
    engine::Ref<engine::Text> levelUpText, levelUpSubText;
    engine::Ref<engine::Image> levelUpGlow;
    engine::Template levelUpParticlePrefab;

    engine::Template floatingTextPrefab;
    engine::Ref<engine::Object> floatingTextParent;  // under the HUD canvas
    engine::Ref<FloatingTextPool> floatingTextPool;

    engine::Color criticalDamageColor{255.f / 255.f, 235.f / 255.f, 4.f / 255.f, 1.f};
    engine::Color healColor{0.f, 1.f, 0.f, 1.f};
    engine::Color expColor{0.5f, 1.f, 0.5f, 1.f};
    engine::AnimationCurve floatingTextYCurve;
    engine::AnimationCurve floatingTextScaleCurve = engine::AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);

    float damageVignetteIntensity = 0.5f;
    float damageVignetteDuration = 0.3f;
    float criticalSlowMotionAmount = 0.3f;
    float criticalSlowMotionDuration = 0.5f;
    engine::Template criticalHitParticlePrefab;
    float criticalParticleHeightOffset = 1.5f;
    std::function<void()> onSlowMotionTransitionStart;

    engine::Ref<engine::CanvasGroup> achievementNotification;
    engine::Ref<engine::Text> achievementTitleText, achievementDescText;
    engine::Ref<engine::Image> achievementIcon;

    engine::Ref<engine::AudioSource> feedbackAudioSource;
    engine::AudioClipPtr damageSound, criticalHitSound, levelUpSound, achievementSound, healSound;

    static constexpr float HEAL_FEEDBACK_COOLDOWN = 0.5f;

    FeedbackManager();

    // ---- events ----
    void OnPlayerDamaged(float damage, const engine::Vector3& hitPosition);
    void OnEnemyDamaged(const engine::Vector3& enemyWorldPosition, float damage, bool isCritical = false);
    void OnCriticalHit(const engine::Vector3& position, float damage);
    void OnLevelUp(int newLevel);
    void OnQuestComplete(const std::string& questName, int goldReward, int expReward);
    void OnAchievementUnlocked(const std::string& achievementName, const std::string& description,
                               const std::string& icon = {});
    void OnHeal(float amount, const engine::Vector3& position);
    void OnManaRestore(float amount, const engine::Vector3& position);

    // ---- texts and effects ----
    void ShowFloatingText(const engine::Vector3& worldPosition, const std::string& text, const engine::Color& color,
                          float duration = 1.f, int fontSize = 36, bool showShadow = true, float pixelOffset = 0.f);
    void ShowGlobalFloatingText(const std::string& text, const engine::Color& color, float duration = 1.f,
                                int fontSize = 36);
    void ShowEnemyDamageText(const engine::Vector3& enemyWorldPosition, float damage, bool isCritical = false);
    void ShowCriticalEnemyDamageTextImmediate(const engine::Vector3& enemyWorldPosition, float damage);
    void ShowCriticalFloatingText(const engine::Vector3& worldPosition, const std::string& text);
    void SpawnCriticalParticles(const engine::Vector3& worldPosition);
    void ShowNotification(const std::string& title, const std::string& description, const std::string& icon,
                          float duration);
    void PlaySound(const engine::AudioClipPtr& clip);

    // ---- routines ----
    engine::Routine FlashDamageVignette();
    engine::Routine SlowMotionEffect(float slowAmount, float duration);
    engine::Routine HitStopEffect(float duration);
    engine::Routine CriticalSlowMotion();
    engine::Routine ShowLevelUpAnimation(int newLevel);

    bool isShowingLevelUp = false;
    bool isSlowMotionActive = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Camera> mainCamera;
    float _lastGlobalTextTime = -100.f;
    int _globalTextStackIndex = 0;
    float lastHealFeedbackTime = -1.f;

    void PlayFeedback(engine::Object* player);
    void Vibrate();
    // A text instance from the pool or the template, parented, switched on, tweens stopped.
    engine::Object* TakeTextInstance(bool warn, bool stopTweens);
    void GiveBack(engine::Object* instance, bool stopTweens);
    void PopInAndFadeOut(engine::Object* inst, float duration);
    static void GiveBackLater(const engine::Ref<FeedbackManager>& self, const engine::Ref<engine::Object>& text,
                              bool stopTweens);
    engine::Vector2 CanvasPointFor(const engine::Vector3& worldPosition);
    float CanvasScale();
    engine::Routine NotificationRoutine(std::string title, std::string description, std::string icon,
                                        float duration);
};
