#include "game/player/OyuncuBuffKontrol.h"

#include "engine/content/Register.h"
#include "game/player/OyuncuUI.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"

ENGINE_REGISTER(OyuncuBuffKontrol) {
    t.Field("healBasabilirMi", &OyuncuBuffKontrol::healBasabilirMi)
        .Field("skillSecmeEkraniKontrol", &OyuncuBuffKontrol::skillSecmeEkraniKontrol);
}

void OyuncuBuffKontrol::Start() { oyuncuUI = engine::Ref<OyuncuUI>(GetComponent<OyuncuUI>()); }
