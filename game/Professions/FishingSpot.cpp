/*
 * Picks the fish a gather yields and plays the player's cast. GetResourceItem turns fishDrops into
 * (item, chance) pairs in table order and hands them to ChooseWeighted, which the ore vein calls
 * as well; the JSON functions read and write one row of that table.
 */
#include "game/Professions/FishingSpot.h"

#include "engine/anim/Animator.h"
#include "engine/content/Register.h"
#include "engine/core/Random.h"
#include "game/player/OyuncuMekanikleriUI.h"

ENGINE_REGISTER(FishingSpot) { DescribeResourceNode(t).Field("fishDrops", &FishingSpot::fishDrops); }

void from_json(const nlohmann::ordered_json& j, FishDropData& d) {
    d = FishDropData{};
    engine::LoadContext ctx;
    ctx.file = "FishDropData";
    if (j.contains("fish")) engine::FieldCodec<ItemInfoPtr>::Read(j.at("fish"), d.fish, ctx);
    if (j.contains("dropChance")) d.dropChance = j.at("dropChance").get<float>();
    if (!ctx.ok()) throw std::invalid_argument(ctx.errors().front());
}

void to_json(nlohmann::ordered_json& j, const FishDropData& d) {
    j = {{"fish", engine::FieldCodec<ItemInfoPtr>::Write(d.fish)}, {"dropChance", d.dropChance}};
}

ItemInfoPtr ChooseWeighted(const std::vector<std::pair<ItemInfoPtr, float>>& entries, float roll) {
    if (entries.empty()) return nullptr;
    // A lone entry is returned whatever its chance, even when its item is null.
    if (entries.size() == 1) return entries.front().first;
    float sum = 0.f;
    for (const auto& [item, chance] : entries) {
        if (!item) continue;
        // Chances add up in entry order: with 0.5 and 0.3, a roll of 0.6 passes the first sum and
        // stops at the second entry (0.8), while 0.9 passes both and goes to the loop below.
        sum += chance;
        if (roll <= sum) return item;
    }
    for (const auto& entry : entries)
        if (entry.first) return entry.first;
    return nullptr;
}

void FishingSpot::TriggerGatheringAnimation(OyuncuMekanikleriUI* controller) {
    if (engine::Animator* animator = controller ? controller->animatorOyuncu.Get() : nullptr)
        animator->SetTrigger("triggerCast");
}

ItemInfoPtr FishingSpot::GetResourceItem() {
    std::vector<std::pair<ItemInfoPtr, float>> entries;
    for (const FishDropData& d : fishDrops) entries.emplace_back(d.fish, d.dropChance);
    // The roll is taken only when there is a choice to make.
    return ChooseWeighted(entries, entries.size() > 1 ? engine::Random::value() : 0.f);
}
