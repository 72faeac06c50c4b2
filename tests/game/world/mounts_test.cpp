// The mount registry (definitions, collection, requirements, purchases, the HUD indicator) and the
// riding controller (summon, seat, capsule and camera, ground following, dismount and run-off,
// refusals, death), on small fixture mounts; and the shipped mount content.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Content.h"
#include "engine/content/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/services/Analytics.h"
#include "engine/store/Paths.h"
#include "engine/store/Stores.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/player/ProtectCameraFromWallClip.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VeritabaniOnyukleyici.h"
#include "game/shell/WarningUI.h"
#include "game/world/GeceGunduzDongusuManager.h"
#include "game/world/MountSystem/MountCollectionUI.h"
#include "game/world/MountSystem/MountController.h"
#include "game/world/MountSystem/MountPreviewManager.h"
#include "game/world/MountSystem/MountSlotUI.h"
#include "game/world/MountSystem/MountInstance.h"
#include "game/world/MountSystem/MountManager.h"
#include "tests/game/player/PlayerWorld.h"

using namespace engine;

namespace {

// Builds small in-memory mounts and drives the mount registry, the riding controller and the shop
// panel through simulated frames, then compares fields, stored values and visible objects with
// exact numbers. MountWorld supplies fixture content, the registry, player stats, a toast and a
// HUD; the riding fixture adds a floor, a camera rig and a hero, and the shop fixture an
// instantiated shop with two mounts. The registry, toast and HUD get their fields while their
// object is inactive, so they wake complete. Stored ids are read as the registry wakes, so a test
// writes them before calling Registry.
std::shared_ptr<MountData> Def(const std::string& id, bool isDefault = false) {
    auto d = std::make_shared<MountData>();
    d->mountID = id;
    d->mountName = id;
    d->isDefault = isDefault;
    d->mountTemplate.path = "mounts/Pony";
    return d;
}

class MountWorld : public player_testing::PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        Paths::SetContent(Fixture("mounts"));
        // Both caches are emptied after the content root changes; an asset cached under another
        // root would otherwise be served for the same path.
        Content::ClearCache();
        Resources::ClearCache();
    }
    void TearDown() override {
        // The flag is static, so once QuestTables has raised it, it would stay up for the next
        // test, which has no copied tables.
        VeritabaniOnyukleyici::isDatabaseReady = false;
        Paths::SetContent("");
        Content::ClearCache();
        Resources::ClearCache();
        PlayerWorld::TearDown();
    }

    // The registry with its list set before it wakes, as a scene builds it.
    MountManager* Registry(std::vector<MountDataPtr> mounts) {
        Object* o = Object::Create("MountManager");
        // An inactive object keeps the new component asleep, which leaves time to fill allMounts.
        // On an active object the registry would load its collection from an empty list.
        o->SetActive(false);
        auto* m = o->AddComponent<MountManager>();
        m->allMounts = std::move(mounts);
        o->SetActive(true);
        return m;
    }
    // The player's stats component; its start may read the store, so both agree.
    OyuncuUI* Stats(int gold, int level = 1) {
        // The stored level is remembered and put back at the end, while the gold stays stored.
        // With 7 stored, Stats(0, 3) leaves the component at level 3 and the store at 7, which the
        // requirement cases count on.
        const int storedLevel = ProgressStore::GetInt("OyuncuLeveli", 1);
        ProgressStore::SetInt("SkorInt", gold);
        ProgressStore::SetInt("OyuncuLeveli", level);
        auto* s = Object::Create("Stats")->AddComponent<OyuncuUI>();
        // The component starts during this step, while the store holds the wanted values. The
        // fields are then written again, so the result is the same whether or not its start read
        // them.
        Step();
        s->SkorInt = gold;
        s->OyuncuLeveli = level;
        ProgressStore::SetInt("OyuncuLeveli", storedLevel);
        return s;
    }
    // The quest tables, copied as the game copies them.
    void QuestTables() {
        // copy_file without options fails with an exception if the target exists, so this may run
        // only once per data directory.
        for (const char* name : {"AshgroveGame.db", "AshgroveGame2.db"})
            std::filesystem::copy_file(Paths::PackagedAssets() + "/" + name, dataDir / name);
        // Raised last, so nothing is told that the tables are ready before both copies are in
        // place.
        VeritabaniOnyukleyici::isDatabaseReady = true;
    }
    WarningUI* Toast() {
        Object* o = Object::Create("Toast");
        Object* panel = Object::Create("Panel");
        panel->transform().SetParent(&o->transform());
        // Switched off before the component is added, so that WarningUI wakes with its panel and
        // text already assigned.
        o->SetActive(false);
        auto* w = o->AddComponent<WarningUI>();
        w->warningPanel = panel;
        w->warningText = panel->AddComponent<Text>();
        o->SetActive(true);
        return w;
    }
    InterfaceRealm* Hud() {
        Object* o = Object::Create("InterfaceRealm");
        o->SetActive(false);
        auto* hud = o->AddComponent<InterfaceRealm>();
        // Set while the object is still inactive, so the source does not start playing by itself
        // when the HUD wakes.
        o->AddComponent<AudioSource>()->playOnAwake = false;
        Object* indicator = Object::Create("Badge");
        // The badge and the cast bar start hidden, so a test that finds one active knows it was
        // switched on later.
        indicator->SetActive(false);
        hud->MountNotificationIndicator = indicator;
        Object* bar = Object::Create("CastBar");
        bar->SetActive(false);
        hud->mountCastBarContainer = bar;
        hud->mountCastBarFill = Object::Create("Fill")->AddComponent<Image>();
        o->SetActive(true);
        return hud;
    }
};

