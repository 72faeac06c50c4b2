/*
 * Drives a chest through a few flags: locked, open, being destroyed, and player in range. Awake
 * rolls the difficulty and hooks the loot container's callbacks; the start routine then waits for
 * the loot manager, applies the saved dungeon state and fills the container. After that the
 * trigger and the prompt lead to UnlockAndOpen, whose lid turn ends by showing the loot. The
 * container answers through its callbacks, either closing the chest for another visit or removing
 * it. Opening and closing share one tween handle, which is killed before a new turn starts.
 */
#include "game/Inventory/TreasureChest.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/Inventory/LockpickMinigameUI.h"
#include "game/Inventory/Loot.h"
#include "game/Inventory/LootManager.h"
#include "game/combat/HasarVer.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(TreasureChest) {
    t.Field("chestLid", &TreasureChest::chestLid)
        .Field("openRotation", &TreasureChest::openRotation)
        .Field("animationDuration", &TreasureChest::animationDuration)
        .Field("animationEase", &TreasureChest::animationEase)
        .Field("customChestOpenSound", &TreasureChest::customChestOpenSound)
        .Field("isLocked", &TreasureChest::isLocked)
        .Field("lockDifficulty", &TreasureChest::lockDifficulty)
        .Field("chestGoldValue", &TreasureChest::chestGoldValue)
        .Field("_uniqueId", &TreasureChest::_uniqueId)
        .Method("OnInteract", &TreasureChest::OnInteract);
}

namespace {
using Rarity = ItemInfo::Rarity;
using Difficulty = TreasureChest::LockDifficulty;

// One chance to add an item: the rarity to draw from and a percentage. The draws of a row are
// independent and need not add up to 100, so a Master chest can yield all three of its items or
// just the Rare one. Rows are indexed by the numeric difficulty and must stay in the order of
// LockDifficulty.
struct Draw {
    Rarity pool;
    float chance;
};
// The draws of each difficulty, in order.
const std::array<std::vector<Draw>, 5> kDraws = {{
    {{Rarity::Common, 100.f}, {Rarity::Thrash, 50.f}},
    {{Rarity::Common, 100.f}, {Rarity::Common, 50.f}, {Rarity::Rare, 20.f}},
    {{Rarity::Rare, 100.f}, {Rarity::Common, 100.f}, {Rarity::Epic, 5.f}},
    {{Rarity::Epic, 50.f}, {Rarity::Rare, 100.f}, {Rarity::Legendary, 2.5f}},
    {{Rarity::Legendary, 50.f}, {Rarity::Epic, 50.f}, {Rarity::Rare, 100.f}},
}};

InterfaceRealm* Hud() {
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->interfaceRealm.Get() : nullptr;
}

// Null until the game manager and its loot manager exist; StartRoutine polls this to know when it
// can fill the chest.
LootManager* Looting() {
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->lootManager.Get() : nullptr;
}

bool InDungeon() {
    DungeonStateManager* states = DungeonStateManager::Instance.Get();
    return states && states->IsInDungeon;
}
}  // namespace

// ---- rules ----

Difficulty TreasureChest::DifficultyForRoll(int r) {
    // The limits are running totals plus one: 1 to 35 is Novice, 36 to 65 Apprentice, 66 to 85
    // Adept, 86 to 95 Expert and 96 to 100 Master. Changing one share moves each limit after it.
    if (r < 36) return Difficulty::Novice;
    if (r < 66) return Difficulty::Apprentice;
    if (r < 86) return Difficulty::Adept;
    if (r < 96) return Difficulty::Expert;
    return Difficulty::Master;
}

float TreasureChest::GoldMultiplier(Difficulty d) {
    switch (d) {
        case Difficulty::Apprentice:
            return 1.2f;
        case Difficulty::Adept:
            return 1.5f;
        case Difficulty::Expert:
            return 2.5f;
        case Difficulty::Master:
            return 4.f;
        default:
            return 1.f;
    }
}

const char* TreasureChest::DifficultyName(int difficulty) {
    static const char* const kNames[] = {"Novice", "Apprentice", "Adept", "Expert", "Master"};
    return difficulty >= 0 && difficulty < 5 ? kNames[difficulty] : "";
}

