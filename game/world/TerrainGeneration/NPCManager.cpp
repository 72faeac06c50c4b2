/*
 * PopulatePOIs finds the "GeneratedPOIs" object, gathers the spawn points beneath it and calls
 * SpawnNPC on each, which can also be used for a single point. The settlements must be placed
 * first, since POIManager::GeneratePOIs creates the object of that name. Names, roles and traits
 * come from the shared random generator through Draw, which relies on TablesUsable having been
 * checked before it. Villagers become children of their point, and a later run clears them from
 * there.
 */
#include "game/world/TerrainGeneration/NPCManager.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/ui/TextMesh.h"
#include "game/QuestSystem/NPC/GorevVerenManager.h"
#include "game/world/TerrainGeneration/NPCController.h"

ENGINE_REGISTER(NPCManager) {
    t.Field("defaultNPCPrefab", &NPCManager::defaultNPCPrefab)
        .Field("firstNames", &NPCManager::firstNames)
        .Field("roles", &NPCManager::roles)
        .Field("traits", &NPCManager::traits)
        .Method("PopulatePOIs", &NPCManager::PopulatePOIs);
}

namespace {

// The table must hold at least one row, because the index is not checked. The upper bound is
// exclusive: 10 rows give 0 to 9.
const std::string& Draw(const std::vector<std::string>& table) {
    return table[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(table.size())))];
}

// Walks depth first and adds a parent point before the points below it. The object behind `t`
// itself is not tested.
void CollectSpawnPoints(engine::Transform* t, std::vector<engine::Transform*>& out) {
    for (engine::Transform* child : t->children()) {
        engine::Object* o = child->gameObject();
        // Skipping here also drops the whole subtree, so points under a destroyed or inactive
        // object get no villager.
        if (!o->alive() || !o->activeInHierarchy()) continue;
        // A substring match, so numbered copies such as "NPC_SpawnPoint (2)" count too.
        if (o->name.find("NPC_SpawnPoint") != std::string::npos) out.push_back(child);
        CollectSpawnPoints(child, out);
    }
}

void AddLabel(engine::Object* villager, const char* name, const engine::Vector3& at, const std::string& text,
              float characterSize, int fontSize, const engine::Color& color) {
    engine::Object* label = engine::Object::Create(name, &villager->transform());
    label->transform().SetLocalPosition(at);
    auto* mesh = label->AddComponent<engine::TextMesh>();
    mesh->text = text;
    mesh->characterSize = characterSize;
    mesh->fontSize = fontSize;
    mesh->anchor = engine::TextAnchor::MiddleCenter;
    mesh->alignment = engine::TextAlignment::Center;
    mesh->color = color;
    mesh->castShadows = false;
}

// A zero divisor returns `a` unchanged, so a flattened parent axis cannot put an infinite scale on
// the villager.
float SafeDivide(float a, float b) { return b != 0.f ? a / b : a; }

}  // namespace

bool NPCManager::TablesUsable() const {
    if (!firstNames.empty() && !roles.empty() && !traits.empty()) return true;
    engine::Log::Error("NPCManager: firstNames, roles and traits each need at least one entry; no villagers made.");
    return false;
}

void NPCManager::PopulatePOIs() {
    engine::Object* root = engine::Runtime::Get().Find("GeneratedPOIs");
    if (!root) {
        engine::Log::Warning(
            "Haritada hiç yerleşim yeri (GeneratedPOIs) bulunamadı. Önce POIManager ile yerleşim yerlerini üretin.");
        return;
    }
    if (!TablesUsable()) return;
    std::vector<engine::Transform*> points;
    CollectSpawnPoints(&root->transform(), points);
    for (engine::Transform* point : points) {
        // Works from a copy of the child list, so destroying children cannot disturb the loop.
        // Anything parented to a point is removed, not just villagers.
        const std::vector<engine::Transform*> old = point->children();
        for (auto it = old.rbegin(); it != old.rend(); ++it) engine::Destroy((*it)->gameObject());
        SpawnNPC(point);
    }
    engine::Log::Info(fmt::format("Toplam {} adet dinamik NPC köylere yerleştirildi.", points.size()));
}

engine::Object* NPCManager::SpawnNPC(engine::Transform* point) {
    if (!defaultNPCPrefab.valid()) {
        engine::Log::Error("NPCManager: defaultNPCPrefab atanmamış! Lütfen Inspector'dan bir NPC prefab'ı atayın.");
        return nullptr;
    }
    // Checked again although PopulatePOIs has done so, because this method is public and the draws
    // below need filled tables.
    if (!point || !TablesUsable()) return nullptr;
    engine::Object* villager = engine::Instantiate(defaultNPCPrefab, point->position(), point->rotation(), point);
    if (!villager) return nullptr;
    // The villager keeps the template's size in the world, however the point is scaled.
    engine::Vector3 own = villager->transform().localScale(), parent = point->lossyScale();
    // Dividing by the parent's scale cancels it: a template of scale 1 under a point of scale 2
    // gets 0.5, and 0.5 * 2 is 1 again.
    villager->transform().SetLocalScale(
        {SafeDivide(own.x, parent.x), SafeDivide(own.y, parent.y), SafeDivide(own.z, parent.z)});

    auto* npc = villager->AddComponent<NPCController>();
    const std::string name = Draw(firstNames);
    const std::string role = Draw(roles);
    const std::string trait = Draw(traits);
    npc->Initialize(name, role, trait);

    // Reuses the template's own quest giver when it has one, so the villager does not end up with
    // two.
    auto* giver = villager->GetComponent<GorevVerenManager>();
    if (!giver) giver = villager->AddComponent<GorevVerenManager>();
    giver->gorevVerenIsmi = name;
    giver->sabitMi = false;
    giver->etkilesimIcinGerekenMesafe = 4.f;

    // Two or more children are taken as a template that brings its own labels. With none or one,
    // both labels are added.
    if (villager->transform().childCount() > 1) return villager;
    AddLabel(villager, "QuestIcon", {0.f, 2.5f, 0.f}, " ", 0.05f, 120, engine::Colors::yellow);
    AddLabel(villager, "NPCNameText", {0.f, 2.f, 0.f}, name, 0.02f, 100, engine::Colors::white);
    return villager;
}