// ---- definitions ----

TEST_F(MountWorld, AssetsCopySetOldFieldsAndRefuseBadIds) {
    // The test never calls ApplyOldFields on this asset, so the matching 250 in both price fields
    // shows that loading itself does the copy.
    MountDataPtr old = Resources::Load<MountData>("Mounts/Old");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->goldPrice, 250);
    EXPECT_FLOAT_EQ(old->speedMultiplier, 1.8f);
    EXPECT_EQ(old->oldGoldPrice, 250);  // the old field keeps its value, so it wins at every load
    EXPECT_EQ(old->soundCategory, MountData::MountSoundCategory::Paw);
    EXPECT_EQ(old->playerMountingAnimName, "Mounting");
    // An id with "," would split in the stored list; a missing template is an error too.
    EXPECT_FALSE(Resources::Load<MountData>("Mounts/Comma"));
    EXPECT_FALSE(Resources::Load<MountData>("Mounts/NoModel"));
    // With no old values set, the copy must leave the defaults of 1000 gold and speed 1.5 alone
    // rather than overwrite them with unset fields.
    MountData unset;
    unset.ApplyOldFields();
    EXPECT_EQ(unset.goldPrice, 1000);
    EXPECT_FLOAT_EQ(unset.speedMultiplier, 1.5f);
}

// ---- the collection ----

