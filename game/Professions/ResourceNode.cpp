/*
 * Runs a gatherable node from the player's approach to its respawn. Entering the trigger offers a
 * button that leads to StartGathering, which checks the refusals, starts the pose and arms a
 * time-out. The gather is completed by OnMiningComplete or by that time-out; both call
 * CompleteGathering for the yield and depletion, then StopGathering for the clean-up. The flags
 * isGathering, isDepleted and playerInRange steer each step. Outside dungeons a timer brings the
 * node back, while inside them depletion is saved under the node's runtime id.
 */
#include "game/Professions/ResourceNode.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/Stores.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/LootManager.h"
#include "game/Professions/ProfessionManager.h"
#include "game/combat/HasarVer.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InteractionFeedback.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/WarningUI.h"

namespace {
// Never destroyed: nodes held by the runtime's statics are freed after this would be.
std::vector<const ResourceNode*>& ExistingNodes() {
    static auto* nodes = new std::vector<const ResourceNode*>();
    return *nodes;
}
}  // namespace

// Constructor and destructor are the only places that change the list, so it holds each live node
// once.
ResourceNode::ResourceNode() { ExistingNodes().push_back(this); }
ResourceNode::~ResourceNode() { std::erase(ExistingNodes(), this); }
const std::vector<const ResourceNode*>& ResourceNode::Existing() { return ExistingNodes(); }

namespace {

// Indexed by the numeric value of ResourceType, so the order here must follow the enum, and the
// bound of 15 in DisplayNameOf must follow the length of this table.
constexpr const char* kDisplayNames[] = {"Iron Ore",     "Gold Ore",       "Silver Ore",    "Copper Ore",
                                         "Mithril Ore",  "Adamantite Ore", "Health Herb",   "Mana Herb",
                                         "Stamina Herb", "Rare Herb",      "Magic Herb",    "Common Fish",
                                         "Rare Fish",    "Epic Fish",      "Legendary Fish"};

const char* ResourceTypeName(ResourceType type) {
    const int t = static_cast<int>(type);
    // The range check keeps a bad value, such as one from authored data, from reading past the
    // name table.
    return t >= 0 && t < engine::EnumNames<ResourceType>::count ? engine::EnumNames<ResourceType>::names[t] : "?";
}

bool InDungeon() {
    DungeonStateManager* states = DungeonStateManager::Instance.Get();
    return states && states->IsInDungeon;
}

void ShowRedText(const std::string& text) {
    if (FeedbackManager* feedback = FeedbackManager::Instance.Get())
        feedback->ShowGlobalFloatingText(text, engine::Color(1.f, 0.f, 0.f, 1.f), 3.f, 36);
}

}  // namespace

std::string ResourceNode::DisplayNameOf(ResourceType type) {
    const int t = static_cast<int>(type);
    // Value 0 gives "Iron Ore" and 14 gives "Legendary Fish"; 15 or above falls back to the enum's
    // own name, or to "?" if it has none.
    return t >= 0 && t < 15 ? kDisplayNames[t] : ResourceTypeName(type);
}

std::string ResourceNode::GetResourceDisplayName() const { return DisplayNameOf(resourceType); }

// The verb depends on the profession and the name on the resource: a Mining node with the default
// type reads "Maden Çıkar - Iron Ore". Other professions keep the general prefix.
std::string ResourceNode::GetInteractionPromptText() const {
    const char* prefix = "Topla - ";
    switch (requiredProfession) {
        case ProfessionType::Mining:
            prefix = "Maden Çıkar - ";
            break;
        case ProfessionType::Herbalism:
            prefix = "Bitki Topla - ";
            break;
        case ProfessionType::Fishing:
            prefix = "Balık Tut - ";
            break;
        default:
            break;
    }
    return prefix + GetResourceDisplayName();
}

// The id is built from the current position, so a node must stand in the same place when its state
// is saved and when it is looked up, or the saved depletion is not found.
std::string ResourceNode::GetRuntimeId() const { return HasarVer::FormatRuntimeId(_uniqueId, transform().position()); }

ProfessionManager* ResourceNode::Professions() {
    GameManager* hub = GameManager::Instance.Get();
    return hub ? hub->professionManager.Get() : nullptr;
}

// Null when no player is in range or the object that entered has no such component; callers must
// check.
OyuncuMekanikleriUI* ResourceNode::PlayerController() const {
    engine::Object* player = currentPlayer.Get();
    return player ? player->GetComponent<OyuncuMekanikleriUI>() : nullptr;
}

