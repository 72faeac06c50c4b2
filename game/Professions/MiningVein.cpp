/*
 * Runs an ore vein through breaking, piece flight and rebuilding. CreationStep records the pieces'
 * authored poses, and ResetPiece and RespawnNode later restore from that record.
 * TriggerGatheringAnimation prepares the piece list before the mining loop starts; OnPickaxeHit
 * then counts a hit and has FracturePieces pass the next pieces to LaunchPiece, whose tween
 * sequence ends in ResetPiece. Delayed callbacks hold the vein, pieces and player through
 * engine::Ref and look them up again when they run, since they may be gone by then.
 */
#include "game/Professions/MiningVein.h"

#include <algorithm>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "game/Professions/FishingSpot.h"
#include "game/Professions/ProfessionManager.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(MiningVein) {
    DescribeResourceNode(t)
        .Field("oreDrops", &MiningVein::oreDrops)
        .Field("originalModel", &MiningVein::originalModel)
        .Field("fracturedContainer", &MiningVein::fracturedContainer)
        .Field("pieceLifetime", &MiningVein::pieceLifetime)
        .Method("OnPickaxeHit", &MiningVein::OnPickaxeHit)
        .Method("ForceInstantShatter", &MiningVein::ForceInstantShatter);
}

void from_json(const nlohmann::ordered_json& j, OreDropData& d) {
    d = OreDropData{};
    engine::LoadContext ctx;
    ctx.file = "OreDropData";
    if (j.contains("ore")) engine::FieldCodec<ItemInfoPtr>::Read(j.at("ore"), d.ore, ctx);
    if (j.contains("dropChance")) d.dropChance = j.at("dropChance").get<float>();
    if (!ctx.ok()) throw std::invalid_argument(ctx.errors().front());
}

void to_json(nlohmann::ordered_json& j, const OreDropData& d) {
    j = {{"ore", engine::FieldCodec<ItemInfoPtr>::Write(d.ore)}, {"dropChance", d.dropChance}};
}

namespace {

// Vectors of length 0.00001 or less give zero instead of a division by almost nothing; LaunchPiece
// relies on that zero to notice a piece at the vein's own position.
engine::Vector3 NormalizedOrZero(const engine::Vector3& v) {
    const float len = glm::length(v);
    return len > 0.00001f ? v / len : engine::Vector3(0.f);
}

}  // namespace

// ---------------------------------------------------------------- creation and start

void MiningVein::Awake() { CreationStep(); }

// Must run while the pieces still stand in their authored places, because whatever pose they have
// here becomes the one they return to.
void MiningVein::CreationStep() {
    initialPieceStates_.clear();
    if (engine::Object* container = fracturedContainer.Get()) {
        engine::Transform& c = container->transform();
        for (int i = 0; i < c.childCount(); ++i) {
            engine::Transform* piece = c.GetChild(i);
            initialPieceStates_.push_back(
                {engine::Ref<engine::Object>(piece->gameObject()),
                 {piece->localPosition(), piece->localRotation(), piece->localScale(), piece->GetSiblingIndex()}});
        }
    }
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) {
        source = AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->spatialBlend = 1.f;
    }
    audioSource_ = engine::Ref<engine::AudioSource>(source);
}

void MiningVein::StartStep() {
    ResourceNode::StartStep();
    if (!isDepleted) return;
    // Restored from the dungeon's memory: the rock as three hits left it.
    if (engine::Object* rock = originalModel.Get()) rock->SetActive(false);
    if (engine::Object* container = fracturedContainer.Get()) {
        container->SetActive(true);
        engine::Transform& c = container->transform();
        // Three hits take 3 * 4 = 12 pieces, so children 0 to 11 are hidden and those from 12 on
        // stay visible.
        for (int i = 0; i < c.childCount(); ++i) c.GetChild(i)->gameObject()->SetActive(i >= 3 * kPiecesPerHit);
    }
}

// Looks a piece up by identity; null means it was not a child of the container at creation, and
// ResetPiece then leaves its pose alone.
const MiningVein::RecordedPiece* MiningVein::Recorded(const engine::Object* piece) const {
    for (const RecordedPiece& r : initialPieceStates_)
        if (r.piece.Get() == piece) return &r;
    return nullptr;
}

// ---------------------------------------------------------------- the gather

