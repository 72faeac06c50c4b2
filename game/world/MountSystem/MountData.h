#pragma once
// A mount's definition: identity, price, unlock requirements, shop preview, riding speed, model and
// animation names, the capsule and camera while riding, and its footsteps. Definitions are assets
// ("Mounts/Horse"); components name them by path.
//
// The two older fields (price, speed) win over the current ones whenever they are set (not
// -99999): every load copies them over, so an asset carrying one keeps that value.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/content/Register.h"
#include "engine/core/Math.h"

struct MountData {
    static constexpr const char* kKind = "MountData";
    static constexpr int kUnsetInt = -99999;
    static constexpr float kUnsetFloat = -99999.f;

    enum class MountSoundCategory { Hoof = 0, Paw = 1, Heavy = 2, Rat = 3 };

    std::string mountName;  // shown where no localized name exists
    std::string mountID;    // unique; never holds "," (the stored list is joined by it)
    std::string mountIcon;  // sprite of the shop slot and of the HUD's mount button
    int oldGoldPrice = kUnsetInt;
    int goldPrice = 1000;
    bool isDefault = false;  // unlocked free at every load
    int requiredLevel = 0;
    int requiredQuestID = 0;
    std::string requiredKillEnemyTag;
    int requiredKillCount = 0;
    int requiredMineCount = 0;
    engine::Vector3 previewOffset{0.f};
    engine::Vector3 previewRotation{0.f};  // Euler degrees
    float previewScale = 1.f;
    engine::Vector3 spawnPointOffset{0.f};
    float oldSpeedMultiplier = kUnsetFloat;
    float speedMultiplier = 1.5f;  // factor on horizontal movement while riding
    bool isFlyingMount = false;    // no gravity, the model does not follow the ground
    float flyingSpeedMultiplier = 2.f;
    engine::Template mountTemplate;
    float castTime = 2.f;
    std::string playerMountingAnimName = "Mounting";
    std::string idleClipName = "Idle";
    std::string moveClipName = "Run";
    std::string moveSpeedParamName = "Speed";
    float cameraDistanceOffset = 2.f;
    bool overrideColliderSettings = true;
    float ridingRadius = 1.f;
    float ridingHeight = 2.2f;
    float ridingCenterY = 1.1f;
    float ridingCenterZ = 0.f;
    float mountLength = 2.f;
    MountSoundCategory soundCategory = MountSoundCategory::Hoof;
    float footstepPitch = 1.f;

    // Copies a set older field over its current one; runs after every read.
    void ApplyOldFields();
};

using MountDataPtr = std::shared_ptr<const MountData>;

ENGINE_ENUM_NAMES(MountData::MountSoundCategory, "Hoof", "Paw", "Heavy", "Rat");

// Refuses an id holding "," and a template that does not exist.
void from_json(const nlohmann::ordered_json& j, MountData& d);

// A definition field of a component: an asset path ("Mounts/Horse").
template <>
struct engine::FieldCodec<MountDataPtr> {
    static void Read(const Json& j, MountDataPtr& v, LoadContext& ctx);
    static Json Write(const MountDataPtr& v);
};
