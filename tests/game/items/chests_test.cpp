// Treasure chests (their roll, content, ids, opening and dungeon memory), the realm's chest
// spawner across restarts, and the lock-picking game in unscaled time at time scale 0.
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "game/Inventory/LockpickMinigameUI.h"
#include "game/Inventory/RealmChestSpawner.h"
#include "game/Inventory/TreasureChest.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/InterfaceRealm.h"
#include "tests/game/items/ItemsWorld.h"

using namespace items_test;
using Difficulty = TreasureChest::LockDifficulty;

namespace {

// Fixture for the chest tests, and the base of the spawner and lock-picking fixtures below. It
// adds a coin definition and a set clock to ItemsWorld. A test that expects gold must put `coin`
// into loot->items itself, since SetUp only creates the definition.
class Chests : public ItemsWorld {
protected:
    // The base world comes up first because Def needs it. The clock is then set to a known moment,
    // so the spawner tests can move it by whole minutes and compare stored ticks exactly.
    void SetUp() override {
        ItemsWorld::SetUp();
        coin = Def("Coin", true);
        coin->itemType = ItemInfo::ItemType::Coin;
        engine::Clock::Set(engine::DateTime::FromUnixSeconds(1.8e9));
    }
    // The clock is global to the process, so the system clock is put back here. Otherwise the set
    // time would carry over into whichever test runs next.
    void TearDown() override {
        engine::Clock::UseSystemClock();
        ItemsWorld::TearDown();
    }

    // A chest with its loot container; its lid is optional.
    TreasureChest* MakeChest(const engine::Vector3& at = engine::Vector3(0.f), bool lid = true) {
        // The collider, the Loot and the lid are in place before TreasureChest is added, so the
        // chest finds a complete object when it wakes. Without a lid the object has no children
        // and chestLid stays unset.
        Object* o = Object::Create("Chest");
        o->transform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->isTrigger = true;
        o->AddComponent<Loot>();
        if (lid) Object::Create("Lid", &o->transform());
        auto* chest = o->AddComponent<TreasureChest>();
        if (lid) {
            // GetChild(0) is the lid because it is the one child made above. Adding another child
            // before it would hand the chest the wrong object.
            chest->chestLid = o->transform().GetChild(0)->gameObject();
            // The lid is set after creation here, so record its closed pose as the template would.
            chest->Awake();
        }
        return chest;
    }

    std::shared_ptr<ItemInfo> coin;
};

// Each difficulty is checked at both ends of its band: 1 to 35, 36 to 65, 66 to 85, 86 to 95 and
// 96 to 100. A threshold moved by one makes exactly one row fail. The functions are static, so no
// world is needed.
TEST(ChestRules, TheRollPicksTheDifficultyAndOnlyTheTwoHardestLock) {
    const struct {
        int roll;
        Difficulty expected;
    } rows[] = {{1, Difficulty::Novice},      {35, Difficulty::Novice}, {36, Difficulty::Apprentice},
                {65, Difficulty::Apprentice}, {66, Difficulty::Adept},  {85, Difficulty::Adept},
                {86, Difficulty::Expert},     {95, Difficulty::Expert}, {96, Difficulty::Master},
                {100, Difficulty::Master}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.roll);
        EXPECT_EQ(TreasureChest::DifficultyForRoll(row.roll), row.expected);
        // Expert begins at 86, so the comparison is true for the Expert and Master rows alone and
        // ties the lock rule to the same table.
        EXPECT_EQ(TreasureChest::LocksAt(row.expected), row.roll >= 86);
    }
}

