/*
 * Runs the lock-picking game: the player turns a pick between 90 and 270 degrees and applies
 * tension to turn the cylinder, which goes all the way only near the sweet spot. Both
 * StartMinigame forms lead to StartMinigameInternal, which resets the state and freezes game time;
 * Update then plays on unscaled time while _isPlaying is set. A round ends in UnlockSuccess, which
 * closes and opens the chest or runs a callback, or in BreakLockpick, which continues through
 * BeginNewPick while picks remain. CloseMinigame undoes the freeze and the display changes. A
 * three-step tutorial runs inside the same loop.
 */
#include "game/Inventory/LockpickMinigameUI.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/store/Stores.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/TreasureChest.h"
#include "game/shell/GameManager.h"
#include "game/shell/InteractionFeedback.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/WarningUI.h"

// The strings are the names under which content refers to these members, so renaming one here
// breaks content that uses the old name.
ENGINE_REGISTER(LockpickMinigameUI) {
    t.Field("lockpickItem", &LockpickMinigameUI::lockpickItem)
        .Field("inventory", &LockpickMinigameUI::inventory)
        .Field("uiPanel", &LockpickMinigameUI::uiPanel)
        .Field("cylinderRect", &LockpickMinigameUI::cylinderRect)
        .Field("lockpickRect", &LockpickMinigameUI::lockpickRect)
        .Field("maxTensionRotation", &LockpickMinigameUI::maxTensionRotation)
        .Field("sweetSpotTolerance", &LockpickMinigameUI::sweetSpotTolerance)
        .Field("pickHealthMax", &LockpickMinigameUI::pickHealthMax)
        .Field("difficultyText", &LockpickMinigameUI::difficultyText)
        .Field("picklockCountText", &LockpickMinigameUI::picklockCountText)
        .Field("tensionSound", &LockpickMinigameUI::tensionSound)
        .Field("shakeSound", &LockpickMinigameUI::shakeSound)
        .Field("breakSound", &LockpickMinigameUI::breakSound)
        .Field("unlockSound", &LockpickMinigameUI::unlockSound)
        .Field("buttonClickSound", &LockpickMinigameUI::buttonClickSound)
        .Field("tutorialPanel", &LockpickMinigameUI::tutorialPanel)
        .Field("tutorialText", &LockpickMinigameUI::tutorialText)
        .Field("tutorialAcknowledgeBtn", &LockpickMinigameUI::tutorialAcknowledgeBtn)
        .Field("tutorialHelpBtn", &LockpickMinigameUI::tutorialHelpBtn)
        .Field("tutorialHandIcon", &LockpickMinigameUI::tutorialHandIcon)
        .Field("tutorialTensionHandIcon", &LockpickMinigameUI::tutorialTensionHandIcon)
        .Field("tensionButtonRect", &LockpickMinigameUI::tensionButtonRect)
        .Method("CloseMinigame", &LockpickMinigameUI::CloseMinigame)
        .Method("OnCloseButtonClicked", &LockpickMinigameUI::OnCloseButtonClicked)
        .Method("OnTensionButtonDown", &LockpickMinigameUI::OnTensionButtonDown)
        .Method("OnTensionButtonUp", &LockpickMinigameUI::OnTensionButtonUp)
        .Method("OnHelpButtonClicked", &LockpickMinigameUI::OnHelpButtonClicked)
        .Method("OnTutorialAckClicked", &LockpickMinigameUI::OnTutorialAckClicked);
}

// Indexed by the difficulty number: tolerance in degrees either side of the sweet spot, pick
// damage per second under strain, and label colour. With a pick health of 100, a Novice pick lasts
// 100 / 25 = 4 seconds of strain and a Master pick 100 / 200 = 0.5 seconds.
const LockpickMinigameUI::DifficultyRow LockpickMinigameUI::kDifficulties[5] = {
    {15.f, 25.f, {0.f, 1.f, 0.f, 1.f}},        // Novice
    {10.f, 40.f, {1.f, 0.922f, 0.016f, 1.f}},  // Apprentice
    {6.f, 70.f, {1.f, 0.5f, 0.f, 1.f}},        // Adept
    {1.5f, 150.f, {1.f, 0.f, 0.f, 1.f}},       // Expert
    {0.5f, 200.f, {0.5f, 0.f, 0.5f, 1.f}},     // Master
};