TEST_F(MountWorld, LoadingUnlocksDefaultsThenStoredIdsAndSelects) {
    // One stored state and what the registry makes of it. A null pointer leaves the key out of the
    // store altogether, which is how a first run looks.
    struct Case {
        const char* name;
        const char* unlocked;  // stored "UnlockedMounts"; null for none
        const char* selected;  // stored "SelectedMount"; null for none
        std::vector<std::string> ids;
        std::string selection;
        const char* savedBack;  // "UnlockedMounts" after a selection of the first id
    };
    const Case cases[] = {
        {"first run", nullptr, nullptr, {"Pony", "Mule"}, "Pony", "Pony,Mule"},
        {"two stored ids without the default",
         "Wolf,Bear",
         nullptr,
         {"Pony", "Mule", "Wolf", "Bear"},
         "Pony",
         "Pony,Mule,Wolf,Bear"},
        {"stored selection and an unknown id kept",
         "Ghost,Wolf,Pony",
         "Ghost",
         {"Pony", "Mule", "Ghost", "Wolf"},
         "Ghost",
         "Pony,Mule,Ghost,Wolf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The runtime and the store both start anew, because the selection at the end of each case
        // saves two keys that the next case would otherwise load.
        rt().Reset();
        ProgressStore::DeleteAll();
        if (c.unlocked) ProgressStore::SetString("UnlockedMounts", c.unlocked);
        if (c.selected) ProgressStore::SetString("SelectedMount", c.selected);
        auto pony = Def("Pony", true), mule = Def("Mule", true), wolf = Def("Wolf"), bear = Def("Bear");
        // Defaults and other mounts are mixed on purpose: the expected start "Pony, Mule" is the
        // defaults in list order, and the stored ids follow in stored order without repeats.
        MountManager* m = Registry({wolf, pony, bear, mule});
        EXPECT_EQ(m->unlockedMountIDs, c.ids);
        EXPECT_EQ(m->selectedMountID, c.selection);
        // A stored selection without a definition stays selected but yields no data: with "Ghost"
        // the id is kept and GetSelectedMountData returns null.
        EXPECT_EQ(m->GetSelectedMountData() ? m->GetSelectedMountData()->mountID : "null",
                  c.selection == "Ghost" ? "null" : c.selection);
        // Selecting an unlocked id writes both keys, even if it was selected already. The list is
        // saved in memory order, so "Ghost,Wolf,Pony" comes back as "Pony,Mule,Ghost,Wolf", with
        // Pony listed once.
        m->SelectMount(c.ids.front());
        EXPECT_EQ(ProgressStore::GetString("UnlockedMounts"), c.savedBack);
        EXPECT_EQ(ProgressStore::GetString("SelectedMount"), c.ids.front());
    }
}

TEST_F(MountWorld, SelectingALockedMountChangesNothing) {
    MountManager* m = Registry({Def("Pony", true), Def("Wolf")});
    std::vector<std::string> announced;
    // Added after the registry woke, so the initial choice of Pony is not recorded. A null mount
    // is noted as "null" so that an empty announcement would show too.
    m->OnSelectedMountChanged.Add([&](MountDataPtr d) { announced.push_back(d ? d->mountID : "null"); });
    m->SelectMount("Wolf");
    EXPECT_EQ(m->selectedMountID, "Pony");
    EXPECT_TRUE(announced.empty());
    // Writing the id straight into the list skips price and requirements, which leaves membership
    // of unlockedMountIDs as the one thing that changed between the two calls.
    m->unlockedMountIDs.push_back("Wolf");
    m->SelectMount("Wolf");
    EXPECT_EQ(announced, std::vector<std::string>{"Wolf"});
}

TEST_F(MountWorld, RequirementsReportTheFirstUnmetOne) {
    QuestTables();
    MountManager* m = Registry({Def("Pony", true)});
    // Status '4' is what the cases below expect to count as completed for quest 2; quest 4 keeps
    // the status it has in the copied tables and must count as unmet.
    EntityGorev::GuncelleGorevDurum(2, '4');
    const std::string questFour = EntityGorev::OkuGorevGorevIDIle(4).GorevAdi;
    // The name goes into an expected message, so a failed table read has to stop the test here
    // instead of weakening that comparison.
    ASSERT_FALSE(questFour.empty());
    struct Case {
        const char* name;
        bool stats;  // the player's stats component exists (level 3), else the stored level 7 counts
        int level, quest;
        const char* tag;
        int kills, mines;
        bool met;
        std::string reason;
    };
    // These three values put the cases at the edges: stored level 7 meets 7 but not 8, four kills
    // meet 4 but not 5, and nine ores meet 9 but not 10.
    ProgressStore::SetInt("OyuncuLeveli", 7);
    ProgressStore::SetInt("Kills_Wolf", 4);
    ProgressStore::SetInt("TotalOresMined", 9);
    const Case cases[] = {
        {"nothing required", true, 0, 0, "", 0, 0, true, ""},
        {"level and quest unmet: the level only", true, 5, 4, "", 0, 0, false, "Requires Level 5"},
        {"stored level without the stats", false, 7, 0, "", 0, 0, true, ""},
        {"stored level too low", false, 8, 0, "", 0, 0, false, "Requires Level 8"},
        {"quest not completed", true, 0, 4, "", 0, 0, false, "Requires Quest: " + questFour},
        {"quest completed", true, 0, 2, "", 0, 0, true, ""},
        {"no such quest", true, 0, 9999, "", 0, 0, false, "Requires Quest: Quest #9999"},
        {"kills without a tag are skipped", true, 0, 0, "", 50, 0, true, ""},
        {"too few kills", true, 0, 0, "Wolf", 5, 0, false, "Defeated Wolf: 4/5"},
        {"enough kills", true, 0, 0, "Wolf", 4, 0, true, ""},
        {"too little ore", true, 0, 0, "", 0, 10, false, "Mined Ores: 9/10"},
        {"enough ore", true, 0, 0, "", 0, 9, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the component the level has to come from the store, so the pointer is also what
        // the end of the loop uses to clear up.
        Object* stats = c.stats ? Stats(0, 3)->gameObject() : nullptr;
        auto d = Def("X");
        d->requiredLevel = c.level;
        d->requiredQuestID = c.quest;
        d->requiredKillEnemyTag = c.tag;
        d->requiredKillCount = c.kills;
        d->requiredMineCount = c.mines;
        // Filled beforehand to prove that a met requirement clears the caller's text and does not
        // merely leave it untouched.
        std::string reason = "stale";
        EXPECT_EQ(m->AreUnlockRequirementsMet(d.get(), reason), c.met);
        EXPECT_EQ(reason, c.reason);
        if (stats) {
            // The component has to be gone before the next case. If it survived, the stored level
            // case would find level 3 instead of 7 and be refused.
            Destroy(stats);
            Step();
        }
    }
    // A null definition counts as having no requirements.
    std::string reason;
    EXPECT_TRUE(m->AreUnlockRequirementsMet(nullptr, reason));
}

TEST_F(MountWorld, PurchasesPayExactlyAndRefuseWithoutChange) {
    auto pony = Def("Pony", true), wolf = Def("Wolf"), bear = Def("Bear");
    wolf->goldPrice = 1500;
    bear->goldPrice = 100;
    // At 100 gold Bear is affordable in every refusal below, so only its level of 10 can be the
    // cause; Wolf has no requirement, so only its price can.
    bear->requiredLevel = 10;
    AnalyticsManager::SetServiceReady(true);
    MountManager* m = Registry({pony, wolf, bear});
    // Tried before Stats is called: with no component to take gold from, the purchase is refused.
    EXPECT_FALSE(m->PurchaseMount(wolf.get()));  // no stats component
    OyuncuUI* stats = Stats(1499);
    struct Case {
        const char* name;
        const MountData* mount;
    } refused[] = {{"already unlocked", pony.get()}, {"requirement unmet", bear.get()}, {"one gold short", wolf.get()}};
    // Every refusal must leave gold and collection as they were, so the three cases can share one
    // registry without resetting it.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(m->PurchaseMount(c.mount));
        EXPECT_EQ(stats->SkorInt, 1499);
        EXPECT_EQ(m->unlockedMountIDs, std::vector<std::string>{"Pony"});
    }
    // Exactly the price is enough: 1500 - 1500 leaves 0.
    stats->SkorInt = 1500;
    ASSERT_TRUE(m->PurchaseMount(wolf.get()));
    EXPECT_EQ(stats->SkorInt, 0);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(ProgressStore::GetInt("SkorInt", -1), 0);
    EXPECT_EQ(ProgressStore::GetString("UnlockedMounts"), "Pony,Wolf");
    EXPECT_EQ(ProgressStore::GetString("SelectedMount"), "Pony");  // a purchase does not select
    EXPECT_EQ(m->selectedMountID, "Pony");
    auto events = Analytics::Events("mount_purchased");
    // A single event in all, so the four refused attempts before the purchase sent none.
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].parameters.size(), 1u);
    EXPECT_EQ(events[0].parameters[0].name, "mount_id");
    EXPECT_EQ(std::get<std::string>(events[0].parameters[0].value), "Wolf");
}

