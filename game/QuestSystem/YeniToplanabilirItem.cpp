/*
 * Gathers a world item through the shared timed wait and reports it as a quest event. Enabling and
 * disabling maintain the item's entry in the shared list, while the trigger stores the player and
 * offers the button. Pressing the button starts the wait, which calls back into InterruptGathering
 * or CompleteGathering.
 */
#include "game/QuestSystem/YeniToplanabilirItem.h"

#include <algorithm>

#include "engine/content/Register.h"
#include "engine/physics/Collider.h"
#include "game/QuestSystem/Quest/QuestEvents.h"
#include "game/QuestSystem/ZamanliToplama.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(YeniToplanabilirItem) {
    t.Field("ItemID", &YeniToplanabilirItem::ItemID)
        .Method("InterruptGathering", &YeniToplanabilirItem::InterruptGathering)
        .Method("CompleteGathering", &YeniToplanabilirItem::CompleteGathering);
}

void YeniToplanabilirItem::OnEnable() {
    // Enabling twice must not list the item twice.
    for (const auto& r : AllItems)
        if (r.Get() == this) return;
    AllItems.emplace_back(this);
}

void YeniToplanabilirItem::OnDisable() {
    // Refs whose item is gone are swept out in the same pass.
    std::erase_if(AllItems, [this](const engine::Ref<YeniToplanabilirItem>& r) { return !r || r.Get() == this; });
}

void YeniToplanabilirItem::OfferButton() {
    ZamanliToplama::ButonuGoster(
        [self = engine::Ref<YeniToplanabilirItem>(this)] {
            if (YeniToplanabilirItem* item = self.Get()) item->StartGathering(item->currentPlayer.Get());
        },
        ZamanliToplama::GorunenAd(*gameObject()));
}

void YeniToplanabilirItem::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject()->tag != "Player" || isCollected) return;
    currentPlayer = other.gameObject();
    // The player is stored above even during a wait, but the button is not offered over a running
    // one.
    if (InterfaceRealm::Instance && !isGathering) OfferButton();
}

void YeniToplanabilirItem::OnTriggerExit(engine::Collider& other) {
    if (ZamanliToplama::TetiktenCikti({isGathering, gatheringCoroutine, currentPlayer}, other)) InterruptGathering();
}

void YeniToplanabilirItem::StartGathering(engine::Object* player) {
    ZamanliToplama::Baslat(
        *this, {isGathering, gatheringCoroutine, currentPlayer}, player, isCollected, [this] { CompleteGathering(); },
        [this] { InterruptGathering(); });
}

void YeniToplanabilirItem::InterruptGathering() {
    if (ZamanliToplama::Kes(*this, {isGathering, gatheringCoroutine, currentPlayer}, isCollected)) OfferButton();
}

void YeniToplanabilirItem::CompleteGathering() {
    // Set before the event goes out, so code it runs already finds IsCollected() true and
    // StartGathering refuses.
    isCollected = true;
    isGathering = false;
    QuestEvents::OnItemGathered(ItemID, 1);
    engine::Destroy(gameObject());
}
