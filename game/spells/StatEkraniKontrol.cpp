#include "game/spells/StatEkraniKontrol.h"

#include "engine/content/Register.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(StatEkraniKontrol) {
    t.Field("canLeveli", &StatEkraniKontrol::canLeveli)
        .Field("manaLeveli", &StatEkraniKontrol::manaLeveli)
        .Field("criticalChanceLeveli", &StatEkraniKontrol::criticalChanceLeveli)
        .Field("canYenilenmeLeveli", &StatEkraniKontrol::canYenilenmeLeveli)
        .Field("manaYenilenmeLeveli", &StatEkraniKontrol::manaYenilenmeLeveli)
        .Field("criticalDamageLeveli", &StatEkraniKontrol::criticalDamageLeveli)
        .Field("saldiriHasariLeveli", &StatEkraniKontrol::saldiriHasariLeveli)
        .Field("savunmaLeveli", &StatEkraniKontrol::savunmaLeveli);
}

bool StatEkraniKontrol::IsAnyStatUpgradeable() const {
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    const OyuncuUI* stats = player ? player->GetComponent<OyuncuUI>() : nullptr;
    if (!stats) return false;
    for (int level : {canLeveli, manaLeveli, criticalChanceLeveli, canYenilenmeLeveli, manaYenilenmeLeveli,
                      criticalDamageLeveli, saldiriHasariLeveli, savunmaLeveli})
        if (level < stats->OyuncuLeveli && stats->SkorInt >= GetUpgradeCost(level)) return true;
    return false;
}
