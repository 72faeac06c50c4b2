#pragma once
// The one road from a cast to its effect: the action controller raises `OnSkillEffectSpawn` with a
// `SkillEventData` at the moment the spell's effect must appear, and the player's spell effects
// (`SkillBuyuEfektiKontrol`) place it. Nothing else starts an effect, and the effects never ask the
// controller which spell is being cast: all they need is in the record.
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

// The cast record, built by the raiser and never changed afterwards.
struct SkillEventData {
    std::string skillName;  // compared exactly with the dispatch's spell names
    engine::Vector3 playerPosition{0.f};
    engine::Vector3 playerForward{0.f, 0.f, 1.f};
    engine::Ref<engine::Object> enemyTarget;  // the current enemy, whose transform is aimed at; none without one
    int skillSlotIndex = -1;                  // preferred sound channel 0..2; anything else: no preference

    SkillEventData() = default;
    SkillEventData(std::string name, const engine::Vector3& position, const engine::Vector3& forward,
                   engine::Object* target, int slot)
        : skillName(std::move(name)),
          playerPosition(position),
          playerForward(forward),
          enemyTarget(target),
          skillSlotIndex(slot) {}
};

class SkillEvents {
public:
    using Listener = std::function<void(const SkillEventData&)>;

    static inline engine::Event<const SkillEventData&> OnSkillEffectSpawn;

    // One listener per owner: adding again replaces it, removing one that is not there does nothing.
    static void AddListener(const engine::Live* owner, Listener fn) {
        OnSkillEffectSpawn.Remove(owner);
        OnSkillEffectSpawn.Add(std::move(fn), owner);
    }
    static void RemoveListener(const engine::Live* owner) { OnSkillEffectSpawn.Remove(owner); }

    // Calls every listener in the order they subscribed, inside this call; nothing without listeners.
    static void TriggerSkillEffectSpawn(const SkillEventData& data) { OnSkillEffectSpawn.Invoke(data); }
};