void MiningVein::TriggerGatheringAnimation(OyuncuMekanikleriUI* controller) {
    if (!controller || !controller->animatorOyuncu) return;
    // Stored before the first hit, because LaunchPiece copies this reference for the pull toward
    // the player.
    playerTransform_ = engine::Ref<engine::Object>(controller->gameObject());
    // The gather lasts as long as the animation loops: a 1.5 s animation with 3 loops gives 4.5 s.
    actualGatheringTime =
        controller->GetMiningAnimationDuration() * static_cast<float>(controller->requiredMiningLoops);
    InitializeFractureSystem();
    controller->StartMining(this);
}

void MiningVein::ListPieces() {
    // The list is a snapshot: launched pieces leave the container and shift its child indices,
    // while positions in allPieces_ stay fixed, so a later hit still finds its own four.
    allPieces_.clear();
    engine::Transform& c = fracturedContainer->transform();
    for (int i = 0; i < c.childCount(); ++i) allPieces_.emplace_back(c.GetChild(i)->gameObject());
    totalPieces_ = static_cast<int>(allPieces_.size());
}

void MiningVein::InitializeFractureSystem() {
    currentHitCount_ = 0;
    allPieces_.clear();
    engine::Object* container = fracturedContainer.Get();
    if (!container) {
        engine::Log::Warning("[MiningVein] Fractured container atanmamış!");
        return;
    }
    container->SetActive(true);
    if (engine::Object* rock = originalModel.Get()) rock->SetActive(false);
    ListPieces();
    if (totalPieces_ > 0)
        piecesPerHitCalculated_ = kPiecesPerHit;
    else
        engine::Log::Warning("[MiningVein] Fractured container'da hiç child yok!");
}

void MiningVein::OnPickaxeHit() {
    // Raised first, since FracturePieces works out its pieces from the number of the current hit.
    ++currentHitCount_;
    FracturePieces();
    GameManager* hub = GameManager::Instance.Get();
    ProfessionManager* professions = hub ? hub->professionManager.Get() : nullptr;
    if (engine::AudioSource* source = audioSource_.Get(); source && professions && professions->defaultMiningHitSound) {
        source->pitch = engine::Random::Range(0.9f, 1.1f);
        source->PlayOneShot(professions->defaultMiningHitSound, professions->defaultMiningSoundVolume);
    }
    if (currentHitCount_ > 2) {
        engine::Ref<MiningVein> self(this);
        engine::Tweens::DelayedCall(
            0.5f,
            [self] {
                MiningVein* vein = self.Get();
                if (!vein) return;
                if (!vein->isGathering)
                    engine::Log::Warning(
                        "[MiningVein] isGathering FALSE olduğu için OnMiningComplete çağrılmadı! (Forcing call "
                        "anyway)");
                vein->OnMiningComplete();
            },
            true);
    }
}

void MiningVein::FracturePieces() {
    if (!fracturedContainer || totalPieces_ == 0) {
        engine::Log::Warning("[MiningVein] Fracture sistemi hazır değil!");
        return;
    }
    // Hit 1 covers pieces 0 to 3, hit 2 pieces 4 to 7 and hit 3 pieces 8 to 11; with 10 pieces the
    // third hit launches just 8 and 9. A call before the first hit starts at -4, which the i >= 0
    // test skips.
    const int first = kPiecesPerHit * (currentHitCount_ - 1);
    for (int i = first; i < first + kPiecesPerHit && i < totalPieces_; ++i)
        if (i >= 0)
            if (engine::Object* piece = allPieces_[static_cast<size_t>(i)].Get()) LaunchPiece(piece);
}

void MiningVein::ForceInstantShatter() {
    engine::Object* container = fracturedContainer.Get();
    if (!container) return;
    if (engine::Object* rock = originalModel.Get(); rock && rock->activeSelf()) rock->SetActive(false);
    if (!container->activeSelf()) container->SetActive(true);
    if (allPieces_.empty()) ListPieces();
    // Pieces already in flight have no parent and are passed over, so they are not launched twice.
    for (const engine::Ref<engine::Object>& ref : allPieces_)
        if (engine::Object* piece = ref.Get(); piece && piece->transform().parent() == &container->transform())
            LaunchPiece(piece);
    // Puts later hits past the end of the list: with 16 pieces the next hit is number 17 and would
    // start at index 64.
    currentHitCount_ = totalPieces_;
}

