/*
 * Runs the chest opening from the loot roll to the return to play. OpenChest rolls or reuses the
 * content, checks the space and starts Setup, which stages the camera, light and model and then
 * shows the unlock button. That button starts Opening, which plays the animation and calls Burst
 * to take the chest and hand over the content; the complete button then leads through
 * CloseSequence to FinalizeClose. isOpening stays set from OpenChest to FinalizeClose and keeps a
 * second opening out, while the pending drops and saved camera and time values carry the state
 * between the steps.
 */
#include "game/Inventory/ChestOpeningController.h"

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/Inventory/ChestVisuals.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItem.h"
#include "game/Inventory/InventoryItemSlot.h"
#include "game/Inventory/LootAnimationController.h"
#include "game/player/KameraCevir.h"
#include "game/player/ProtectCameraFromWallClip.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "game/world/GeceGunduzDongusuManager.h"

ENGINE_REGISTER(ChestOpeningController) {
    t.Field("chestUnlockCameraTarget", &ChestOpeningController::chestUnlockCameraTarget)
        .Field("chestSpawnPoint", &ChestOpeningController::chestSpawnPoint)
        .Field("lootAnimationController", &ChestOpeningController::lootAnimationController)
        .Field("chestOpenSound", &ChestOpeningController::chestOpenSound)
        .Field("audioSource", &ChestOpeningController::audioSource)
        .Field("confirmUnlockButton", &ChestOpeningController::confirmUnlockButton)
        .Field("completeButton", &ChestOpeningController::completeButton)
        .Method("OnClick_ConfirmOpen", &ChestOpeningController::OnClick_ConfirmOpen)
        .Method("OnClick_Complete", &ChestOpeningController::OnClick_Complete);
}

namespace {
using engine::Ease;
using engine::Tweens;
using engine::Vector3;

// Null while there is no game manager or it has no inventory, so each caller checks the result.
Inventory* Bag() {
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->inventory.Get() : nullptr;
}

void Click(int clip = 1) {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(clip);
}

void ShowGamePanel(bool shown) {
    GameManager* hub = GameManager::Instance.Get();
    InterfaceRealm* hud = hub ? hub->interfaceRealm.Get() : nullptr;
    if (engine::Object* panel = hud ? hud->GamePanel.Get() : nullptr) panel->SetActive(shown);
}

// The slot that holds a chest item now, or -1.
int SlotOf(InventoryItem* item) {
    InventoryItemSlot* slot = item ? item->inventoryItemSlot.Get() : nullptr;
    return slot ? slot->itemSlotIndex : -1;
}
}  // namespace

// A source assigned in content wins; otherwise one on the same object is used, if there is one.
void ChestOpeningController::Awake() {
    if (!audioSource) audioSource = gameObject()->GetComponent<engine::AudioSource>();
}

// ---- the content ----

void ChestOpeningController::ProcessLootTable(const ItemInfo::RarityLootTable& table,
                                              std::vector<ItemInfoPtr>& resultList) {
    if (table.items.empty()) return;
    // The upper bound of the integer range is exclusive, hence the + 1: with a minimum of 1 and a
    // maximum of 3, Range(1, 4) gives 1, 2 or 3.
    const int count = engine::Random::Range(table.minDropCount, table.maxDropCount + 1);
    for (int i = 0; i < count; ++i) {
        // Each draw is independent and covers the whole table, so the same item can drop more than
        // once.
        const ItemInfoPtr& pick =
            table.items[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(table.items.size())))];
        // An empty table entry uses up its draw, so fewer items than minDropCount can come out.
        if (pick) resultList.push_back(pick);
    }
}

std::vector<ItemInfoPtr> ChestOpeningController::CalculateDrops(const ItemInfo& chestInfo) {
    std::vector<ItemInfoPtr> drops;
    ProcessLootTable(chestInfo.commonLoot, drops);
    ProcessLootTable(chestInfo.rareLoot, drops);
    ProcessLootTable(chestInfo.epicLoot, drops);
    ProcessLootTable(chestInfo.legendaryLoot, drops);
    return drops;
}