TEST_F(MountWorld, IndicatorLightsOneSecondInAndIsRecheckedEvery180s) {
    auto pony = Def("Pony", true), wolf = Def("Wolf");
    wolf->goldPrice = 500;
    InterfaceRealm* hud = Hud();
    OyuncuUI* stats = Stats(499);
    Registry({pony, wolf});
    // The pointer is taken while the badge is inactive; later checks read the same object as it is
    // switched on and off.
    Object* badge = hud->MountNotificationIndicator.Get();
    // The checks fall at about 1 s and 181 s. This run ends at 1.5 s, the next at 179.5 s and the
    // third at 181.5 s, so gold raised in between is noticed only in the third.
    RunFor(1.5);
    EXPECT_FALSE(badge->activeSelf());  // too dear at the first check
    stats->SkorInt = 500;
    RunFor(178.0);
    EXPECT_FALSE(badge->activeSelf());  // the next check is 180 s after the first
    RunFor(2.0);
    EXPECT_TRUE(badge->activeSelf());
    stats->SkorInt = 0;
    // Passes the check at about 361 s with no gold. That check finds nothing affordable, yet must
    // leave the badge lit.
    RunFor(200.0);
    EXPECT_TRUE(badge->activeSelf());  // only the shop switches it off
    hud->OpenMountStore();
    EXPECT_FALSE(badge->activeSelf());
}

TEST_F(MountWorld, IndicatorLightsAtOneSecondWhenAffordable) {
    auto wolf = Def("Wolf");
    wolf->goldPrice = 10;
    InterfaceRealm* hud = Hud();
    // Gold equal to the price counts as affordable.
    Stats(10);
    Registry({Def("Pony", true), wolf});
    // One frame lets the registry start, so the second is measured from here: dark after 0.95 s,
    // lit after 1.05 s.
    Step();
    RunFor(0.95);
    EXPECT_FALSE(hud->MountNotificationIndicator->activeSelf());
    RunFor(0.1);
    EXPECT_TRUE(hud->MountNotificationIndicator->activeSelf());
}

// ---- riding ----

class RidingWorld : public MountWorld {
protected:
    void SetUp() override {
        MountWorld::SetUp();
        Floor();
        Object* rig = Object::Create("Rig");
        // The rig carries the component whose distance offset the riding tests read, while the
        // Camera itself sits on a child object.
        camera = rig->AddComponent<ProtectCameraFromWallClip>();
        Object* cam = Object::Create("Cam");
        cam->tag = "MainCamera";
        cam->transform().SetParent(&rig->transform());
        cam->AddComponent<Camera>();
        hud = Hud();
        toast = Toast();
    }
    // A hero with the riding controller, standing on the floor.
    player_testing::Hero Rider(const char* controller = "Hero") {
        // The controller name decides how the animations end. With "Hero" no end event arrives and
        // the time-outs take over; with "Rider" the seating and end events do arrive.
        hero = MakeHero({0.f, 0.f, 0.f}, Pivot(0.f), {.controller = controller, .stats = true});
        Object* visual = Object::Create("Visual");
        // The false keeps the local pose, so the new visual sits exactly at the hero's origin
        // wherever the hero stands.
        visual->transform().SetParent(&hero.object->transform(), false);
        mount = hero.object->AddComponent<MountController>();
        mount->playerVisualRoot = visual;
        // Counters instead of flags, so that an event raised twice for one ride would be seen.
        mount->OnMounted.Add([this](MountDataPtr) { ++mounted; });
        mount->OnDismounted.Add([this] { ++dismounted; });
        // The visual root and both listeners are in place before the controller's first frame.
        Step();
        return hero;
    }
    // Summons the definition and runs until riding (the fixture hero's animator never ends the
    // mounting animation, so it is 0.6 s plus the 5 s time-out).
    void Ride(MountDataPtr d) {
        mount->ToggleMount(std::move(d));
        RunFor(5.7);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(mount->isMounted);
    }
    Object* Model() { return mount->activeMountInstance.Get(); }
    // Rides for 2 s with ledges 1.4 units high (below the probes' start 1.5 up) under both of the
    // Pony's sensors and the hero between them on the floor; the model's height above the hero,
    // checked level with the hero.
    float LiftOverLedges(bool flying) {
        // Each ledge is centred at 0.7 with a height of 1.4, so its top lies at 1.4. In depth they
        // cover 0.7 to 0.9 in front of the hero and the same behind.
        for (float z : {0.8f, -0.8f}) {
            Object* ledge = Object::Create("Ledge");
            ledge->transform().SetPosition({0.f, 0.7f, z});
            ledge->AddComponent<BoxCollider>()->size = {2.f, 1.4f, 0.2f};
        }
        Rider();
        auto d = Def("Pony");
        // A riding capsule of radius 0.4 ends well before the ledges' inner faces at 0.7, so the
        // hero stays on the floor and only the model reacts.
        d->ridingRadius = 0.4f;
        d->isFlyingMount = flying;
        Ride(d);
        // Placed between the two expected results, 1.2 and 0, so neither test can pass with a
        // model that never moved: one must rise from here, the other sink.
        Model()->transform().SetLocalPosition({0.f, 0.6f, 0.f});
        RunFor(2.0);
        // The ledges are equally high in front and behind, so there is no slope to follow and the
        // model has to match the hero's rotation.
        EXPECT_NEAR(Quat::Angle(Model()->transform().rotation(), hero.object->transform().rotation()), 0.f, 0.5f);
        return Model()->transform().localPosition().y;
    }
    std::string Toasted() { return toast->warningText->text; }