// ---------------------------------------------------------------- start, enable, looks

void ResourceNode::Start() {
    started_ = true;
    StartStep();
}

void ResourceNode::StartStep() {
    if (InDungeon()) {
        autoRespawn = false;  // a dungeon's nodes never come back within its reset window
        // Instance needs no check of its own here, because InDungeon is true only when it exists.
        // The saved state restores flag and look directly, without DepleteNode, so nothing is
        // saved again and no timer starts.
        if (DungeonStateManager::Instance->IsObjectStateSaved(GetRuntimeId())) {
            isDepleted = true;
            ApplyDepletedLook();
        }
        return;
    }
    if (engine::Object* depleted = depletedModel.Get(); depleted && !isDepleted) depleted->SetActive(false);
}

// The models and the marker are switched together so that they cannot disagree; each of them may
// be missing.
void ResourceNode::SetModels(bool available) {
    if (engine::Object* m = nodeModel.Get()) m->SetActive(available);
    if (engine::Object* d = depletedModel.Get()) d->SetActive(!available);
    if (engine::ParticleSystem* marker = pointOfInterestParticle.Get()) {
        if (available)
            marker->Play();
        else
            marker->Stop();
    }
}

void ResourceNode::ApplyDepletedLook() { SetModels(false); }

void ResourceNode::OnEnable() {
    // A node that is not depleted, as on its first enable, has nothing to resume.
    if (!isDepleted || !autoRespawn) return;
    const float elapsed = static_cast<float>(engine::Time::time) - depletionTimestamp;
    // With a respawnTime of 60 and depletion at 100, enabling at 130 leaves 30 seconds to wait;
    // enabling at 170 gives -10, so the node returns at once.
    const float remaining = respawnTime - elapsed;
    if (remaining <= 0.f) {
        engine::Log::Info(fmt::format(
            "[ResourceNode] Object enabled and respawn time passed ({}s). Respawning immediately.", elapsed));
        RespawnNode();
    } else {
        engine::Log::Info(fmt::format("[ResourceNode] Object enabled. Resuming respawn in {}s.", remaining));
        respawnRoutine_ = StartCoroutine(RespawnRoutine(remaining));
    }
}

// ---------------------------------------------------------------- the trigger

void ResourceNode::ShowGatherButton() {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (!hud) return;
    // The button can outlive the node, so the callback holds a handle and resolves it on the press
    // instead of capturing a bare pointer.
    engine::Ref<ResourceNode> self(this);
    hud->ShowInteractButton(
        [self] {
            if (ResourceNode* node = self.Get()) node->StartGathering();
        },
        "Gather", VyLocalization::Get(GetResourceDisplayName()), false);
}

void ResourceNode::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    // Presence is recorded before the early return below, because StopGathering and CanGather rely
    // on it even when no button is offered now.
    playerInRange = true;
    currentPlayer = engine::Ref<engine::Object>(other.gameObject());
    // For two seconds after a gather ends, entering again does not bring up the button: a stop at
    // 50 and an entry at 51.5 differ by 1.5, which is below 2.
    if (static_cast<float>(engine::Time::time) - gatheringStopTime < 2.f || isDepleted || isGathering) return;
    if (!InterfaceRealm::Instance) return;
    ShowGatherButton();
}

void ResourceNode::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    // Walking away abandons a herb or a fish: no yield, and the node is free again.
    if (isGathering && StopsWhenPlayerLeaves()) StopGathering();
    // Cleared only after StopGathering, which still needs currentPlayer to end the pose.
    // StopGathering may also show the button again while the player counts as in range, so the
    // hide has to come last.
    playerInRange = false;
    currentPlayer.Reset();
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->HideInteractButton();
}

// ---------------------------------------------------------------- gathering

bool ResourceNode::CanGather() {
    if (isDepleted || isGathering || !playerInRange) return false;
    const ProfessionManager* professions = Professions();
    // A missing manager or a missing profession record counts as not allowed.
    const ProfessionData* p = professions ? professions->GetProfession(requiredProfession) : nullptr;
    return p && p->currentLevel >= requiredLevel;
}