namespace {
// Stored as 1 once the tutorial is acknowledged or a lock is opened. Changing this key would show
// the tutorial again to players who have finished it.
constexpr const char* kTutorialDoneKey = "LockpickTutorialDone";
const engine::Color kWhite{1.f, 1.f, 1.f, 1.f};
const engine::Color kStuckRed{1.f, 0.f, 0.f, 1.f};

// The localized text of `key`, or `fallback` when the table has none.
std::string TextOr(const char* key, const char* fallback) {
    // A missing entry may come back as empty text or as the key itself, so both select the
    // fallback.
    std::string text = VyLocalization::Get(key);
    return text.empty() || text == key ? fallback : text;
}

// Shows a message if a WarningUI exists and otherwise does nothing, so play does not depend on it.
void Toast(const std::string& text, bool error) {
    if (WarningUI* toast = WarningUI::Instance.Get()) {
        if (error)
            toast->ShowError(text);
        else
            toast->ShowSuccess(text);
    }
}

// Passes null through, so callers can hand over an unset reference and test only the result.
engine::Image* ImageOf(engine::RectTransform* rect) {
    return rect ? rect->gameObject()->GetComponent<engine::Image>() : nullptr;
}

// Gives the new object its RectTransform at once; the callers fetch it with GetComponent and use
// it without a check.
engine::Object* MakeUi(const std::string& name, engine::Transform* parent, engine::Vector2 size) {
    engine::Object* o = engine::Object::Create(name, parent);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(size);
    return o;
}
}  // namespace

// ---- lifecycle ----

void LockpickMinigameUI::Awake() {
    // If the claim fails, nothing below is set up, and the audio sources stay unset; PlayOnce,
    // PlayLoop and StopLoop allow for that.
    if (!engine::ClaimInstance(Instance, this)) return;
    // Two sources, so that StopLoop can end the strain or tension sound without cutting off a
    // break or unlock sound started at the same moment.
    _sfxSource = gameObject()->AddComponent<engine::AudioSource>();
    _sfxSource->playOnAwake = false;
    _loopSource = gameObject()->AddComponent<engine::AudioSource>();
    _loopSource->playOnAwake = false;
    _loopSource->loop = true;
    CreateProgrammaticUI();
    // Has to follow CreateProgrammaticUI, which may be what creates the pick. The position
    // recorded here is where each new pick and each rest returns to.
    if (engine::RectTransform* pick = lockpickRect.Get()) _initialPickPos = pick->anchoredPosition();
}

void LockpickMinigameUI::Start() {
    // An inventory assigned in content wins over the GameManager's. StartMinigameInternal tries
    // again, in case the GameManager was not there yet.
    if (!inventory)
        if (GameManager* hub = GameManager::Instance.Get()) inventory = hub->inventory;
    // Bound here, once: a binding the content may already hold for the same handler goes first.
    if (engine::Button* ack = tutorialAcknowledgeBtn.Get()) {
        ack->onClick.RemoveListener(this);
        ack->onClick.AddListener([this] { OnTutorialAckClicked(); }, this);
    }
    if (engine::Button* help = tutorialHelpBtn.Get()) {
        help->onClick.RemoveListener(this);
        help->onClick.AddListener([this] { OnHelpButtonClicked(); }, this);
    }
    if (engine::Object* panel = tutorialPanel.Get()) panel->SetActive(false);
    if (engine::Object* hand = tutorialHandIcon.Get()) hand->SetActive(false);
    if (engine::Object* hand = tutorialTensionHandIcon.Get()) hand->SetActive(false);
    if (engine::RectTransform* button = tensionButtonRect.Get()) {
        // Tutorial step 2 moves this button in front of its siblings, and RestoreTensionSibling
        // needs the original place to put it back.
        _originalTensionSiblingIndex = button->transform().GetSiblingIndex();
        _tensionBtnImage = button->gameObject()->GetComponent<engine::Image>();
    }
}

void LockpickMinigameUI::OnDestroy() {
    // Play freezes the game's time, which is global and would stay frozen after this object is
    // gone.
    if (_isPlaying) engine::Time::timeScale = 1.f;
    engine::ReleaseInstance(Instance, this);
}

TreasureChest* LockpickMinigameUI::currentChest() const { return _currentChest.Get(); }

// ---- starting and closing ----

void LockpickMinigameUI::StartMinigame(TreasureChest* chest) {
    // A null chest is ignored and leaves a running game untouched.
    if (!chest) return;
    _currentChest = chest;
    // UnlockSuccess prefers a callback to the chest, so one left from an earlier start would run
    // in place of opening this chest.
    _onUnlockCallback = nullptr;
    StartMinigameInternal(static_cast<int>(chest->lockDifficulty), chest->lockSweetSpot);
}

void LockpickMinigameUI::StartMinigame(int difficulty, float sweetSpot, std::function<void()> onUnlockSuccess) {
    // Cleared so that success reaches only the callback, and closing does not refresh the button
    // of a chest from an earlier game.
    _currentChest.Reset();
    _onUnlockCallback = std::move(onUnlockSuccess);
    StartMinigameInternal(difficulty, sweetSpot);
}

