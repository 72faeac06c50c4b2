#pragma once
// A floor modifier definition ({"kind": "DungeonAffixSO", ...} under content/Resources). Chosen by
// the affix manager by floor; no effect of its own in the game.
#include <memory>
#include <string>

#include "engine/content/Register.h"

enum class AffixType { Volcanic, ShadowFog, TrapOverload, VampiricMobs, GreedRealm, Adrenaline };
ENGINE_ENUM_NAMES(AffixType, "Volcanic", "ShadowFog", "TrapOverload", "VampiricMobs", "GreedRealm", "Adrenaline");

struct DungeonAffixSO {
    static constexpr const char* kKind = "DungeonAffixSO";
    std::string affixId;
    std::string affixName;
    std::string description;
    std::string icon;
    bool isPositive = false;
    AffixType affixType = AffixType::Volcanic;
    float value = 1.5f;
};
using DungeonAffixPtr = std::shared_ptr<const DungeonAffixSO>;

void from_json(const nlohmann::ordered_json& j, DungeonAffixSO& d);

// A definition field of a component: an asset path ("Endless/Affixes/Volcanic").
template <>
struct engine::FieldCodec<DungeonAffixPtr> {
    static void Read(const Json& j, DungeonAffixPtr& v, LoadContext& ctx);
    static Json Write(const DungeonAffixPtr& v);
};
