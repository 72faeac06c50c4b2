// The newer quest manager: acceptance, progress from the quest notices, turn-in and rewards, and
// its progress kept across a restart through the quest save file.
#include <gmock/gmock.h>

#include <filesystem>

#include "engine/core/Object.h"
#include "engine/store/Files.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/QuestSystem/Quest/QuestEvents.h"
#include "game/QuestSystem/Quest/SecureSaveManager.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "tests/support/Build.h"
#include "tests/support/TestWorld.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each call makes a new object, so comparing pointers tells two definitions with the same id
// apart. The giver and the receiver are different NPCs, which lets the per-NPC queries be checked
// from both sides. The title differs from the id, so an expected message shows which of the two
// was used.
QuestDefinitionPtr Quest(const std::string& id, std::vector<QuestObjective> objectives, int gold = 0, int xp = 0,
                         std::vector<QuestDefinitionPtr> prerequisites = {}) {
    auto q = std::make_shared<QuestDefinition>();
    q->QuestID = id;
    q->Title = "Title_" + id;
    q->GorevVerenNPC = "ElderMaren";
    q->TeslimEdilecekNPC = "CaptainHolt";
    q->Objectives = std::move(objectives);
    q->Reward = {gold, xp};
    q->PrerequisiteQuests = std::move(prerequisites);
    return q;
}

QuestObjective Kill(const std::string& target, int required) {
    QuestObjective o;
    o.Type = ObjectiveType::KillEnemy;
    o.TargetID = target;
    o.RequiredAmount = required;
    o.Description = "Obj_" + target;
    return o;
}

// Amount and description keep their defaults. The progress text expected further down, ": 0/1",
// shows what they are: one visit is enough and the description is empty.
QuestObjective Reach(const std::string& target) {
    QuestObjective o;
    o.Type = ObjectiveType::ReachLocation;
    o.TargetID = target;
    return o;
}

// The player, hub and HUD are built only by tests that call MakePlayer; in the others those
// pointers stay null and the manager runs with nobody to pay.
class NewQuests : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        wolves = Quest("wolves", {Kill("Wolf", 4)}, 100, 40);
        // The null prerequisite comes before the real one, so a walk through the list has to get
        // past it to find that "wolves" is still missing.
        pack = Quest("pack", {Kill("Wolf", 2), Reach("Tower")}, 50, 20, {nullptr, wolves});
        empty = Quest("empty", {});
        // The order matters: offers are expected in this order, and the second "wolves", which
        // wants a goblin, must lose to the first. If it won, the wolf kills in these tests would
        // not advance the quest.
        definitions = {wolves, pack, Quest("wolves", {Kill("Goblin", 1)}), empty};
    }

    // The manager gets a copy of the list but shares the definitions themselves, so the pointers
    // held by the fixture can still be compared after a restart.
    NewQuestManager* StartManager() {
        return testing_support::Build<NewQuestManager>("NewQuestManager",
                                                       [&](NewQuestManager& m) { m.allQuests = definitions; });
    }
    // The scene ends and the game starts again with a new manager.
    NewQuestManager* Restart(NewQuestManager* m) {
        // The step between the two managers lets the old one go first. A manager started beside a
        // running one removes itself, so without it the new one could be lost. The pointer passed
        // in is dead afterwards; callers must go on with the returned one.
        engine::Destroy(m->gameObject());
        Step();
        return StartManager();
    }
    // Has to run before a test touches stats, quests, hub or hud. The closing step gives the new
    // components a frame before the first quest notice arrives.
    void MakePlayer() {
        engine::Object* player = engine::Object::Create("Player");
        stats = player->AddComponent<OyuncuUI>();
        quests = player->AddComponent<OyuncuGorevKontrol>();
        hub = engine::Object::Create("GameManager")->AddComponent<GameManager>();
        hub->oyuncu = player;
        hud = engine::Object::Create("HUD")->AddComponent<InterfaceRealm>();
        hud->DusmanKesildiText = engine::Object::Create("Kill", &hud->transform())->AddComponent<engine::Text>();
        hud->gorevTamamlandiYazisi = engine::Object::Create("Done", &hud->transform())->AddComponent<engine::Text>();
        Step();
    }
    // Returns an empty list when the quest is not active, so a match against actual numbers also
    // proves that the quest is active.
    static std::vector<int> Progress(NewQuestManager* m, const std::string& id) {
        for (const QuestSaveData& q : m->GetActiveQuests())
            if (q.QuestID == id) return q.ObjectiveProgresses;
        return {};
    }
    // Counts log lines since the log was last cleared, so tests compare the count before and after
    // an action instead of expecting a total.
    static int Saves() { return engine::Log::Count("[SecureSaveManager] Quest data saved securely to: "); }

    QuestDefinitionPtr wolves, pack, empty;
    std::vector<QuestDefinitionPtr> definitions;
    OyuncuUI* stats = nullptr;
    OyuncuGorevKontrol* quests = nullptr;
    GameManager* hub = nullptr;
    InterfaceRealm* hud = nullptr;
};