// The checks that can refuse come before any change to the display or to time, so a refused start
// leaves the game running as it was.
void LockpickMinigameUI::StartMinigameInternal(int difficulty, float sweetSpot) {
    if (!lockpickItem) {
        engine::Log::Error("[LockpickMinigameUI] The lock-pick item is not assigned.");
        Toast(TextOr("UI_Warn_LockpickNotSetup", "Lockpick item is not setup!"), true);
        return;
    }
    if (!inventory)
        if (GameManager* hub = GameManager::Instance.Get()) inventory = hub->inventory;
    // Ownership is checked only when an inventory was found; without one the game starts anyway.
    if (Inventory* inv = inventory.Get(); inv && !inv->HasItem(lockpickItem)) {
        Toast(VyLocalization::Get("LockpickRequired"), true);
        return;
    }
    // Guards the index into kDifficulties. Any other number, 7 for example, is shown as "7" and
    // leaves tolerance, damage and label colour at their present values.
    const bool known = difficulty >= 0 && difficulty < 5;
    if (engine::Text* label = difficultyText.Get()) {
        const std::string name =
            known ? VyLocalization::Get(TreasureChest::DifficultyName(difficulty)) : std::to_string(difficulty);
        label->text = InteractionFeedback::FormatComposite(TextOr("UI_Difficulty", "Difficulty: {0}"), name);
        if (known) label->color = kDifficulties[difficulty].color;
    }
    if (known) {
        // Replaces the tolerance authored in content, which therefore counts only for a difficulty
        // outside the table.
        sweetSpotTolerance = kDifficulties[difficulty].tolerance;
        _damagePerSecond = kDifficulties[difficulty].damagePerSecond;
    }
    UpdateLockpickCountText();

    _sweetSpotAngle = sweetSpot;
    _pickHealth = pickHealthMax;
    // The middle of the 90 to 270 range, so the pick can turn equally far either way.
    _currentPickAngle = 180.f;
    _currentCylinderRotation = 0.f;
    if (engine::RectTransform* pick = lockpickRect.Get()) {
        // A tween left from the last round, such as the growth started by BeginNewPick, would go
        // on changing the pick after this reset.
        engine::Tweens::Kill(&pick->transform());
        pick->SetAnchoredPosition(_initialPickPos);
        SetPickRotation(180.f);
        pick->transform().SetLocalScale(engine::Vector3(1.f));
        if (engine::Image* image = ImageOf(pick)) image->SetFillAmount(1.f);
    }
    if (engine::RectTransform* cylinder = cylinderRect.Get()) {
        // Stops the turn back to zero that BreakLockpick may have left running.
        engine::Tweens::Kill(&cylinder->transform());
        cylinder->transform().SetLocalEulerAngles(engine::Vector3(0.f));
    }

    ShowPanel(true);
    _isPlaying = true;
    // Freezes the world behind the panel. From here until CloseMinigame, anything in this class
    // that must move needs unscaled time.
    engine::Time::timeScale = 0.f;
    SetGamePanelShown(false);

    // Players who have finished the tutorial go straight to play with the help button showing; for
    // others step 1 opens over the running game.
    if (engine::PlainStore::GetInt(kTutorialDoneKey, 0) == 1) {
        _tutorialState = 0;
        if (engine::Object* panel = tutorialPanel.Get()) panel->SetActive(false);
        _isTutorialPaused = false;
        if (engine::Button* help = tutorialHelpBtn.Get()) help->gameObject()->SetActive(true);
    } else {
        ShowTutorialStep(1);
    }
}

// Undoes what StartMinigameInternal and the tutorial changed, whichever step was reached. The
// current chest is deliberately still set afterwards, because the delayed part of UnlockSuccess
// reads it after calling this.
void LockpickMinigameUI::CloseMinigame() {
    _isPlaying = false;
    _isTensionButtonDown = false;
    _isTakingDamage = false;
    _isTutorialPaused = false;
    ResetTensionButtonVisuals();
    engine::Time::timeScale = 1.f;
    StopLoop();
    ShowPanel(false);
    if (engine::Object* panel = tutorialPanel.Get()) panel->SetActive(false);
    if (engine::Object* hand = tutorialHandIcon.Get()) hand->SetActive(false);
    if (engine::Object* hand = tutorialTensionHandIcon.Get()) hand->SetActive(false);
    RestoreTensionSibling();
    SetGamePanelShown(true);
    // Runs last, when time and the game panel are back, so the chest updates its button in the
    // restored state.
    if (TreasureChest* chest = _currentChest.Get()) chest->UpdateInteractButton();
}

void LockpickMinigameUI::OnCloseButtonClicked() {
    PlayOnce(buttonClickSound);
    CloseMinigame();
}

// ---- the tension button ----

void LockpickMinigameUI::OnTensionButtonDown() {
    // Only records the press; Update does the turning on its next frame. The rest is the button
    // shrinking to 0.9 of its size.
    _isTensionButtonDown = true;
    if (engine::RectTransform* button = tensionButtonRect.Get()) {
        _btnScaleTween.Kill();
        _btnScaleTween = engine::Tweens::Scale(button->transform(), 0.9f, 0.1f).SetUpdate(true);
    }
}

