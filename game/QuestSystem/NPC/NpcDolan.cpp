/*
 * Moves an NPC between three states: walking to a waypoint, idling there, and greeting a player
 * who comes near. Start finds the route in the spawner slot that npcIndexi selects. Update handles
 * movement first, then the timed player check, then the greeting and its cooldown. CheckPlayer
 * opens a greeting by setting selamVersinMi, which halts the walk from the next frame; Greet runs
 * the salute and a short hold; EndGreeting clears the state and lets the agent go on.
 * selamVerdiVeKonustuMu marks the cooldown, during which no new greeting starts.
 */
#include "game/QuestSystem/NPC/NpcDolan.h"

#include <functional>

#include <glm/geometric.hpp>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "game/QuestSystem/NPC/NpcSpawner.h"
#include "game/combat/DolanmaBilgileri.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(NpcDolan) {
    t.Field("selamSesleri", &NpcDolan::selamSesleri)
        .Field("dolanmaNoktasinaMinimumUzaklik", &NpcDolan::dolanmaNoktasinaMinimumUzaklik)
        .Field("idleSuresi", &NpcDolan::idleSuresi)
        .Field("yurumeHizi", &NpcDolan::yurumeHizi)
        .Field("yurumeAnimasyonuHizi", &NpcDolan::yurumeAnimasyonuHizi)
        .Field("idleAnimasyonuIsmi", &NpcDolan::idleAnimasyonuIsmi)
        .Field("yurumeAnimasyonuIsmi", &NpcDolan::yurumeAnimasyonuIsmi)
        .Field("NPCKonusmaTextleri", &NpcDolan::NPCKonusmaTextleri);
}

namespace {
// Height is ignored, so a waypoint slightly above or below the ground can still be reached.
float HorizontalSqr(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}
}  // namespace

void NpcDolan::Start() {
    rng_ = engine::Random::Global();
    // Name and index are mixed into the seed so that NPCs starting from the same generator state
    // still draw different waits and lines.
    rng_.Seed(rng_.NextU64() ^ std::hash<std::string>{}(gameObject()->name) ^ static_cast<uint64_t>(npcIndexi + 1));
    engine::Runtime& rt = engine::Runtime::Get();
    Oyuncu = rt.FindWithTag("Player");
    NPCAnimation = GetComponent<engine::Animation>();
    NPCNavMeshAgent = GetComponent<engine::NavMeshAgent>();
    MainKamera = rt.FindWithTag("MainCamera");
    if (transform().childCount() > 0) NPCCanvas = transform().GetChild(0)->gameObject();
    if (engine::Transform* parent = transform().parent()) {
        _npcSpawner = parent->gameObject()->GetComponent<NpcSpawner>();
        // An index outside the slot list leaves the NPC without a route: it does not walk, but it
        // still greets.
        if (NpcSpawner* spawner = _npcSpawner.Get();
            spawner && npcIndexi >= 0 && npcIndexi < static_cast<int>(spawner->NpcSlotlari.size()))
            if (engine::Object* slot = spawner->NpcSlotlari[static_cast<size_t>(npcIndexi)].Get())
                _dolanmaBilgileri = slot->GetComponent<DolanmaBilgileri>();
    }
    if (engine::Object* player = Oyuncu.Get()) cachedOyuncuMekanikleriUI = player->GetComponent<OyuncuMekanikleriUI>();
    cachedAudioSource = GetComponent<engine::AudioSource>();
    dolanmaNoktasinaMinimumUzaklikSqr = dolanmaNoktasinaMinimumUzaklik * dolanmaNoktasinaMinimumUzaklik;
}

void NpcDolan::FixedUpdate() {
    // Copied again on each fixed step, so CheckPlayer works with the helper the controller holds
    // at present.
    if (OyuncuMekanikleriUI* controller = cachedOyuncuMekanikleriUI.Get())
        OyuncuNavMeshAgentYardimci = controller->OyuncuNavMeshAgentYardimci;
}

void NpcDolan::CrossFade(const std::string& clip, float fade) {
    if (engine::Animation* clips = NPCAnimation.Get(); clips && !clip.empty()) clips->CrossFade(clip, fade);
}

void NpcDolan::ShowBubble(bool shown) {
    // The flag also tells Update to keep turning the bubble towards the camera.
    textCiksinMi = shown;
    if (engine::Object* bubble = NPCCanvas.Get()) bubble->SetActive(shown);
}

void NpcDolan::Resume() {
    if (engine::NavMeshAgent* agent = NPCNavMeshAgent.Get()) agent->isStopped = false;
}