TEST_F(NewQuests, AcceptsProgressesAndCompletesFromQuestEvents) {
    MakePlayer();
    NewQuestManager* m = StartManager();
    EXPECT_EQ(NewQuestManager::Instance.Get(), m);
    EXPECT_EQ(m->GetQuestByID("wolves"), wolves);  // the first definition of an id wins
    // Injecting a quest under a known id must not replace the static definition, or the objectives
    // would vanish under a player who has accepted it.
    m->InjectDynamicQuest(Quest("wolves", {}));
    EXPECT_EQ(m->GetQuestByID("wolves"), wolves);
    EXPECT_TRUE(m->GetQuestByID("nope") == nullptr);

    std::vector<std::string> accepted;
    // The handler holds a reference to a local vector, so it must be removed before the test ends;
    // the event outlives this function's variables.
    int acceptedId = QuestEvents::OnQuestAccepted.Add([&](const QuestDefinition& q) { accepted.push_back(q.QuestID); });
    EXPECT_EQ(m->GetNextAvailableQuest(), wolves);
    m->AcceptQuest("wolves");
    m->AcceptQuest("pack");  // its prerequisite is not completed, but acceptance does not ask
    m->AcceptQuest("wolves");
    m->AcceptQuest("nope");
    QuestEvents::OnQuestAccepted.Remove(acceptedId);
    EXPECT_THAT(accepted, ElementsAre("wolves", "pack"));
    EXPECT_TRUE(engine::Log::Contains("[NewQuestManager] Quest 'wolves' is already active or completed."));
    EXPECT_TRUE(engine::Log::Contains(
        "[NewQuestManager] Cannot accept quest 'nope'. It doesn't exist in the static database."));
    // Acceptance lays out one zero per objective, in the order of the definition; later progress
    // is found by that position.
    EXPECT_THAT(Progress(m, "pack"), ElementsAre(0, 0));

    // One kill advances both quests that want it; each is saved on its own.
    int saves = Saves();
    QuestEvents::OnEnemyKilled.Invoke("Wolf", 1, "");
    EXPECT_EQ(Saves() - saves, 2);
    EXPECT_THAT(Progress(m, "wolves"), ElementsAre(1));
    EXPECT_THAT(Progress(m, "pack"), ElementsAre(1, 0));
    EXPECT_TRUE(quests->dusmanKesildiGosterilsinMi);
    EXPECT_TRUE(hud->DusmanKesildiText->enabled());
    // The text carries the count of "pack", which was accepted second; "wolves" needs four kills,
    // so its count would end in 4.
    EXPECT_NE(hud->DusmanKesildiText->text.find("(1/2)"), std::string::npos) << hud->DusmanKesildiText->text;

    // Progress stops at the required amount; a full objective is left alone and nothing is saved.
    QuestEvents::OnEnemyKilled.Invoke("Wolf", 5, "");
    // Both quests stood at 1 and the notice adds 5. The sum of 6 is cut to 4 for "wolves" and to 2
    // for "pack".
    EXPECT_THAT(Progress(m, "wolves"), ElementsAre(4));
    EXPECT_THAT(Progress(m, "pack"), ElementsAre(2, 0));
    saves = Saves();
    QuestEvents::OnEnemyKilled.Invoke("Wolf", 1, "");
    QuestEvents::OnEnemyKilled.Invoke("wolf", 1, "");  // ids are compared exactly
    QuestEvents::OnLocationReached.Invoke("Wolf");     // and by kind
    EXPECT_EQ(Saves(), saves);

    // Filling the last objective only makes the quest ready. It stays active until CompleteQuest
    // is called, and its progress text changes from counts to a line that sends the player to the
    // receiving NPC.
    EXPECT_TRUE(engine::Log::Contains("[NewQuestManager] Quest 'Title_wolves' is ready to turn in!"));
    EXPECT_TRUE(m->IsQuestActive("wolves"));
    EXPECT_EQ(m->GetQuestProgressString("wolves"), VyLocalization::GetTalkTo("CaptainHolt"));
    // One line per objective. "pack" has its wolves but not the tower, so it still shows counts
    // and is absent from the hand-in list below.
    EXPECT_EQ(m->GetQuestProgressString("pack"), "Obj_Wolf: 2/2\n: 0/1");
    std::vector<QuestDefinitionPtr> handIn = m->GetReturnToQuestsForNPC("CaptainHolt");
    EXPECT_THAT(handIn, ElementsAre(wolves));

    std::vector<std::string> completed;
    int completedId =
        QuestEvents::OnQuestCompleted.Add([&](const QuestDefinition& q) { completed.push_back(q.QuestID); });
    // Rewards are checked as differences, so the test does not depend on what a new player starts
    // with.
    int gold = stats->SkorInt, xp = stats->TecrubeInt;
    m->CompleteQuest("wolves");
    QuestEvents::OnQuestCompleted.Remove(completedId);
    EXPECT_THAT(completed, ElementsAre("wolves"));
    EXPECT_EQ(stats->SkorInt - gold, 100);
    EXPECT_EQ(stats->TecrubeInt - xp, 40);
    // The gold must already be in the store when CompleteQuest returns; the fallback of -1 would
    // show up if nothing had been written.
    EXPECT_EQ(engine::ProgressStore::GetInt("SkorInt", -1), stats->SkorInt);
    EXPECT_TRUE(quests->gorevTamamlandiYazCrCalissinMi);
    EXPECT_EQ(hud->gorevTamamlandiYazisi->text,
              VyLocalization::Get("GorevTamamlandi") + "\n" + VyLocalization::Get("Title_wolves"));
    EXPECT_TRUE(engine::Log::Contains("[NewQuestManager] Quest Completed: Title_wolves. Granted 100 Gold."));
    EXPECT_FALSE(m->IsQuestActive("wolves"));
    m->AcceptQuest("wolves");  // a completed quest is never taken again
    EXPECT_FALSE(m->IsQuestActive("wolves"));

    // A quest without objectives never gets progress and stays active.
    m->AcceptQuest("empty");
    QuestEvents::OnEnemyKilled.Invoke("Wolf", 1, "");
    // "pack" still lacks the tower and "empty" has nothing to fill, so neither may appear. A check
    // that all objectives are full would be true for an empty list, which is the case guarded
    // here.
    EXPECT_TRUE(m->GetReturnToQuestsForNPC("CaptainHolt").empty());
}