// Returns true only when the scene has been started. A refusal for lack of space leaves the
// controller idle but keeps the roll on the item.
bool ChestOpeningController::OpenChest(InventoryItem* chestItem) {
    if (isOpening || !chestItem || !chestItem->ItemInfo) return false;
    // An empty list counts as not rolled yet, so a roll that gave nothing is drawn again at the
    // next attempt.
    if (!chestItem->PersistedLoot.empty()) {
        engine::Log::Info(fmt::format("[Chest] Using persisted loot roll: {} items.", chestItem->PersistedLoot.size()));
    } else {
        // Stored on the item before the space check, so the player cannot get different content by
        // retrying with a full bag.
        chestItem->PersistedLoot = CalculateDrops(*chestItem->ItemInfo);
        engine::Log::Info(
            fmt::format("[Chest] New loot roll: {} items. Persisted to item.", chestItem->PersistedLoot.size()));
    }
    const int n = static_cast<int>(chestItem->PersistedLoot.size());
    Inventory* bag = Bag();
    const int e = bag ? bag->GetEmptySlotCount() : 0;
    // The chest's own slot frees up only when it is the last chest of its stack.
    InventoryItemSlot* slot = chestItem->inventoryItemSlot.Get();
    const int freed = !slot || slot->StackCount() <= 1 ? 1 : 0;
    // Every drop is counted as one slot. With 4 drops and 3 empty slots, the last chest of a stack
    // opens (3 + 1), while one of two stacked chests is refused (3 + 0).
    if (n > e + freed) {
        engine::Log::Warning(fmt::format("Cannot open chest. Drops: {}, Available: {} + {}", n, e, freed));
        return false;
    }
    // A copy, because TakeChestFromInventory may clear the item's own list before Burst reads the
    // content.
    _pendingDrops = chestItem->PersistedLoot;
    _hasPendingDrops = true;
    isOpening = true;
    _currentChestItem = chestItem;
    _currentChestInfo = chestItem->ItemInfo;
    // Remembered as a fallback for TakeChestFromInventory, in case the item reference is dead by
    // the time of the burst.
    _currentChestSlot = SlotOf(chestItem);
    StartCoroutine(Setup());
    return true;
}

// ---- setting the stage ----

engine::Routine ChestOpeningController::Setup() {
    if (Inventory* bag = Bag()) bag->CloseInventory();
    ShowGamePanel(false);
    if (LootAnimationController* reveal = lootAnimationController.Get()) reveal->SetContainerActive(true);

    engine::Camera* camera = engine::Camera::main();
    if (camera) {
        // Both camera scripts are switched off while the camera is staged, and remembered so that
        // CloseSequence can switch the same ones on again.
        _cameraFollowScript = camera->gameObject()->GetComponent<KameraCevir>();
        if (KameraCevir* follow = _cameraFollowScript.Get()) follow->SetEnabled(false);
        _wallClipScript = camera->gameObject()->GetComponentInParent<ProtectCameraFromWallClip>(true);
        if (ProtectCameraFromWallClip* clip = _wallClipScript.Get()) clip->SetEnabled(false);
    }
    _dayNightRemembered = false;
    // The reveal is lit by a fixed mid-morning, whatever the hour of the realm.
    if (GeceGunduzDongusuManager* dayNight = GeceGunduzDongusuManager::Instance.Get()) {
        // Saved before being overwritten; _dayNightRemembered tells FinalizeClose that these
        // values are real and not leftovers.
        _previousTimeOfDay = dayNight->timeOfDay;
        _previousDayNightActive = dayNight->geceGunduzDongusuCalissinMi;
        _dayNightRemembered = true;
        dayNight->timeOfDay = 10.f;
        dayNight->geceGunduzDongusuCalissinMi = false;
    }
    if (camera)
        if (engine::Object* target = chestUnlockCameraTarget.Get()) {
            engine::Transform& t = camera->transform();
            // The world position, rotation and parent must be read before SetParent changes them.
            // The zero local position and angles then put the camera exactly on the target.
            _originalCameraPos = t.position();
            _originalCameraRot = t.rotation();
            _originalParent = t.parent() ? t.parent()->gameObject() : nullptr;
            t.SetParent(&target->transform());
            t.SetLocalPosition(Vector3(0.f));
            t.SetLocalEulerAngles(Vector3(0.f));
        }
    if (_currentChestInfo && _currentChestInfo->chestModelTemplate.valid()) {
        // A model left from an earlier opening goes before the new one is made, so two never share
        // the spawn point.
        engine::Destroy(currentChestModel.Get());
        engine::Object* parent = chestSpawnPoint.Get();
        engine::Object* model =
            engine::Instantiate(_currentChestInfo->chestModelTemplate, parent ? &parent->transform() : nullptr);
        if (model) {
            model->transform().SetLocalPosition(Vector3(0.f));
            model->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
        }
        currentChestModel = model;
    }
    // The loop starts before the unlock button appears, so a tap finds the running sequence and
    // can kill it.
    co_await engine::NextFrame();
    StartIdleLoop();
    SetButton(confirmUnlockButton.Get(), true, "UI_Button_UnlockChest");
    SetButton(completeButton.Get(), false, nullptr);
}

