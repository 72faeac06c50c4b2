#pragma once
// The player's timed buffs: added or refreshed by name and type, counted down once a second of
// game time, removed when they run out. Health and mana buffs give their effect once, when they
// are added; the other kinds only offer their totals. Eating the same food again refreshes its
// buffs rather than stacking them.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/Inventory/ItemInfo.h"

class OyuncuUI;

enum class BuffType { Health = 0, Mana = 1, Damage = 2, Defense = 3, Speed = 4, Experience = 5 };
ENGINE_ENUM_NAMES(BuffType, "Health", "Mana", "Damage", "Defense", "Speed", "Experience");

struct ActiveBuff {
    std::string buffName;
    BuffType buffType = BuffType::Health;
    int buffValue = 0;
    float remainingTime = 0.f;
    float totalDuration = 0.f;
};

class BuffSystem : public engine::Component {
    ENGINE_COMPONENT(BuffSystem)
public:
    std::vector<ActiveBuff> activeBuffs;
    engine::Ref<OyuncuUI> oyuncuUI;

    // Shared by every instance; each carries a copy of the buff concerned.
    static inline engine::Event<const ActiveBuff&> OnBuffAdded;
    static inline engine::Event<const ActiveBuff&> OnBuffRemoved;
    static inline engine::Event<const ActiveBuff&> OnBuffUpdated;

    void AddBuff(const std::string& buffName, BuffType buffType, int buffValue, float duration);
    void RemoveBuff(const std::string& buffName, BuffType buffType);
    void RemoveBuffByName(const std::string& buffName);
    int GetTotalBuffValue(BuffType buffType) const;
    bool HasBuff(const std::string& buffName) const;
    bool HasBuffType(BuffType buffType) const;
    std::vector<ActiveBuff> GetActiveBuffs() const { return activeBuffs; }
    void ConsumeFood(const ItemInfo& foodItem);

    void Start() override;

private:
    engine::Routine Tick();
};