TEST_F(NewQuests, OnlyAQuestReadyToTurnInIsPaidAndOnlyOnce) {
    MakePlayer();
    NewQuestManager* m = StartManager();
    m->AcceptQuest("wolves");
    int gold = stats->SkorInt;
    // A refused turn-in must leave the quest active as well as unpaid, or the player would lose
    // the quest and its reward.
    m->CompleteQuest("wolves");  // not ready
    m->CompleteQuest("pack");    // not even accepted
    EXPECT_EQ(stats->SkorInt, gold);
    EXPECT_TRUE(m->IsQuestActive("wolves"));
    EXPECT_TRUE(engine::Log::Contains("[NewQuestManager] Quest 'wolves' is not ready to turn in."));

    // The doubled reward pays one completion twice and is then used up.
    hub->GorevOduluIkiKatinaCikarildiMi = true;
    // The doubling is held twice, as a flag on the hub and as a stored value. Both are set here
    // and both must be cleared by the payment; a stored 1 left behind could bring the bonus back
    // later.
    engine::PlainStore::SetInt("GorevOduluIkiKatinaCikarildiMi", 1);
    engine::Object* notice = engine::Object::Create("TxtQuestRewardDoubled");  // "next reward doubled"
    hub->TxtQuestRewardDoubled = notice;
    QuestEvents::OnEnemyKilled.Invoke("Wolf", 4, "");
    m->CompleteQuest("wolves");
    m->CompleteQuest("wolves");
    // The reward of 100 is doubled to 200. The second call finds the quest already completed and
    // adds nothing.
    EXPECT_EQ(stats->SkorInt - gold, 200);
    EXPECT_FALSE(hub->GorevOduluIkiKatinaCikarildiMi);
    EXPECT_EQ(engine::PlainStore::GetInt("GorevOduluIkiKatinaCikarildiMi", -1), 0);
    EXPECT_FALSE(notice->activeSelf()) << "the HUD still says the next reward is doubled";
    // "pack" is accepted only now, so the four earlier kills do not count for it and it needs two
    // of its own.
    m->AcceptQuest("pack");
    QuestEvents::OnEnemyKilled.Invoke("Wolf", 2, "");
    QuestEvents::OnLocationReached.Invoke("Tower");
    m->CompleteQuest("pack");
    // 200 plus the plain 50 gives 250; a doubling that was still in force would give 300.
    EXPECT_EQ(stats->SkorInt - gold, 250);
}