// One hop stretches the model while it rises for 0.45 s and flattens it while it falls for 0.3 s.
// The full turn is inserted at time 0 and lasts 0.75 s, so it ends on landing. With 1.5 s of
// elastic settling and a 0.25 s pause, a cycle takes 2.5 s.
void ChestOpeningController::StartIdleLoop() {
    engine::Object* model = currentChestModel.Get();
    if (!model) return;
    engine::Transform& t = model->transform();
    _idleSequence = Tweens::NewSequence();
    _idleSequence.Append(Tweens::Scale(t, Vector3(0.9f, 1.15f, 0.9f), 0.45f).SetEase(Ease::OutQuad))
        .Join(Tweens::LocalMoveY(t, 1.5f, 0.45f).SetEase(Ease::OutQuad))
        .Append(Tweens::Scale(t, Vector3(1.2f, 0.75f, 1.2f), 0.3f).SetEase(Ease::InQuad))
        .Join(Tweens::LocalMoveY(t, 0.f, 0.3f).SetEase(Ease::InQuad))
        .Append(Tweens::Scale(t, 1.f, 1.5f).SetEase(Ease::OutElastic))
        .Insert(0.f, Tweens::LocalRotate(t, Vector3(0.f, 360.f, 0.f), 0.75f, engine::RotateMode::LocalAxisAdd)
                         .SetEase(Ease::InOutQuad))
        .AppendInterval(0.25f)
        .SetLoops(-1)
        .SetLink(gameObject());
}

// The label is written only for a shown button with a key, so hiding passes null and leaves the
// text alone. Inactive children are searched as well.
void ChestOpeningController::SetButton(engine::Object* button, bool shown, const char* key) {
    if (!button) return;
    button->SetActive(shown);
    if (shown && key)
        if (auto* label = button->GetComponentInChildren<engine::Text>(true)) label->text = VyLocalization::Get(key);
}

// ---- the opening ----

void ChestOpeningController::OnClick_ConfirmOpen() {
    Click();
    // Hidden at once, so a second tap cannot start another Opening.
    SetButton(confirmUnlockButton.Get(), false, nullptr);
    // The idle loop never ends by itself and would pull against the tweens below, which bring the
    // model back to its neutral pose.
    _idleSequence.Kill();
    _idleSequence = engine::Sequence();
    if (engine::Object* model = currentChestModel.Get()) {
        engine::Transform& t = model->transform();
        Tweens::LocalMove(t, Vector3(0.f), 0.3f).SetLink(model);
        Tweens::LocalRotate(t, Vector3(0.f), 0.3f).SetLink(model);
        Tweens::Scale(t, 1.f, 0.3f).SetLink(model);
    }
    StartCoroutine(Opening());
}

