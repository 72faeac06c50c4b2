#pragma once
// The magic store. What is here is what the HUD's potion quick-buy popup calls: the potion prices
// and the purchase of one potion for gold. The store panel, its other goods and its purchase
// effects (sound, floating text, effect) belong to the progression code.
#include <string>

#include "engine/core/Component.h"

class OyuncuUI;

class BuyuluMarketKontrol : public engine::Component {
    ENGINE_COMPONENT(BuyuluMarketKontrol)
public:
    static constexpr int kBasePotPrice = 200;
    static constexpr int kMaxPotPrice = 500;

    bool buyuluMarketPaneliAcikMi = false;

    // 200 + the player's level (at least 1) x the potions of that kind bought so far, at most 500;
    // 200 without the player's stats record.
    int GetHealPotPrice() const { return PotPrice("HealthPotAlimSayisi"); }
    int GetManaPotPrice() const { return PotPrice("ManaPotAlimSayisi"); }
    // One potion for gold. With too little gold the player's magic-store reminder is raised (and,
    // with showWarning, the store's own warning would show); nothing is bought.
    void PurchaseHealPotion(bool showWarning);
    void PurchaseManaPotion(bool showWarning);

private:
    int PotPrice(const char* boughtKey) const;
    void Purchase(bool heal, bool showWarning);
};
