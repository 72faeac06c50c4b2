#pragma once
// The stat panel of the general menu and the owner of the player's eight stat levels. What is here
// is what the HUD's stat badge asks: whether any stat can be raised now. Loading the levels, the
// upgrade buttons and the panel itself belong to the upgrade code.
#include "engine/core/Component.h"

class StatEkraniKontrol : public engine::Component {
    ENGINE_COMPONENT(StatEkraniKontrol)
public:
    // The eight stats in the order of the panel.
    int canLeveli = 1;
    int manaLeveli = 1;
    int criticalChanceLeveli = 1;
    int canYenilenmeLeveli = 1;
    int manaYenilenmeLeveli = 1;
    int criticalDamageLeveli = 1;
    int saldiriHasariLeveli = 1;
    int savunmaLeveli = 1;
    // Read by the inventory's stat totals beside the eight above.
    int staminaLeveli = 1;
    int staminaYenilenmeLeveli = 1;

    // Gold from level L to L + 1.
    static int GetUpgradeCost(int currentLevel) { return (currentLevel - 1) * (5 * currentLevel + 60) + 100; }
    // A stat below the player's level whose next upgrade the player's gold pays; false without the
    // player's stats record.
    bool IsAnyStatUpgradeable() const;
};
