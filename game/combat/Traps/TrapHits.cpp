/*
 * Works out the player's damage from a trap and subtracts it from his health.
 */
#include "game/combat/Traps/TrapHits.h"

#include <algorithm>

#include "game/Inventory/Inventory.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"

namespace trap_hits {

// Each point of defence takes off half a percent. With base 50 and floor 0.2, defence 60 gives 35,
// while defence 180 would give 5 and is raised to 10.
float Taken(float base, float defence, float floorFraction) {
    return std::max(base * (100.f - 0.5f * defence) / 100.f, floorFraction * base);
}

float HitPlayer(OyuncuUI* player, float base, float floorFraction) {
    if (!player || player->olduMu) return 0.f;
    GameManager* hub = GameManager::Instance.Get();
    Inventory* inventory = hub ? hub->inventory.Get() : nullptr;
    // Without a hub or an inventory, defence counts as 0.
    float taken = Taken(base, inventory ? inventory->GetTotalDefense() : 0.f, floorFraction);
    player->OyuncuCani -= taken;
    return taken;
}

}  // namespace trap_hits
