// Breakable crates: the swing that finds them, breaking once, the gold pile, the sound and the
// crate achievement's ranks.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/QuestSystem/CollectableSpawnerGorevsiz.h"
#include "game/QuestSystem/ToplanabilirAltin.h"
#include "game/combat/KirilabilirKutu.h"
#include "game/player/SlashEffectController.h"
#include "game/progression/AchievementsManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/VyLocalization.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vector3;

// Builds the scene a breaking crate reaches into: the player with a Voice source for the sound, a
// GameManager that leads to the player, and an AchievementsManager with its notice texts. Each
// test adds its own crates and steps the world from there.
class Crates : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        player = engine::Object::Create("Player");
        engine::Object::Create("Model", &player->transform());
        voice = engine::Object::Create("Voice", &player->transform())->AddComponent<engine::AudioSource>();
        // Keeps the source silent at first, so that isPlaying() in a test points to the crate's
        // sound.
        voice->playOnAwake = false;
        engine::Object::Create("GameManager")->AddComponent<GameManager>()->oyuncu = player;
        engine::Object* a = engine::Object::Create("Achievements");
        achievements = a->AddComponent<AchievementsManager>();
        engine::Object* box = engine::Object::Create("Notice", &a->transform());
        caption = engine::Object::Create("Caption", &box->transform())->AddComponent<engine::Text>();
        // The manager is handed the title alone. The caption is its sibling under the same Notice
        // box, and the rank test expects the text to reach it there.
        achievements->AchiKazanildiUyari =
            engine::Object::Create("Title", &box->transform())->AddComponent<engine::Text>();
        Step();
    }
    // The raw pointer serves for calls made at once. A test that looks at the crate after a step
    // holds it in an engine::Ref, since a broken crate is destroyed.
    KirilabilirKutu* MakeCrate(const Vector3& at, engine::Transform* parent = nullptr) {
        engine::Object* o = engine::Object::Create("Crate", parent);
        o->tag = KirilabilirKutu::kTag;
        o->transform().SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->center = Vector3(0.f, 0.5f, 0.f);
        auto* k = o->AddComponent<KirilabilirKutu>();
        k->KirilmisKutuParcalari.path = "world/KirilmisKutuParcalari";
        k->Altin.path = "world/AltinYigini";
        k->kutuKirilmaSesi = engine::AudioClip::Create("Crate_Break", 0.7f);
        return k;
    }
    engine::Object* player = nullptr;
    engine::AudioSource* voice = nullptr;
    AchievementsManager* achievements = nullptr;
    engine::Text* caption = nullptr;
};

TEST_F(Crates, TheSwingBreaksCratesInRangeAndInFrontOnly) {
    auto* slash = player->AddComponent<SlashEffectController>();
    struct Case {
        Vector3 at;
        bool breaks;
    };
    // The player stands unrotated at the origin and the reach is 3. {1.5, 2} is 2.5 away and about
    // 37 degrees off the front, so it breaks; {2, 0.5} is nearer, about 2.06, but 76 degrees to
    // the side, so it stays; {0, 4.5} is straight ahead but out of reach.
    const Case cases[] = {{{0.f, 0.f, 2.f}, true},
                          {{1.5f, 0.f, 2.f}, true},
                          {{0.f, 0.f, -2.f}, false},
                          {{2.f, 0.f, 0.5f}, false},
                          {{0.f, 0.f, 4.5f}, false}};
    for (const Case& c : cases) {
        engine::Ref<KirilabilirKutu> crate = MakeCrate(c.at);
        Step();
        slash->BreakNearbyKutus(3.f);
        Step();
        // The Ref turns empty once its crate is destroyed, so an empty one means the crate broke.
        EXPECT_EQ(!crate, c.breaks) << c.at.x << ", " << c.at.z;
        // A crate left whole is removed, or the next case's swing would meet it as well.
        if (crate) engine::Destroy(crate->gameObject());
    }
}

