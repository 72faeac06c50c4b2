/*
 * Turns the villagers in the scene into quest givers with chains of linked quests.
 * GenerateWorldQuests picks the givers and calls GenerateAndInjectEpicChain once per chain, which
 * writes the texts, walks a target position across the terrain and creates a scene object with the
 * trigger or spawner for each part. The quest's ID and target ID tie the quest, its objective and
 * that object together. Villagers must exist beforehand, and NewQuestManager must be present for
 * the quests to be injected. Choices come from the shared random generator, so adding or
 * reordering draws changes the story that follows.
 */
#include "game/world/TerrainGeneration/QuestGenerator.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Terrain.h"
#include "game/QuestSystem/LocationTrigger.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/QuestSystem/QuestEnemySpawner.h"
#include "game/QuestSystem/QuestItemSpawner.h"
#include "game/world/TerrainGeneration/NPCController.h"

ENGINE_REGISTER(QuestGenerator) {
    t.Field("enemyPrefabs", &QuestGenerator::enemyPrefabs)
        .Field("itemPrefabs", &QuestGenerator::itemPrefabs)
        .Field("villains", &QuestGenerator::villains)
        .Field("targetObjects", &QuestGenerator::targetObjects)
        .Field("locations", &QuestGenerator::locations)
        .Field("titleTemplates", &QuestGenerator::titleTemplates)
        .Field("act1Objectives", &QuestGenerator::act1Objectives)
        .Field("act1Dialogues", &QuestGenerator::act1Dialogues)
        .Field("act2Objectives", &QuestGenerator::act2Objectives)
        .Field("act2Dialogues", &QuestGenerator::act2Dialogues)
        .Field("act3Objectives", &QuestGenerator::act3Objectives)
        .Field("act3Dialogues", &QuestGenerator::act3Dialogues)
        .Field("act4Objectives", &QuestGenerator::act4Objectives)
        .Field("act4Dialogues", &QuestGenerator::act4Dialogues)
        .Method("GenerateWorldQuests", &QuestGenerator::GenerateWorldQuests);
}

namespace {

// The draw in GenerateAndInjectEpicChain uses a fixed bound of 4, which must match the number of
// entries here.
const char* const kInterimMessages[] = {
    "You're back! And in one piece. We have a new lead, let's keep moving.",
    "Excellent work. But the danger isn't over yet. Listen closely...",
    "I knew I could count on you. Take a breath, because there is more to do.",
    "The path is clearer now, but {VILLAIN}'s forces are still active. We must press on.",
};

const char* const kNumerals[] = {"I",  "II",  "III",  "IV",  "V",  "VI",  "VII",  "VIII",  "IX",  "X",
                                 "XI", "XII", "XIII", "XIV", "XV", "XVI", "XVII", "XVIII", "XIX", "XX"};

// Returns a reference into the table, which must not be empty. The upper bound of the range is
// exclusive.
template <class T>
const T& Draw(const std::vector<T>& table) {
    return table[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(table.size())))];
}

// The search resumes behind the inserted text, so a replacement that contains `what` is not
// expanded again and the loop ends. `what` must not be empty, since an empty string is found at
// every position.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// What one drawn act brings to a quest. The tables are borrowed from the generator and not owned.
// `number` is needed beside `type` because acts 3 and 4 share the KillEnemy type.
struct Act {
    ObjectiveType type;
    const std::vector<std::string>* objectives;
    const std::vector<std::string>* dialogues;
    int number;
};

}  // namespace

// Part 4 gives "IV"; 0 and 21 fall outside the table and give "0" and "21".
std::string QuestGenerator::Numeral(int p) {
    if (p >= 1 && p <= 20) return kNumerals[p - 1];
    return std::to_string(p);
}

// Reports the first table that fails and stops there. The template lists are left out because they
// may be empty, and locations has a stricter test of its own below.
bool QuestGenerator::TablesUsable() const {
    const std::pair<const char*, const std::vector<std::string>*> tables[] = {{"villains", &villains},
                                                                              {"targetObjects", &targetObjects},
                                                                              {"titleTemplates", &titleTemplates},
                                                                              {"act1Objectives", &act1Objectives},
                                                                              {"act1Dialogues", &act1Dialogues},
                                                                              {"act2Objectives", &act2Objectives},
                                                                              {"act2Dialogues", &act2Dialogues},
                                                                              {"act3Objectives", &act3Objectives},
                                                                              {"act3Dialogues", &act3Dialogues},
                                                                              {"act4Objectives", &act4Objectives},
                                                                              {"act4Dialogues", &act4Dialogues}};
    for (const auto& [name, table] : tables) {
        if (!table->empty()) continue;
        engine::Log::Error(std::string("QuestGenerator: the table ") + name + " is empty; no quests generated.");
        return false;
    }
    // Comparing with the first entry is enough: if none differs from it, all are equal. {"A", "A"}
    // fails and {"A", "B"} passes; an empty list fails too, because any_of then finds nothing.
    bool twoPlaces = std::any_of(locations.begin(), locations.end(),
                                 [&](const std::string& l) { return !locations.empty() && l != locations.front(); });
    if (!twoPlaces) {
        engine::Log::Error("QuestGenerator: locations needs at least two different entries; no quests generated.");
        return false;
    }
    return true;
}