void NpcDolan::Update() {
    // Without a spawner on the parent nothing below runs, neither walking nor greeting.
    if (!_npcSpawner) return;
    DolanmaBilgileri* route = _dolanmaBilgileri.Get();
    engine::NavMeshAgent* agent = NPCNavMeshAgent.Get();
    const float dt = engine::Time::deltaTime;
    if (route && !route->dolanmaNoktalari.empty()) {
        // Wraps an index beyond the end of the list, for example 5 with four points becomes 1; the
        // empty check above keeps the divisor from being zero.
        dolanmaNoktasiSirasi %= static_cast<int>(route->dolanmaNoktalari.size());
        yardimciVektor = route->dolanmaNoktalari[static_cast<size_t>(dolanmaNoktasiSirasi)];
        // A greeting takes priority over the route. Idle time and waypoint index are left as they
        // are, so the NPC later resumes what it was doing.
        if (selamVersinMi) {
            // 1. Greeting: stand and idle.
            if (agent && !agent->isStopped) {
                agent->isStopped = true;
                agent->SetVelocity(engine::Vector3(0.f));
            }
            CrossFade(idleAnimasyonuIsmi);
        } else {
            if (idleOynasinMi) {
                // 2. Idling at the waypoint.
                idleSayaci += dt;
                CrossFade(idleAnimasyonuIsmi);
                // The agent is not stopped while idling; making its own position the destination
                // is what holds it in place.
                if (agent && agent->destination() != transform().position())
                    agent->SetDestination(transform().position());
                if (idleSayaci > idleSuresi) {
                    idleOynasinMi = false;
                    idleSayaci = 0.f;
                }
            } else {
                // 3. Walking to it.
                if (agent) {
                    // A greeting leaves the agent stopped, and a stopped agent would ignore its
                    // waypoint, so this is cleared before walking.
                    if (agent->isStopped) agent->isStopped = false;
                    if (agent->speed != yurumeHizi) agent->speed = yurumeHizi;
                }
                if (engine::Animation* clips = NPCAnimation.Get())
                    if (engine::AnimationState* walk = (*clips)[yurumeAnimasyonuIsmi];
                        walk && walk->speed != yurumeAnimasyonuHizi)
                        walk->speed = yurumeAnimasyonuHizi;
                CrossFade(yurumeAnimasyonuIsmi);
                // Set just when it differs, so a path is not requested again each frame.
                if (agent && agent->destination() != yardimciVektor) agent->SetDestination(yardimciVektor);
            }
            // 4. Reached: on to the next, idling there three times in four.
            x = HorizontalSqr(transform().position(), yardimciVektor);
            if (x < dolanmaNoktasinaMinimumUzaklikSqr) {
                // The index moves on before the idle begins, so after the wait the NPC heads
                // straight for the next point. In a route of four, index 3 is followed by 0.
                dolanmaNoktasiSirasi = (dolanmaNoktasiSirasi + 1) % static_cast<int>(route->dolanmaNoktalari.size());
                if (rng_.Range(0, 4) != 0) idleOynasinMi = true;
            }
        }
    }
    // 5. The player, every half second.
    distanceCheckTimer += dt;
    if (distanceCheckTimer >= DISTANCE_CHECK_INTERVAL) {
        distanceCheckTimer = 0.f;
        if (engine::Object* player = Oyuncu.Get()) {
            const engine::Vector3 d = player->transform().position() - transform().position();
            // Passed as a squared distance, height included, to compare with
            // oyuncuYakinlasmaUzaklikSqr without a square root.
            CheckPlayer(glm::dot(d, d));
        }
    }
    // 6, 7.
    if (selamVersinMi && !selamVerdiVeKonustuMu) Greet(dt);
    // Once the cooldown has run out, konustuMu is cleared as well, which lets the next greeting
    // play its voice.
    if (selamVerdiVeKonustuMu) {
        sayacSelamVerVeKonus += dt;
        if (sayacSelamVerVeKonus > kCooldown) {
            konustuMu = false;
            selamVerdiVeKonustuMu = false;
            sayacSelamVerVeKonus = 0.f;
        }
    }
    // 8. The bubble turns towards the view, upright.
    if (textCiksinMi)
        if (engine::Object* bubble = NPCCanvas.Get(); bubble && MainKamera) {
            // Points from the camera to the NPC, so the bubble's forward axis runs along the view
            // and not against it.
            engine::Vector3 toBubble = transform().position() - MainKamera->transform().position();
            const engine::Vector3 forward = bubble->transform().forward();
            // Moves forward part of the way to that direction: at 0.01 s per frame half of it,
            // from 0.02 s on all of it. The clamp prevents overshooting on slow frames.
            engine::Vector3 f =
                forward + (glm::length(toBubble) > 0.f ? glm::normalize(toBubble) - forward : engine::Vector3(0.f)) *
                              std::clamp(50.f * dt, 0.f, 1.f);
            f.y = 0.f;
            // A view from straight above leaves almost no horizontal part, which cannot be
            // normalized; the bubble then keeps its rotation.
            if (glm::dot(f, f) > 1e-8f)
                bubble->transform().SetRotation(engine::Quat::LookRotation(glm::normalize(f), engine::Vec3::up));
        }
}

