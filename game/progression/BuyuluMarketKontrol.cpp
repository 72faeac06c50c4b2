#include "game/progression/BuyuluMarketKontrol.h"

#include <algorithm>

#include "engine/content/Register.h"
#include "engine/core/Registry.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(BuyuluMarketKontrol) {
    t.Method("PurchaseHealPotion", &BuyuluMarketKontrol::PurchaseHealPotion)
        .Method("PurchaseManaPotion", &BuyuluMarketKontrol::PurchaseManaPotion);
}

namespace {
OyuncuUI* Stats() {
    GameManager* hub = GameManager::Instance.Get();
    if (OyuncuUI* s = hub ? hub->oyuncuUI.Get() : nullptr) return s;
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    return player ? player->GetComponent<OyuncuUI>() : nullptr;
}
}  // namespace

int BuyuluMarketKontrol::PotPrice(const char* boughtKey) const {
    const OyuncuUI* stats = Stats();
    if (!stats) return kBasePotPrice;
    const int level = std::max(stats->OyuncuLeveli, 1);
    const int bought = engine::ProgressStore::GetInt(boughtKey, 0);
    return std::min(kBasePotPrice + level * bought, kMaxPotPrice);
}

void BuyuluMarketKontrol::PurchaseHealPotion(bool showWarning) { Purchase(true, showWarning); }
void BuyuluMarketKontrol::PurchaseManaPotion(bool showWarning) { Purchase(false, showWarning); }

void BuyuluMarketKontrol::Purchase(bool heal, bool /*showWarning*/) {
    OyuncuUI* stats = Stats();
    if (!stats) return;
    const int price = heal ? GetHealPotPrice() : GetManaPotPrice();
    if (stats->SkorInt < price) {
        // The reminder is the stats record's; it registers it under this name.
        const engine::TypeInfo* type = engine::TypeRegistry::Find(stats->TypeName());
        if (type && type->FindMethod("TetikleBuyuluMarketHatirlatma")) {
            engine::MethodArg arg;
            arg.kind = engine::MethodArg::Kind::String;
            arg.s = "YetersizAltinHatirlatma";
            engine::TypeRegistry::Call(*stats, "TetikleBuyuluMarketHatirlatma", arg);
        }
        return;
    }
    stats->SkorInt -= price;
    engine::ProgressStore::SetInt("SkorInt", stats->SkorInt);
    const char* countKey = heal ? "HealPotMiktari" : "ManaPotMiktari";
    const char* boughtKey = heal ? "HealthPotAlimSayisi" : "ManaPotAlimSayisi";
    int& count = heal ? stats->healPotMiktari : stats->manaPotMiktari;
    ++count;
    engine::ProgressStore::SetInt(countKey, count);
    engine::ProgressStore::SetInt(boughtKey, engine::ProgressStore::GetInt(boughtKey, 0) + 1);
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) {
        engine::Text* label = heal ? hud->HealPotMiktariText.Get() : hud->ManaPotMiktariText.Get();
        if (label) label->text = std::to_string(count);
        hud->UpdatePotionIndicators(stats->healPotMiktari, stats->manaPotMiktari);
    }
    AnalyticsManager::LogEventWithParam("magic_store_pot_purchased", "pot_type", heal ? "heal" : "mana");
}