// The key for saving and reading the dungeon state. It depends on the position, so it has to be
// asked for while the chest stands at its usual place.
std::string TreasureChest::GetRuntimeId() const { return HasarVer::FormatRuntimeId(_uniqueId, transform().position()); }

// The integer range leaves out its upper end, so 101 gives rolls of 1 to 100.
Difficulty TreasureChest::GetRandomDifficulty() { return DifficultyForRoll(engine::Random::Range(1, 101)); }

void TreasureChest::InitializeLoot(Difficulty newDifficulty) {
    // Set before the refill, because GenerateLoot reads it for both the gold and the draws.
    // isLocked stays as it was.
    lockDifficulty = newDifficulty;
    GenerateLoot();
}

// ---- lifecycle ----

void TreasureChest::Awake() {
    // The closed pose has to be taken before the lid first turns; both closing animations return
    // to it.
    if (engine::Object* lid = chestLid.Get()) _initialLidRotation = lid->transform().localEulerAngles();
    lockSweetSpot = engine::Random::Range(90.f, 270.f);
    _myLoot = gameObject()->GetComponent<Loot>();
    if (Loot* loot = _myLoot.Get()) {
        // The chest has its own trigger handling and its own removal, so the container's automatic
        // ones are switched off.
        loot->autoDestroy = false;
        loot->autoTrigger = false;
        // The callbacks hold a Ref and check it, so a call that comes after the chest is gone does
        // nothing.
        engine::Ref<TreasureChest> self(this);
        loot->customDestroyAction = [self] {
            if (TreasureChest* chest = self.Get()) chest->DestroyChestAnimated();
        };
        loot->customCloseAction = [self] {
            if (TreasureChest* chest = self.Get()) chest->OnLootScreenClosed();
        };
    }
    lockDifficulty = GetRandomDifficulty();
    // This can only add a lock: a chest set as locked in its data stays locked at the easier
    // difficulties too.
    if (LocksAt(lockDifficulty)) isLocked = true;
}

void TreasureChest::Start() { StartCoroutine(StartRoutine()); }

engine::Routine TreasureChest::StartRoutine() {
    // Filling without a loot manager would leave the chest empty, so the routine waits for one.
    co_await engine::WaitUntil([] { return Looting() != nullptr; });
    bool looted = false;
    if (InDungeon()) {
        // Read after Awake has rolled the lock, so a saved "UNLOCKED" overrides that roll.
        const std::string state = DungeonStateManager::Instance->GetObjectState(GetRuntimeId());
        if (state == "LOOTED")
            looted = true;
        else if (state == "UNLOCKED")
            isLocked = false;
    }
    GenerateLoot();
    if (looted) gameObject()->SetActive(false);
}

// ---- filling ----

void TreasureChest::GenerateLoot() {
    // The two lists run in parallel: quantities[i] belongs to entries[i], so each push to one
    // needs a push to the other. With no manager or no items the container is still initialised,
    // with empty lists.
    std::vector<ItemInfoPtr> entries;
    std::vector<int> quantities;
    LootManager* manager = Looting();
    if (manager && !manager->items.empty()) {
        const std::vector<ItemInfoPtr> master = manager->items;
        ItemInfoPtr coin;
        for (const ItemInfoPtr& item : master)
            if (item && item->itemType == ItemInfo::ItemType::Coin) {
                coin = item;
                break;
            }
        if (coin) {
            const float scaled = static_cast<float>(chestGoldValue) * GoldMultiplier(lockDifficulty);
            // A value of 100 at Apprentice scales to 120 and then varies from 115 to 125. An exact
            // half goes to the even neighbour: 25 at Expert is 62.5 and becomes 62.
            const int g = static_cast<int>(engine::Mathf::RoundHalfEven(scaled));
            entries.push_back(coin);
            // The lower end never drops below 1, so a small value cannot produce an empty coin
            // stack: 3 gives 1 to 8. The extra 1 makes the upper end inclusive.
            quantities.push_back(engine::Random::Range(std::max(1, g - 5), g + 5 + 1));
        }
        // Candidates are grouped by numeric rarity. Quest items, coins and chests are kept out of
        // the draws, and an item with a rarity outside 0 to 4 is left out.
        std::array<std::vector<ItemInfoPtr>, 5> pools;
        for (const ItemInfoPtr& item : master) {
            if (!item) continue;
            const auto type = item->itemType;
            if (type == ItemInfo::ItemType::Quest || type == ItemInfo::ItemType::Coin ||
                type == ItemInfo::ItemType::Chest)
                continue;
            const int rarity = static_cast<int>(item->rarity);
            if (rarity >= 0 && rarity < 5) pools[static_cast<size_t>(rarity)].push_back(item);
        }
        const int d = static_cast<int>(lockDifficulty);
        if (d >= 0 && d < 5)
            for (const Draw& draw : kDraws[static_cast<size_t>(d)])
                TryAddRandomItem(pools[static_cast<size_t>(draw.pool)], draw.chance, entries, quantities);
    }
    if (Loot* loot = _myLoot.Get()) loot->Init(std::move(entries), &quantities);
}

