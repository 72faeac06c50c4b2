// Reading the endless mode's two definition kinds: floor affixes and run perks.
#include <stdexcept>

#include "engine/content/ReadField.h"
#include "engine/content/Resources.h"
#include "game/EndlessDungeon/DungeonAffixSO.h"
#include "game/EndlessDungeon/EndlessPerkSO.h"

namespace {

using Json = nlohmann::ordered_json;

// A definition named by its asset path; an unknown path is a content error.
template <class T>
void ReadDefinition(const Json& j, std::shared_ptr<const T>& v, engine::LoadContext& ctx) {
    // Cleared before any check, so a null, a value of the wrong type or an unknown path leaves the
    // reference empty instead of keeping what it held. Only the last two are reported; null is a
    // valid way to say "none".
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
    // Back to the defaults first, so nothing of the object's former content can mix with what is
    // read.
    d = DungeonAffixSO{};
    engine::LoadContext ctx;
    ctx.file = DungeonAffixSO::kKind;
    engine::ReadField(j, "affixId", d.affixId, ctx);
    engine::ReadField(j, "affixName", d.affixName, ctx);
    engine::ReadField(j, "description", d.description, ctx);
    engine::ReadField(j, "icon", d.icon, ctx);
    engine::ReadField(j, "isPositive", d.isPositive, ctx);
    engine::ReadField(j, "affixType", d.affixType, ctx);
    engine::ReadField(j, "value", d.value, ctx);
    // The context gathers the errors of the whole definition, but this signature has no context to
    // hand them to, so the first one leaves as an exception.
    if (!ctx.ok()) throw std::invalid_argument(ctx.errors().front());
}

void from_json(const Json& j, EndlessPerkSO& d) {
    // Same scheme as for affixes: reset, read each field into one local context, then throw the
    // first error.
    d = EndlessPerkSO{};
    engine::LoadContext ctx;
    ctx.file = EndlessPerkSO::kKind;
    engine::ReadField(j, "perkId", d.perkId, ctx);
    engine::ReadField(j, "perkName", d.perkName, ctx);
    engine::ReadField(j, "description", d.description, ctx);
    engine::ReadField(j, "icon", d.icon, ctx);
    engine::ReadField(j, "cardColor", d.cardColor, ctx);
    engine::ReadField(j, "perkType", d.perkType, ctx);
    engine::ReadField(j, "value", d.value, ctx);
    if (!ctx.ok()) throw std::invalid_argument(ctx.errors().front());
}

void engine::FieldCodec<DungeonAffixPtr>::Read(const Json& j, DungeonAffixPtr& v, LoadContext& ctx) {
    ReadDefinition(j, v, ctx);
}
engine::Json engine::FieldCodec<DungeonAffixPtr>::Write(const DungeonAffixPtr& v) {
    // The path is rebuilt from the id, not remembered from loading, so it reads back only if the
    // asset is named after its affixId: "Volcanic" gives "Endless/Affixes/Volcanic". An empty
    // reference becomes null, which Read accepts without an error.
    return v ? Json("Endless/Affixes/" + v->affixId) : Json(nullptr);
}
void engine::FieldCodec<EndlessPerkPtr>::Read(const Json& j, EndlessPerkPtr& v, LoadContext& ctx) {
    ReadDefinition(j, v, ctx);
}
engine::Json engine::FieldCodec<EndlessPerkPtr>::Write(const EndlessPerkPtr& v) {
    // As with affixes, perkId must match the asset's name under Endless/Perks for the written path
    // to load again.
    return v ? Json("Endless/Perks/" + v->perkId) : Json(nullptr);
}