void QuestGenerator::GenerateWorldQuests() {
    std::vector<NPCController*> npcs = engine::Runtime::Get().FindObjectsOfType<NPCController>();
    if (npcs.empty()) {
        engine::Log::Warning("Sahne boş, görev verilecek NPC bulunamadı. Önce NPCManager ile NPC üretin.");
        return;
    }
    // Orders villagers by distance from the world origin, so the random indices below do not
    // depend on the order in which the scene returned them. Equal distances keep that order.
    // Squared lengths sort the same way and save the root.
    std::stable_sort(npcs.begin(), npcs.end(), [](NPCController* a, NPCController* b) {
        return engine::Vec3::SqrMagnitude(a->transform().position()) <
               engine::Vec3::SqrMagnitude(b->transform().position());
    });
    if (!NewQuestManager::Instance) {
        engine::Log::Error("Sahnede NewQuestManager bulunamadı! Görevler enjekte edilemez.");
        return;
    }
    // Comes before the first draw, so a failed run leaves the random sequence untouched.
    if (!TablesUsable()) return;

    std::vector<NPCController*> givers;
    for (NPCController* npc : npcs) {
        // These strings must match the roles handed out by NPCManager; a renamed role would no
        // longer give quests.
        if (npc->role == "Village Elder" || npc->role == "Merchant")
            givers.push_back(npc);
        else if (npc->role == "Guard" && engine::Random::value() > 0.5f)
            givers.push_back(npc);
    }
    // With no suitable role around, one villager of any role gives all the chains, so the draws
    // below have a table to work on.
    if (givers.empty()) givers.push_back(Draw(npcs));

    int chains = engine::Random::Range(20, 40);
    int quests = 0;
    for (int index = 0; index < chains; ++index) {
        // A villager may be drawn for several chains. The chain index passed below keeps their
        // quest IDs apart.
        NPCController* giver = Draw(givers);
        int length = engine::Random::Range(10, 16);
        GenerateAndInjectEpicChain(giver, length, index);
        quests += length;
    }
    engine::Log::Info(fmt::format(
        "<color=green>SUCCESS:</color> Tüm dünya için {} adet Epic Zincir üretildi. Toplamda {} dinamik görev "
        "(QuestDefinition) hafızada yaratılıp NewQuestManager'a başarıyla enjekte edildi!",
        chains, quests));
}