TEST_F(NewQuests, OffersByGiverAndPrerequisites) {
    NewQuestManager* m = StartManager();
    // "pack" waits for "wolves"; its missing prerequisite entry is ignored.
    EXPECT_THAT(m->GetAvailableQuestsForNPC("ElderMaren"), ElementsAre(wolves, empty));
    EXPECT_THAT(m->GetAvailableQuestsForNPC("CaptainHolt"), IsEmpty());
    m->AcceptQuest("wolves");
    // Accepting "wolves" takes it off the offers but does not yet release "pack": a prerequisite
    // has to be completed, not merely active.
    EXPECT_THAT(m->GetAvailableQuestsForNPC("ElderMaren"), ElementsAre(empty));
    QuestEvents::OnEnemyKilled.Invoke("Wolf", 4, "");
    m->CompleteQuest("wolves");  // no player: paid nothing, completed all the same
    // "pack" stands before "empty" because offers follow the order of the definitions, and the
    // next available quest is the first of them.
    EXPECT_THAT(m->GetAvailableQuestsForNPC("ElderMaren"), ElementsAre(pack, empty));
    EXPECT_EQ(m->GetNextAvailableQuest(), pack);
}

TEST_F(NewQuests, ProgressSurvivesARestartAndACorruptFileStartsFresh) {
    NewQuestManager* m = StartManager();
    m->AcceptQuest("pack");
    m->AcceptQuest("wolves");
    // Four kills fill both quests at once, "wolves" to 4 and "pack" to 2. Only "wolves" is turned
    // in, so the file must carry one completed quest and two active ones.
    QuestEvents::OnEnemyKilled.Invoke("Wolf", 4, "");
    m->CompleteQuest("wolves");
    m->AcceptQuest("empty");
    QuestEvents::OnEnemyKilled.Invoke("Wolf", 1, "");  // "pack" already full: unchanged

    m = Restart(m);
    EXPECT_TRUE(engine::Log::Contains("[NewQuestManager] Loaded 2 active quests from encrypted save."));
    ASSERT_EQ(m->GetActiveQuests().size(), 2u);
    // The order of acceptance survives the reload, with "wolves" gone from between "pack" and
    // "empty".
    EXPECT_EQ(m->GetActiveQuests()[0].QuestID, "pack");
    EXPECT_THAT(Progress(m, "pack"), ElementsAre(2, 0));
    EXPECT_THAT(m->currentSaveData.CompletedQuestIDs, ElementsAre("wolves"));
    QuestEvents::OnLocationReached.Invoke("Tower");  // the restarted manager listens
    // The tower alone finishes "pack", which is possible only because its two kills came back from
    // the file.
    EXPECT_EQ(m->GetReturnToQuestsForNPC("CaptainHolt").size(), 1u);

    // Entries in states that are not active are dropped at load and gone after the next save.
    PlayerQuestDataWrapper odd;
    for (QuestState s : {QuestState::NotStarted, QuestState::Active, QuestState::Completed, QuestState::Failed}) {
        QuestSaveData e("q" + std::to_string(static_cast<int>(s)));
        e.State = s;
        odd.ActiveQuests.push_back(e);
    }
    // Written past the manager, so the file holds four entries while the manager still has its own
    // data; LoadData must then replace that data, not add to it.
    ASSERT_TRUE(SecureSaveManager::SaveQuestData(odd));
    m->LoadData();
    ASSERT_EQ(m->GetActiveQuests().size(), 1u);
    m->SaveData();
    // Reading the file again shows that the filtered list was written: one entry is left of the
    // four.
    EXPECT_EQ(SecureSaveManager::LoadQuestData().ActiveQuests.size(), 1u);

    // A damaged file: kept aside, logged, and the game goes on with no newer-quest progress.
    std::string path = SecureSaveManager::GetSavePath();
    ASSERT_TRUE(engine::Files::WriteAtomic(path, "this is not a quest save"));
    // The log is cleared so that the messages checked below can only come from this restart and
    // not from the earlier loads.
    engine::Log::Clear();
    m = Restart(m);
    EXPECT_TRUE(m->GetActiveQuests().empty());
    EXPECT_TRUE(m->currentSaveData.CompletedQuestIDs.empty());
    EXPECT_TRUE(engine::Log::Contains("[CryptoHelper] Decryption failed!"));
    EXPECT_TRUE(engine::Log::Contains("[NewQuestManager] Loaded 0 active quests from encrypted save."));
    EXPECT_FALSE(std::filesystem::exists(path));
    int kept = 0;
    // Searching backwards from position 0 can match only at the start of the name, so this counts
    // files that begin with the prefix, whatever follows it.
    for (auto& f : std::filesystem::directory_iterator(dataDir))
        if (f.path().filename().string().rfind("quest_data.sav.corrupt-", 0) == 0) ++kept;
    EXPECT_EQ(kept, 1);

    m->ResetAllQuestData();
    EXPECT_EQ(SecureSaveManager::LoadQuestData(), PlayerQuestDataWrapper{});
    // The fallback "x" would be returned if the key were missing, so the check tells a written
    // value from an absent one.
    EXPECT_EQ(engine::PlainStore::GetString("TrackedNewQuestID", "x"), "");
}

TEST_F(NewQuests, ASecondManagerInTheSceneRemovesItself) {
    NewQuestManager* first = StartManager();
    NewQuestManager* second = StartManager();
    // The second manager needs this step to go away. Its pointer is compared by address afterwards
    // and must not be followed.
    Step();
    EXPECT_EQ(NewQuestManager::Instance.Get(), first);
    EXPECT_NE(second, first);
    first->AcceptQuest("wolves");
    QuestEvents::OnEnemyKilled.Invoke("Wolf", 1, "");
    // If both managers listened, this single kill could be counted or saved twice.
    EXPECT_THAT(Progress(first, "wolves"), ElementsAre(1));  // heard once, by the running manager
}

}  // namespace
