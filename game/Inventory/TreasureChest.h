#pragma once
// A treasure chest in the world: it rolls a lock difficulty when it is made (the two hardest
// lock it, and lock picking opens it), fills its own loot container with gold that grows with the
// difficulty and up to three items from rarity pools, offers its own interact prompt, turns its
// lid open and shows the loot window. Closed with entries left it shuts its lid and can be opened
// again; emptied, it jumps, spins and shrinks away. Inside a dungeon it remembers being unlocked
// ("UNLOCKED") or emptied ("LOOTED").
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Register.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/Inventory/ItemInfo.h"

#include "game/Inventory/Loot.h"

class TreasureChest : public engine::Component {
    ENGINE_COMPONENT(TreasureChest)
public:
    enum class LockDifficulty { Novice = 0, Apprentice = 1, Adept = 2, Expert = 3, Master = 4 };

    engine::Ref<engine::Object> chestLid;
    engine::Vector3 openRotation{0.f, 90.f, 0.f};
    float animationDuration = 1.f;
    engine::Ease animationEase = engine::Ease::OutBack;
    engine::AudioClipPtr customChestOpenSound;
    bool isLocked = false;
    LockDifficulty lockDifficulty = LockDifficulty::Adept;
    float lockSweetSpot = 180.f;
    int chestGoldValue = 100;
    std::string _uniqueId;

    // The difficulty of a roll from 1 to 100: 35, 30, 20, 10 and 5 in a hundred.
    static LockDifficulty DifficultyForRoll(int roll);
    static bool LocksAt(LockDifficulty d) { return d == LockDifficulty::Expert || d == LockDifficulty::Master; }
    // The gold multiplier of a difficulty (1 for a value outside the five).
    static float GoldMultiplier(LockDifficulty d);
    // "Novice" ... "Master", also the localization key of the label; empty outside the five.
    static const char* DifficultyName(int difficulty);

    std::string GetRuntimeId() const;
    LockDifficulty GetRandomDifficulty();
    void InitializeLoot(LockDifficulty newDifficulty);
    void GenerateLoot();
    void UpdateInteractButton();
    void OnInteract();
    void UnlockAndOpen();
    void ShowLootScreen();
    void OnLootScreenClosed();
    void DestroyChestAnimated();

    Loot* loot() const { return _myLoot.Get(); }
    bool isOpen() const { return _isOpen; }
    bool isDestroying() const { return _isDestroying; }
    bool playerInRange() const { return _playerInRange; }

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void PlayCloseSoundLater();
    engine::Routine StartRoutine();
    void TryAddRandomItem(const std::vector<ItemInfoPtr>& pool, float dropChance, std::vector<ItemInfoPtr>& entries,
                          std::vector<int>& quantities);
    void HideInteractButton();

    engine::Ref<Loot> _myLoot;
    bool _isOpen = false;
    bool _playerInRange = false;
    bool _isDestroying = false;
    engine::TweenHandle _lidTween;
    engine::Vector3 _initialLidRotation{0.f};
};

ENGINE_ENUM_NAMES(TreasureChest::LockDifficulty, "Novice", "Apprentice", "Adept", "Expert", "Master");