// Builds parts 1 to `length`, each requiring the one before. `chainIndex` must differ between
// chains, because it is what separates the IDs when givers share a name. A null giver or unusable
// tables produce nothing.
void QuestGenerator::GenerateAndInjectEpicChain(NPCController* questGiver, int length, int chainIndex) {
    if (!questGiver || !TablesUsable()) return;
    // May be null when this method is called directly. The quests and their scene objects are then
    // still built, but not injected.
    NewQuestManager* manager = NewQuestManager::Instance.Get();
    const std::string giverName = questGiver->gameObject()->name;
    const engine::Vector3 giverPosition = questGiver->transform().position();
    const std::string sceneName = engine::SceneManager::GetActiveScene().name;

    // Villain, target and title are drawn once, so the whole chain tells of the same ones; the
    // location changes with each part.
    const std::string villain = Draw(villains);
    const std::string target = Draw(targetObjects);
    const std::string title = ReplaceAll(ReplaceAll(Draw(titleTemplates), "{TARGET}", target), "{VILLAIN}", villain);
    // Fills the three placeholders in turn. Inserted text passes through the later replacements,
    // so a location containing {VILLAIN} would be filled as well.
    auto fill = [&](std::string text, const std::string& location) {
        return ReplaceAll(ReplaceAll(ReplaceAll(std::move(text), "{LOC}", location), "{VILLAIN}", villain), "{TARGET}",
                          target);
    };

    std::string previousLocation;
    // Starts at the giver and is moved on from part to part, so each distance counts from the
    // previous target and not from the giver.
    engine::Vector3 position = giverPosition;
    QuestDefinitionPtr previous;
    for (int p = 1; p <= length; ++p) {
        const bool last = p == length;
        std::string location;
        // Ends because TablesUsable has made sure of two different locations. The first part has
        // nothing to avoid and accepts any.
        do {
            location = Draw(locations);
        } while (p > 1 && location == previousLocation);
        previousLocation = location;

        float distance = engine::Random::Range(100.f, 1000.f);
        engine::Vector2 disc = engine::Random::insideUnitCircle();
        float len = std::sqrt(disc.x * disc.x + disc.y * disc.y);
        // Only the direction of the random point is used; its length is divided out. Direction
        // (0.6, 0.8) with distance 500 moves x by 300 and z by 400. A point at the exact centre
        // gives no direction, and the target stays put.
        engine::Vector2 direction = len > 0.f ? disc / len : engine::Vector2{0.f};
        position.x += direction.x * distance;
        position.z += direction.y * distance;
        // Puts the target on the ground in world height. Without an active terrain it keeps the
        // height it had, which began as the giver's.
        if (engine::Terrain* terrain = engine::Terrain::activeTerrain())
            position.y = terrain->SampleHeight(position) + terrain->GetPosition().y;

        // Of 100 values, 0 to 14 send the player to a place, 15 to 44 gather items and 45 to 99
        // kill enemies. Being last only switches a kill from act 3 to act 4, so a chain can also
        // end with a visit or a gathering.
        int e = engine::Random::Range(0, 100);
        Act act = e <= 14   ? Act{ObjectiveType::ReachLocation, &act1Objectives, &act1Dialogues, 1}
                  : e <= 44 ? Act{ObjectiveType::GatherItem, &act2Objectives, &act2Dialogues, 2}
                  : last    ? Act{ObjectiveType::KillEnemy, &act4Objectives, &act4Dialogues, 4}
                            : Act{ObjectiveType::KillEnemy, &act3Objectives, &act3Dialogues, 3};
        // Objective and dialogue come from the same act and get the same location, so they name
        // the same place.
        const std::string objectiveText = fill(Draw(*act.objectives), location);
        const std::string dialogue = fill(Draw(*act.dialogues), location);

        auto quest = std::make_shared<QuestDefinition>();
        // The target ID and the scene object's name are built from this, and the trigger or
        // spawner below carries it, so it must be set first.
        quest->QuestID = fmt::format("{}_Chain{}_Part{}", giverName, chainIndex, p);
        quest->Title = title + " " + Numeral(p);
        quest->Description = dialogue;
        quest->GorevVerenAciklama = dialogue;
        quest->GorevVerenNPC = giverName;
        quest->TeslimEdilecekNPC = giverName;
        quest->TurnInScene = sceneName;
        quest->TurnInPosition = giverPosition;
        // Only parts before the last draw an interim message. The villain is filled in here
        // because `fill` would also need a location.
        quest->GorevTamamlandiMesaj =
            last ? "You did it! You have defeated " + villain +
                       " and saved us all. Take this as a token of my gratitude."
                 : ReplaceAll(kInterimMessages[engine::Random::Range(0, 4)], "{VILLAIN}", villain);
        // The first part has no prerequisite and opens the chain; later parts hold shared
        // ownership of the quest before them.
        if (previous) quest->PrerequisiteQuests.push_back(previous);
        quest->Reward = last ? QuestReward{500, 1000} : QuestReward{50, 100};

        QuestObjective objective;
        objective.Type = act.type;
        objective.TargetID = quest->QuestID + "_Target";
        objective.Description = objectiveText;
        // Acts 2 to 4 draw 3 to 7, even on the last part, where the next line replaces the result
        // with 1. A draw of 5 thus asks for 5 in the middle of a chain and for 1 at its end.
        int drawnAmount = e >= 15 ? engine::Random::Range(3, 8) : 1;
        objective.RequiredAmount = act.number == 1 || last ? 1 : drawnAmount;
        objective.TargetScene = sceneName;
        objective.TargetPosition = position;
        // Stores a copy, so the objective must be complete by now. The code below only reads the
        // local one.
        quest->Objectives.push_back(objective);

        // The object stands at the target position. It has to carry the same quest ID and target
        // ID as the quest for the two to be matched.
        engine::Object* holder = engine::Object::Create("QuestTrigger_" + quest->QuestID);
        holder->transform().SetPosition(position);
        if (act.number == 1) {
            auto* trigger = holder->AddComponent<LocationTrigger>();
            trigger->RequiredQuestID = quest->QuestID;
            trigger->TargetID = objective.TargetID;
            auto* sphere = holder->AddComponent<engine::SphereCollider>();
            // Makes the sphere a detection zone that bodies can enter instead of a solid obstacle.
            sphere->isTrigger = true;
            sphere->radius = 5.f;
        } else if (act.number == 2) {
            auto* spawner = holder->AddComponent<QuestItemSpawner>();
            spawner->GerekliGorevID = quest->QuestID;
            spawner->ItemID = objective.TargetID;
            // Takes its amount from the objective, so the number set to spawn equals the number
            // asked for.
            spawner->SpawnMiktari = objective.RequiredAmount;
            spawner->SpawnYaricap = 8.f;
            // With an empty list the spawner keeps its default template field, and no draw is
            // made.
            if (!itemPrefabs.empty()) spawner->ItemPrefab = Draw(itemPrefabs);
        } else {
            // Serves acts 3 and 4 alike; on the last part the amount is 1, a single enemy.
            auto* spawner = holder->AddComponent<QuestEnemySpawner>();
            spawner->GerekliGorevID = quest->QuestID;
            spawner->TargetID = objective.TargetID;
            spawner->SpawnYaricap = 18.f;
            spawner->SpawnMiktari = objective.RequiredAmount;
            if (!enemyPrefabs.empty()) spawner->EnemyPrefab = Draw(enemyPrefabs);
        }
        // Parts go in from first to last, so a quest's prerequisite has been injected before it.
        if (manager) manager->InjectDynamicQuest(quest);
        previous = quest;
    }
}