void LockpickMinigameUI::OnTensionButtonUp() {
    _isTensionButtonDown = false;
    // Cleared so that the next strain starts the button's shake and red tint again; Update starts
    // them only while this is false.
    _isTakingDamage = false;
    ResetTensionButtonVisuals();
}

// Brings the button back to full size, upright and white from any point of its animations. The old
// tweens are killed first, or they would work against the new ones.
void LockpickMinigameUI::ResetTensionButtonVisuals() {
    engine::RectTransform* button = tensionButtonRect.Get();
    if (!button) return;
    _btnScaleTween.Kill();
    _btnShakeTween.Kill();
    _btnColorTween.Kill();
    _btnScaleTween = engine::Tweens::Scale(button->transform(), 1.f, 0.1f).SetUpdate(true);
    // The identity rotation, with w given first. It is set outright because a shake killed halfway
    // can leave the button tilted.
    button->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    if (engine::Image* image = _tensionBtnImage.Get())
        _btnColorTween = engine::UiTweens::Color(*image, kWhite, 0.1f).SetUpdate(true);
}

// ---- one frame of play ----

void LockpickMinigameUI::Update() {
    if (!_isPlaying) return;
    // The scaled frame time would be zero while timeScale is 0.
    const float dt = engine::Time::unscaledDeltaTime;
    // Tested before the tutorial pause, so Escape also closes the game while step 3 waits to be
    // acknowledged.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        CloseMinigame();
        return;
    }
    if (_isTutorialPaused) return;

    float steer = 0.f;
    bool tension = _isTensionButtonDown;
    // All moving fingers add up at 0.6 degrees per unit of movement: 50 to the right turns the
    // pick from 180 to 150. With no touch, the mouse steers while its left button is held, at 0.1
    // * 10 = 1 degree per pixel, and Space acts as the tension button.
    if (engine::Input::touchCount() > 0) {
        for (const engine::Touch& touch : engine::Input::touches())
            if (touch.phase == engine::TouchPhase::Moved) steer += touch.deltaPosition.x * 0.6f;
    } else {
        // The mouse axis reads a tenth of the pixel movement.
        if (engine::Input::GetMouseButton(0)) steer = engine::Input::mousePositionDelta().x * 0.1f * 10.f;
        tension = tension || engine::Input::GetKey(engine::KeyCode::Space);
    }

    // Read before the next lines may move on to step 2, so tension already held in that frame is
    // still ignored and the player sees the new step first.
    const int step = _tutorialState;
    _currentPickAngle = engine::Mathf::Clamp(_currentPickAngle - steer, 90.f, 270.f);
    // The step is learnt once the pick is more than 5 degrees from the middle, for example at 174.
    if (step == 1 && std::fabs(_currentPickAngle - 180.f) > 5.f) ShowTutorialStep(2);
    SetPickRotation(_currentPickAngle);

    // Without tension, or while step 1 is teaching the steering, the cylinder turns back in the
    // last branch.
    if (tension && step != 1) {
        const float d = std::fabs(_currentPickAngle - _sweetSpotAngle);
        float limit = maxTensionRotation;
        // Off the sweet spot, the cylinder stops earlier the further away the pick is. With a
        // maximum of 90, an error of 45 degrees gives (1 - 45/90) * 90 = 45. An error of 10 at a
        // tolerance of 6 would give 80 but is held to 90 - 15 = 75, so a near miss stays visibly
        // short of opening.
        if (d > sweetSpotTolerance)
            limit = engine::Mathf::Clamp((1.f - d / 90.f) * maxTensionRotation, 0.f, maxTensionRotation - 15.f);
        // 100 degrees a second, so a full turn of 90 would take 0.9 seconds.
        _currentCylinderRotation += 100.f * dt;
        // Must be tested before the strain case: inside the tolerance the limit equals the
        // maximum, so the second test would also hold and treat an opened lock as stuck.
        if (_currentCylinderRotation >= maxTensionRotation && d <= sweetSpotTolerance) {
            _currentCylinderRotation = maxTensionRotation;
            UnlockSuccess();
        } else if (_currentCylinderRotation >= limit) {
            // The first time the cylinder sticks in the tutorial leads to the explanation.
            // Returning here keeps the pick from taking damage for it.
            if (_tutorialState == 2) {
                ShowTutorialStep(3);
                return;
            }
            _currentCylinderRotation = limit;
            // Shakes the drawn pick by up to 2 degrees either way. _currentPickAngle is not
            // changed, so the shake never affects the distance to the sweet spot.
            SetPickRotation(_currentPickAngle + 2.f * std::sin(50.f * static_cast<float>(engine::Time::unscaledTime)));
            SetPickTint(kStuckRed);
            // The flag lets the button's shake and tint start once per strain; without it they
            // would be killed and restarted each frame.
            if (!_isTakingDamage)
                if (engine::RectTransform* button = tensionButtonRect.Get()) {
                    _isTakingDamage = true;
                    _btnShakeTween.Kill();
                    _btnShakeTween = engine::Tweens::ShakeRotation(button->transform(), 10.f,
                                                                   engine::Vector3(0.f, 0.f, 3.f), 20, 90.f, true)
                                         .SetUpdate(true);
                    if (engine::Image* image = _tensionBtnImage.Get()) {
                        _btnColorTween.Kill();
                        _btnColorTween = engine::UiTweens::Color(*image, {1.f, 0.4f, 0.4f, 1.f}, 0.1f).SetUpdate(true);
                    }
                }
            PlayLoop(shakeSound);
            // Damage follows time, not frames: at 25 per second, a frame of 0.02 seconds costs
            // 0.5. Health is not restored by easing off, only by a new pick or a new game.
            _pickHealth -= _damagePerSecond * dt;
            if (_pickHealth <= 0.f) BreakLockpick();
        } else {
            // The strain ended with tension still held, because steering closer raised the limit
            // above the cylinder's rotation. OnTensionButtonUp does the same cleanup when the
            // button is let go.
            if (_isTakingDamage) {
                _isTakingDamage = false;
                _btnShakeTween.Kill();
                if (engine::RectTransform* button = tensionButtonRect.Get()) {
                    button->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
                    if (engine::Image* image = _tensionBtnImage.Get()) {
                        _btnColorTween.Kill();
                        _btnColorTween = engine::UiTweens::Color(*image, kWhite, 0.1f).SetUpdate(true);
                    }
                }
            }
            RestPick();
            PlayLoop(tensionSound);
        }
    } else {
        // Falls back at 200 degrees a second, twice as fast as it turns, and stops at zero.
        _currentCylinderRotation = std::max(0.f, _currentCylinderRotation - 200.f * dt);
        StopLoop();
        RestPick();
    }
    // Also runs in the frame that opens the lock, so the cylinder is drawn at its full turn during
    // the pause that follows.
    if (engine::RectTransform* cylinder = cylinderRect.Get())
        cylinder->transform().SetLocalEulerAngles({0.f, 0.f, -_currentCylinderRotation});
}

