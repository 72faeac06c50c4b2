/*
 * Spawns and clears a group of villagers by the player's distance, with olusturulabilirMi
 * switching between the two states. Update keeps asking GameManager for the player until it has
 * one, and does nothing else before that. Villagers are instantiated as children of the spawner,
 * which is how the clearing branch finds them again. With a radius of 60, a distance of 59 spawns
 * the group once, 61 clears it and re-arms the switch, and exactly 60 changes nothing.
 */
#include "game/QuestSystem/NPC/NpcSpawner.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/anim/Animation.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/QuestSystem/NPC/NpcDolan.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(NpcSpawner) {
    t.Field("Npcler", &NpcSpawner::Npcler)
        .Field("NpcSlotlari", &NpcSpawner::NpcSlotlari)
        .Field("SpawnerMesafesi", &NpcSpawner::SpawnerMesafesi);
}

void NpcSpawner::Start() {
    _myTransform = gameObject();
    if (GameManager* hub = GameManager::Instance.Get(); hub && hub->oyuncu) _oyuncuTransform = hub->oyuncu;
}

void NpcSpawner::Update() {
    if (!_oyuncuTransform)
        if (GameManager* hub = GameManager::Instance.Get()) _oyuncuTransform = hub->oyuncu;
    engine::Object* player = _oyuncuTransform.Get();
    if (!player) return;
    const float d = glm::distance(player->transform().position(), transform().position());
    if (olusturulabilirMi && d < SpawnerMesafesi) {
        if (NpcSlotlari.size() < Npcler.size() && !_told) {
            _told = true;
            engine::Log::Warning(
                fmt::format("[NpcSpawner] {}: {} villagers but {} slots; the villagers past {} stay away.", name(),
                            Npcler.size(), NpcSlotlari.size(), NpcSlotlari.size()));
        }
        for (size_t i = 0; i < Npcler.size() && i < NpcSlotlari.size(); ++i) {
            engine::Object* slot = NpcSlotlari[i].Get();
            if (!slot) continue;
            engine::Object* villager =
                engine::Instantiate(Npcler[i], slot->transform().position(), engine::Quat::identity, &transform());
            if (!villager) continue;
            YardimciObje = villager;
            // The slot index and the speeds are set right after creation; a template without
            // NpcDolan keeps its own.
            if (auto* walker = villager->GetComponent<NpcDolan>()) {
                walker->npcIndexi = static_cast<int>(i);
                if (auto* agent = villager->GetComponent<engine::NavMeshAgent>()) agent->speed = walker->yurumeHizi;
                if (auto* clips = villager->GetComponent<engine::Animation>())
                    if (engine::AnimationState* walk = (*clips)[walker->yurumeAnimasyonuIsmi])
                        walk->speed = walker->yurumeAnimasyonuHizi;
            }
        }
        // Set even if some slot gave no villager, so it is not retried until the player has left
        // and come back.
        olusturulabilirMi = false;
    } else if (!olusturulabilirMi && d > SpawnerMesafesi) {
        // Collected first, so that destroying cannot disturb the child list while it is walked.
        // Children without the tag stay.
        std::vector<engine::Object*> gone;
        for (engine::Transform* child : transform().children())
            if (child->gameObject()->tag == "BasibosNpc") gone.push_back(child->gameObject());
        for (engine::Object* o : gone) engine::Destroy(o);
        olusturulabilirMi = true;
    }
}
