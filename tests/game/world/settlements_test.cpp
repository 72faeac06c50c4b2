// Settlements, villagers and quest chains on a generated terrain: where settlements may stand,
// who the villagers are, which of them give the chains, and what every chain holds; tables that
// cannot be drawn from stop their generator before it draws.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "engine/core/Object.h"
#include "engine/core/RandomState.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Terrain.h"
#include "engine/ui/TextMesh.h"
#include "game/QuestSystem/LocationTrigger.h"
#include "game/QuestSystem/NPC/GorevVerenManager.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/QuestSystem/QuestEnemySpawner.h"
#include "game/QuestSystem/QuestItemSpawner.h"
#include "game/world/TerrainGeneration/NPCController.h"
#include "game/world/TerrainGeneration/NPCManager.h"
#include "game/world/TerrainGeneration/POIManager.h"
#include "game/world/TerrainGeneration/QuestGenerator.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Object;

// Runs the settlement, villager and quest generators on a square terrain of one even height and
// checks rules that hold for any random draw instead of fixed results. The stages build on each
// other: GeneratePOIs places settlements, PopulatePOIs puts villagers at their spawn points, and
// GenerateWorldQuests picks a giver among them and adds chains to the NewQuestManager. SetUp only
// prepares the components, so each test calls the stages itself and can first change the ground,
// the roles or the tables. Failures are recognised by their log messages and by what was left
// untouched.
class Settlements : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        land = Object::Create("Terrain");
        terrain = land->AddComponent<engine::Terrain>();
        auto data = terrain->data();
        data->size = {500.f, 40.f, 500.f};
        // The samples must exist before Flat runs, since it fills the ones it finds.
        data->Resize(33);
        // Samples are fractions of the terrain's height: 0.3 of 40 is 12 units, inside the band
        // where settlements may stand.
        Flat(0.3f);
        pois = land->AddComponent<POIManager>();
        POIConfig village;
        village.prefab = engine::Template{"world/generated/Settlement"};
        // Four settlements with three spawn points each give the twelve villagers that the tests
        // count.
        village.count = 4;
        pois->poiConfigs = {village};
        npcs = land->AddComponent<NPCManager>();
        npcs->defaultNPCPrefab = engine::Template{"world/generated/Villager"};
        Object::Create("NewQuestManager")->AddComponent<NewQuestManager>();
        quests = Object::Create("QuestGenerator")->AddComponent<QuestGenerator>();
        // One enemy and one item template only, so the template a spawner received is known
        // despite the random choice.
        quests->enemyPrefabs = {engine::Template{"combat/Wolf"}};
        quests->itemPrefabs = {engine::Template{"world/quest/SupplyCrate"}};
    }
    void Flat(float h) {
        auto data = terrain->data();
        for (float& v : data->heights) v = h;
        // The samples are written directly, so the version is raised to mark the data as changed.
        ++data->version;
    }
    std::vector<NPCController*> Villagers() { return rt().FindObjectsOfType<NPCController>(); }
    NewQuestManager& Manager() { return *NewQuestManager::Instance.Get(); }
    // The location a generated objective names (every objective text names one).
    std::string LocationOf(const QuestDefinition& q) {
        // The first table entry found in the text wins. An empty result means that no place
        // matched, which the callers must not take for a place.
        for (const std::string& l : quests->locations)
            if (q.Objectives[0].Description.find(l) != std::string::npos) return l;
        return "";
    }

    Object* land = nullptr;
    engine::Terrain* terrain = nullptr;
    POIManager* pois = nullptr;
    NPCManager* npcs = nullptr;
    QuestGenerator* quests = nullptr;
};

TEST_F(Settlements, ATerrainWithoutGroundInTheBandGetsNoSettlementsAndNoVillagers) {
    Flat(0.02f);  // below the default band 0.06 .. 0.8
    pois->GeneratePOIs();
    // The message comes once for each of the four settlements asked for, so one failure does not
    // end the search for the rest.
    EXPECT_EQ(engine::Log::Count("POI (Köy / Kamp) için uygun boşluk bulunamadı!"), 4);
    EXPECT_TRUE(engine::Log::Contains("Toplam 0 adet Yerleşim Yeri (POI) üretildi."));
    EXPECT_TRUE(pois->spawnedPOIPositions.empty());
    // The later stages still run on the empty result. The settlement root exists here, so this is
    // a count of zero and not the error for a missing root.
    npcs->PopulatePOIs();
    EXPECT_TRUE(engine::Log::Contains("Toplam 0 adet dinamik NPC köylere yerleştirildi."));
    EXPECT_TRUE(Villagers().empty());
    quests->GenerateWorldQuests();
    EXPECT_TRUE(engine::Log::Contains("Sahne boş, görev verilecek NPC bulunamadı. Önce NPCManager ile NPC üretin."));
    EXPECT_TRUE(Manager().questDatabase.empty());
}