void ResourceNode::StartGathering() {
    if (isDepleted || isGathering || !playerInRange) return;
    // Without a controller the combat and mount checks are skipped and the gather can go on.
    if (OyuncuMekanikleriUI* controller = PlayerController()) {
        if (controller->oyuncuKavgadaMi) {
            ShowRedText(ProfessionManager::Localized("UI_Warn_InCombatNoExcl", "You are in combat"));
            engine::Log::Info(
                fmt::format("[ResourceNode] Cannot gather {}: Player is in combat.", ResourceTypeName(resourceType)));
            return;
        }
        if (controller->IsMountingOrMounted()) {
            if (WarningUI* toast = WarningUI::Instance.Get())
                toast->ShowError(ProfessionManager::Localized("UI_Warn_Mounted", "You are mounted!"));
            return;
        }
    }
    // Only a known record with too low a level gets this message: level 3 against a required 5
    // shows the profession's name with "Level 5 Required" in the fallback wording. A missing
    // manager or record is refused silently by CanGather below.
    if (ProfessionManager* professions = Professions())
        if (const ProfessionData* p = professions->GetProfession(requiredProfession);
            p && p->currentLevel < requiredLevel) {
            ShowRedText(InteractionFeedback::FormatComposite(
                ProfessionManager::Localized("UI_Warn_ProfLevelReq", "{0} Level {1} Required"), p->professionName,
                std::to_string(requiredLevel)));
            engine::Log::Info(fmt::format("[ResourceNode] Cannot gather {}: Low Level ({}/{})",
                                          ResourceTypeName(resourceType), p->currentLevel, requiredLevel));
            return;
        }
    // The last gate, and a virtual one, so a kind's own conditions apply here after the refusals
    // that explain themselves.
    if (!CanGather()) return;

    // Set before the pose starts, because OnMiningComplete rejects a completion while this is
    // false. It also makes a second press return at the top.
    isGathering = true;
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->HideInteractButton();
    StartGatheringAnimation();
    if (engine::ParticleSystem* effect = gatheringEffect.Get()) effect->Play();
    // Read after the pose: an ore vein sets its own duration there.
    if (InteractionFeedback* feedback = InteractionFeedback::Instance())
        feedback->ShowGatheringProgress(GetResourceDisplayName(), GatheringDuration());
    timeoutRoutine_ = StartCoroutine(GatheringTimeoutRoutine());
}

void ResourceNode::StartGatheringAnimation() {
    if (OyuncuMekanikleriUI* controller = PlayerController()) TriggerGatheringAnimation(controller);
}

engine::Routine ResourceNode::GatheringTimeoutRoutine() {
    // The extra half second lets the animation's event finish the gather first; a 3 second gather
    // is forced to complete at 3.5.
    co_await engine::WaitForSeconds(GatheringDuration() + 0.5f);
    if (isGathering && playerInRange) {
        engine::Log::Warning("[ResourceNode] Gathering timeout - Animation event çalışmadı, zorla tamamlanıyor");
        // Completion comes first because it sets isDepleted; StopGathering would otherwise offer
        // the button again on a spent node.
        CompleteGathering();
        StopGathering();
    }
}

void ResourceNode::OnMiningComplete() {
    // An event that arrives after the time-out or after the player left finds the flag cleared, so
    // one gather cannot pay out twice.
    if (!isGathering) {
        engine::Log::Warning("[ResourceNode] Mining tamamlanamadı çünkü isGathering = false");
        return;
    }
    CompleteGathering();
    StopGathering();
}