void MiningVein::LaunchPiece(engine::Object* piece) {
    piece->SetActive(true);
    piece->transform().SetParent(nullptr, true);

    engine::Rigidbody* body = piece->GetComponent<engine::Rigidbody>();
    // ResetPiece leaves the body on the piece, so later launches reuse it; it comes back
    // kinematic, hence the switch to dynamic below.
    if (!body) body = piece->AddComponent<engine::Rigidbody>();
    body->isKinematic = false;
    body->useGravity = true;
    body->collisionDetectionMode = engine::CollisionDetectionMode::Continuous;
    body->mass = 5.f;
    if (!piece->GetComponent<engine::Collider>()) piece->AddComponent<engine::MeshCollider>()->convex = true;

    engine::Vector3 dir = NormalizedOrZero(piece->transform().position() - transform().position());
    // A normalized direction has squared length 1, so this is true just for the zero vector of a
    // piece at the vein's position; it gets a random direction in the upper half instead.
    if (glm::dot(dir, dir) < 0.01f) {
        dir = engine::Random::insideUnitSphere();
        dir.y = std::abs(dir.y);
    }
    dir += engine::Random::insideUnitSphere() * 0.2f;
    dir.y += 0.1f;
    // Normalizing again after the scatter and lift keeps the speed between 6 and 10 whatever was
    // added.
    body->velocity = NormalizedOrZero(dir) * engine::Random::Range(6.f, 10.f);
    body->angularVelocity = engine::Random::insideUnitSphere() * 20.f;

    const engine::Vector3 launchScale = piece->transform().localScale();
    engine::Ref<engine::Object> pieceRef(piece);
    engine::Ref<engine::Object> player = playerTransform_;
    engine::Ref<MiningVein> self(this);
    // Shared because the callback writes the resting position and the later tween reads it;
    // separate captures by value would each keep their own copy.
    auto restFrom = std::make_shared<engine::Vector3>(0.f);
    engine::Transform& t = piece->transform();

    // With a pieceLifetime of 3 s, the piece moves under physics until 3 s, is pulled and spun
    // from 3 to 4 s, shrinks to a fifth from 3.2 to 4 s, and is then reset.
    engine::Sequence seq = engine::Tweens::NewSequence();
    seq.SetTarget(piece, piece)
        .AppendInterval(pieceLifetime)
        .AppendCallback([pieceRef, player, restFrom] {
            engine::Object* p = pieceRef.Get();
            if (!p) return;
            *restFrom = p->transform().position();
            // Without a player there is no pull and the body stays dynamic; the shrink, spin and
            // reset still run.
            if (!player) return;
            if (auto* rb = p->GetComponent<engine::Rigidbody>()) {
                rb->velocity = engine::Vector3(0.f);
                rb->angularVelocity = engine::Vector3(0.f);
                rb->isKinematic = true;
            }
            // The collider is off during the pull so the piece pushes nothing on its way;
            // ResetPiece turns it back on.
            if (auto* col = p->GetComponent<engine::Collider>()) col->SetEnabled(false);
            p->transform().SetParent(nullptr, true);
        })
        .Append(engine::Tweens::Virtual(
                    0.f, 1.f, 1.f,
                    [pieceRef, player, restFrom](float f) {
                        engine::Object* p = pieceRef.Get();
                        engine::Object* target = player.Get();
                        if (!p || !target) return;
                        const engine::Vector3 to = target->transform().position() + engine::Vector3(0.f, 1.f, 0.f);
                        p->transform().SetPosition(glm::mix(*restFrom, to, std::clamp(f, 0.f, 1.f)));
                    })
                    .SetEase(engine::Ease::InQuad))
        .Insert(pieceLifetime + 0.2f, engine::Tweens::Scale(t, launchScale * 0.2f, 0.8f).SetEase(engine::Ease::InQuad))
        .Insert(pieceLifetime, engine::Tweens::Rotate(t, engine::Vector3(360.f), 1.f, engine::RotateMode::FastBeyond360)
                                   .SetEase(engine::Ease::Linear))
        .OnComplete([self, pieceRef] {
            if (MiningVein* vein = self.Get()) vein->ResetPiece(pieceRef.Get());
        });
}