TEST_F(Settlements, SettlementsStandApartOnTheGroundAndEachSpawnPointGetsAVillagerWhoGivesQuests) {
    // Moved away from the origin on all three axes, so that positions left in terrain space would
    // fail the checks below.
    land->transform().SetPosition({-100.f, 5.f, 20.f});
    pois->GeneratePOIs();
    EXPECT_TRUE(engine::Log::Contains("Toplam 4 adet Yerleşim Yeri (POI) üretildi."));
    // This is a reference to the live list; once GeneratePOIs runs again it shows the new
    // settlements.
    const auto& at = pois->spawnedPOIPositions;
    ASSERT_EQ(at.size(), 4u);
    for (size_t i = 0; i < at.size(); ++i) {
        // The ground lies at 0.3 * 40 = 12 and the terrain itself at 5, so every settlement stands
        // at 17.
        EXPECT_FLOAT_EQ(at[i].y, 0.3f * 40.f + 5.f);
        // Settlements keep 50 units from the edges of the 500 wide terrain, which here means x
        // from -50 to 350.
        EXPECT_GE(at[i].x, -100.f + 50.f - 1e-3f);
        EXPECT_LE(at[i].x, -100.f + 450.f + 1e-3f);
        // Starting at i + 1 compares each pair once and no settlement with itself. Only the flat
        // distance counts.
        for (size_t j = i + 1; j < at.size(); ++j)
            EXPECT_GE(std::hypot(at[i].x - at[j].x, at[i].z - at[j].z), 60.f) << i << " " << j;
    }

    npcs->PopulatePOIs();
    EXPECT_TRUE(engine::Log::Contains("Toplam 12 adet dinamik NPC köylere yerleştirildi."));  // 3 points each
    std::vector<NPCController*> people = Villagers();
    ASSERT_EQ(people.size(), 12u);
    std::set<std::string> roles;
    for (NPCController* npc : people) {
        Object* o = npc->gameObject();
        EXPECT_EQ(o->name, "NPC_" + npc->role + "_" + npc->npcName);
        // A search within the name, because the spawn points may carry a suffix after the common
        // part.
        EXPECT_NE(o->transform().parent()->gameObject()->name.find("NPC_SpawnPoint"), std::string::npos);
        auto* giver = o->GetComponent<GorevVerenManager>();
        ASSERT_NE(giver, nullptr);
        EXPECT_EQ(giver->gorevVerenIsmi, npc->npcName);
        EXPECT_FALSE(giver->sabitMi);
        EXPECT_FLOAT_EQ(giver->etkilesimIcinGerekenMesafe, 4.f);
        // The template brings no labels: the sign first, then the name.
        ASSERT_EQ(o->transform().childCount(), 2);
        auto* sign = o->transform().GetChild(0)->gameObject();
        auto* label = o->transform().GetChild(1)->gameObject();
        EXPECT_EQ(sign->name, "QuestIcon");
        EXPECT_EQ(sign->GetComponent<engine::TextMesh>()->text, " ");
        EXPECT_EQ(label->name, "NPCNameText");
        EXPECT_EQ(label->GetComponent<engine::TextMesh>()->text, npc->npcName);
        EXPECT_FLOAT_EQ(label->transform().localPosition().y, 2.f);
        roles.insert(npc->role);
    }
    // A loose check on a random draw: more than one role among twelve villagers shows that they do
    // not all share a single one.
    EXPECT_GT(roles.size(), 1u);

    // A second run replaces the settlements and their villagers.
    pois->GeneratePOIs();
    npcs->PopulatePOIs();
    // Still 12 and not 24, so the first villagers went away with their settlements.
    EXPECT_EQ(Villagers().size(), 12u);

    // A villager keeps the template's size in the world under a scaled point.
    Object* point = Object::Create("NPC_SpawnPoint_Big");
    // A different scale on each axis needs its own correction: local factors of 0.5, 0.25 and 2
    // bring all three back to 1.
    point->transform().SetLocalScale({2.f, 4.f, 0.5f});
    Object* big = npcs->SpawnNPC(&point->transform());
    ASSERT_NE(big, nullptr);
    EXPECT_NEAR(big->transform().lossyScale().x, 1.f, 1e-5f);
    EXPECT_NEAR(big->transform().lossyScale().y, 1.f, 1e-5f);
    EXPECT_NEAR(big->transform().lossyScale().z, 1.f, 1e-5f);
}