// ---- the two endings of a pick ----

void LockpickMinigameUI::UnlockSuccess() {
    // Stops Update at once; otherwise the lock could be opened again on each frame of the
    // half-second wait.
    _isPlaying = false;
    _tutorialState = 0;
    // Opening a lock counts as finishing the tutorial, even if the player never got stuck and so
    // never saw step 3.
    engine::PlainStore::SetInt(kTutorialDoneKey, 1);
    engine::PlainStore::Save();
    StopLoop();
    PlayOnce(unlockSound);
    Toast("Lock Picked!", false);
    // Leaves half a second for the sound and message before closing. The lambda holds a plain
    // `this`, hence the link to the game object.
    engine::Tweens::DelayedCall(
        0.5f,
        [this] {
            // Taken out of the member first and called only after CloseMinigame. A callback that
            // starts another game thus finds this one fully closed, and the new game's callback is
            // not overwritten.
            std::function<void()> callback = std::move(_onUnlockCallback);
            _onUnlockCallback = nullptr;
            CloseMinigame();
            if (callback)
                callback();
            else if (TreasureChest* chest = _currentChest.Get())
                chest->UnlockAndOpen();
        },
        true)
        .SetLink(gameObject());
}

// Uses up one pick and plays the break. The panel stays open and time stays frozen, since the same
// lock goes on with the next pick.
void LockpickMinigameUI::BreakLockpick() {
    _isPlaying = false;
    StopLoop();
    PlayOnce(breakSound);
    // Without an inventory nothing is removed, and the player can go on breaking picks.
    if (Inventory* inv = inventory.Get(); inv && lockpickItem) {
        inv->RemoveItemFromInventory(lockpickItem, 1);
        UpdateLockpickCountText();
        if (engine::Text* count = picklockCountText.Get()) {
            engine::Tweens::Kill(&count->transform());
            // Flashes the lowered count: red at once, then fading back to white after 0.2 seconds.
            count->color = kStuckRed;
            engine::Tweens::PunchScale(count->transform(), engine::Vector3(0.5f), 0.3f, 10, 1.f).SetUpdate(true);
            engine::UiTweens::Color(*count, kWhite, 0.5f).SetDelay(0.2f).SetUpdate(true);
        }
    }
    Toast(TextOr("UI_Warn_LockpickBroken", "Lockpick Broken!"), true);
    ShowBrokenPiece();
    if (engine::RectTransform* cylinder = cylinderRect.Get())
        engine::Tweens::LocalRotate(cylinder->transform(), engine::Vector3(0.f), 0.3f).SetUpdate(true);
    // By now the broken piece has finished its 0.6-second flight. If that was the last pick the
    // game closes with a message, otherwise a new one grows in.
    engine::Tweens::DelayedCall(
        0.7f,
        [this] {
            if (Inventory* inv = inventory.Get(); inv && !inv->HasItem(lockpickItem)) {
                Toast(VyLocalization::Get("LockpickRequired"), true);
                CloseMinigame();
                return;
            }
            BeginNewPick();
        },
        true)
        .SetLink(gameObject());
}