    ProtectCameraFromWallClip* camera = nullptr;
    InterfaceRealm* hud = nullptr;
    WarningUI* toast = nullptr;
    player_testing::Hero hero;
    MountController* mount = nullptr;
    int mounted = 0, dismounted = 0;
};

TEST_F(RidingWorld, SummonGrowsTheModelFromBehindThenRidesWithTheDefinitionsCapsuleAndCamera) {
    Rider();
    auto d = Def("Pony");
    // These values differ from the hero's own capsule of radius 0.5, height 2 and centre 1, so
    // each later check proves that the definition was applied.
    d->ridingRadius = 0.8f;
    d->ridingHeight = 2.6f;
    d->ridingCenterY = 1.3f;
    d->ridingCenterZ = 0.2f;
    d->cameraDistanceOffset = 2.5f;
    mount->ToggleMount(d);
    ASSERT_TRUE(Model());
    EXPECT_TRUE(mount->isMounting);
    EXPECT_EQ(Model()->transform().parent(), &hero.object->transform());
    // The model appears 5 units behind the hero at scale zero, already parented to the hero, so it
    // travels in local space and would follow a moving hero.
    EXPECT_NEAR(Model()->transform().localPosition().z, -5.f, 1e-4f);
    EXPECT_NEAR(Model()->transform().localScale().x, 0.f, 1e-4f);
    RunFor(0.3);
    // Halfway through the 0.6 s approach the exact place is left open; it only has to lie strictly
    // between start and end.
    const float z = Model()->transform().localPosition().z;
    EXPECT_GT(z, -5.f);
    EXPECT_LT(z, 0.f);
    RunFor(0.35);
    EXPECT_NEAR(Model()->transform().localPosition().z, 0.f, 1e-4f);
    EXPECT_NEAR(Model()->transform().localScale().x, 2.f, 1e-4f);  // the template's own scale
    // The model has arrived, but mounting goes on until the animation ends, so the bar stays
    // visible.
    EXPECT_TRUE(hud->mountCastBarContainer->activeSelf());
    // No end event: riding 0.6 s + 5 s after the toggle.
    RunFor(4.85);
    // 0.3 + 0.35 + 4.85 makes 5.5 s, just short of the 5.6 s limit. The next 0.1 s reaches it, and
    // the event must then have fired exactly once.
    EXPECT_FALSE(mount->isMounted);
    EXPECT_EQ(mounted, 0);
    RunFor(0.1);
    EXPECT_TRUE(mount->isMounted);
    EXPECT_FALSE(mount->isMounting);
    EXPECT_EQ(mounted, 1);
    EXPECT_FALSE(hud->mountCastBarContainer->activeSelf());
    EXPECT_FLOAT_EQ(hero.cc->radius, 0.8f);
    EXPECT_FLOAT_EQ(hero.cc->height, 2.6f);
    EXPECT_FLOAT_EQ(hero.cc->center.y, 1.3f);
    EXPECT_FLOAT_EQ(hero.cc->center.z, 0.2f);
    EXPECT_FLOAT_EQ(camera->targetMountCameraDistanceOffset, 2.5f);
    EXPECT_EQ(mount->currentMountData, d);
}

TEST_F(RidingWorld, CastBarFollowsTheMountingStateAndTheSeatTakesTheRider) {
    Rider("Rider");
    mount->ToggleMount(Def("Pony"));
    RunFor(0.5);  // past the seating event, while the model still grows
    // The same visual object is moved between parents, from the hero to the model's "Saddle" node
    // and back, so one pointer serves all the checks.
    Object* visual = mount->playerVisualRoot.Get();
    ASSERT_TRUE(visual->transform().parent());
    EXPECT_EQ(visual->transform().parent()->gameObject()->name, "Saddle");
    RunFor(0.2);
    EXPECT_TRUE(hud->mountCastBarContainer->activeSelf());
    // At 0.7 s the fill is about 0.7. A bar tied to the model's 0.6 s growth would already be
    // full, so it must follow the animation.
    EXPECT_NEAR(hud->mountCastBarFill->fillAmount(), 0.7f, 0.04f);
    EXPECT_FALSE(mount->isMounted);
    RunFor(0.3);  // the end event
    EXPECT_TRUE(mount->isMounted);
    EXPECT_FALSE(hud->mountCastBarContainer->activeSelf());
    // The dismount animation ends the dismount; the rider is back under the player.
    mount->ToggleMount();
    // The two flags together encode the state: isMounting alone is a summon, isMounted alone is
    // riding, and both at once are a dismount in progress.
    EXPECT_TRUE(mount->isMounted && mount->isMounting);
    mount->ToggleMount();  // ignored while dismounting
    RunFor(0.6);
    EXPECT_FALSE(mount->isMounted || mount->isMounting);
    EXPECT_EQ(visual->transform().parent(), &hero.object->transform());
    // One event only, so the second toggle neither restarted the dismount nor ended it twice.
    EXPECT_EQ(dismounted, 1);
}

