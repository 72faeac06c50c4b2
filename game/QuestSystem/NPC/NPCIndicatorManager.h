#pragma once
// Makes the screen indicators of the NPCs: one copy of its template per NPC, under its container
// (else the HUD hub), with the icon of the NPC's type and its localized name.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/QuestSystem/NPC/NPCIndicatorController.h"

class NPCIndicatorUI;

struct IndicatorSpriteData {
    NPCType type = NPCType::None;
    std::string sprite;
};
void from_json(const nlohmann::ordered_json& j, IndicatorSpriteData& d);
void to_json(nlohmann::ordered_json& j, const IndicatorSpriteData& d);

class NPCIndicatorManager : public engine::Component {
    ENGINE_COMPONENT(NPCIndicatorManager)
public:
    static inline engine::Ref<NPCIndicatorManager> Instance;

    engine::Template indicatorUIPrefab;
    engine::Ref<engine::Object> indicatorContainer;
    std::vector<IndicatorSpriteData> iconDatabase;

    NPCIndicatorUI* SpawnIndicatorFor(NPCIndicatorController* npc);
    // The sprite of the first entry of that type; empty when there is none.
    std::string GetSpriteForType(NPCType type) const;

    void Awake() override;
    void OnDestroy() override;
};