// Splits the pick at a random height by showing part of two equal images: the original keeps the
// top and a clone shows the bottom. With r at 0.4 the original is filled to 0.6 and the clone to
// 0.4, so together they still look like one pick.
void LockpickMinigameUI::ShowBrokenPiece() {
    engine::RectTransform* pick = lockpickRect.Get();
    if (!pick) return;
    // Removes the strain red before cloning, so that both halves start white.
    SetPickTint(kWhite);
    const float r = engine::Random::Range(0.3f, 0.7f);
    engine::Image* image = ImageOf(pick);
    if (image) {
        image->type = engine::ImageType::Filled;
        image->fillMethod = engine::FillMethod::Vertical;
        image->fillOrigin = static_cast<int>(engine::OriginVertical::Top);
        image->SetFillAmount(1.f - r);
    }
    engine::Object* piece = engine::Instantiate(pick->gameObject(), pick->transform().parent());
    if (!piece) return;
    auto* rect = piece->GetComponent<engine::RectTransform>();
    if (auto* pieceImage = piece->GetComponent<engine::Image>()) {
        pieceImage->type = engine::ImageType::Filled;
        pieceImage->fillMethod = engine::FillMethod::Vertical;
        pieceImage->fillOrigin = static_cast<int>(engine::OriginVertical::Bottom);
        pieceImage->SetFillAmount(r);
    }
    if (!rect) return;
    // Moving the pivot up the pick moves the drawn rectangle; the position makes up for it.
    const engine::Vector2 size = rect->sizeDelta();
    // The new pivot lies at the break, so the piece spins around its broken end. For a 10 by 400
    // pick with pivot (0.5, 0) and r at 0.5, the offset is (0, 200); turned by the pick's 180
    // degrees it becomes (0, -200), which is added to the position to keep the piece where it was
    // drawn.
    const engine::Vector2 oldPivot = rect->pivot();
    const engine::Vector2 newPivot{0.5f, r};
    const engine::Vector3 shift =
        piece->transform().localRotation() *
        engine::Vector3((newPivot.x - oldPivot.x) * size.x, (newPivot.y - oldPivot.y) * size.y, 0.f);
    rect->SetPivot(newPivot);
    rect->SetAnchoredPosition(rect->anchoredPosition() + engine::Vector2(shift.x, shift.y));
    // The vertical range leans upwards. A zero vector cannot be normalized, so that case flies
    // straight up.
    engine::Vector2 away{engine::Random::Range(-1.f, 1.f), engine::Random::Range(-0.5f, 1.f)};
    away = glm::length(away) > 0.f ? glm::normalize(away) : engine::Vector2(0.f, 1.f);
    // Between one and two full turns, in either direction.
    const float spin = engine::Random::Range(360.f, 720.f) * (engine::Random::value() < 0.5f ? -1.f : 1.f);
    engine::UiTweens::AnchorPos(*rect, rect->anchoredPosition() + away * 1000.f, 0.6f)
        .SetEase(engine::Ease::InBack)
        .SetUpdate(true);
    engine::Tweens::LocalRotate(piece->transform(), engine::Vector3(0.f, 0.f, spin), 0.6f,
                                engine::RotateMode::LocalAxisAdd)
        .SetUpdate(true);
    // Removes the piece after its flight. It is held through a Ref, not a plain pointer, because
    // it may already be gone by then.
    engine::Tweens::DelayedCall(
        1.f, [piece = engine::Ref<engine::Object>(piece)] { engine::Destroy(piece.Get()); }, true);
}

// Puts a whole pick back at the start angle for the same lock: the sweet spot is not changed, so
// what the player learnt from the broken pick still helps.
void LockpickMinigameUI::BeginNewPick() {
    // Play resumes only when the pick has grown in, so for those 0.3 seconds Update ignores
    // steering and tension. Without a pick to animate it resumes at once.
    auto resume = [this] {
        _pickHealth = pickHealthMax;
        _currentPickAngle = 180.f;
        _currentCylinderRotation = 0.f;
        _isPlaying = true;
    };
    engine::RectTransform* pick = lockpickRect.Get();
    if (!pick) {
        resume();
        return;
    }
    pick->SetAnchoredPosition(_initialPickPos);
    SetPickRotation(180.f);
    pick->transform().SetLocalScale(engine::Vector3(0.f));
    // Undoes the partial fill that ShowBrokenPiece left on this image.
    if (engine::Image* image = ImageOf(pick)) image->SetFillAmount(1.f);
    engine::Tweens::Scale(pick->transform(), 1.f, 0.3f)
        .SetEase(engine::Ease::OutBack)
        .SetUpdate(true)
        .OnComplete(resume);
}

