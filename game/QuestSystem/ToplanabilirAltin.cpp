#include "game/QuestSystem/ToplanabilirAltin.h"

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/combat/CombatHooks.h"
#include "game/player/OyuncuUI.h"

ENGINE_REGISTER(ToplanabilirAltin) {
    t.Field("altinDegeri", &ToplanabilirAltin::altinDegeri).Field("altinSesi", &ToplanabilirAltin::altinSesi);
}

int ToplanabilirAltin::Payout(int value, float bonus) {
    int gold = engine::Random::Range(value - 10, value + 11);
    if (bonus > 0.f) gold += engine::Mathf::RoundToInt(static_cast<float>(gold) * bonus / 100.f);
    return gold;
}

void ToplanabilirAltin::OnTriggerEnter(engine::Collider& other) {
    if (picked_) return;
    OyuncuUI* player = other.gameObject()->GetComponentInParent<OyuncuUI>(true);
    if (!player || player->olduMu) return;
    picked_ = true;
    TalentManager* talents = TalentManager::Instance.Get();
    int gold = Payout(altinDegeri, talents ? talents->currentGoldFindBonus : 0.f);
    player->AddCoin(gold);
    combat_hooks::ShowFloatingText(transform().position() + engine::Vector3(0.f, 1.5f, 0.f), fmt::format("+{}", gold),
                                   engine::Color(1.f, 0.84f, 0.f, 1.f), 1.2f, 32, true, 0.f);
    if (altinSesi) engine::AudioSource::PlayClipAtPoint(altinSesi, transform().position());
    engine::Destroy(gameObject());
}