void TreasureChest::TryAddRandomItem(const std::vector<ItemInfoPtr>& pool, float dropChance,
                                     std::vector<ItemInfoPtr>& entries, std::vector<int>& quantities) {
    // A draw from an empty pool is lost; it does not move to another rarity.
    if (pool.empty()) return;
    // Only a roll above the chance fails, so 100 always succeeds, while 2.5 succeeds about once in
    // forty.
    if (engine::Random::Range(0.f, 100.f) > dropChance) return;
    // Nothing is taken out of the pool, so two draws of the same rarity, as at Apprentice, can
    // pick the same item and add two entries.
    const ItemInfoPtr& item = pool[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
    entries.push_back(item);
    // Stackable items come as 1 to 3 pieces, since 4 is excluded.
    quantities.push_back(item->isStackable ? engine::Random::Range(1, 4) : 1);
}

// ---- the player ----

void TreasureChest::UpdateInteractButton() {
    // An open or vanishing chest offers no prompt, so callers must clear _isOpen before asking for
    // it again.
    if (!_playerInRange || _isOpen || _isDestroying) return;
    InterfaceRealm* hud = Hud();
    if (!hud) return;
    engine::Ref<TreasureChest> self(this);
    hud->ShowInteractButton(
        [self] {
            if (TreasureChest* chest = self.Get()) chest->OnInteract();
        },
        isLocked ? "keyUnlock" : "keyOpen", VyLocalization::Get("Chest"), false);
}

void TreasureChest::HideInteractButton() {
    if (InterfaceRealm* hud = Hud()) hud->HideInteractButton();
}

void TreasureChest::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    _playerInRange = true;
    UpdateInteractButton();
    // Walking back to a chest that is still open shows its loot directly, as UpdateInteractButton
    // has declined to offer a prompt.
    if (_isOpen)
        if (LootManager* manager = Looting()) manager->OpenLootContainer(_myLoot.Get());
}

void TreasureChest::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    _playerInRange = false;
    HideInteractButton();
    if (_isOpen)
        if (LootManager* manager = Looting()) manager->MoveAwayFromLoot(_myLoot.Get());
}

void TreasureChest::OnInteract() {
    if (!_playerInRange || _isOpen) return;
    if (!isLocked) {
        UnlockAndOpen();
        return;
    }
    // A locked chest is not opened here; it passes itself to the minigame, and _isOpen stays
    // false.
    if (LockpickMinigameUI* game = LockpickMinigameUI::Instance.Get()) game->StartMinigame(this);
    HideInteractButton();
}

// ---- opening and closing ----

