/*
 * Reads a mount definition from JSON and lets components refer to one by its asset path. from_json
 * resets the target, reads the fields through one LoadContext that gathers errors, and only then
 * checks the result and applies the older price and speed. The codec below handles references
 * instead: Read loads the definition a path names, and Write builds that path again from the
 * mount's id.
 */
#include "game/world/MountSystem/MountData.h"

#include <stdexcept>

#include "engine/content/ReadField.h"
#include "engine/content/Resources.h"

using Json = nlohmann::ordered_json;

// With oldGoldPrice 500 and goldPrice 1000 the price becomes 500; with oldGoldPrice at -99999 it
// stays 1000. The older fields are left as they are, so a second call gives the same result.
void MountData::ApplyOldFields() {
    if (oldGoldPrice != kUnsetInt) goldPrice = oldGoldPrice;
    if (oldSpeedMultiplier != kUnsetFloat) speedMultiplier = oldSpeedMultiplier;
}

void from_json(const Json& j, MountData& d) {
    // Back to the defaults first, so a reused object carries nothing over from its earlier
    // definition.
    d = MountData{};
    engine::LoadContext ctx;
    ctx.file = "MountData";
    engine::ReadField(j, "mountName", d.mountName, ctx);
    engine::ReadField(j, "mountID", d.mountID, ctx);
    engine::ReadField(j, "mountIcon", d.mountIcon, ctx);
    engine::ReadField(j, "oldGoldPrice", d.oldGoldPrice, ctx);
    engine::ReadField(j, "goldPrice", d.goldPrice, ctx);
    engine::ReadField(j, "isDefault", d.isDefault, ctx);
    engine::ReadField(j, "requiredLevel", d.requiredLevel, ctx);
    engine::ReadField(j, "requiredQuestID", d.requiredQuestID, ctx);
    engine::ReadField(j, "requiredKillEnemyTag", d.requiredKillEnemyTag, ctx);
    engine::ReadField(j, "requiredKillCount", d.requiredKillCount, ctx);
    engine::ReadField(j, "requiredMineCount", d.requiredMineCount, ctx);
    engine::ReadField(j, "previewOffset", d.previewOffset, ctx);
    engine::ReadField(j, "previewRotation", d.previewRotation, ctx);
    engine::ReadField(j, "previewScale", d.previewScale, ctx);
    engine::ReadField(j, "spawnPointOffset", d.spawnPointOffset, ctx);
    engine::ReadField(j, "oldSpeedMultiplier", d.oldSpeedMultiplier, ctx);
    engine::ReadField(j, "speedMultiplier", d.speedMultiplier, ctx);
    engine::ReadField(j, "isFlyingMount", d.isFlyingMount, ctx);
    engine::ReadField(j, "flyingSpeedMultiplier", d.flyingSpeedMultiplier, ctx);
    engine::ReadField(j, "mountTemplate", d.mountTemplate, ctx);
    engine::ReadField(j, "castTime", d.castTime, ctx);
    engine::ReadField(j, "playerMountingAnimName", d.playerMountingAnimName, ctx);
    engine::ReadField(j, "idleClipName", d.idleClipName, ctx);
    engine::ReadField(j, "moveClipName", d.moveClipName, ctx);
    engine::ReadField(j, "moveSpeedParamName", d.moveSpeedParamName, ctx);
    engine::ReadField(j, "cameraDistanceOffset", d.cameraDistanceOffset, ctx);
    engine::ReadField(j, "overrideColliderSettings", d.overrideColliderSettings, ctx);
    engine::ReadField(j, "ridingRadius", d.ridingRadius, ctx);
    engine::ReadField(j, "ridingHeight", d.ridingHeight, ctx);
    engine::ReadField(j, "ridingCenterY", d.ridingCenterY, ctx);
    engine::ReadField(j, "ridingCenterZ", d.ridingCenterZ, ctx);
    engine::ReadField(j, "mountLength", d.mountLength, ctx);
    engine::ReadField(j, "soundCategory", d.soundCategory, ctx);
    engine::ReadField(j, "footstepPitch", d.footstepPitch, ctx);
    // Only the first gathered error reaches the caller. By now d is already filled, so after a
    // throw its contents must not be used.
    if (!ctx.ok()) throw std::invalid_argument(ctx.errors().front());
    if (d.mountID.find(',') != std::string::npos)
        throw std::invalid_argument("mount id '" + d.mountID + "' holds a ',', which splits the stored list");
    // A definition without a template passes; only a template that is set has to exist.
    if (d.mountTemplate.valid() && !engine::Content::TemplateExists(d.mountTemplate.path))
        throw std::invalid_argument("no mount template '" + d.mountTemplate.path + "'");
    d.ApplyOldFields();
}

// A JSON null is a valid empty reference and gives no error. A value that is not a string, or a
// path that loads nothing, records an error and leaves v null.
void engine::FieldCodec<MountDataPtr>::Read(const Json& j, MountDataPtr& v, LoadContext& ctx) {
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) {
        ctx.Error("a mount definition is an asset path");
        return;
    }
    v = Resources::Load<MountData>(j.get<std::string>());
    if (!v) ctx.Error("no mount definition '" + j.get<std::string>() + "'");
}

engine::Json engine::FieldCodec<MountDataPtr>::Write(const MountDataPtr& v) {
    // The id "Horse" becomes "Mounts/Horse". Reading that back finds the same definition only if
    // the asset is stored under its own id.
    return v ? Json("Mounts/" + v->mountID) : Json(nullptr);
}
