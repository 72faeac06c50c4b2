#include "game/spells/SkillSecmeEkraniKontrol.h"

#include "engine/content/Register.h"

ENGINE_REGISTER(SkillSecmeEkraniKontrol) {
    t.Field("magicShieldSkillPowerlari", &SkillSecmeEkraniKontrol::magicShieldSkillPowerlari)
        .Field("MagicShieldLeveli", &SkillSecmeEkraniKontrol::MagicShieldLeveli)
        .Field("fireSwordSkillPowerlari", &SkillSecmeEkraniKontrol::fireSwordSkillPowerlari)
        .Field("FireSwordLeveli", &SkillSecmeEkraniKontrol::FireSwordLeveli);
}

float SkillSecmeEkraniKontrol::MagicShieldPower() const {
    int i = MagicShieldLeveli - 1;
    if (i < 0 || i >= static_cast<int>(magicShieldSkillPowerlari.size())) return 0.f;
    return magicShieldSkillPowerlari[static_cast<size_t>(i)];
}

float SkillSecmeEkraniKontrol::FireSwordPower() const {
    int i = FireSwordLeveli - 1;
    if (i < 0 || i >= static_cast<int>(fireSwordSkillPowerlari.size())) return 0.f;
    return fireSwordSkillPowerlari[static_cast<size_t>(i)];
}