// The rows show a factor per difficulty (1, 1.2, 1.5, 2.5 and 4) followed by a spread of 5 either
// way. Expert with value 100 gives 250, so 245 to 255. Novice with value 3 would reach down to -2,
// and the floor lifts that to 1.
TEST_F(Chests, GoldGrowsWithTheDifficultyAndNeverFallsBelowOne) {
    MakeInventory();
    loot->items = {ore, coin};
    TreasureChest* chest = MakeChest();
    Step();
    const struct {
        Difficulty d;
        int value, low, high;
    } rows[] = {{Difficulty::Novice, 100, 95, 105},  {Difficulty::Apprentice, 100, 115, 125},
                {Difficulty::Adept, 100, 145, 155},  {Difficulty::Expert, 100, 245, 255},
                {Difficulty::Master, 100, 395, 405}, {Difficulty::Novice, 3, 1, 8},
                {Difficulty::Novice, 0, 1, 5}};
    for (const auto& row : rows) {
        // Packs both inputs into one trace number: the last digit is the difficulty and the digits
        // before it are the value.
        SCOPED_TRACE(row.value * 10 + static_cast<int>(row.d));
        chest->chestGoldValue = row.value;
        // Both start outside every expected range, so the first draw replaces them.
        int seenLow = 1000, seenHigh = 0;
        // The exact ends must turn up, not just stay within bounds. With 11 equally likely
        // amounts, 300 draws miss a given end with a chance of about 4 in 10^13.
        for (int i = 0; i < 300; ++i) {
            chest->InitializeLoot(row.d);
            // Gold is expected as the first entry. The assertion on emptiness has to stop the test
            // before index 0 is read.
            ASSERT_FALSE(chest->loot()->droppedItems.empty());
            ASSERT_EQ(chest->loot()->droppedItems[0], coin);
            const int gold = chest->loot()->itemQuantities[0];
            seenLow = std::min(seenLow, gold);
            seenHigh = std::max(seenHigh, gold);
        }
        EXPECT_EQ(seenLow, row.low);
        EXPECT_EQ(seenHigh, row.high);
    }
}

// Pins the order and the number of random draws as well as the result. The test repeats the draws
// by hand from the same seed, so adding, dropping or reordering a draw in InitializeLoot breaks it
// even if the odds stay the same.
TEST_F(Chests, ItemsAreDrawnInTheTablesOrderAndAnEmptyPoolDrawsNothing) {
    MakeInventory();
    auto rare = Def("Rare");
    rare->rarity = ItemInfo::Rarity::Rare;
    auto epic = Def("Epic", true);
    epic->rarity = ItemInfo::Rarity::Epic;
    auto quest = Def("Quest");
    quest->rarity = ItemInfo::Rarity::Legendary;
    quest->itemType = ItemInfo::ItemType::Quest;  // never drawn: the legendary pool stays empty
    loot->items = {coin, rare, quest, epic};
    TreasureChest* chest = MakeChest();
    Step();

    for (uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        chest->InitializeLoot(Difficulty::Expert);
        const std::vector<ItemInfoPtr> got = chest->loot()->droppedItems;
        const std::vector<int> counts = chest->loot()->itemQuantities;
        // Takes the next number after the roll. Comparing it with the hand-made sequence at the
        // end of the loop shows that both used equally many draws, which the item lists alone
        // could not prove.
        const float after = engine::Random::value();

        // The same draws by hand: gold, then Epic 50 (chance, index, quantity), Rare 100 (chance,
        // index); the legendary draw takes no number.
        engine::Random::InitState(seed);
        std::vector<ItemInfoPtr> want = {coin};
        // The upper end of an integer Range is exclusive, so 256 allows 255: 100 times 2.5, plus
        // or minus 5.
        std::vector<int> wantCounts = {engine::Random::Range(245, 256)};
        if (engine::Random::Range(0.f, 100.f) <= 50.f) {
            // The pool holds one item, so the index can only be 0, but picking it still uses up a
            // number. Leaving this call out would shift every later draw.
            engine::Random::Range(0, 1);
            want.push_back(epic);
            wantCounts.push_back(engine::Random::Range(1, 4));
        }
        // A chance of 100 cannot fail, yet its number is drawn all the same, so the hand sequence
        // must draw it too.
        if (engine::Random::Range(0.f, 100.f) <= 100.f) {
            engine::Random::Range(0, 1);
            want.push_back(rare);
            // This item does not stack, so its quantity is 1 and takes no draw, unlike the epic
            // item above.
            wantCounts.push_back(1);
        }
        EXPECT_EQ(got, want);
        EXPECT_EQ(counts, wantCounts);
        EXPECT_EQ(after, engine::Random::value());
    }
    // With the table cleared, not even the gold entry is produced.
    loot->items.clear();
    chest->GenerateLoot();
    EXPECT_TRUE(chest->loot()->droppedItems.empty());
}

