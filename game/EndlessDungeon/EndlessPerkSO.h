#pragma once
// A run perk definition ({"kind": "EndlessPerkSO", ...} under content/Resources), offered on the
// perk cards and kept for the run; no effect of its own in the game.
#include <memory>
#include <string>

#include "engine/content/Register.h"
#include "engine/core/Math.h"

enum class EndlessPerkType { MoveSpeed, Damage, MaxHealth, Vampirism, CritChance, CooldownReduction, FireAura };
ENGINE_ENUM_NAMES(EndlessPerkType, "MoveSpeed", "Damage", "MaxHealth", "Vampirism", "CritChance", "CooldownReduction",
                  "FireAura");

struct EndlessPerkSO {
    static constexpr const char* kKind = "EndlessPerkSO";
    std::string perkId;
    std::string perkName;
    std::string description;
    std::string icon;
    engine::Color cardColor{0.2f, 0.4f, 0.8f, 1.f};
    EndlessPerkType perkType = EndlessPerkType::MoveSpeed;
    float value = 0.f;
};
using EndlessPerkPtr = std::shared_ptr<const EndlessPerkSO>;

void from_json(const nlohmann::ordered_json& j, EndlessPerkSO& d);

template <>
struct engine::FieldCodec<EndlessPerkPtr> {
    static void Read(const Json& j, EndlessPerkPtr& v, LoadContext& ctx);
    static Json Write(const EndlessPerkPtr& v);
};
