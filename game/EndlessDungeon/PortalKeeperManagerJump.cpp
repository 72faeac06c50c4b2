// The room: the jump into the portal and the change to the endless dungeon.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/EndlessDungeon/EndlessTransitions.h"
#include "game/EndlessDungeon/PortalKeeperManager.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"

namespace {

// The player held by the hub comes first; the search by tag is the fallback when there is no hub
// or its reference is empty. The result can still be null, so the caller tests it.
engine::Object* HubPlayer() {
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    return player ? player : engine::Runtime::Get().FindWithTag("Player");
}

// A player without that component is passed over silently, so the same calls serve differently
// equipped players. The object itself must not be null.
template <class C>
void Switch(engine::Object* o, bool on) {
    if (C* c = o->GetComponent<C>()) c->SetEnabled(on);
}

}  // namespace

// The flag turns away a second click while a jump is running, which would otherwise start two
// sequences on the same player. Without a player or a destination there is nothing to animate, and
// the dungeon loads at once.
void PortalKeeperManager::OnEnterDungeonClicked() {
    if (_isEnteringDungeon) return;
    _isInPortalRoom = false;
    _isEnteringDungeon = true;
    CloseShopPanel();
    HidePanel();
    engine::Object* player = HubPlayer();
    if (player && FindPortalDestination())
        StartCoroutine(PortalJumpSequence(player));
    else
        ExecuteDungeonTransition();
}

// The assigned point wins. Otherwise the names are tried in order, so an object called just
// "Portal" is taken when none of the more specific names exists.
engine::Object* PortalKeeperManager::FindPortalDestination() const {
    if (engine::Object* point = portalDestinationPoint.Get()) return point;
    for (const char* name :
         {"PortalDestination", "PortalDestinationPoint", "Portal_Destination", "EndlessPortalTarget", "Portal"})
        if (engine::Object* found = engine::Runtime::Get().Find(name)) return found;
    return nullptr;
}

// Takes a handle because the player may be destroyed during the waits; after each wait the plain
// pointer is read from it again. Losing the player cuts the animation short but still leads to the
// dungeon.
engine::Routine PortalKeeperManager::PortalJumpSequence(engine::Ref<engine::Object> playerRef) {
    _isInPortalRoom = false;
    CloseShopPanel();
    HidePanel();
    engine::Object* player = playerRef.Get();
    if (!player) {
        _isEnteringDungeon = false;
        ExecuteDungeonTransition();
        co_return;
    }
    // The path is computed from this fixed start rather than added up frame by frame, so the frame
    // rate does not change the arc.
    const engine::Vector3 start = player->transform().position();
    engine::Object* destination = FindPortalDestination();
    const engine::Vector3 target = destination
                                       ? destination->transform().position()
                                       : start + player->transform().forward() * 4.5f + engine::Vector3(0.f, 1.2f, 0.f);
    // Kept because the jump shrinks the player to zero; without it the size could not be given
    // back before the load.
    const engine::Vector3 scale = player->transform().localScale();

    // Movement scripts, agent and physics are switched off so that they do not compete with the
    // positions set below.
    Switch<engine::CharacterController>(player, false);
    Switch<OyuncuHareket>(player, false);
    Switch<OyuncuMekanikleriUI>(player, false);
    Switch<engine::NavMeshAgent>(player, false);
    engine::Rigidbody* body = player->GetComponent<engine::Rigidbody>();
    const bool wasKinematic = body && body->isKinematic;
    if (body) {
        body->isKinematic = true;
        body->velocity = engine::Vector3(0.f);
    }
    // Triggers still waiting could pull the animator out of the jump, so they are cleared before
    // it starts.
    if (engine::Animator* anim = player->GetComponentInChildren<engine::Animator>()) {
        for (const char* trigger :
             {"triggerToRun", "triggerToWalk", "triggerToIdle", "triggerToCombatIdle", "triggerToFall"})
            anim->ResetTrigger(trigger);
        anim->Play("JUMP", 0, 0.f);
        anim->SetTrigger("triggerToJump");
    }
    if (portalJumpAudioClip) engine::AudioSource::PlayClipAtPoint(portalJumpAudioClip, start);

    // The lower bound also keeps the division below away from zero: a jumpDuration of 0 gives 0.3.
    const float duration = std::max(0.3f, jumpDuration);
    engine::Vector3 flat = target - start;
    flat.y = 0.f;
    // A jump straight up or down has no heading, and normalizing a near-zero vector would give no
    // usable rotation.
    const bool turns = engine::Vec3::SqrMagnitude(flat) > 0.001f;
    float elapsed = 0.f;
    while (elapsed < duration) {
        co_await engine::NextFrame();
        player = playerRef.Get();
        if (!player) break;
        elapsed += engine::Time::deltaTime;
        const float t = engine::Mathf::Clamp01(elapsed / duration);
        engine::Vector3 p = start + (target - start) * t;
        // A parabola that is zero at both ends. With height 2.5, t = 0.5 adds 4 * 2.5 * 0.5 * 0.5
        // = 2.5, and t = 1 adds nothing, so the player lands on the target.
        p.y += 4.f * jumpArcHeight * t * (1.f - t);
        player->transform().SetPosition(p);
        if (turns)
            player->transform().SetRotation(engine::Quat::Slerp(
                player->transform().rotation(), engine::Quat::LookRotation(engine::Vec3::Normalized(flat)),
                engine::Time::deltaTime * 12.f));
        player->transform().SetLocalScale(scale * (1.f - t));
    }
    if ((player = playerRef.Get())) {
        player->transform().SetPosition(target);
        player->transform().SetLocalScale(engine::Vector3(0.f));
    }
    if (postJumpSceneLoadDelay > 0.f) co_await engine::WaitForSeconds(postJumpSceneLoadDelay);
    // Size and components come back before the load, so the player does not enter the dungeon
    // shrunk and without controls. The body was fetched before the waits and is touched only while
    // the handle still finds the player.
    if ((player = playerRef.Get())) {
        player->transform().SetLocalScale(scale);
        Switch<engine::CharacterController>(player, true);
        Switch<OyuncuHareket>(player, true);
        Switch<OyuncuMekanikleriUI>(player, true);
        if (body && playerRef) body->isKinematic = wasKinematic;
        Switch<engine::NavMeshAgent>(player, true);
    }
    _isEnteringDungeon = false;
    ExecuteDungeonTransition();
}

void PortalKeeperManager::ExecuteDungeonTransition() {
    _isInPortalRoom = false;
    CloseShopPanel();
    // The room's settings go back first; the camera rig is then put under the hub, so that parent
    // is the one it has when the load begins.
    RestorePortalRoomSettings(true);
    GameManager* hub = GameManager::Instance.Get();
    if (hub)
        if (engine::Object* rig = hub->KameraCark.Get()) rig->transform().SetParent(&hub->transform(), true);
    HidePanel();
    ShowGamePanelAtZero();
    // The run starts before the scene is requested. A missing run manager or interface does not
    // hold up the load.
    if (EndlessDungeonManager* run = EndlessDungeonManager::Instance.Get()) run->StartEndlessRun();
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
        if (engine::Object* quest = hud->GorevPenceresi.Get()) quest->SetActive(false);
    endless_transitions::LoadScene(endlessDungeonSceneName, endlessDungeonSpawnPointName, true);
}
