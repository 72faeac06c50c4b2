#include "game/world/MountSystem/MountData.h"

#include <stdexcept>

#include "engine/content/Resources.h"

namespace {

using Json = nlohmann::ordered_json;

template <class T>
void Field(const Json& j, const char* key, T& out, engine::LoadContext& ctx) {
    if (!j.contains(key)) return;
    ctx.field = key;
    engine::FieldCodec<T>::Read(j.at(key), out, ctx);
}

}  // namespace

void MountData::ApplyOldFields() {
    if (oldGoldPrice != kUnsetInt) goldPrice = oldGoldPrice;
    if (oldSpeedMultiplier != kUnsetFloat) speedMultiplier = oldSpeedMultiplier;
}

void from_json(const Json& j, MountData& d) {
    d = MountData{};
    engine::LoadContext ctx;
    ctx.file = "MountData";
    Field(j, "mountName", d.mountName, ctx);
    Field(j, "mountID", d.mountID, ctx);
    Field(j, "mountIcon", d.mountIcon, ctx);
    Field(j, "oldGoldPrice", d.oldGoldPrice, ctx);
    Field(j, "goldPrice", d.goldPrice, ctx);
    Field(j, "isDefault", d.isDefault, ctx);
    Field(j, "requiredLevel", d.requiredLevel, ctx);
    Field(j, "requiredQuestID", d.requiredQuestID, ctx);
    Field(j, "requiredKillEnemyTag", d.requiredKillEnemyTag, ctx);
    Field(j, "requiredKillCount", d.requiredKillCount, ctx);
    Field(j, "requiredMineCount", d.requiredMineCount, ctx);
    Field(j, "previewOffset", d.previewOffset, ctx);
    Field(j, "previewRotation", d.previewRotation, ctx);
    Field(j, "previewScale", d.previewScale, ctx);
    Field(j, "spawnPointOffset", d.spawnPointOffset, ctx);
    Field(j, "oldSpeedMultiplier", d.oldSpeedMultiplier, ctx);
    Field(j, "speedMultiplier", d.speedMultiplier, ctx);
    Field(j, "isFlyingMount", d.isFlyingMount, ctx);
    Field(j, "flyingSpeedMultiplier", d.flyingSpeedMultiplier, ctx);
    Field(j, "mountTemplate", d.mountTemplate, ctx);
    Field(j, "castTime", d.castTime, ctx);
    Field(j, "playerMountingAnimName", d.playerMountingAnimName, ctx);
    Field(j, "idleClipName", d.idleClipName, ctx);
    Field(j, "moveClipName", d.moveClipName, ctx);
    Field(j, "moveSpeedParamName", d.moveSpeedParamName, ctx);
    Field(j, "cameraDistanceOffset", d.cameraDistanceOffset, ctx);
    Field(j, "overrideColliderSettings", d.overrideColliderSettings, ctx);
    Field(j, "ridingRadius", d.ridingRadius, ctx);
    Field(j, "ridingHeight", d.ridingHeight, ctx);
    Field(j, "ridingCenterY", d.ridingCenterY, ctx);
    Field(j, "ridingCenterZ", d.ridingCenterZ, ctx);
    Field(j, "mountLength", d.mountLength, ctx);
    Field(j, "soundCategory", d.soundCategory, ctx);
    Field(j, "footstepPitch", d.footstepPitch, ctx);
    if (!ctx.ok()) throw std::invalid_argument(ctx.errors().front());
    if (d.mountID.find(',') != std::string::npos)
        throw std::invalid_argument("mount id '" + d.mountID + "' holds a ',', which splits the stored list");
    if (d.mountTemplate.valid() && !engine::Content::TemplateExists(d.mountTemplate.path))
        throw std::invalid_argument("no mount template '" + d.mountTemplate.path + "'");
    d.ApplyOldFields();
}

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
    return v ? Json("Mounts/" + v->mountID) : Json(nullptr);
}