TEST_F(RidingWorld, TogglesAreRefusedInCombatMiningAndJustAfterADismount) {
    Rider();
    struct Case {
        const char* name;
        bool combat, mining;
        std::string toast;
    };
    const Case cases[] = {
        {"in combat", true, false, "You are in combat!"},
        {"mining", false, true, "You cannot mount while mining!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are written in every case, so the combat flag of the first is down again when
        // mining is tried.
        hero.actions->oyuncuKavgadaMi = c.combat;
        hero.actions->isMining = c.mining;
        mount->ToggleMount(Def("Pony"));
        EXPECT_FALSE(mount->isMounting);
        EXPECT_EQ(Toasted(), c.toast);
    }
    hero.actions->oyuncuKavgadaMi = hero.actions->isMining = false;
    // Cleared so that the silent refusal further down can be told from a message left over from
    // the cases above.
    toast->warningText->text.clear();
    Ride(Def("Pony"));
    // Ends the ride at once, without the animation that Dismount waits for, so the waiting time
    // starts here.
    mount->ForceDismount();
    EXPECT_FALSE(mount->isMounted);
    // A new summon is refused 0.9 s after the dismount, without any toast, and accepted at 1.0 s.
    RunFor(0.9);
    mount->ToggleMount(Def("Pony"));
    EXPECT_FALSE(mount->isMounting);
    EXPECT_EQ(Toasted(), "");
    RunFor(0.1);
    mount->ToggleMount(Def("Pony"));
    EXPECT_TRUE(mount->isMounting);
}

TEST_F(RidingWorld, DismountRestoresAndTheReleasedMountRunsOffForOneAndAHalfSeconds) {
    Rider();
    Ride(Def("Pony"));
    Object* first = Model();
    mount->Dismount();
    // Dismount only begins the process; the rider still counts as mounted until the animation ends
    // or times out.
    EXPECT_TRUE(mount->isMounted && mount->isMounting);
    RunFor(5.05);  // no end event: the 5 s time-out
    EXPECT_FALSE(mount->isMounted || mount->isMounting);
    EXPECT_EQ(dismounted, 1);
    // The capsule is back at the hero's own values, and the camera offset at zero.
    EXPECT_FLOAT_EQ(hero.cc->radius, 0.5f);
    EXPECT_FLOAT_EQ(hero.cc->height, 2.f);
    EXPECT_FLOAT_EQ(hero.cc->center.y, 1.f);
    EXPECT_FLOAT_EQ(camera->targetMountCameraDistanceOffset, 0.f);
    // The Ref turns false once the object is destroyed. After that the raw pointer may only be
    // compared, as the last line does, and never followed.
    Ref<Object> released(first);
    ASSERT_TRUE(released);
    EXPECT_EQ(first->transform().parent(), nullptr);
    const Vector3 start = first->transform().position();
    RunFor(1.0);
    ASSERT_TRUE(released);
    // 15 * 0.95 is 14.25 units for the first second, so any distance from 12.75 to 15.75 passes.
    // The scale below 2 shows that the model shrinks as it runs.
    EXPECT_NEAR(Vec3::Distance(first->transform().position(), start), 15.f * 0.95f, 1.5f);
    EXPECT_LT(first->transform().localScale().x, 2.f);
    RunFor(0.6);
    EXPECT_FALSE(released);
    // The next summon spawns a new model.
    mount->ToggleMount(Def("Pony"));
    // The summon is accepted because about 1.6 s have passed since the dismount, more than the 1 s
    // wait.
    ASSERT_TRUE(Model());
    EXPECT_NE(Model(), first);
}

TEST_F(RidingWorld, DeathDismountsSilentlyWithTheHerosOwnCapsuleAndKeepsTheModel) {
    Rider();
    auto d = Def("Pony");
    Ride(d);
    Object* model = Model();
    // Kept to show that death does not restart the waiting time after a dismount.
    const double before = mount->lastDismountTime;
    // Nothing is called on the controller: it has to notice the death by itself in the next frame.
    hero.stats->olduMu = true;
    Step();
    EXPECT_FALSE(mount->isMounted || mount->isMounting);
    EXPECT_EQ(dismounted, 1);
    EXPECT_EQ(mount->lastDismountTime, before);
    EXPECT_FLOAT_EQ(hero.cc->radius, 0.5f);
    EXPECT_FLOAT_EQ(hero.cc->height, 2.f);
    EXPECT_FLOAT_EQ(camera->targetMountCameraDistanceOffset, 0.f);
    // Unlike a normal dismount, death leaves the model as a hidden child of the hero instead of
    // letting it run off.
    ASSERT_EQ(Model(), model);
    EXPECT_FALSE(model->activeSelf());
    EXPECT_EQ(model->transform().parent(), &hero.object->transform());
    hero.stats->olduMu = false;
    // Accepted immediately after the revival, since lastDismountTime did not change.
    mount->ToggleMount(d);
    EXPECT_EQ(Model(), model);  // reused
    EXPECT_TRUE(model->activeSelf());
}

// The ledge tops at 1.4 ask for more than is given, so a result of 1.2 is the limit itself and not
// the ground height.
TEST_F(RidingWorld, GroundFollowingLiftsTheModelAtMostOnePointTwo) { EXPECT_NEAR(LiftOverLedges(false), 1.2f, 0.02f); }

// The same ledges as above, but the model sinks from 0.6 to 0 instead of rising, so the ground
// beneath has no effect on it.
TEST_F(RidingWorld, AFlyingMountReturnsToHeightZeroAndNeverTilts) { EXPECT_NEAR(LiftOverLedges(true), 0.f, 0.02f); }

// ---- the shop ----

class ShopWorld : public MountWorld {
protected:
    void SetUp() override {
        MountWorld::SetUp();
        hud = Hud();
        toast = Toast();
        clock = Object::Create("Clock")->AddComponent<GeceGunduzDongusuManager>();
        Object* shop = Instantiate(Template{"Shop"});
        ASSERT_TRUE(shop);
        ui = shop->transform().Find("Panel")->gameObject()->GetComponent<MountCollectionUI>();
        preview = shop->transform().Find("Panel/Drag")->gameObject()->GetComponent<MountPreviewManager>();
        // OpenMountStore reaches the panel through this field, so it must be set before a test
        // opens the shop from the HUD.
        hud->mountCollectionUI = ui;
        pony = Def("Pony", true);
        wolf = Def("Wolf");
        wolf->goldPrice = 500;
        wolf->speedMultiplier = 1.75f;
        // The registry is awake before the first frame, so the panel finds its two mounts whenever
        // it is opened.
        registry = Registry({pony, wolf});
        Step();
    }
    void TearDown() override {
        // Opening the shop stops time through a static value. Tests that end with the panel open
        // would otherwise hand a stopped clock to the next one.
        Time::timeScale = 1.f;
        MountWorld::TearDown();
    }
    // The path is relative to the panel, so the names in the shop template's hierarchy are part of
    // what these tests fix.
    Text* T(const char* path) { return ui->transform().Find(path)->gameObject()->GetComponent<Text>(); }
    Button* Main() { return ui->buySelectButton.Get(); }
    // at() throws if the slot was not built, where plain indexing would read past the end.
    MountSlotUI* Slot(size_t i) { return ui->activeSlots.at(i).Get(); }
    Transform* Turntable() { return &preview->mountSpawnPoint->transform(); }

    InterfaceRealm* hud = nullptr;
    WarningUI* toast = nullptr;
    GeceGunduzDongusuManager* clock = nullptr;
    MountCollectionUI* ui = nullptr;
    MountPreviewManager* preview = nullptr;
    MountManager* registry = nullptr;
    std::shared_ptr<MountData> pony, wolf;
};

TEST_F(ShopWorld, FirstOpeningPreviewsTheDefaultSelectedPausedUnderFlatLightAndClosingRestoresIt) {
    Stats(100);
    // Mode, colour and intensity all differ from what the shop sets, so the checks after closing
    // prove that the earlier values came back.
    RenderSettings::ambientMode = AmbientMode::Trilight;
    RenderSettings::ambientLight = {0.1f, 0.2f, 0.3f, 0.4f};
    RenderSettings::ambientIntensity = 0.7f;
    // Lit by hand, because no check has run yet; opening the shop has to switch it off.
    hud->MountNotificationIndicator->SetActive(true);
    hud->OpenMountStore();
    EXPECT_FALSE(hud->MountNotificationIndicator->activeSelf());
    EXPECT_TRUE(ui->gameObject()->activeSelf());
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_FALSE(clock->enabled());
    EXPECT_EQ(RenderSettings::ambientMode, AmbientMode::Flat);
    EXPECT_EQ(RenderSettings::ambientLight, (Color{0.85f, 0.85f, 0.9f, 1.f}));
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 1.5f);
    ASSERT_EQ(ui->activeSlots.size(), 2u);
    EXPECT_EQ(ui->currentPreviewedMountID, "Pony");
    EXPECT_EQ(T("Name")->text, "Pony");
    // The label shows the gain over walking speed: (1.5 - 1) * 100 gives 50 per cent.
    EXPECT_EQ(T("Speed")->text, "Speed: +50%");
    EXPECT_EQ(T("Price")->text, "OWNED");
    EXPECT_EQ(T("Price")->color, (Color{0.f, 1.f, 0.f, 1.f}));
    EXPECT_EQ(T("Buy/Label")->text, "SELECTED");
    // The mount is both owned and selected, so the button has nothing left to do.
    EXPECT_FALSE(Main()->interactable);
    EXPECT_EQ(T("Gold")->text, "100");
    // The preview: the spot with its camera and light on, the model on the turntable.
    EXPECT_TRUE(preview->previewSpot->activeSelf());
    EXPECT_TRUE(preview->previewCamera->isActiveAndEnabled());
    EXPECT_TRUE(preview->previewLight->enabled());
    ASSERT_TRUE(preview->currentPreviewObject);
    EXPECT_EQ(preview->currentPreviewObject->transform().parent(), Turntable());
    // The manager's first frame comes after this first opening: the spot stays on, and its camera
    // draws into the texture the drag area's image shows.
    Step();
    EXPECT_TRUE(preview->previewSpot->activeSelf());
    ASSERT_TRUE(preview->previewCamera->isActiveAndEnabled());
    ASSERT_TRUE(preview->previewCamera->targetTexture);
    EXPECT_EQ(preview->previewCamera->targetTexture, preview->GetComponent<RawImage>()->renderTexture);
    EXPECT_EQ(preview->previewCamera->pixelRect().size(), Vector2(64.f, 32.f));  // the texture's, not the screen's
    EXPECT_FLOAT_EQ(preview->previewCamera->aspect(), 2.f);
    EXPECT_NE(Camera::main(), preview->previewCamera.Get());
    // Slots follow the registry's list, so slot 0 is Pony, owned and highlighted, and slot 1 is
    // the locked Wolf.
    EXPECT_TRUE(Slot(0)->highlightImage->activeSelf());
    EXPECT_FALSE(Slot(0)->lockOverlay->activeSelf());
    EXPECT_TRUE(Slot(1)->lockOverlay->activeSelf());

    // Closing goes through the button's own event, which also tests that the panel is connected to
    // it.
    ui->closeButton->onClick.Invoke();
    EXPECT_EQ(RenderSettings::ambientMode, AmbientMode::Trilight);
    EXPECT_EQ(RenderSettings::ambientLight, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 0.7f);
    EXPECT_TRUE(clock->enabled());
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_FALSE(ui->gameObject()->activeSelf());
    // The model is discarded on closing, not just hidden along with the spot.
    EXPECT_FALSE(preview->currentPreviewObject);
    EXPECT_FALSE(preview->previewSpot->activeSelf());
}