TEST_F(Chests, TheRuntimeIdRoundsTenthsHalfToEven) {
    TreasureChest* a = MakeChest({0.25f, 0.75f, -0.25f});
    a->_uniqueId = "A";
    EXPECT_EQ(a->GetRuntimeId(), "A_2_8_-2");
    EXPECT_EQ(MakeChest({12.34f, 0.5f, -3.25f})->GetRuntimeId(), "_123_5_-32");
}

// Walks one chest through its whole life with a hand-made HUD: offered, opened, closed with loot
// left, opened again, emptied and removed. The trigger is called directly, so no physics contact
// is needed.
TEST_F(Chests, OpeningClosingAndEmptyingAChest) {
    MakeInventory();
    loot->items = {coin, ore};
    Object* hudObject = Object::Create("InterfaceRealm");
    auto* hud = hudObject->AddComponent<InterfaceRealm>();
    hub->interfaceRealm = hud;
    Object* button = Object::Create("Interact", &hudObject->transform());
    button->SetActive(false);
    hud->InteractButton = button;
    Object* window = Object::Create("LootContainer");
    window->SetActive(false);
    loot->lootContainer = window;
    Object* player = hub->oyuncu.Get();
    player->AddComponent<engine::CapsuleCollider>();

    TreasureChest* chest = MakeChest();
    Step();
    // Set after the first Step because the chest's own roll happens by then and could have locked
    // it.
    chest->isLocked = false;
    chest->OnTriggerEnter(*player->GetComponent<engine::Collider>());
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(hud->currentInteractionTextKey(), "keyOpen");

    hud->OnInteractButtonClick();
    EXPECT_TRUE(chest->isOpen());
    RunFor(1.1);  // the lid turns, then the window opens and stops time
    EXPECT_TRUE(window->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0.f);

    // Closed with entries left: the lid shuts and the chest is offered again, unlocked.
    loot->CloseLootContainer();
    EXPECT_FALSE(chest->isOpen());
    EXPECT_EQ(hud->currentInteractionTextKey(), "keyOpen");
    // Lets the lid finish closing before the button is pressed again.
    RunFor(1.1);

    // Taking everything removes it after its jump, spin and shrink.
    hud->OnInteractButtonClick();
    RunFor(1.1);
    ASSERT_TRUE(window->activeSelf());
    // A Ref turns false once its object is destroyed, so it can be tested after the chest is gone,
    // where a plain pointer would dangle.
    const engine::Ref<Object> self(chest->gameObject());
    loot->OnClick_LootAllItems();
    EXPECT_TRUE(chest->isDestroying());
    // The collider goes off at once, while the chest is still visible, so the hero cannot trigger
    // it during the animation.
    EXPECT_FALSE(chest->gameObject()->GetComponent<engine::Collider>()->enabled());
    // The two waits bracket the removal: still there after 0.9 s, gone by 1.1 s.
    RunFor(0.9);
    EXPECT_TRUE(self);
    RunFor(0.2);
    EXPECT_FALSE(self);
}