// ---- tutorial ----

void LockpickMinigameUI::ShowTutorialStep(int step) {
    _tutorialState = step;
    if (engine::Object* panel = tutorialPanel.Get()) panel->SetActive(true);
    // Both buttons are hidden for each step; only step 3 brings the acknowledge button back, and
    // the help button returns when the tutorial ends.
    if (engine::Button* ack = tutorialAcknowledgeBtn.Get()) ack->gameObject()->SetActive(false);
    if (engine::Button* help = tutorialHelpBtn.Get()) help->gameObject()->SetActive(false);
    _isTutorialPaused = false;
    if (engine::Object* hand = tutorialHandIcon.Get()) hand->SetActive(step == 1);
    if (engine::Object* hand = tutorialTensionHandIcon.Get()) hand->SetActive(step == 2);
    engine::Text* text = tutorialText.Get();
    switch (step) {
        case 1:
            if (text) {
                text->text = VyLocalization::Get("LockpickTutStep1");
                text->color = kWhite;
            }
            break;
        case 2:
            if (text) {
                text->text = VyLocalization::Get("LockpickTutStep2");
                text->color = kWhite;
            }
            // Above the overlay, so the player sees what to press.
            if (engine::RectTransform* button = tensionButtonRect.Get()) button->transform().SetAsLastSibling();
            break;
        case 3:
            if (text) {
                text->text = VyLocalization::Get("LockpickTutStep3");
                text->color = {1.f, 0.3f, 0.3f, 1.f};
            }
            if (engine::Button* ack = tutorialAcknowledgeBtn.Get()) {
                ack->gameObject()->SetActive(true);
                if (auto* label = ack->gameObject()->GetComponentInChildren<engine::Text>(true))
                    label->text = VyLocalization::Get("LockpickTutAck");
            }
            // Update stops before steering and tension while this is set, so the pick loses no
            // health while the player reads.
            _isTutorialPaused = true;
            // Dropped here so that a button still held does not go on straining the pick as soon
            // as the pause ends.
            _isTensionButtonDown = false;
            RestoreTensionSibling();
            break;
        default:
            break;
    }
}

void LockpickMinigameUI::OnTutorialAckClicked() {
    PlayOnce(buttonClickSound);
    // Only step 3 waits for this button; a click in any other state makes its sound and changes
    // nothing.
    if (_tutorialState != 3) return;
    // With the state at 0, the next time the cylinder sticks Update deals damage instead of
    // showing step 3 again.
    _tutorialState = 0;
    engine::PlainStore::SetInt(kTutorialDoneKey, 1);
    engine::PlainStore::Save();
    if (engine::Object* panel = tutorialPanel.Get()) panel->SetActive(false);
    if (engine::Text* text = tutorialText.Get()) text->color = kWhite;
    _isTutorialPaused = false;
    _isTensionButtonDown = false;
    RestoreTensionSibling();
    if (engine::Button* help = tutorialHelpBtn.Get()) help->gameObject()->SetActive(true);
}

// Replays the tutorial on the current lock. The pick goes back to the middle, because step 1 ends
// as soon as it is 5 degrees away from there. Pick health is kept, so asking for help does not
// repair a worn pick.
void LockpickMinigameUI::OnHelpButtonClicked() {
    PlayOnce(buttonClickSound);
    _isTensionButtonDown = false;
    _currentPickAngle = 180.f;
    _currentCylinderRotation = 0.f;
    SetPickRotation(_currentPickAngle);
    if (engine::RectTransform* pick = lockpickRect.Get()) pick->SetAnchoredPosition(_initialPickPos);
    if (engine::RectTransform* cylinder = cylinderRect.Get())
        cylinder->transform().SetLocalEulerAngles(engine::Vector3(0.f));
    ShowTutorialStep(1);
}

// ---- pieces ----

void LockpickMinigameUI::UpdateLockpickCountText() {
    // Leaves the label as it is when the label, inventory or item is missing.
    engine::Text* count = picklockCountText.Get();
    Inventory* inv = inventory.Get();
    if (count && inv && lockpickItem) count->text = std::to_string(inv->GetItemCount(lockpickItem));
}

void LockpickMinigameUI::PlayOnce(const engine::AudioClipPtr& clip) {
    if (engine::AudioSource* source = _sfxSource.Get(); source && clip) source->PlayOneShot(clip);
}

