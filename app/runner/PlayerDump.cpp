// The "player" section of --dump: where the hero stands and how he is, as the HUD would tell it.
#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Object.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/store/Stores.h"
#include "engine/core/Runtime.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/LockpickMinigameUI.h"
#include "game/Inventory/Merchant.h"
#include "game/Inventory/MerchantPanel.h"
#include "game/Inventory/Loot.h"
#include "game/Inventory/TreasureChest.h"
#include "game/Professions/ProfessionManager.h"
#include "game/player/OyuncuUI.h"
#include "game/player/SlashEffectController.h"
#include "game/player/ProtectCameraFromWallClip.h"
#include "game/shell/GameManager.h"
#include "game/world/MountSystem/MountController.h"
#include "game/world/MountSystem/MountManager.h"
#include "game/world/Yoldas.h"

namespace ashgrove {
namespace {

// The animator tells its current state only as a hash, so the name is found by comparing that hash
// with the controller's states. The result is "-" without an animator, without a controller, or
// when no state matches.
std::string AnimationState(engine::Object& player) {
    auto* animator = player.GetComponent<engine::Animator>();
    const engine::AnimatorController* controller = animator ? animator->runtimeAnimatorController() : nullptr;
    if (!controller) return "-";
    // Only layer 0 is read; a state playing on another layer does not show in the dump.
    const int hash = animator->GetCurrentAnimatorStateInfo(0).shortNameHash;
    for (const engine::AnimatorState& s : controller->states)
        if (s.shortNameHash == hash) return s.name;
    return "-";
}

// Writes one line per topic and leaves out topics with nothing to tell, so most lines appear only
// when they carry news. Distances are measured from the hero unless a line says otherwise.
void DumpPlayer(std::ostream& out) {
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    // Without a hero the section ends here, stored totals such as kills and ores included. Past
    // this point both hub and player are known to be non-null, and the code below relies on it.
    if (!player) {
        out << "player: none\n";
        return;
    }
    const engine::Vector3 p = player->transform().position();
    out << fmt::format("player: position ({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
    // The player line is put together in pieces: position, then the figures if the hero has an
    // OyuncuUI, then the animation state, which ends the line in either case.
    if (const OyuncuUI* stats = player->GetComponent<OyuncuUI>())
        out << fmt::format(", level {}, xp {}, gold {}, health {:.0f}/{:.0f}", stats->OyuncuLeveli, stats->TecrubeInt,
                           stats->SkorInt, stats->OyuncuCani, stats->OyuncuAzamiCani)
            << (stats->olduMu ? ", dead" : "");
    out << ", state " << AnimationState(*player) << "\n";
    if (engine::Object* rig = hub->KameraCark.Get()) {
        const engine::Vector3 e = rig->transform().eulerAngles();
        // DeltaAngle from 0 gives the shortest signed turn, so a pitch held as 350 degrees prints
        // as -10.0, while 20 stays 20.0.
        out << fmt::format("camera: yaw {:.1f}, pitch {:.1f}\n", e.y, engine::Mathf::DeltaAngle(0.f, e.x));
    }
    if (const MountController* mount = player->GetComponent<MountController>()) {
        // Two flags make four words. isMounting marks a change under way, and isMounted tells
        // which way it goes: both set is "dismounting", isMounting alone is "summoning".
        const char* state = mount->isMounted ? (mount->isMounting ? "dismounting" : "riding")
                                             : (mount->isMounting ? "summoning" : "on foot");
        // The selected mount is kept by the manager, not by the hero's controller, so "-" stands
        // in when there is no manager.
        const MountManager* registry = MountManager::Instance.Get();
        out << "mount: " << state << ", selected " << (registry ? registry->selectedMountID : "-");
        if (mount->currentMountData) out << ", riding " << mount->currentMountData->mountID;
        if (const auto* cc = player->GetComponent<engine::CharacterController>())
            out << fmt::format(", capsule {:.2f}/{:.2f}", cc->radius, cc->height);
        // The offset belongs to a component on the main camera or one of its parents. Without
        // either, that piece is dropped and the mount line still ends properly.
        if (const engine::Camera* cam = engine::Camera::main())
            if (const auto* clip = cam->GetComponentInParent<ProtectCameraFromWallClip>())
                out << fmt::format(", camera offset {:.1f}", clip->targetMountCameraDistanceOffset);
        out << "\n";
    }
    // Each companion travelling with the hero: how far behind, how hale, and whom it fights.
    for (const Yoldas* companion : engine::Runtime::Get().FindObjectsOfType<Yoldas>()) {
        // Companions who are in the scene but not travelling with the hero are passed over.
        if (!companion->oyuncuylaBirlikteMi) continue;
        out << fmt::format("companion {}: {:.1f} m from the hero, health {:.0f}/{:.0f}", companion->yoldasID,
                           glm::distance(companion->transform().position(), player->transform().position()),
                           companion->yoldasCani, companion->yoldasAzamiCani);
        // The enemy is named by its tag, and its distance is taken from the companion, not from
        // the hero.
        if (const engine::Object* enemy = companion->suAnkiDusman.Get())
            out << fmt::format(", fighting {} {:.1f} m away", enemy->tag,
                               glm::distance(enemy->transform().position(), companion->transform().position()));
        else
            out << ", following";
        out << "\n";
    }
    std::string kills;
    // Kills come from the progress store under "Kills_" plus the tag, for the tags
    // SlashEffectController lists. A tag missing from that list is not reported even if the store
    // has a count for it.
    for (const char* tag : SlashEffectController::kDusmanTaglari)
        if (int n = engine::ProgressStore::GetInt(std::string("Kills_") + tag, 0); n != 0)
            kills += fmt::format("{}{} {}", kills.empty() ? "" : ", ", tag, n);
    if (!kills.empty()) out << "kills: " << kills << "\n";
    if (int crates = engine::ProgressStore::GetInt("KirilanKutuMiktari", 0); crates != 0)
        out << "crates broken: " << crates << "\n";
    std::string bags;
    for (const Loot* bag : engine::Runtime::Get().FindObjectsOfType<Loot>())
        if (!bag->gameObject()->GetComponent<TreasureChest>())
            bags += fmt::format("{}{:.1f} m", bags.empty() ? "" : ", ",
                                glm::distance(bag->transform().position(), player->transform().position()));
    if (!bags.empty()) out << "loot bags: " << bags << "\n";
    // Chests within 30 m, nearest first: how far, whether locked, and whether open.
    std::vector<std::pair<float, std::string>> chests;
    // A chest exactly 30 m away still counts.
    for (const TreasureChest* chest : engine::Runtime::Get().FindObjectsOfType<TreasureChest>()) {
        const float d = glm::distance(chest->transform().position(), player->transform().position());
        if (d <= 30.f)
            chests.emplace_back(
                d, fmt::format("{:.1f} m{}{}", d, chest->isLocked ? " locked" : "", chest->isOpen() ? " open" : ""));
    }
    // Pairs compare by distance first and by text on a tie. The unrounded distance is what sorts,
    // so chests at 4.24 m and 4.21 m both print "4.2 m", the nearer one first.
    std::sort(chests.begin(), chests.end());
    std::string chestList;
    for (const auto& [d, text] : chests) chestList += (chestList.empty() ? "" : ", ") + text;
    if (!chestList.empty()) out << "chests: " << chestList << "\n";
    if (const LockpickMinigameUI* lock = LockpickMinigameUI::Instance.Get(); lock && lock->isPlaying())
        out << fmt::format("lock picking: pick {:.0f}, cylinder {:.0f}, tutorial step {}\n", lock->pickAngle(),
                           lock->cylinderRotation(), lock->tutorialState());
    // What the bag holds, slot by slot, as the inventory's slots would show it.
    if (const Inventory* inventory = hub->inventory.Get()) {
        std::string held;
        // Items and stack counts are two lists sharing one index. Where the counts are shorter,
        // the stack is taken as 1: with items in slots 0 to 2 and counts of 5 and 2, the third
        // prints "x1". Empty slots are skipped.
        for (size_t i = 0; i < inventory->itemsInTheInventory.size(); ++i)
            if (const ItemInfoPtr& item = inventory->itemsInTheInventory[i])
                held += fmt::format(
                    "{}{} x{}", held.empty() ? "" : ", ", item->name,
                    i < inventory->stackCountsInTheInventory.size() ? inventory->stackCountsInTheInventory[i] : 1);
        // An inventory holding nothing says "empty", which tells it apart from a hero without an
        // inventory, for whom no line is written.
        out << "inventory: " << (held.empty() ? "empty" : held) << "\n";
        // Where each stack lies, so a drag shows as a move.
        std::string slots;
        // Slot numbers start at 0 and count empty slots too. Moving the only item from slot 0 to
        // slot 4 leaves the line above as it was and changes this one.
        for (size_t i = 0; i < inventory->itemsInTheInventory.size(); ++i)
            if (const ItemInfoPtr& item = inventory->itemsInTheInventory[i])
                slots += fmt::format("{}{} {}", slots.empty() ? "" : ", ", i, item->name);
        if (!slots.empty()) out << "inventory slots: " << slots << "\n";
        if (const MerchantPanel* trade = inventory->merchantPanel.Get())
            if (const Merchant* merchant = trade->GetCurrentMerchant())
                out << fmt::format("trading with {}, merchant gold {}\n", merchant->gameObject()->name,
                                   merchant->CurrentGold());
        std::string worn;
        for (const ItemInfoPtr& item : inventory->equippedItems)
            if (item) worn += (worn.empty() ? "" : ", ") + item->name;
        if (!worn.empty()) out << "worn: " << worn << "\n";
    }
    // Each profession's level and its experience towards the next level, as the professions panel shows them.
    if (const ProfessionManager* professions = hub->professionManager.Get()) {
        // The figures in brackets are the experience gained so far over what the current level
        // requires.
        std::string line;
        for (const ProfessionData& p : professions->professions)
            line += fmt::format("{}{} {} ({}/{})", line.empty() ? "" : ", ", p.professionName, p.currentLevel,
                                p.currentExperience, p.GetTotalExperienceRequiredForCurrentLevel());
        if (!line.empty()) out << "professions: " << line << "\n";
    }
    // This total is read from the progress store, so it does not depend on the profession manager
    // being there.
    if (int ores = engine::ProgressStore::GetInt("TotalOresMined", 0); ores != 0) out << "ores mined: " << ores << "\n";
}

}  // namespace

void RegisterPlayerDump() { engine::Diagnostics::AddDumpSection("player", DumpPlayer); }
}  // namespace ashgrove
