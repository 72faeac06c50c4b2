/*
 * Builds an indicator in one pass: check the template and the HUD, copy the template, fill in
 * offset, icon and name from the NPC's controller, then hand over the target. A failed check
 * returns null, so the caller must accept having no indicator.
 */
#include "game/QuestSystem/NPC/NPCIndicatorManager.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/QuestSystem/NPC/NPCIndicatorUI.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(NPCIndicatorManager) {
    t.Field("indicatorUIPrefab", &NPCIndicatorManager::indicatorUIPrefab)
        .Field("indicatorContainer", &NPCIndicatorManager::indicatorContainer)
        .Field("iconDatabase", &NPCIndicatorManager::iconDatabase);
}

void from_json(const nlohmann::ordered_json& j, IndicatorSpriteData& d) {
    engine::LoadContext ctx;
    // The type goes through the enum codec, while a missing key leaves the default None.
    if (j.contains("type")) engine::FieldCodec<NPCType>::Read(j["type"], d.type, ctx);
    d.sprite = j.value("sprite", "");
}

void to_json(nlohmann::ordered_json& j, const IndicatorSpriteData& d) {
    j = {{"type", engine::FieldCodec<NPCType>::Write(d.type)}, {"sprite", d.sprite}};
}

void NPCIndicatorManager::Awake() { engine::ClaimInstance(Instance, this); }

void NPCIndicatorManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

std::string NPCIndicatorManager::GetSpriteForType(NPCType type) const {
    // With two entries for one type the earlier one wins, so list order matters.
    for (const IndicatorSpriteData& entry : iconDatabase)
        if (entry.type == type) return entry.sprite;
    return "";
}

NPCIndicatorUI* NPCIndicatorManager::SpawnIndicatorFor(NPCIndicatorController* npc) {
    if (!npc) return nullptr;
    if (!indicatorUIPrefab.valid()) {
        engine::Log::Error("[NPCIndicatorManager] Global indicatorUIPrefab is missing!");
        return nullptr;
    }
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (!hud) {
        engine::Log::Error("[NPCIndicatorManager] InterfaceRealm.Instance is missing! Canvas required.");
        return nullptr;
    }
    // The HUD is required above even when a container is set and becomes the parent.
    engine::Transform* parent = indicatorContainer ? &indicatorContainer->transform() : &hud->transform();
    engine::Object* copy = engine::Instantiate(indicatorUIPrefab, parent);
    if (!copy) return nullptr;
    auto* ui = copy->GetComponent<NPCIndicatorUI>();
    if (!ui) {
        engine::Log::Error("[NPCIndicatorManager] Prefab " + copy->name + " is missing NPCIndicatorUI component!");
        // Without its component the copy could never be placed or released, so it is removed again
        // here.
        engine::Destroy(copy);
        return nullptr;
    }
    ui->verticalWorldOffset = npc->customVerticalOffset;
    if (engine::Image* icon = ui->iconImage.Get()) {
        // A type with no entry in the database keeps the sprite the template came with.
        if (std::string sprite = GetSpriteForType(npc->npcType); !sprite.empty()) icon->sprite = sprite;
        icon->SetEnabled(npc->showIcon);
    }
    if (engine::Text* label = ui->nameText.Get()) {
        label->SetEnabled(npc->showName);
        if (npc->showName && !npc->npcName.empty()) label->text = VyLocalization::Get(npc->npcName);
    }
    // Initialize comes last because it places the indicator at once and already reads
    // verticalWorldOffset.
    ui->Initialize(npc->gameObject(), npc->indicatorTarget.Get());
    return ui;
}
