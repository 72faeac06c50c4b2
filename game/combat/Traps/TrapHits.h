#pragma once
// The one rule every trap hit on the player follows: the raw damage softened by his equipment
// defence, never under the trap's floor (a fraction of the raw damage), taken straight off his
// health. Blocking, the magic shield and talents do not enter it.
class OyuncuUI;

namespace trap_hits {

// The damage a raw hit of `base` deals at `defence`, at least `floorFraction` × `base`.
float Taken(float base, float defence, float floorFraction);
// Lands the hit on the player; the damage taken, or 0 without a living player.
float HitPlayer(OyuncuUI* player, float base, float floorFraction);

}  // namespace trap_hits
