/*
 * Links a container of items to the loot window through the player's collider. Entering the
 * trigger shows an interact button whose callback goes through OnInteract to LootManager; leaving
 * hides the button and tells the manager. Update measures age in game time from Start, and
 * destroyed_ keeps an expired container from being destroyed again on a later frame.
 */
#include "game/Inventory/Loot.h"

#include "engine/content/Register.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/Inventory/LootManager.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(Loot) {
    t.Field("autoDestroy", &Loot::autoDestroy)
        .Field("autoTrigger", &Loot::autoTrigger)
        .Method("OnInteract", &Loot::OnInteract);
}

namespace {
constexpr double kBagLifetime = 60.0;
}

void Loot::Init(std::vector<ItemInfoPtr> items, const std::vector<int>* quantities) {
    droppedItems = std::move(items);
    // Quantities are taken only when the counts match, so both lists stay aligned: three items
    // with two quantities get 1, 1, 1.
    if (quantities && quantities->size() == droppedItems.size())
        itemQuantities = *quantities;
    else
        itemQuantities.assign(droppedItems.size(), 1);
}

bool Loot::IsEmpty() const {
    // A null entry is a taken one, so a list of nulls counts as empty.
    for (const ItemInfoPtr& entry : droppedItems)
        if (entry) return false;
    return true;
}

void Loot::Start() { createdAt_ = engine::Time::time; }

void Loot::Update() {
    if (autoDestroy && !destroyed_ && engine::Time::time - createdAt_ >= kBagLifetime) {
        destroyed_ = true;
        // The manager is told before the destroy call, while this pointer is still valid.
        if (GameManager* hub = GameManager::Instance.Get())
            if (LootManager* loot = hub->lootManager.Get()) loot->MoveAwayFromLoot(this);
        engine::Destroy(gameObject());
    }
}

void Loot::OnInteract() {
    GameManager* hub = GameManager::Instance.Get();
    if (LootManager* loot = hub ? hub->lootManager.Get() : nullptr) loot->OpenLootContainer(this);
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->HideInteractButton();
}

void Loot::DestroyLoot() {
    // A custom action replaces the default destruction, so the object stays unless the action
    // removes it.
    if (customDestroyAction) {
        customDestroyAction();
        return;
    }
    destroyed_ = true;
    engine::Destroy(gameObject());
}

void Loot::OnTriggerEnter(engine::Collider& other) {
    if (!autoTrigger || !other.gameObject()->CompareTag("Player")) return;
    const OyuncuMekanikleriUI* mechanics = other.gameObject()->GetComponent<OyuncuMekanikleriUI>();
    if (mechanics && mechanics->oyuncuKavgadaMi) return;
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (!hud) return;
    // The button may outlive this loot, so its callback holds a Ref and checks it.
    engine::Ref<Loot> self(this);
    hud->ShowInteractButton(
        [self] {
            if (Loot* loot = self.Get()) loot->OnInteract();
        },
        "keyCollect", VyLocalization::Get("keyLoot"), false);
}

void Loot::OnTriggerExit(engine::Collider& other) {
    if (!autoTrigger || !other.gameObject()->CompareTag("Player")) return;
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->HideInteractButton();
    GameManager* hub = GameManager::Instance.Get();
    if (LootManager* loot = hub ? hub->lootManager.Get() : nullptr) loot->MoveAwayFromLoot(this);
}