engine::Routine ChestOpeningController::Opening() {
    // Matches the 0.3 s of the tweens started by OnClick_ConfirmOpen, so the shaking begins from
    // the neutral pose.
    co_await engine::WaitForSeconds(0.3f);
    SetButton(completeButton.Get(), false, nullptr);
    // Kept as a reference because the model can be destroyed during the waits; each stage below
    // looks it up again before it begins.
    engine::Ref<engine::Object> model = currentChestModel;
    if (engine::Object* m = model.Get()) {
        engine::Transform& t = m->transform();
        engine::Sequence shakes = Tweens::NewSequence();
        // Three shakes, each a wide, flat squash followed by a narrow, tall stretch. Each half
        // takes 0.15 to 0.25 s, so all six together last between 0.9 and 1.5 s.
        for (int i = 0; i < 3; ++i) {
            const float first = engine::Random::Range(0.15f, 0.25f);
            const float second = engine::Random::Range(0.15f, 0.25f);
            const float a = engine::Random::Range(1.2f, 1.45f);
            const float b = engine::Random::Range(0.6f, 0.8f);
            shakes.Append(Tweens::Scale(t, Vector3(a, b, a), first).SetEase(Ease::InOutQuad));
            const float d = engine::Random::Range(1.1f, 1.3f);
            const float c = engine::Random::Range(0.8f, 0.95f);
            shakes.Append(Tweens::Scale(t, Vector3(c, d, c), second).SetEase(Ease::InOutQuad));
        }
        shakes.SetLink(m);
        // The sequence is linked to the model, so destroying the model ends the sequence and with
        // it this wait.
        co_await engine::WaitWhile([shakes] { return shakes.IsActive(); });
    }
    engine::Object* lid = nullptr;
    ChestVisuals* visuals = model ? model->GetComponentInChildren<ChestVisuals>(true) : nullptr;
    if (visuals) lid = visuals->lidTransform.Get();
    if (engine::Object* m = model.Get()) {
        engine::Transform& t = m->transform();
        // Presses the model down to the pose that the pulses below start from and return to.
        engine::Tween squash = Tweens::Scale(t, Vector3(1.3f, 0.6f, 1.3f), 0.2f).SetEase(Ease::OutQuad).SetLink(m);
        co_await engine::WaitWhile([squash] { return squash.IsActive(); });
        engine::Sequence pulses = Tweens::NewSequence();
        // Five pulses of 0.2 s make one second, with a click at the flattest point of each.
        for (int i = 0; i < 5; ++i)
            pulses.Append(Tweens::Scale(t, Vector3(1.4f, 0.5f, 1.4f), 0.1f))
                .AppendCallback([] { Click(); })
                .Append(Tweens::Scale(t, Vector3(1.3f, 0.6f, 1.3f), 0.1f));
        pulses.SetLink(m);
        co_await engine::WaitWhile([pulses] { return pulses.IsActive(); });
    }
    // A chest without a model still bursts, without the model's part: otherwise the opening would
    // never end and the HUD would stay hidden.
    PlayChestOpenAudio();
    if (engine::Object* m = model.Get()) {
        engine::Transform& t = m->transform();
        // Springs from the squashed pose back to full size while the lid opens.
        Tweens::Scale(t, 1.f, 0.4f).SetEase(Ease::OutElastic, 1.f, 0.5f).SetLink(m);
        // The lid turns by 130 degrees from where it stands; a model without a marked lid is
        // shaken as a whole instead.
        if (lid)
            Tweens::LocalRotate(lid->transform(), Vector3(-130.f, 0.f, 0.f), 0.25f, engine::RotateMode::LocalAxisAdd)
                .SetEase(Ease::OutBack)
                .SetLink(m);
        else
            Tweens::ShakeScale(t, 0.5f, 0.5f, 20, 90.f, true).SetLink(m);
        // ChestVisuals switches these particles off in its Awake, so this is the moment they first
        // show.
        if (visuals)
            if (engine::Object* particles = visuals->openParticle.Get()) particles->SetActive(true);
    }
    Burst();
    co_await engine::WaitForSeconds(0.5f);
    engine::Log::Info("Opening Chest Animation Completed.");
}

void ChestOpeningController::Burst() {
    // With nothing to hand out, the complete button is still shown, so the player can leave the
    // scene.
    if (!_currentChestInfo) {
        ShowCompleteButton();
        return;
    }
    // Must come before the content is added: OpenChest counted the slot this frees as room for the
    // drops.
    TakeChestFromInventory();
    std::vector<ItemInfoPtr> content = _hasPendingDrops ? _pendingDrops : CalculateDrops(*_currentChestInfo);
    engine::Ref<ChestOpeningController> self(this);
    // With a reveal controller the content goes to ShowLoot, and the complete button waits for its
    // callback. Only without one does this method add the items to the inventory itself.
    if (LootAnimationController* reveal = lootAnimationController.Get()) {
        reveal->ShowLoot(content, [self] {
            if (ChestOpeningController* c = self.Get()) c->ShowCompleteButton();
        });
        return;
    }
    if (Inventory* bag = Bag())
        for (const ItemInfoPtr& item : content) bag->AddItemToInventory(item, true, 1);
    ShowCompleteButton();
}