// Does two jobs with one distance: switching the player's navigation helper, and starting or
// breaking off a greeting.
void NpcDolan::CheckPlayer(float d2) {
    engine::NavMeshAgent* helper = OyuncuNavMeshAgentYardimci.Get();
    const OyuncuMekanikleriUI* controller = cachedOyuncuMekanikleriUI.Get();
    if (d2 < oyuncuYakinlasmaUzaklikSqr) {
        // The helper stays untouched while ilkZiplamaYapilsinMi is set; otherwise it is enabled
        // again at each check within range.
        if (helper && !(controller && controller->ilkZiplamaYapilsinMi)) {
            helper->gameObject()->SetActive(true);
            helper->SetEnabled(true);
        }
        // Remembers that the player was near this NPC, so the helper is switched off once on
        // leaving. Without it, distant NPCs would keep disabling a helper that a nearer one has
        // enabled.
        oyuncuYakinindaMi = true;
    } else if (oyuncuYakinindaMi) {
        if (helper) {
            helper->SetEnabled(false);
            helper->gameObject()->SetActive(false);
        }
        oyuncuYakinindaMi = false;
    }
    // Placed after the helper part, which must go on working during the cooldown.
    if (selamVerdiVeKonustuMu) return;
    if (d2 < oyuncuYakinlasmaUzaklikSqr && !selamVersinMi) {
        // An NPC without lines never greets and simply continues its route.
        if (NPCKonusmaTextleri.empty()) return;
        selamVersinMi = true;
        // The same index later picks the voice in Greet, so texts and sounds must be in matching
        // order. With three texts and two sounds, index 2 is greeted silently.
        rastgeleSayi = rng_.Range(0, static_cast<int>(NPCKonusmaTextleri.size()));
        if (engine::Object* bubble = NPCCanvas.Get(); bubble && bubble->transform().childCount() > 0) {
            engine::Object* line = bubble->transform().GetChild(0)->gameObject();
            const std::string text = VyLocalization::Get(NPCKonusmaTextleri[static_cast<size_t>(rastgeleSayi)]);
            // The line may be either kind of text component; whichever is present gets the text.
            if (auto* t = line->GetComponent<engine::Text>()) t->text = text;
            if (auto* t = line->GetComponent<engine::TextMesh>()) t->text = text;
        }
        ShowBubble(true);
    } else if (d2 >= oyuncuYakinlasmaUzaklikSqr && selamVersinMi) {
        engine::Animation* clips = NPCAnimation.Get();
        // A player who leaves does not cut off a playing salute; a later check or Greet itself
        // ends it. Breaking off starts no cooldown, so coming back can open a new greeting at
        // once.
        if (!(clips && clips->IsPlaying(kSaluteClip))) EndGreeting(false);
    }
}

void NpcDolan::Greet(float dt) {
    if (engine::Object* player = Oyuncu.Get()) {
        engine::Vector3 to = player->transform().position() - transform().position();
        // The turn is kept level so that a player standing higher or lower does not tilt the NPC.
        to.y = 0.f;
        if (glm::dot(to, to) > 1e-8f)
            transform().SetRotation(engine::Quat::LookRotation(glm::normalize(to), engine::Vec3::up));
    }
    if (!selamVerdiMi) {
        engine::AudioSource* voice = cachedAudioSource.Get();
        // konustuMu limits the voice to one start, since this branch runs each frame of the
        // salute.
        if (voice && !konustuMu && !voice->isPlaying() && rastgeleSayi >= 0 &&
            rastgeleSayi < static_cast<int>(selamSesleri.size())) {
            voice->clip = selamSesleri[static_cast<size_t>(rastgeleSayi)];
            voice->Play();
            konustuMu = true;
        }
        CrossFade(kSaluteClip);
        sayacSelamVer += dt;
        const engine::AnimationClip* salute = NPCAnimation ? NPCAnimation->GetClip(kSaluteClip) : nullptr;
        // Waits for the clip's full length. Without a salute clip the length counts as 0, and the
        // hold begins as soon as any time has passed.
        if (sayacSelamVer > (salute ? salute->length : 0.f)) {
            sayacSelamVer = 0.f;
            selamVerdiMi = true;
        }
    } else {
        sayacSelamVer += dt;
        // The timer was reset when the salute ended, so this measures the hold alone.
        if (sayacSelamVer > kSaluteHold) EndGreeting(true);
    }
}

// Shared end of a finished and a broken-off greeting; the flag is true just for the finished one,
// which also clears the voice clip and starts the cooldown that Update counts down.
void NpcDolan::EndGreeting(bool cooldown) {
    if (cooldown)
        if (engine::AudioSource* voice = cachedAudioSource.Get()) voice->clip = nullptr;
    ShowBubble(false);
    selamVersinMi = false;
    selamVerdiMi = false;
    sayacSelamVer = 0.f;
    if (cooldown) selamVerdiVeKonustuMu = true;
    // Update stopped the agent for the greeting, so it has to be released here.
    Resume();
}