TEST_F(Settlements, FarmersAndBlacksmithsAloneStillGetEveryChainFromOneOfThem) {
    npcs->roles = {"Farmer", "Blacksmith"};
    pois->GeneratePOIs();
    npcs->PopulatePOIs();
    quests->GenerateWorldQuests();
    std::set<std::string> givers;
    std::set<std::string> chains;
    for (const QuestDefinitionPtr& q : Manager().questDatabaseOrder) {
        givers.insert(q->GorevVerenNPC);
        // Cutting at the last "_Part" leaves the chain's name, so "X_Chain3_Part7" counts under
        // "X_Chain3" and a chain is counted once however long it is.
        chains.insert(q->QuestID.substr(0, q->QuestID.rfind("_Part")));
    }
    // Twelve villagers are available, yet every quest names the same giver.
    ASSERT_EQ(givers.size(), 1u);
    // The number of chains is drawn from 20 to 39, so only the range can be checked; the log must
    // then report the exact count found.
    EXPECT_GE(chains.size(), 20u);
    EXPECT_LT(chains.size(), 40u);
    EXPECT_TRUE(engine::Log::Contains(std::to_string(chains.size()) + " adet Epic Zincir üretildi. Toplamda " +
                                      std::to_string(Manager().questDatabaseOrder.size()) + " dinamik görev"));
}

