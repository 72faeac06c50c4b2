#pragma once
// An ore vein: the Mining kind of gatherable node. The player's mining loop strikes it; each
// pickaxe hit breaks the next four of the rock's pre-cut pieces off (children of
// `fracturedContainer`), which fly out, rest `pieceLifetime` seconds and then fly into the player
// and return, hidden, to their authored places. 0.5 s (real time) after the third hit the gather
// completes. A respawn rebuilds the rock piece by piece, last child first, before the solid model
// returns.
//
// The rule a reader must not break: a gather completes once. The delayed call after the third hit,
// the mining loop's end, its 5 s safety and the base time-out all end in `OnMiningComplete`, and
// only the first of them finds a gather running.
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "game/Professions/ResourceNode.h"

namespace engine {
class AudioSource;
}

struct OreDropData {
    ItemInfoPtr ore;
    float dropChance = 0.5f;
};
void from_json(const nlohmann::ordered_json& j, OreDropData& d);
void to_json(nlohmann::ordered_json& j, const OreDropData& d);

struct PieceInitialState {
    engine::Vector3 localPos{0.f};
    engine::Quaternion localRot{1.f, 0.f, 0.f, 0.f};
    engine::Vector3 localScale{1.f};
    int siblingIndex = 0;
};

class MiningVein : public ResourceNode {
    ENGINE_COMPONENT(MiningVein)
public:
    static constexpr int kPiecesPerHit = 4;

    std::vector<OreDropData> oreDrops;
    engine::Ref<engine::Object> originalModel;
    engine::Ref<engine::Object> fracturedContainer;
    float pieceLifetime = 3.f;

    void TriggerGatheringAnimation(OyuncuMekanikleriUI* controller) override;
    ItemInfoPtr GetResourceItem() override;
    void RespawnNode() override;
    bool StopsWhenPlayerLeaves() const override { return false; }

    void InitializeFractureSystem();
    void OnPickaxeHit();
    void FracturePieces();
    void ForceInstantShatter();
    void LaunchPiece(engine::Object* piece);
    void ResetPiece(engine::Object* piece);

    int currentHitCount() const { return currentHitCount_; }
    int totalPieces() const { return totalPieces_; }

    void Awake() override;
    void OnDisable() override;

protected:
    void StartStep() override;
    // At creation: the pieces' authored places and the hit sound's source.
    virtual void CreationStep();

private:
    struct RecordedPiece {
        engine::Ref<engine::Object> piece;
        PieceInitialState state;
    };
    const RecordedPiece* Recorded(const engine::Object* piece) const;
    void ListPieces();

    engine::Ref<engine::AudioSource> audioSource_;
    std::vector<RecordedPiece> initialPieceStates_;
    int currentHitCount_ = 0;
    int totalPieces_ = 0;
    int piecesPerHitCalculated_ = 0;
    std::vector<engine::Ref<engine::Object>> allPieces_;
    engine::Ref<engine::Object> playerTransform_;
};