void ResourceNode::CompleteGathering() {
    // Counted before the item is looked at: the mounts read every completed Mining gather.
    if (requiredProfession == ProfessionType::Mining)
        engine::ProgressStore::SetInt("TotalOresMined", engine::ProgressStore::GetInt("TotalOresMined", 0) + 1);

    // The upper bound is maxYield + 1 so that maxYield itself can be drawn: the defaults 1 and 3
    // give Range(1, 4).
    const int quantity = engine::Random::Range(minYield, maxYield + 1);
    const ItemInfoPtr item = GetResourceItem();
    // Leaving here skips experience and depletion, so the node stays available and StopGathering
    // can offer it again.
    if (!item) {
        engine::Log::Error(fmt::format("Resource item not found for {}", ResourceTypeName(resourceType)));
        return;
    }

    GameManager* hub = GameManager::Instance.Get();
    Inventory* inventory = hub ? hub->inventory.Get() : nullptr;
    int added = 0;
    // Units are added one by one so that part of a yield can still get in. notAdded starts at 1,
    // which makes a missing inventory count as a refusal, and a refused unit does not end the
    // loop.
    for (int unit = 1; unit <= quantity; ++unit) {
        // A unit that still fits on a stack is taken by a full inventory too.
        int notAdded = 1;
        if (inventory) inventory->AddItemToInventory(item, true, 1, &notAdded);
        if (notAdded > 0) {
            engine::Log::Warning(
                fmt::format("[ResourceNode] Inventory full! Could not add item {}/{}", unit, quantity));
            continue;
        }
        ++added;
    }
    // One animation stands for the whole yield, and it plays only if at least one unit was stored.
    if (added > 0 && hub)
        if (LootManager* loot = hub->lootManager.Get(); loot && !item->icon.empty())
            loot->PlayLootFlyAnimationFromScreenCenter(item->icon);

    InteractionFeedback* feedback = InteractionFeedback::Instance();
    // Experience is granted whatever the inventory accepted, and the depletion below does not
    // depend on it either.
    if (ProfessionManager* professions = Professions()) {
        professions->AddExperience(requiredProfession, experienceReward);
        if (const ProfessionData* p = professions->GetProfession(requiredProfession); feedback && p)
            feedback->ShowExperienceGain(p->professionName, experienceReward,
                                         transform().position() + engine::Vector3(0.f, 2.f, 0.f));
    }
    if (feedback) feedback->ShowItemGained(item->itemName, quantity, transform().position());
    DepleteNode();
}

// Shared by completed and abandoned gathers, so it only cleans up and gives no yield.
void ResourceNode::StopGathering() {
    isGathering = false;
    gatheringStopTime = static_cast<float>(engine::Time::time);
    // An old time-out must not reach the next gather. With a 3 second gather started at 0,
    // abandoned at 1 and restarted at 2, the first routine would wake at 3.5, find isGathering
    // true and complete the new gather after 1.5 seconds.
    StopCoroutine(timeoutRoutine_);
    if (engine::ParticleSystem* effect = gatheringEffect.Get()) effect->Stop();
    if (InteractionFeedback* feedback = InteractionFeedback::Instance()) feedback->HideGatheringProgress();
    if (OyuncuMekanikleriUI* controller = PlayerController()) controller->StopMining();
    // Reached with an available node after an abandoned gather or a missing item; a depleted node
    // gets no button.
    if (playerInRange && !isDepleted && InterfaceRealm::Instance) ShowGatherButton();
}

// ---------------------------------------------------------------- depletion and respawn

void ResourceNode::DepleteNode() {
    isDepleted = true;
    // OnEnable measures from this moment if the node's object is switched off before the timer
    // ends.
    depletionTimestamp = static_cast<float>(engine::Time::time);
    // Saved under the same id that StartStep looks up, so the node is found depleted when it
    // starts again in the dungeon.
    if (InDungeon()) DungeonStateManager::Instance->SaveObjectState(GetRuntimeId(), "DEPLETED");
    ApplyDepletedLook();
    // StartStep turns autoRespawn off in dungeons, so no timer starts there.
    if (autoRespawn) respawnRoutine_ = StartCoroutine(RespawnRoutine(respawnTime));
}

// The wait is a parameter because a fresh depletion passes the full respawnTime, while OnEnable
// passes only what is left of it.
engine::Routine ResourceNode::RespawnRoutine(float duration) {
    co_await engine::WaitForSeconds(duration);
    engine::Log::Info("[ResourceNode] Respawn timer finished. Calling RespawnNode()...");
    RespawnNode();
}

// Reached from the timer or directly from OnEnable. The flag and the look change together, which
// makes the node gatherable again.
void ResourceNode::RespawnNode() {
    engine::Log::Info("[ResourceNode] RespawnNode called (Base).");
    isDepleted = false;
    SetModels(true);
}

void ResourceNode::ShowInteractionPrompt(bool show) {
    InteractionFeedback* feedback = InteractionFeedback::Instance();
    if (!feedback) return;
    // A request to show turns into a hide when the node cannot be used now, so callers need not
    // check its state. The node's object is passed both here and when showing, to identify whose
    // prompt is meant.
    if (!show || isDepleted || isGathering || !playerInRange) {
        feedback->HideInteractionPrompt(gameObject());
        return;
    }
    engine::Ref<ResourceNode> self(this);
    feedback->ShowInteractionPrompt(
        GetInteractionPromptText(), transform().position(),
        [self] {
            if (ResourceNode* node = self.Get()) node->StartGathering();
        },
        gameObject());
}