// Called on each frame of tension, so it starts playback only when the clip changes or has
// stopped. Starting it each time would hold the sound at its beginning.
void LockpickMinigameUI::PlayLoop(const engine::AudioClipPtr& clip) {
    engine::AudioSource* source = _loopSource.Get();
    if (!source || !clip) return;
    if (source->clip != clip) {
        source->clip = clip;
        source->Play();
    } else if (!source->isPlaying()) {
        source->Play();
    }
}

void LockpickMinigameUI::StopLoop() {
    if (engine::AudioSource* source = _loopSource.Get(); source && source->isPlaying()) source->Stop();
}

void LockpickMinigameUI::SetPickRotation(float degrees) {
    if (engine::RectTransform* pick = lockpickRect.Get()) pick->transform().SetLocalEulerAngles({0.f, 0.f, degrees});
}

void LockpickMinigameUI::SetPickTint(const engine::Color& c) {
    if (engine::Image* image = ImageOf(lockpickRect.Get())) image->color = c;
}

// Ends the strain look. The rotation needs no reset here, because Update has already set the true
// angle earlier in the same frame.
void LockpickMinigameUI::RestPick() {
    SetPickTint(kWhite);
    if (engine::RectTransform* pick = lockpickRect.Get()) pick->SetAnchoredPosition(_initialPickPos);
}

void LockpickMinigameUI::ShowPanel(bool shown) {
    if (engine::Object* panel = uiPanel.Get()) panel->SetActive(shown);
}

// Hides or shows the game's own panel. Each link on the way to it may be unset, and then nothing
// happens.
void LockpickMinigameUI::SetGamePanelShown(bool shown) {
    GameManager* hub = GameManager::Instance.Get();
    InterfaceRealm* hud = hub ? hub->interfaceRealm.Get() : nullptr;
    if (engine::Object* panel = hud ? hud->GamePanel.Get() : nullptr) panel->SetActive(shown);
}

void LockpickMinigameUI::RestoreTensionSibling() {
    if (engine::RectTransform* button = tensionButtonRect.Get())
        button->transform().SetSiblingIndex(_originalTensionSiblingIndex);
}

// Builds a plain panel when content assigns none, filling the same fields that content would. An
// authored uiPanel skips all of it.
void LockpickMinigameUI::CreateProgrammaticUI() {
    if (uiPanel) return;
    auto* canvas = gameObject()->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    // A high order, so that the panel is drawn over canvases with lower ones.
    canvas->sortingOrder = 999;
    auto* scaler = gameObject()->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;

    engine::Object* panel = MakeUi("LockpickPanel", &transform(), {0.f, 0.f});
    panel->GetComponent<engine::RectTransform>()->Stretch();
    panel->AddComponent<engine::Image>()->color = {0.f, 0.f, 0.f, 0.8f};
    uiPanel = panel;

    engine::Object* cylinder = MakeUi("Cylinder", &panel->transform(), {300.f, 300.f});
    cylinder->AddComponent<engine::Image>()->color = {0.5f, 0.5f, 0.5f, 1.f};
    cylinderRect = cylinder->GetComponent<engine::RectTransform>();

    // A child of the cylinder, so the pick turns along with it; SetPickRotation then sets its
    // angle relative to the cylinder.
    engine::Object* pick = MakeUi("Lockpick", &cylinder->transform(), {10.f, 400.f});
    // Pivot at the middle of the bottom edge, so that steering swings the pick around its end.
    pick->GetComponent<engine::RectTransform>()->SetPivot({0.5f, 0.f});
    pick->AddComponent<engine::Image>()->color = kWhite;
    lockpickRect = pick->GetComponent<engine::RectTransform>();

    engine::Object* info = MakeUi("InfoText", &panel->transform(), {800.f, 100.f});
    auto* infoRect = info->GetComponent<engine::RectTransform>();
    infoRect->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    infoRect->SetAnchoredPosition({0.f, 150.f});
    auto* infoText = info->AddComponent<engine::Text>();
    infoText->font = "Arial.ttf";
    infoText->alignment = engine::TextAnchor::MiddleCenter;
    infoText->color = kWhite;
    infoText->text = "Sol Ekran: Sürükle (Yön Ver)\nSağ Ekran: Basılı Tut (Çevir)";

    engine::Object* label = MakeUi("DifficultyText", &panel->transform(), {400.f, 50.f});
    auto* labelRect = label->GetComponent<engine::RectTransform>();
    labelRect->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    labelRect->SetAnchoredPosition({0.f, -100.f});
    auto* labelText = label->AddComponent<engine::Text>();
    labelText->alignment = engine::TextAnchor::MiddleCenter;
    labelText->fontSize = 32.f;
    // Only a starting colour; StartMinigameInternal replaces it for any difficulty in the table.
    labelText->color = kDifficulties[1].color;
    difficultyText = labelText;

    // Hidden until ShowPanel, once a game really starts.
    panel->SetActive(false);
}
