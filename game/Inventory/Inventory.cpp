#include "game/Inventory/Inventory.h"

#include "engine/content/Register.h"
#include "engine/core/Runtime.h"
#include "game/spells/StatEkraniKontrol.h"
#include "game/TalentSystem/TalentManager.h"

ENGINE_REGISTER(Inventory) {}

float Inventory::GetTotalAttackDamage() const {
    const TalentManager* talents = TalentManager::Instance.Get();
    float damage = (talents ? talents->GetTotalStatBonus(StatType::AttackDamage) : 0.f) + 10.f;
    if (const StatEkraniKontrol* stats = engine::Runtime::Get().FindObjectOfType<StatEkraniKontrol>(true))
        damage += 0.5f * static_cast<float>(stats->saldiriHasariLeveli - 1);
    return damage;
}
