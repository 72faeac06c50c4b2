// Reading the endless mode's two definition kinds: floor affixes and run perks.
#include <stdexcept>

#include "engine/content/Resources.h"
#include "game/EndlessDungeon/DungeonAffixSO.h"
#include "game/EndlessDungeon/EndlessPerkSO.h"

namespace {

using Json = nlohmann::ordered_json;

template <class T>
void Field(const Json& j, const char* key, T& out, engine::LoadContext& ctx) {
    if (!j.contains(key)) return;
    ctx.field = key;
    engine::FieldCodec<T>::Read(j.at(key), out, ctx);
}

// A definition named by its asset path; an unknown path is a content error.
template <class T>
void ReadDefinition(const Json& j, std::shared_ptr<const T>& v, engine::LoadContext& ctx) {
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) {
        ctx.Error(std::string("a ") + T::kKind + " is an asset path");
        return;
    }
    v = engine::Resources::Load<T>(j.get<std::string>());
    if (!v) ctx.Error(std::string("no ") + T::kKind + " '" + j.get<std::string>() + "'");
}

}  // namespace

void from_json(const Json& j, DungeonAffixSO& d) {
    d = DungeonAffixSO{};
    engine::LoadContext ctx;
    ctx.file = DungeonAffixSO::kKind;
    Field(j, "affixId", d.affixId, ctx);
    Field(j, "affixName", d.affixName, ctx);
    Field(j, "description", d.description, ctx);
    Field(j, "icon", d.icon, ctx);
    Field(j, "isPositive", d.isPositive, ctx);
    Field(j, "affixType", d.affixType, ctx);
    Field(j, "value", d.value, ctx);
    if (!ctx.ok()) throw std::invalid_argument(ctx.errors().front());
}

void from_json(const Json& j, EndlessPerkSO& d) {
    d = EndlessPerkSO{};
    engine::LoadContext ctx;
    ctx.file = EndlessPerkSO::kKind;
    Field(j, "perkId", d.perkId, ctx);
    Field(j, "perkName", d.perkName, ctx);
    Field(j, "description", d.description, ctx);
    Field(j, "icon", d.icon, ctx);
    Field(j, "cardColor", d.cardColor, ctx);
    Field(j, "perkType", d.perkType, ctx);
    Field(j, "value", d.value, ctx);
    if (!ctx.ok()) throw std::invalid_argument(ctx.errors().front());
}

void engine::FieldCodec<DungeonAffixPtr>::Read(const Json& j, DungeonAffixPtr& v, LoadContext& ctx) {
    ReadDefinition(j, v, ctx);
}
engine::Json engine::FieldCodec<DungeonAffixPtr>::Write(const DungeonAffixPtr& v) {
    return v ? Json("Endless/Affixes/" + v->affixId) : Json(nullptr);
}
void engine::FieldCodec<EndlessPerkPtr>::Read(const Json& j, EndlessPerkPtr& v, LoadContext& ctx) {
    ReadDefinition(j, v, ctx);
}
engine::Json engine::FieldCodec<EndlessPerkPtr>::Write(const EndlessPerkPtr& v) {
    return v ? Json("Endless/Perks/" + v->perkId) : Json(nullptr);
}