TEST_F(ShopWorld, ATooDearMountOffersPurchaseInYellowAndABuySelectsItAtOnce) {
    OyuncuUI* stats = Stats(499);
    ui->OpenPanel();
    // Tests that the reference exists as well as that it is dark, so an unassigned indicator fails
    // the line instead of passing as unlit.
    EXPECT_TRUE(Slot(1)->availableNotificationIndicator && !Slot(1)->availableNotificationIndicator->activeSelf());
    // A click on a slot only changes the preview; buying and selecting are left to the main
    // button.
    Slot(1)->OnSlotClicked();
    EXPECT_EQ(T("Name")->text, "Wolf");
    EXPECT_EQ(T("Speed")->text, "Speed: +75%");
    EXPECT_EQ(T("Price")->text, "500 Gold");
    EXPECT_EQ(T("Price")->color, (Color{1.f, 235.f / 255.f, 4.f / 255.f, 1.f}));
    EXPECT_EQ(T("Buy/Label")->text, "PURCHASE");
    // The button stays usable with too little gold, because the refusal is given as a toast after
    // the click.
    EXPECT_TRUE(Main()->interactable);
    Main()->onClick.Invoke();
    EXPECT_EQ(toast->warningText->text, "Not enough gold!");
    EXPECT_EQ(stats->SkorInt, 499);
    EXPECT_FALSE(registry->IsUnlocked("Wolf"));

    stats->SkorInt = 1234;
    // The gold field was changed directly, so the slots have to be told to compare it with their
    // prices again.
    ui->RefreshAllSlots();
    EXPECT_TRUE(Slot(1)->availableNotificationIndicator->activeSelf());
    Main()->onClick.Invoke();
    // The shop selects what it has just sold, whereas PurchaseMount alone leaves the selection as
    // it was.
    EXPECT_EQ(registry->selectedMountID, "Wolf");
    EXPECT_EQ(T("Buy/Label")->text, "SELECTED");
    EXPECT_EQ(T("Price")->text, "OWNED");
    EXPECT_FALSE(Main()->interactable);
    // 1234 - 500 leaves 734, so the display was refreshed after the payment.
    EXPECT_EQ(T("Gold")->text, "734");
    EXPECT_FALSE(Slot(1)->lockOverlay->activeSelf());
    EXPECT_FALSE(Slot(1)->availableNotificationIndicator->activeSelf());
    // An owned mount that is not the selected one can be selected again.
    Slot(0)->OnSlotClicked();
    EXPECT_EQ(T("Buy/Label")->text, "SELECT");
    Main()->onClick.Invoke();
    EXPECT_EQ(registry->selectedMountID, "Pony");
}