void TreasureChest::UnlockAndOpen() {
    isLocked = false;
    // Set when the lid starts to turn, not when it arrives, so a second interaction during the
    // animation is refused by OnInteract.
    _isOpen = true;
    // InDungeon has already found the state manager, which is why Instance is used here without a
    // check.
    if (InDungeon()) DungeonStateManager::Instance->SaveObjectState(GetRuntimeId(), "UNLOCKED");
    HideInteractButton();
    // Stops a closing turn that may still be running; otherwise two tweens would pull the same lid
    // in different directions.
    _lidTween.Kill();
    engine::Object* lid = chestLid.Get();
    // Without a lid there is no turn to wait for, so the loot appears at once and no opening sound
    // plays.
    if (!lid) {
        ShowLootScreen();
        return;
    }
    if (customChestOpenSound)
        engine::AudioSource::PlayClipAtPoint(customChestOpenSound, transform().position());
    else if (GameManager* hub = GameManager::Instance.Get())
        hub->PlayChestOpenSound();
    engine::Ref<TreasureChest> self(this);
    _lidTween = engine::Tweens::LocalRotate(lid->transform(), openRotation, animationDuration)
                    .SetEase(animationEase)
                    .OnComplete([self] {
                        if (TreasureChest* chest = self.Get()) chest->ShowLootScreen();
                    });
}

void TreasureChest::ShowLootScreen() {
    if (LootManager* manager = Looting()) manager->OpenLootContainer(_myLoot.Get());
}

// The lid's closing sound, 0.6 s into its turn (not heard once the chest is gone).
void TreasureChest::PlayCloseSoundLater() {
    engine::Ref<TreasureChest> self(this);
    engine::Tweens::DelayedCall(
        0.6f,
        [self] {
            if (self)
                if (GameManager* hub = GameManager::Instance.Get()) hub->PlayChestCloseSound();
        },
        true);
}

void TreasureChest::OnLootScreenClosed() {
    // During removal _isOpen is deliberately held true; going on would clear it and offer the
    // prompt on a vanishing chest.
    if (_isDestroying) return;
    _isOpen = false;
    _lidTween.Kill();
    if (engine::Object* lid = chestLid.Get()) {
        PlayCloseSoundLater();
        _lidTween = engine::Tweens::LocalRotate(lid->transform(), _initialLidRotation, animationDuration)
                        .SetEase(engine::Ease::InBack);
    }
    if (_playerInRange) UpdateInteractButton();
}

void TreasureChest::DestroyChestAnimated() {
    // Saved before the jump below moves the chest, because the id is formed from its position.
    if (DungeonStateManager* states = DungeonStateManager::Instance.Get())
        states->SaveObjectState(GetRuntimeId(), "LOOTED");
    _isDestroying = true;
    // With the colliders off, the player can no longer trigger the chest during its last second.
    for (engine::Collider* collider : gameObject()->GetComponents<engine::Collider>()) collider->SetEnabled(false);
    // True although the lid is closing: it makes OnInteract and UpdateInteractButton refuse the
    // chest.
    _isOpen = true;
    HideInteractButton();
    _lidTween.Kill();

    engine::Sequence sequence = engine::Tweens::NewSequence();
    if (engine::Object* lid = chestLid.Get()) {
        PlayCloseSoundLater();
        sequence.Insert(
            0.f,
            engine::Tweens::LocalRotate(lid->transform(), _initialLidRotation, 1.f).SetEase(engine::Ease::InOutQuad));
    }
    engine::Transform& t = transform();
    // All parts start at 0 and last one second, so they play together. The jump's target is the
    // current position, so the chest rises and lands where it stood.
    sequence.Insert(0.f, engine::Tweens::Jump(t, t.position(), 1.5f, 1, 1.f));
    // Relative, and allowed past 360 degrees, so the chest makes a full turn; as a plain target,
    // 360 would equal no turn at all.
    sequence.Insert(0.f,
                    engine::Tweens::Rotate(t, engine::Vector3(0.f, 360.f, 0.f), 1.f, engine::RotateMode::FastBeyond360)
                        .SetRelative(true)
                        .SetEase(engine::Ease::InOutQuad));
    sequence.Insert(0.f, engine::Tweens::Scale(t, 0.f, 1.f).SetEase(engine::Ease::InBack));
    engine::Ref<engine::Object> self(gameObject());
    // Destroys the whole game object, not just this component, once the sequence has finished.
    sequence.SetLink(gameObject()).OnComplete([self] { engine::Destroy(self.Get()); });
}