void MiningVein::ResetPiece(engine::Object* piece) {
    if (!piece) return;
    // Tweens on this transform must stop before the pose is restored, since OnDisable can call
    // this in mid-flight and a running tween would overwrite it.
    engine::Tweens::Kill(&piece->transform());
    // Parent first: the recorded pose is local to the container.
    if (engine::Object* container = fracturedContainer.Get())
        piece->transform().SetParent(&container->transform(), false);
    if (const RecordedPiece* r = Recorded(piece)) {
        piece->transform().SetLocalPosition(r->state.localPos);
        piece->transform().SetLocalRotation(r->state.localRot);
        piece->transform().SetLocalScale(r->state.localScale);
    }
    if (auto* rb = piece->GetComponent<engine::Rigidbody>()) {
        // Made dynamic first because the pull may have left the body kinematic; velocities are
        // cleared in that state, then it is held still until the next launch.
        rb->isKinematic = false;
        rb->velocity = engine::Vector3(0.f);
        rb->angularVelocity = engine::Vector3(0.f);
        rb->isKinematic = true;
    }
    if (auto* col = piece->GetComponent<engine::Collider>()) col->SetEnabled(true);
    piece->SetActive(false);
}

void MiningVein::OnDisable() {
    engine::Object* container = fracturedContainer.Get();
    // Copied first: resetting re-parents pieces, which does not change the record but may run callbacks.
    const std::vector<RecordedPiece> pieces = initialPieceStates_;
    // Loose pieces are put back at once, so they do not stay in the world while the vein is
    // disabled. Pieces still in the container are left alone.
    for (const RecordedPiece& r : pieces)
        if (engine::Object* piece = r.piece.Get();
            piece && piece->activeSelf() && (!container || piece->transform().parent() != &container->transform()))
            ResetPiece(piece);
}

// ---------------------------------------------------------------- ore and respawn

ItemInfoPtr MiningVein::GetResourceItem() {
    std::vector<std::pair<ItemInfoPtr, float>> entries;
    for (const OreDropData& d : oreDrops) entries.emplace_back(d.ore, d.dropChance);
    return ChooseWeighted(entries, entries.size() > 1 ? engine::Random::value() : 0.f);
}

void MiningVein::RespawnNode() {
    engine::Log::Info("[MiningVein] RespawnNode override called for " + name());
    ResourceNode::RespawnNode();
    if (engine::Object* rock = originalModel.Get()) rock->SetActive(false);
    if (engine::Object* container = fracturedContainer.Get()) container->SetActive(true);

    engine::Ref<MiningVein> self(this);
    auto finish = [self] {
        MiningVein* vein = self.Get();
        if (!vein) return;
        if (engine::Object* container = vein->fracturedContainer.Get()) container->SetActive(false);
        if (engine::Object* rock = vein->originalModel.Get()) rock->SetActive(true);
        engine::Log::Info("[MiningVein] Respawn animation complete. Switched to solid model.");
    };

    std::vector<RecordedPiece> sorted = initialPieceStates_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const RecordedPiece& a, const RecordedPiece& b) {
        return a.state.siblingIndex < b.state.siblingIndex;
    });
    bool anyTween = false;
    engine::Sequence seq = engine::Tweens::NewSequence();
    seq.SetLink(gameObject());
    int k = 0;
    // k also counts skipped pieces. With 16 pieces of which the last four never left, those use up
    // k = 0 to 3, so piece 11 starts at 0.2 s and piece 0 at 0.75 s, ending at 1.35 s.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it, ++k) {
        engine::Object* piece = it->piece.Get();
        if (!piece) continue;
        engine::Transform& t = piece->transform();
        // ListPieces and StartStep number pieces by child order, and ResetPiece does not restore
        // that order, so it is put back here, for standing pieces too.
        t.SetSiblingIndex(it->state.siblingIndex);
        if (piece->activeSelf()) continue;
        piece->SetActive(true);
        t.SetLocalPosition(it->state.localPos - engine::Vector3(0.f, 2.f, 0.f));
        t.SetLocalScale(engine::Vector3(0.f));
        t.SetLocalRotation(engine::Random::rotation());
        const float at = static_cast<float>(k) * 0.05f;
        seq.Insert(at, engine::Tweens::LocalMove(t, it->state.localPos, 0.6f).SetEase(engine::Ease::OutBack))
            .Insert(at, engine::Tweens::Scale(t, it->state.localScale, 0.6f).SetEase(engine::Ease::OutBack))
            .Insert(at,
                    engine::Tweens::LocalRotateQuaternion(t, it->state.localRot, 0.6f).SetEase(engine::Ease::OutBack));
        anyTween = true;
    }
    currentHitCount_ = 0;
    // Emptied so that ForceInstantShatter lists the pieces afresh.
    allPieces_.clear();
    if (anyTween)
        seq.OnComplete(finish);
    else {
        // With nothing to animate, the switch to the solid model happens at once instead of
        // through OnComplete.
        seq.Kill();
        finish();
    }
}