TEST_F(Settlements, AChainOfTenRunsFromPartOneToPartTenAndPaysMostForTheLast) {
    pois->GeneratePOIs();
    npcs->PopulatePOIs();
    NPCController* giver = Villagers().front();
    const std::string who = giver->gameObject()->name;
    // Called directly with length 10 and chain number 3, which fixes the ids and the number of
    // parts that a world run would draw at random.
    quests->GenerateAndInjectEpicChain(giver, 10, 3);
    ASSERT_EQ(Manager().questDatabaseOrder.size(), 10u);
    // The first objective is measured from the giver, and each later one from the objective before
    // it.
    engine::Vector3 from = giver->transform().position();
    for (int p = 1; p <= 10; ++p) {
        SCOPED_TRACE(p);
        const QuestDefinitionPtr& q = Manager().questDatabaseOrder[static_cast<size_t>(p - 1)];
        EXPECT_EQ(q->QuestID, who + "_Chain3_Part" + std::to_string(p));
        EXPECT_EQ(q->GorevVerenNPC, who);
        EXPECT_EQ(q->TeslimEdilecekNPC, who);
        // The title ends in the part's numeral, so everything after the last space is compared.
        EXPECT_EQ(q->Title.substr(q->Title.rfind(' ') + 1), QuestGenerator::Numeral(p));
        EXPECT_EQ(q->Description, q->GorevVerenAciklama);
        EXPECT_EQ(q->Description.find('{'), std::string::npos);  // every placeholder filled
        if (p == 1) {
            EXPECT_TRUE(q->PrerequisiteQuests.empty());
        } else {
            ASSERT_EQ(q->PrerequisiteQuests.size(), 1u);
            // The same shared object as the previous entry in the list, not just a quest with an
            // equal id.
            EXPECT_EQ(q->PrerequisiteQuests[0], Manager().questDatabaseOrder[static_cast<size_t>(p - 2)]);
        }
        ASSERT_EQ(q->Objectives.size(), 1u);
        const QuestObjective& o = q->Objectives[0];
        EXPECT_EQ(o.TargetID, q->QuestID + "_Target");
        // Distance is taken on the ground plane, so differences in height do not count towards the
        // 100 to 1000 units.
        float step = std::hypot(o.TargetPosition.x - from.x, o.TargetPosition.z - from.z);
        EXPECT_GE(step, 100.f - 0.01f);
        EXPECT_LE(step, 1000.f + 0.01f);
        from = o.TargetPosition;
        // The trigger or spawner that completes it stands at the objective.
        Object* holder = rt().Find("QuestTrigger_" + q->QuestID);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->transform().position(), o.TargetPosition);
        switch (o.Type) {
            case ObjectiveType::ReachLocation: {
                auto* trigger = holder->GetComponent<LocationTrigger>();
                ASSERT_NE(trigger, nullptr);
                EXPECT_EQ(trigger->RequiredQuestID, q->QuestID);
                EXPECT_EQ(trigger->TargetID, o.TargetID);
                EXPECT_TRUE(holder->GetComponent<engine::SphereCollider>()->isTrigger);
                // Reaching a place is done once, whatever part of the chain it is.
                EXPECT_EQ(o.RequiredAmount, 1);
                break;
            }
            case ObjectiveType::GatherItem: {
                auto* spawner = holder->GetComponent<QuestItemSpawner>();
                ASSERT_NE(spawner, nullptr);
                EXPECT_EQ(spawner->ItemID, o.TargetID);
                EXPECT_EQ(spawner->SpawnMiktari, o.RequiredAmount);
                EXPECT_EQ(spawner->ItemPrefab.path, "world/quest/SupplyCrate");
                break;
            }
            // What is neither a place nor an item is a fight, so the remaining types all need an
            // enemy spawner.
            default: {
                auto* spawner = holder->GetComponent<QuestEnemySpawner>();
                ASSERT_NE(spawner, nullptr);
                EXPECT_EQ(spawner->GerekliGorevID, q->QuestID);
                EXPECT_EQ(spawner->TargetID, o.TargetID);
                EXPECT_FLOAT_EQ(spawner->SpawnYaricap, 18.f);
                EXPECT_EQ(spawner->SpawnMiktari, o.RequiredAmount);
                EXPECT_EQ(spawner->EnemyPrefab.path, "combat/Wolf");
            }
        }
        // Ordinary parts pay the same small reward and ask for 3 to 7 pieces or enemies.
        if (p < 10) {
            EXPECT_EQ(q->Reward.GoldAmount, 50);
            EXPECT_EQ(q->Reward.XPAmount, 100);
            if (o.Type != ObjectiveType::ReachLocation) {
                EXPECT_GE(o.RequiredAmount, 3);
                EXPECT_LT(o.RequiredAmount, 8);
            }
        } else {
            // The last part pays ten times as much, in gold and in experience, and asks for a
            // single target.
            EXPECT_EQ(q->Reward.GoldAmount, 500);
            EXPECT_EQ(q->Reward.XPAmount, 1000);
            EXPECT_EQ(o.RequiredAmount, 1);
            // rfind with position 0 can match only at the start, so this tests the beginning of
            // the message.
            EXPECT_EQ(q->GorevTamamlandiMesaj.rfind("You did it! You have defeated ", 0), 0u);
        }
    }
}

TEST_F(Settlements, TwoPartsInARowNeverNameTheSamePlace) {
    pois->GeneratePOIs();
    npcs->PopulatePOIs();
    quests->GenerateWorldQuests();
    const auto& all = Manager().questDatabaseOrder;
    // Guards against a run too small to mean anything, since the loop below would pass on an empty
    // list.
    ASSERT_GT(all.size(), 200u);
    for (const QuestDefinitionPtr& q : all) {
        ASSERT_NE(LocationOf(*q), "") << q->QuestID;
        // A chain's first part has no predecessor, so the last place of one chain and the first of
        // the next may be the same.
        if (q->PrerequisiteQuests.empty()) continue;
        EXPECT_NE(LocationOf(*q), LocationOf(*q->PrerequisiteQuests[0])) << q->QuestID;
    }
    // With exactly two places a chain alternates between them.
    Manager().questDatabase.clear();
    // The lookup and the ordered list are separate containers. Quests left in the list would be
    // compared together with the new chain below.
    Manager().questDatabaseOrder.clear();
    // The doubled entry counts as one place, so just two different ones remain, and each step must
    // switch to the other.
    quests->locations = {"Dark Cave", "Dark Cave", "Bandit Camp"};
    quests->GenerateAndInjectEpicChain(Villagers().front(), 12, 90);
    for (size_t i = 1; i < Manager().questDatabaseOrder.size(); ++i)
        EXPECT_NE(LocationOf(*Manager().questDatabaseOrder[i]), LocationOf(*Manager().questDatabaseOrder[i - 1]));
}

