// The "player" section of --dump: where the hero stands and how he is, as the HUD would tell it.
#include <ostream>
#include <string>

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Object.h"
#include "engine/store/Stores.h"
#include "game/player/OyuncuUI.h"
#include "game/player/SlashEffectController.h"
#include "game/shell/GameManager.h"

namespace ashgrove {
namespace {

std::string AnimationState(engine::Object& player) {
    auto* animator = player.GetComponent<engine::Animator>();
    const engine::AnimatorController* controller = animator ? animator->runtimeAnimatorController() : nullptr;
    if (!controller) return "-";
    const int hash = animator->GetCurrentAnimatorStateInfo(0).shortNameHash;
    for (const engine::AnimatorState& s : controller->states)
        if (s.shortNameHash == hash) return s.name;
    return "-";
}

void DumpPlayer(std::ostream& out) {
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    if (!player) {
        out << "player: none\n";
        return;
    }
    const engine::Vector3 p = player->transform().position();
    out << fmt::format("player: position ({:.1f}, {:.1f}, {:.1f})", p.x, p.y, p.z);
    if (const OyuncuUI* stats = player->GetComponent<OyuncuUI>())
        out << fmt::format(", level {}, xp {}, health {:.0f}/{:.0f}", stats->OyuncuLeveli, stats->TecrubeInt,
                           stats->OyuncuCani, stats->OyuncuAzamiCani)
            << (stats->olduMu ? ", dead" : "");
    out << ", state " << AnimationState(*player) << "\n";
    if (engine::Object* rig = hub->KameraCark.Get()) {
        const engine::Vector3 e = rig->transform().eulerAngles();
        out << fmt::format("camera: yaw {:.1f}, pitch {:.1f}\n", e.y, engine::Mathf::DeltaAngle(0.f, e.x));
    }
    std::string kills;
    for (const char* tag : SlashEffectController::kDusmanTaglari)
        if (int n = engine::ProgressStore::GetInt(std::string("Kills_") + tag, 0); n != 0)
            kills += fmt::format("{}{} {}", kills.empty() ? "" : ", ", tag, n);
    if (!kills.empty()) out << "kills: " << kills << "\n";
}

}  // namespace

void RegisterPlayerDump() { engine::Diagnostics::AddDumpSection("player", DumpPlayer); }
}  // namespace ashgrove
