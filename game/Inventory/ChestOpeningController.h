#pragma once
// Opens a chest item of the inventory as a short staged scene: the content is rolled once per
// chest item from its four rarity tables (and kept on the item, so a refused attempt shows the
// same content next time); when it fits, the inventory closes, the camera moves in front of the
// chest model, which hops idly until the unlock button is tapped, then shakes, squashes, pulses
// and bursts; the drops are revealed and put into the inventory, and the complete button flies
// them into the HUD and gives back the camera, the HUD and the time of day.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class AudioSource;
}
class InventoryItem;
class KameraCevir;
class LootAnimationController;
class ProtectCameraFromWallClip;

class ChestOpeningController : public engine::Component {
    ENGINE_COMPONENT(ChestOpeningController)
public:
    engine::Ref<engine::Object> chestUnlockCameraTarget;
    engine::Ref<engine::Object> chestSpawnPoint;
    engine::Ref<LootAnimationController> lootAnimationController;
    engine::AudioClipPtr chestOpenSound;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Object> currentChestModel;
    bool isOpening = false;
    engine::Ref<engine::Object> confirmUnlockButton, completeButton;

    bool OpenChest(InventoryItem* chestItem);
    static std::vector<ItemInfoPtr> CalculateDrops(const ItemInfo& chestInfo);
    static void ProcessLootTable(const ItemInfo::RarityLootTable& table, std::vector<ItemInfoPtr>& resultList);
    void OnClick_ConfirmOpen();
    void OnClick_Complete();
    void ShowCompleteButton();
    void CloseSequence();
    void FinalizeClose();
    void PlayChestOpenAudio();

    InventoryItem* currentChestItem() const { return _currentChestItem.Get(); }

    void Awake() override;

private:
    engine::Routine Setup();
    engine::Routine Opening();
    void StartIdleLoop();
    void Burst();
    void TakeChestFromInventory();
    void SetButton(engine::Object* button, bool shown, const char* key);

    engine::Vector3 _originalCameraPos{0.f};
    engine::Quaternion _originalCameraRot{1, 0, 0, 0};
    engine::Ref<engine::Object> _originalParent;
    engine::Ref<InventoryItem> _currentChestItem;
    ItemInfoPtr _currentChestInfo;
    int _currentChestSlot = -1;
    engine::Sequence _idleSequence;
    std::vector<ItemInfoPtr> _pendingDrops;
    bool _hasPendingDrops = false;
    float _previousTimeOfDay = 0.f;
    bool _previousDayNightActive = false;
    bool _dayNightRemembered = false;
    engine::Ref<KameraCevir> _cameraFollowScript;
    engine::Ref<ProtectCameraFromWallClip> _wallClipScript;
};