// The memory is keyed by the runtime id, which contains the position. A new chest at the same spot
// therefore counts as the same chest, and the two chests here stand at different x so that their
// ids differ.
TEST_F(Chests, ADungeonRemembersUnlockedAndEmptiedChests) {
    MakeInventory();
    loot->items = {coin};
    DungeonStateManager::Initialize();
    engine::Scene scene;
    scene.name = "Crypt";
    // Called directly with a made-up scene, so the manager enters its dungeon state without a real
    // scene load. That state is asserted before any chest is made.
    DungeonStateManager::Instance->OnSceneLoaded(scene, engine::LoadSceneMode::Single);
    ASSERT_TRUE(DungeonStateManager::Instance->IsInDungeon);

    TreasureChest* unlocked = MakeChest({1.f, 0.f, 0.f}, false);
    unlocked->UnlockAndOpen();
    loot->CloseLootContainer();
    TreasureChest* emptied = MakeChest({2.f, 0.f, 0.f}, false);
    emptied->DestroyChestAnimated();
    Step();

    // Entered again: a fresh roll, but the memory wins.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(seed);
        TreasureChest* again = MakeChest({1.f, 0.f, 0.f}, false);
        // Set before Step, so the remembered unlock also has to override a chest authored as
        // locked.
        again->isLocked = true;
        TreasureChest* gone = MakeChest({2.f, 0.f, 0.f}, false);
        Step();
        EXPECT_FALSE(again->isLocked);
        EXPECT_TRUE(again->gameObject()->activeSelf());
        EXPECT_FALSE(gone->gameObject()->activeSelf());
        // Both chests go before the next seed places new ones at the same spots.
        engine::Destroy(again->gameObject());
        engine::Destroy(gone->gameObject());
    }
}

// ---- the realm's chests ----

class RealmChests : public Chests {
protected:
    // The points lie 10 units apart along x, so distance to the hero gives a clear order. Callers
    // must Step afterwards, because the spawner starts in that frame and needs its points and
    // prefab already set.
    RealmChestSpawner* MakeSpawner(int points) {
        Object* o = Object::Create("RealmChestSpawner");
        auto* spawner = o->AddComponent<RealmChestSpawner>();
        spawner->chestPrefab = engine::Template{"items/TreasureChest"};
        for (int i = 0; i < points; ++i) {
            Object* p = Object::Create("Point" + std::to_string(i), &o->transform());
            p->transform().SetPosition({10.f * static_cast<float>(i), 0.f, 0.f});
            spawner->spawnPoints.emplace_back(p);
        }
        return spawner;
    }
    // Turns the chest slots into the indices of the spawn points whose chest still exists. The
    // result is ascending, whatever order the saved text has.
    static std::vector<int> Standing(const RealmChestSpawner* s) {
        std::vector<int> out;
        for (size_t i = 0; i < s->activeChests.size(); ++i)
            if (s->activeChests[i]) out.push_back(static_cast<int>(i));
        return out;
    }
};

