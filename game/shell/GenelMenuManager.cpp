#include "game/shell/GenelMenuManager.h"

#include "engine/content/Register.h"
#include "game/spells/StatEkraniKontrol.h"

ENGINE_REGISTER(GenelMenuManager) {
    t.Field("StatEkraniKontrol", &GenelMenuManager::StatEkraniKontrol)
        .Field("StatPanel", &GenelMenuManager::StatPanel)
        .Field("GenelMenuPanel", &GenelMenuManager::GenelMenuPanel)
        .Field("seciliPanelIndexi", &GenelMenuManager::seciliPanelIndexi);
}