TEST_F(Crates, ASpawnersCrateBreaksOnceAndWaitsForItsSpawner) {
    engine::Object* s = engine::Object::Create("Spawner");
    engine::Object* point = engine::Object::Create("P0", &s->transform());
    point->transform().SetPosition({0.f, 0.f, 2.f});
    auto* spawner = s->AddComponent<CollectableSpawnerGorevsiz>();
    spawner->Item.path = "world/KirilabilirKutu";
    spawner->SpawnerKonumu = {point};
    spawner->olusturulabilirMi = {true};
    spawner->olusturmaSayaclari = {0.f};
    spawner->altinAralikDegeri_1 = 70;
    spawner->altinAralikDegeri_2 = 72;
    Step();
    Step();
    ASSERT_TRUE(spawner->itemler.at(0));
    engine::Ref<KirilabilirKutu> crate = spawner->itemler[0]->GetComponent<KirilabilirKutu>();
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->transform().parent(), &s->transform());
    // Two calls with no step between them stand for two hits on one crate; the count must still
    // rise by one.
    crate->KutuKirilmasiniBaslat();
    crate->KutuKirilmasiniBaslat();
    EXPECT_TRUE(crate->kutuKirilmakUzereMi);
    EXPECT_EQ(achievements->kirilanKutuMiktari, 1);
    EXPECT_TRUE(voice->isPlaying());
    Step();
    Step();
    // The crate goes in the steps after the call, which is why the checks above can still read it.
    // Its slot is then marked false and waits for the spawner instead of refilling at once.
    EXPECT_FALSE(crate);
    EXPECT_FALSE(spawner->olusturulabilirMi.at(0));
}

TEST_F(Crates, HalfTheCratesDropGoldInTheirRangeAndTheLeftoversVanish) {
    const int crates = 400;
    for (int i = 0; i < crates; ++i) MakeCrate({0.f, 0.f, 100.f + static_cast<float>(i)})->KutuKirilsin();
    Step();
    std::vector<ToplanabilirAltin*> piles = engine::Runtime::Get().FindObjectsOfType<ToplanabilirAltin>();
    // With an even chance, 400 crates give 200 piles with a standard deviation of 10, so the
    // tolerance of 30 is three deviations either way.
    EXPECT_NEAR(static_cast<int>(piles.size()), crates / 2, 30);
    int lo = 1000, hi = 0;
    for (ToplanabilirAltin* p : piles) {
        lo = std::min(lo, p->altinDegeri);
        hi = std::max(hi, p->altinDegeri);
    }
    // Both ends of the range have to turn up. If the 21 whole values from 15 to 35 are equally
    // likely, 200 piles miss a given end about once in 17,000 runs.
    EXPECT_EQ(lo, 15);
    EXPECT_EQ(hi, 35);
    ASSERT_FALSE(piles.empty());
    engine::Ref<engine::Object> gold = piles.front()->gameObject();
    engine::Ref<engine::Object> pieces = engine::Runtime::Get().Find("KirilmisKutuParcalari(Clone)");
    ASSERT_TRUE(pieces);
    // 5.1 s takes the pieces just past their life while the gold stays. After the next 25 s the
    // gold is 30.1 s old and gone too.
    RunFor(5.1);
    EXPECT_FALSE(pieces);
    EXPECT_FALSE(engine::Runtime::Get().Find("KirilmisKutuParcalari(Clone)"));
    EXPECT_TRUE(gold);
    RunFor(25.0);
    EXPECT_FALSE(gold);
}

TEST_F(Crates, TheRankRisesAtItsCountsAndTheCountNeverStops) {
    struct Case {
        int before;
        bool ranks;
    };
    // The first number is the count ahead of the break, so the rank rises on the 5th, 10th, 25th,
    // 50th and 100th crate, while the 101st, 6th and 1st are counted without a rank.
    const Case cases[] = {{4, true},  {9, true},    {24, true}, {49, true},
                          {99, true}, {100, false}, {5, false}, {0, false}};
    for (const Case& c : cases) {
        achievements->kirilanKutuMiktari = c.before;
        // Level, page and caption are put back for each case, so the rank of one case cannot
        // satisfy the next.
        achievements->kirilabilirKutuAchiSeviyesi = 2;
        achievements->suAndaGosterilenAchiSayfaIndexi = 0;
        caption->text.clear();
        MakeCrate({0.f, 0.f, 50.f})->KutuKirilsin();
        EXPECT_EQ(engine::ProgressStore::GetInt("KirilanKutuMiktari", 0), c.before + 1) << c.before;
        EXPECT_EQ(achievements->kirilabilirKutuAchiSeviyesi, c.ranks ? 3 : 2) << c.before;
        EXPECT_EQ(caption->text == VyLocalization::Get("DefeatAchiIsimKutu"), c.ranks) << c.before;
        EXPECT_EQ(achievements->suAndaGosterilenAchiSayfaIndexi, c.ranks ? 4 : 0) << c.before;
    }
    // The last three cases leave the field at 2, yet the store keeps the 3 written at the 100th
    // crate: a break without a rank does not store the level.
    EXPECT_EQ(engine::ProgressStore::GetInt("KirilabilirKutuAchiSeviyesi", 0), 3);
}

}  // namespace