// With 3 points the spawner places 3 chests, although a full set has 5. An emptied place is
// remembered as recently looted and stays empty until the interval has passed.
TEST_F(RealmChests, ANewSetFillsTheFreePlacesAndReplenishingNeverExceedsThem) {
    MakeInventory();
    RealmChestSpawner* spawner = MakeSpawner(3);
    Step();
    EXPECT_EQ(Standing(spawner), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(engine::PlainStore::GetString("Realm1_ActiveChestIndices"), "0,1,2");

    engine::Destroy(spawner->activeChests[1].Get());  // emptied
    // The spawner looks for missing chests from time to time, not at the moment of destruction. A
    // little over a second is enough for one look.
    RunFor(1.1);
    EXPECT_EQ(engine::PlainStore::GetString("Realm1_ActiveChestIndices"), "0,2");
    EXPECT_EQ(engine::PlainStore::GetString("Realm1_RecentLootedIndices"), "1");

    // Ten minutes on, the next look refills place 1, clears the looted list and stores a new spawn
    // time.
    engine::Clock::Advance(10 * 60);
    RunFor(1.1);
    EXPECT_EQ(Standing(spawner), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(engine::PlainStore::GetString("Realm1_RecentLootedIndices"), "");
    EXPECT_EQ(engine::PlainStore::GetString("Realm1_LastChestSpawnTime"),
              std::to_string(engine::Clock::UtcNow().ticks));
}

// The hero stands at x = 61, so place 6 is 1 away, 5 is 11, 4 is 21, 3 is 31 and 2 is 41. A new
// set takes these five nearest and saves them in that order.
TEST_F(RealmChests, ARestartWithinTheIntervalRestoresTheSavedPlacesAndAfterItMakesANewSet) {
    MakeInventory();
    hub->oyuncu->transform().SetPosition({61.f, 0.f, 0.f});  // nearest to places 6, 5, 4, ...
    const int64_t stored = engine::Clock::UtcNow().ticks;
    engine::PlainStore::SetString("Realm1_LastChestSpawnTime", std::to_string(stored));
    engine::PlainStore::SetString("Realm1_ActiveChestIndices", "3,0");

    engine::Clock::Advance(4 * 60);
    RealmChestSpawner* soon = MakeSpawner(7);
    Step();
    EXPECT_EQ(Standing(soon), (std::vector<int>{0, 3}));
    // A restore must leave the stored time alone. If it were renewed, frequent restarts would put
    // off the next set again and again.
    EXPECT_EQ(engine::PlainStore::GetString("Realm1_LastChestSpawnTime"), std::to_string(stored));
    // The chests and their spawner go in the same frame, so the spawner gets no later look in
    // which it would record places 3 and 0 as looted.
    for (auto& c : soon->activeChests) engine::Destroy(c.Get());
    engine::Destroy(soon->gameObject());
    Step();

    // 4 and 7 minutes make 11 since the stored time, which is past the interval of ten.
    engine::Clock::Advance(7 * 60);
    RealmChestSpawner* late = MakeSpawner(7);
    Step();
    EXPECT_EQ(Standing(late), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(engine::PlainStore::GetString("Realm1_ActiveChestIndices"), "6,5,4,3,2");

    // A part that is not a number is skipped and the rest is kept, so a damaged record still
    // restores what it can.
    EXPECT_EQ(RealmChestSpawner::ParseIndices("2,x,5"), (std::vector<int>{2, 5}));
    EXPECT_TRUE(RealmChestSpawner::ParseIndices("").empty());
}

// ---- lock picking ----

class Lockpicking : public Chests {
protected:
    // Without an inventory the game can be played with no picks to count. The tutorial is marked
    // as done, since it would otherwise swallow the tension that most tests apply.
    LockpickMinigameUI* MakeGame(bool withInventory) {
        if (withInventory) MakeInventory();
        Object* o = Object::Create("LockpickMinigame");
        auto* game = o->AddComponent<LockpickMinigameUI>();
        game->lockpickItem = lockpick;
        engine::PlainStore::SetInt("LockpickTutorialDone", 1);
        Step();
        return game;
    }
    // Drags far enough to the left to put the pick at its 270 degree stop.
    void SteerRight() {
        engine::Input::TouchDown(0, {500.f, 500.f});
        Step();
        // At 0.6 degrees per pixel, 3500 pixels are 2100 degrees, far more than the 90 between the
        // centre at 180 and the stop.
        engine::Input::TouchMove(0, {-3000.f, 500.f});
        Step();
        engine::Input::TouchUp(0, {-3000.f, 500.f});
        Step();
    }
    // Holds tension for `seconds` of real time while game time stands still.
    void Hold(LockpickMinigameUI* game, double seconds) {
        // The button stays down when this returns. A second Hold therefore carries on from the
        // first, and a test that needs the cylinder to spring back must release it itself.
        game->OnTensionButtonDown();
        RunFor(seconds);
    }
};

// The pick starts at 180, so a sweet spot at 186 needs no steering and tests the limit of 6 as
// inclusive. The waits of 0.85 s and 0.95 s in total bracket the opening at 0.9 s.
TEST_F(Lockpicking, InsideTheToleranceTheLockOpensAfterPointNineSecondsOfRealTime) {
    LockpickMinigameUI* game = MakeGame(false);
    int opened = 0;
    game->StartMinigame(2, 180.f + 6.f, [&] { ++opened; });  // Adept: exactly at the tolerance
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    Hold(game, 0.85);
    EXPECT_TRUE(game->isPlaying());
    Hold(game, 0.1);
    EXPECT_FALSE(game->isPlaying());
    engine::Input::PressKey(engine::KeyCode::Escape);  // ignored during the success delay
    // The callback comes after a delay, not when the lock gives way. It has not run about 0.35 s
    // after the opening and has run by 0.65 s, exactly once.
    RunFor(0.3);
    EXPECT_EQ(opened, 0);
    RunFor(0.3);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(engine::Time::timeScale, 1.f);
}

TEST_F(Lockpicking, OutsideTheToleranceTheCylinderStopsShortAndNeverPastSeventyFive) {
    LockpickMinigameUI* game = MakeGame(false);
    const struct {
        float offset;
        float limit;
    } rows[] = {{6.01f, 75.f}, {20.f, 70.f}, {45.f, 45.f}, {90.f, 0.f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.offset);
        game->StartMinigame(2, 180.f + row.offset, nullptr);
        Hold(game, 0.8);
        EXPECT_TRUE(game->isPlaying());
        EXPECT_NEAR(game->cylinderRotation(), row.limit, 1e-3f);
        EXPECT_LT(game->pickHealth(), game->pickHealthMax);
        game->OnTensionButtonUp();
        // The longest way back is 75 degrees, which takes 0.375 s.
        RunFor(0.5);  // springs back at 200 degrees per second
        EXPECT_EQ(game->cylinderRotation(), 0.f);
        game->CloseMinigame();
    }
}

TEST_F(Lockpicking, SteeringClampsAndAStuckNovicePickBreaksAfterFourSecondsCostingOnePick) {
    LockpickMinigameUI* game = MakeGame(true);
    Inventory* inv = hub->inventory.Get();
    inv->AddItemToInventory(lockpick, false, 1);  // ten from the first run are not given here
    inv->AddItemToInventory(lockpick, false, 1);
    ASSERT_EQ(inv->GetItemCount(lockpick), 2);

    game->StartMinigame(0, 100.f, nullptr);
    SteerRight();
    EXPECT_EQ(game->pickAngle(), 270.f);

    // 3.9 s at 25 per second is 97.5 damage, just short of the 100 that breaks the pick. The next
    // 0.2 s goes past it.
    Hold(game, 3.9);  // 270 is 170 from the sweet spot: stuck at once, 25 per second
    EXPECT_TRUE(game->isPlaying());
    EXPECT_EQ(inv->GetItemCount(lockpick), 2);
    RunFor(0.2);
    EXPECT_FALSE(game->isPlaying());
    EXPECT_EQ(inv->GetItemCount(lockpick), 1);
    // Released so that the new pick does not come in under tension.
    game->OnTensionButtonUp();
    RunFor(1.1);  // a new pick after 0.7 s and its 0.3 s scale-in
    EXPECT_TRUE(game->isPlaying());
    EXPECT_EQ(game->pickAngle(), 180.f);

    // The last pick breaks: 0.7 s later the game closes.
    SteerRight();
    Hold(game, 4.05);
    EXPECT_EQ(inv->GetItemCount(lockpick), 0);
    engine::Input::PressKey(engine::KeyCode::Escape);  // ignored in the delay
    // The pick broke about 0.05 s before the hold ended. This wait stays inside the 0.7 s delay
    // and the next one leaves it.
    RunFor(0.6);
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    RunFor(0.2);
    EXPECT_EQ(engine::Time::timeScale, 1.f);

    // The pick would sit right on the sweet spot, so the refusal comes from the empty inventory
    // alone.
    game->StartMinigame(0, 180.f, nullptr);  // no pick left: refused
    EXPECT_FALSE(game->isPlaying());
}

// An out-of-range number changes neither tolerance nor damage. The first start therefore shows the
// initial values, 10 and 30, and the last one shows what difficulty 3 left behind, 1.5 and 150.
TEST_F(Lockpicking, AnUnknownDifficultyKeepsThePreviousRulesAndEscapeCloses) {
    LockpickMinigameUI* game = MakeGame(false);
    game->StartMinigame(7, 180.f, nullptr);
    EXPECT_EQ(game->sweetSpotTolerance, 10.f);
    EXPECT_EQ(game->damagePerSecond(), 30.f);
    game->CloseMinigame();
    game->StartMinigame(3, 180.f, nullptr);
    game->CloseMinigame();
    game->StartMinigame(9, 180.f, nullptr);
    EXPECT_EQ(game->sweetSpotTolerance, 1.5f);
    EXPECT_EQ(game->damagePerSecond(), 150.f);
    engine::Input::PressKey(engine::KeyCode::Escape);
    Step();
    EXPECT_FALSE(game->isPlaying());
    EXPECT_EQ(engine::Time::timeScale, 1.f);
}

TEST_F(Lockpicking, TheTutorialIgnoresTensionUntilThePickMovesThenPausesAtTheFirstStop) {
    LockpickMinigameUI* game = MakeGame(false);
    // Must follow MakeGame, which marks the tutorial as done.
    engine::PlainStore::SetInt("LockpickTutorialDone", 0);
    game->StartMinigame(2, 100.f, nullptr);
    EXPECT_EQ(game->tutorialState(), 1);
    Hold(game, 0.5);
    EXPECT_EQ(game->cylinderRotation(), 0.f);

    engine::Input::TouchDown(0, {500.f, 500.f});
    Step();
    engine::Input::TouchMove(0, {480.f, 500.f});  // 12 degrees
    Step();
    EXPECT_EQ(game->tutorialState(), 2);
    engine::Input::TouchUp(0, {480.f, 500.f});
    // The drag put the pick at 192, which is 92 from the sweet spot, so the limit is 0 and the
    // first stop comes at once. The pause also lets go of the tension button, though no release
    // was sent.
    Hold(game, 1.0);
    EXPECT_EQ(game->tutorialState(), 3);
    EXPECT_TRUE(game->isTutorialPaused());
    EXPECT_FALSE(game->isTensionButtonDown());
    game->OnTutorialAckClicked();
    EXPECT_EQ(game->tutorialState(), 0);
    EXPECT_EQ(engine::PlainStore::GetInt("LockpickTutorialDone", 0), 1);
}

TEST_F(Lockpicking, TheFirstRunsPicksComeFromTheLockGameWhenTheMasterListHasNone) {
    LockpickMinigameUI* game = MakeGame(false);
    engine::PlainStore::SetInt("InitialLockpicksGiven", 0);
    Inventory* inv = MakeInventory();
    EXPECT_EQ(inv->GetItemCount(game->lockpickItem), 10);  // the hub's master list holds a lock pick too
    engine::Destroy(inv->gameObject());
    Step();
    engine::PlainStore::SetInt("InitialLockpicksGiven", 0);
    // Without this the ten picks saved by the first inventory would be loaded again, and the count
    // would not show where the new ones came from.
    engine::ProgressStore::DeleteKey("ItemsInTheInventory");  // a new game
    loot->items = {ore};
    auto other = Def("Lockpick", true, 99);
    game->lockpickItem = other;
    Inventory* again = MakeInventory();
    EXPECT_EQ(again->GetItemCount(other), 10);
}

TEST_F(Lockpicking, AChestOpensAfterItsPickAndADoorRunsOnlyItsOwnCallback) {
    MakeInventory();
    loot->items = {coin};
    LockpickMinigameUI* game = MakeGame(false);
    // With an inventory present the game refuses to start without a pick.
    hub->inventory->AddItemToInventory(lockpick, false, 5);
    TreasureChest* chest = MakeChest({0.f, 0.f, 0.f}, false);
    Step();
    chest->isLocked = true;
    game->StartMinigame(chest);
    EXPECT_EQ(game->currentChest(), chest);
    // Starting with a callback must drop the chest from the start before it. If it stayed current,
    // this success would unlock it.
    game->StartMinigame(2, 180.f, nullptr);  // a door after the chest
    Hold(game, 1.0);
    RunFor(0.6);
    EXPECT_TRUE(chest->isLocked);

    // The roll in Step chose its own spot and difficulty. These values put the lock where the pick
    // starts, so holding is enough.
    chest->lockSweetSpot = 180.f;
    chest->lockDifficulty = Difficulty::Adept;
    game->StartMinigame(chest);
    Hold(game, 1.0);
    RunFor(0.6);
    EXPECT_FALSE(chest->isLocked);
    EXPECT_TRUE(chest->isOpen());
}

}  // namespace