TEST_F(ShopWorld, ThePreviewTurnsUnscaledAndAReleasedDragDecays) {
    Stats(0);
    ui->OpenPanel();
    ASSERT_EQ(Time::timeScale, 0.f);
    // DeltaAngle folds the angle into the range around zero, so a small turn backwards reads as
    // -15 and not as 345.
    auto yaw = [&] { return Mathf::DeltaAngle(0.f, Turntable()->eulerAngles().y); };
    RunFor(1.0);
    // The turntable moves 15 degrees in a second although timeScale is 0, so it must run on
    // unscaled time.
    EXPECT_NEAR(yaw(), -15.f, 0.3f);
    PointerEventData e;
    e.position = {100.f, 0.f};
    preview->OnPointerDown(e);
    preview->OnBeginDrag(e);
    e.position = {140.f, 0.f};
    preview->OnDrag(e);  // 40 px at 0.5 degrees a pixel
    // The drag is measured from the position at its start: 140 - 100 is 40 pixels, times 0.5 gives
    // 20.
    EXPECT_FLOAT_EQ(preview->_currentVelocity, 20.f);
    const float before = yaw();
    Step();
    EXPECT_NEAR(yaw(), before, 1e-3f);  // held: no turn
    preview->OnEndDrag(e);
    preview->OnPointerUp(e);
    Frames(10);
    // Each frame after the release multiplies the speed by 0.95, so ten frames leave about 11.97.
    // The held frame before must not have reduced it, or an eleventh factor would show.
    EXPECT_NEAR(preview->_currentVelocity, 20.f * std::pow(0.95f, 10.f), 1e-3f);
    // Down to 0.01 or less, the automatic turn takes over.
    Frames(200);
    // 20 * 0.95^n falls to 0.01 after 149 frames, so the 210 frames run since the release are
    // enough.
    EXPECT_LE(std::fabs(preview->_currentVelocity), 0.01f);
    const float settled = yaw();
    RunFor(1.0);
    // Measured from the settled angle, since the drag left the turntable at no fixed position.
    EXPECT_NEAR(Mathf::DeltaAngle(settled, yaw()), -15.f, 0.3f);
}

}  // namespace
