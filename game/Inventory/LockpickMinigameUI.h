#pragma once
// The lock-picking game over the paused world: the player steers a pick inside a lock cylinder
// and holds the tension button; inside the hidden sweet spot's tolerance the cylinder turns all
// the way and the lock opens, elsewhere it stops early while the pick wears out and breaks,
// costing one "Lockpick" from the inventory. Chests start it with their own difficulty and sweet
// spot; any other lock (a dungeon door) passes them with a callback run on success. A three-step
// tutorial teaches the controls once. Everything animates in unscaled time, since the time scale
// is 0 while the panel is open.
#include <functional>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class Inventory;
class TreasureChest;

class LockpickMinigameUI : public engine::Component {
    ENGINE_COMPONENT(LockpickMinigameUI)
public:
    static inline engine::Ref<LockpickMinigameUI> Instance;

    // Tolerance, wear per second and label colour of one lock difficulty.
    struct DifficultyRow {
        float tolerance;
        float damagePerSecond;
        engine::Color color;
    };
    static const DifficultyRow kDifficulties[5];

    ItemInfoPtr lockpickItem;
    engine::Ref<Inventory> inventory;
    engine::Ref<engine::Object> uiPanel;
    engine::Ref<engine::RectTransform> cylinderRect, lockpickRect;
    float maxTensionRotation = 90.f;
    float sweetSpotTolerance = 10.f;
    float pickHealthMax = 100.f;

    engine::Ref<engine::Text> difficultyText, picklockCountText;
    engine::AudioClipPtr tensionSound, shakeSound, breakSound, unlockSound, buttonClickSound;

    engine::Ref<engine::Object> tutorialPanel;
    engine::Ref<engine::Text> tutorialText;
    engine::Ref<engine::Button> tutorialAcknowledgeBtn, tutorialHelpBtn;
    engine::Ref<engine::Object> tutorialHandIcon, tutorialTensionHandIcon;
    engine::Ref<engine::RectTransform> tensionButtonRect;

    void StartMinigame(TreasureChest* chest);
    void StartMinigame(int difficulty, float sweetSpot, std::function<void()> onUnlockSuccess);
    void StartMinigameInternal(int difficulty, float sweetSpot);
    void CloseMinigame();
    void OnCloseButtonClicked();
    void OnTensionButtonDown();
    void OnTensionButtonUp();
    void OnHelpButtonClicked();
    void OnTutorialAckClicked();
    void ShowTutorialStep(int step);
    void UpdateLockpickCountText();
    void ResetTensionButtonVisuals();
    void UnlockSuccess();
    void BreakLockpick();
    void CreateProgrammaticUI();

    // Read by tests and the runner's dump.
    bool isPlaying() const { return _isPlaying; }
    int tutorialState() const { return _tutorialState; }
    bool isTutorialPaused() const { return _isTutorialPaused; }
    float pickAngle() const { return _currentPickAngle; }
    float cylinderRotation() const { return _currentCylinderRotation; }
    float pickHealth() const { return _pickHealth; }
    float sweetSpotAngle() const { return _sweetSpotAngle; }
    float damagePerSecond() const { return _damagePerSecond; }
    bool isTensionButtonDown() const { return _isTensionButtonDown; }
    TreasureChest* currentChest() const;
    engine::AudioSource* loopSource() const { return _loopSource.Get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PlayOnce(const engine::AudioClipPtr& clip);
    void PlayLoop(const engine::AudioClipPtr& clip);
    void StopLoop();
    void SetPickRotation(float degrees);
    void SetPickTint(const engine::Color& c);
    void RestPick();
    void ShowPanel(bool shown);
    void SetGamePanelShown(bool shown);
    void RestoreTensionSibling();
    void ShowBrokenPiece();
    void BeginNewPick();

    engine::Ref<TreasureChest> _currentChest;
    std::function<void()> _onUnlockCallback;
    bool _isPlaying = false;
    float _sweetSpotAngle = 180.f;
    float _currentPickAngle = 180.f;
    float _currentCylinderRotation = 0.f;
    float _pickHealth = 100.f;
    float _damagePerSecond = 30.f;
    engine::Ref<engine::AudioSource> _sfxSource, _loopSource;
    bool _isTensionButtonDown = false;
    engine::Vector2 _initialPickPos{0.f};
    int _tutorialState = 0;
    bool _isTutorialPaused = false;
    int _originalTensionSiblingIndex = 0;
    engine::TweenHandle _btnScaleTween, _btnShakeTween, _btnColorTween;
    engine::Ref<engine::Image> _tensionBtnImage;
    bool _isTakingDamage = false;
    int _ackListener = -1, _helpListener = -1;
};