TEST_F(Settlements, TablesThatCannotBeDrawnFromStopTheirGeneratorBeforeItDraws) {
    struct Case {
        const char* name;
        // Damages one table of the generator; the loop puts all three back before the next case,
        // so the cases stay independent.
        std::function<void(QuestGenerator&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"no villains", [](QuestGenerator& g) { g.villains.clear(); }, "the table villains is empty"},
        {"no kill dialogues", [](QuestGenerator& g) { g.act3Dialogues.clear(); }, "the table act3Dialogues is empty"},
        {"no places", [](QuestGenerator& g) { g.locations.clear(); }, "locations needs at least two different entries"},
        {"one place twice",
         [](QuestGenerator& g) {
             g.locations = {"Dark Cave", "Dark Cave"};
         },
         "locations needs at least two different entries"},
    };
    pois->GeneratePOIs();
    npcs->PopulatePOIs();
    // Copies by value, because the originals are about to be cleared.
    const auto villains = quests->villains, dialogues = quests->act3Dialogues, places = quests->locations;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quests->villains = villains;
        quests->act3Dialogues = dialogues;
        quests->locations = places;
        c.spoil(*quests);
        engine::Random::InitState(5);
        // Any draw would move the generator on from this state, so equality after the run shows
        // that the tables were checked first.
        const engine::RandomState before = engine::RandomState::Save();
        // Emptied for every case, since two of them expect the same message and the earlier one
        // would satisfy the later check.
        engine::Log::Clear();
        quests->GenerateWorldQuests();
        EXPECT_TRUE(engine::Log::Contains(c.message));
        EXPECT_TRUE(engine::RandomState::Save() == before);  // nothing was drawn
        EXPECT_TRUE(Manager().questDatabase.empty());
        // The scene is checked as well as the database: not even the first trigger of the first
        // chain was created.
        EXPECT_EQ(rt().Find("QuestTrigger_" + Villagers().front()->gameObject()->name + "_Chain0_Part1"), nullptr);
    }

    // A villager table without rows: the error says why, and the villagers there are stay.
    npcs->firstNames.clear();
    engine::Log::Clear();
    // A normal run replaces the villagers, so an unchanged count shows that the empty table was
    // noticed before the old ones were removed.
    const size_t before = Villagers().size();
    npcs->PopulatePOIs();
    EXPECT_TRUE(engine::Log::Contains("NPCManager: firstNames, roles and traits each need at least one entry"));
    EXPECT_EQ(Villagers().size(), before);
}

TEST_F(Settlements, MissingPiecesAreReported) {
    // No settlement root yet.
    npcs->PopulatePOIs();
    // Populating before any settlements were generated is an error of its own, different from
    // finding a root with no settlements.
    EXPECT_TRUE(engine::Log::Contains("Haritada hiç yerleşim yeri (GeneratedPOIs) bulunamadı."));
    // No villager template.
    pois->GeneratePOIs();
    // The settlements exist by now, so the template is the only thing lacking.
    npcs->defaultNPCPrefab = {};
    npcs->PopulatePOIs();
    EXPECT_TRUE(
        engine::Log::Contains("NPCManager: defaultNPCPrefab atanmamış! Lütfen Inspector'dan bir NPC prefab'ı atayın."));
    // No terrain.
    auto* lonely = Object::Create("Lonely")->AddComponent<POIManager>();
    // A manager on an object without a Terrain reports it and returns.
    lonely->GeneratePOIs();
    EXPECT_TRUE(engine::Log::Contains("Terrain bulunamadı!"));
    // No quest manager.
    npcs->defaultNPCPrefab = engine::Template{"world/generated/Villager"};
    npcs->PopulatePOIs();
    // No frame runs in between, so the generator has to treat the destroyed manager as gone at
    // once. Villagers were placed first, so they are not what is missing.
    engine::Destroy(NewQuestManager::Instance.Get()->gameObject());
    quests->GenerateWorldQuests();
    EXPECT_TRUE(engine::Log::Contains("Sahnede NewQuestManager bulunamadı! Görevler enjekte edilemez."));
    EXPECT_EQ(pois->GetPOIRadius({1.f, 2.f, 3.f}), 30.f);
}

}  // namespace