void ChestOpeningController::TakeChestFromInventory() {
    Inventory* bag = Bag();
    // The item's present slot is preferred, since it may have changed since OpenChest; the
    // remembered index serves only when the item is gone.
    const int slot = _currentChestItem ? SlotOf(_currentChestItem.Get()) : _currentChestSlot;
    if (!bag || slot < 0) return;
    // One chest of a stack: the others stay and roll their own content.
    if (bag->TakeOnePieceAt(slot))
        if (InventoryItemSlot* s = bag->GetInventoryItemSlot(slot))
            if (InventoryItem* rest = s->item.Get()) rest->PersistedLoot.clear();
}

// Takes the first sound available: this controller's clip, then the game manager's chest sound,
// then button sound 0. The own clip plays through the audio source or, without one, at the camera,
// or at this object if there is no camera.
void ChestOpeningController::PlayChestOpenAudio() {
    if (chestOpenSound) {
        if (engine::AudioSource* source = audioSource.Get()) {
            source->PlayOneShot(chestOpenSound);
        } else {
            engine::Camera* camera = engine::Camera::main();
            engine::AudioSource::PlayClipAtPoint(chestOpenSound,
                                                 camera ? camera->transform().position() : transform().position());
        }
        return;
    }
    GameManager* hub = GameManager::Instance.Get();
    if (hub && hub->chestOpenSound)
        hub->PlayChestOpenSound();
    else
        Click(0);
}

void ChestOpeningController::ShowCompleteButton() { SetButton(completeButton.Get(), true, "UI_Button_CompleteChest"); }

// ---- closing ----

void ChestOpeningController::OnClick_Complete() { CloseSequence(); }

// Gives back the camera and the HUD at once, but leaves the model, the light and isOpening to
// FinalizeClose, which runs after the loot has been collected.
void ChestOpeningController::CloseSequence() {
    Click();
    SetButton(confirmUnlockButton.Get(), false, nullptr);
    SetButton(completeButton.Get(), false, nullptr);
    if (engine::Camera* camera = engine::Camera::main()) {
        engine::Transform& t = camera->transform();
        engine::Object* parent = _originalParent.Get();
        // The saved pose is in world space, so the parent is set back first and the position and
        // rotation are written after it.
        t.SetParent(parent ? &parent->transform() : nullptr);
        t.SetPosition(_originalCameraPos);
        t.SetRotation(_originalCameraRot);
    }
    if (KameraCevir* follow = _cameraFollowScript.Get()) follow->SetEnabled(true);
    if (ProtectCameraFromWallClip* clip = _wallClipScript.Get()) clip->SetEnabled(true);
    _cameraFollowScript.Reset();
    _wallClipScript.Reset();
    // The HUD returns before the collection starts, because the loot flies into it.
    ShowGamePanel(true);
    // The callback can come after this controller is gone, so it checks a reference instead of
    // holding a bare this.
    engine::Ref<ChestOpeningController> self(this);
    if (LootAnimationController* reveal = lootAnimationController.Get())
        reveal->AnimateLootCollection([self] {
            if (ChestOpeningController* c = self.Get()) c->FinalizeClose();
        });
    else
        FinalizeClose();
}

void ChestOpeningController::FinalizeClose() {
    if (LootAnimationController* reveal = lootAnimationController.Get()) {
        reveal->ClearLoot();
        reveal->SetContainerActive(false);
    }
    engine::Destroy(currentChestModel.Get());
    currentChestModel.Reset();
    // Only from here on does OpenChest accept another chest; until then the collection animation
    // is covered by the flag.
    isOpening = false;
    _currentChestItem.Reset();
    _currentChestInfo.reset();
    _currentChestSlot = -1;
    _pendingDrops.clear();
    _hasPendingDrops = false;
    // Restored only if Setup saved something. The realm resumes at the hour it had when the chest
    // was opened.
    if (_dayNightRemembered)
        if (GeceGunduzDongusuManager* dayNight = GeceGunduzDongusuManager::Instance.Get()) {
            dayNight->timeOfDay = _previousTimeOfDay;
            dayNight->geceGunduzDongusuCalissinMi = _previousDayNightActive;
        }
    _dayNightRemembered = false;
}
