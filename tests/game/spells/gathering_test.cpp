// The actions beside the attacks and spells: the HUD's jump button and the jump phases it starts,
// the companion call, and the mining pose driven by the clip's events and its 5 s safety.
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Professions/MiningVein.h"
#include "game/player/OyuncuHareket.h"
#include "game/shell/WarningUI.h"
#include "game/world/MountSystem/MountController.h"
#include "game/world/Yoldas.h"
#include "tests/game/spells/SpellWorld.h"

using namespace engine;
using spell_testing::Hero;

namespace {

class GatheringTest : public spell_testing::SpellWorld {
protected:
    // A hero whose state machine has the mining loop (a clip named "Pickaxe_Mining", 1.5 s).
    Hero MakeMiner(const char* controller = "Miner") {
        Hero h = MakeCaster(30, controller);
        pickaxe = Object::Create("Pickaxe", &h.object->transform());
        pickaxe->SetActive(false);
        h.actions->miningPickaxe = pickaxe;
        return h;
    }
    MiningVein* Vein(const char* name = "Vein") { return Object::Create(name)->AddComponent<MiningVein>(); }
    Object* pickaxe = nullptr;
};

TEST_F(GatheringTest, JumpButtonPaysFiveStaminaAndRefusesWhileBusy) {
    Hero h = MakeCaster();
    struct Case {
        const char* name;
        float stamina;
        bool OyuncuMekanikleriUI::*busy;  // set before the press; null for none
        bool jumps;
        bool notice;
    } const cases[] = {
        {"exactly enough", 5.f, nullptr, true, false},
        {"4.9 stamina", 4.9f, nullptr, false, true},
        {"spell requested", 50.f, &OyuncuMekanikleriUI::ozelSaldiri_4_YapilsinMi, false, false},
        {"cast clip playing", 50.f, &OyuncuMekanikleriUI::castAnimasyonuOynuyorMu, false, false},
        {"attack playing", 50.f, &OyuncuMekanikleriUI::saldiriYapiliyorMu, false, false},
        {"mining", 50.f, &OyuncuMekanikleriUI::isMining, false, false},
        {"crafting window", 50.f, &OyuncuMekanikleriUI::isCraftingUIOpen, false, false},
        {"jump already active", 50.f, &OyuncuMekanikleriUI::ilkZiplamaAktifMi, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        h = MakeCaster();
        h.stats->staminaYenilemeKatsayisi = 0.f;
        h.stats->OyuncuStaminasi = c.stamina;
        if (c.busy) h.actions->*c.busy = true;
        h.actions->BtnZipla_OnClick();
        EXPECT_EQ(h.actions->ilkZiplamaYapilsinMi, c.jumps);
        EXPECT_EQ(h.stats->OyuncuStaminasi, c.jumps ? c.stamina - 5.f : c.stamina);
        EXPECT_EQ(hud->yetersizStaminaText->enabled(), c.notice);
        if (c.jumps) {
            EXPECT_TRUE(h.actions->ilkZiplamaYukseliyorMu && h.actions->ziplamaSesiCiksinMi);
            EXPECT_EQ(h.movement->ziplamaHizi, 1.f);
        }
    }
    // The stamina notice shows for 1 s.
    RunFor(1.1);
    EXPECT_FALSE(hud->yetersizStaminaText->enabled());
}

TEST_F(GatheringTest, JumpEndsOnLandingFromItsSixthFrameOrAfterOnePointFourSeconds) {
    // The jump phase needs six frames before a landing counts: with no impulse the hero never
    // leaves the ground, so the landing test sees him grounded in the jump state at once.
    Hero h = MakeCaster();
    h.movement->ilkZiplamaGucu = 0.f;
    h.stats->OyuncuStaminasi = 100.f;
    h.actions->BtnZipla_OnClick();
    ASSERT_TRUE(h.actions->ilkZiplamaYapilsinMi);
    int framesToEnd = 0;
    while (h.actions->ilkZiplamaYapilsinMi && framesToEnd < 200) {
        Step();
        ++framesToEnd;
        if (framesToEnd <= 5) {
            EXPECT_TRUE(h.actions->ilkZiplamaYapilsinMi) << "a landing within 5 frames does not end it";
        }
    }
    EXPECT_GE(framesToEnd, 6);
    EXPECT_LT(framesToEnd, 30) << "ended by the landing, not by the 1.4 s limit";

    // A jump that never lands ends its jump phase after 1.4 s and descends until grounded.
    Rebuild();
    h = MakeCaster();
    h.stats->OyuncuStaminasi = 100.f;
    h.actions->BtnZipla_OnClick();
    ASSERT_TRUE(h.actions->ilkZiplamaYapilsinMi);
    rt().Find("Floor")->SetActive(false);
    RunFor(1.35);
    EXPECT_TRUE(h.actions->ilkZiplamaYapilsinMi);
    RunFor(0.1);
    EXPECT_FALSE(h.actions->ilkZiplamaYapilsinMi);
    EXPECT_TRUE(h.actions->ilkZiplamaDusuyorMu);
    RunFor(1.0);
    EXPECT_TRUE(h.actions->ilkZiplamaDusuyorMu) << "descending while he finds no ground";
}

TEST_F(GatheringTest, CompanionCallPlacesTravellingCompanionsAtTheirOffsets) {
    Hero h = MakeCaster();
    h.object->transform().SetPosition({10.f, 0.f, -4.f});
    hud->AktifYoldasYokText = Notice("AktifYoldasYokText");
    auto* fade = Object::Create("Fade", &hud->transform())->AddComponent<Image>();
    fade->SetEnabled(false);
    hud->EkranKararmasi = fade;
    auto* source = hud->gameObject()->AddComponent<AudioSource>();
    source->playOnAwake = false;
    h.actions->YoldasCagirClip = AudioClip::Create("Call", 1.f);

    // Without a travelling companion only the notice shows, for 2 s.
    h.actions->BtnYoldasCagir_OnClick();
    EXPECT_TRUE(hud->AktifYoldasYokText->enabled());
    EXPECT_FALSE(fade->enabled());
    RunFor(2.1);
    EXPECT_FALSE(hud->AktifYoldasYokText->enabled());

    Yoldas* companions[5] = {};
    for (int id = 1; id <= 5; ++id) {
        Object* o = Object::Create("Yoldas" + std::to_string(id));
        o->transform().SetPosition({100.f, 0.f, 100.f});
        companions[id - 1] = o->AddComponent<Yoldas>();
        companions[id - 1]->yoldasID = id;
        companions[id - 1]->oyuncuylaBirlikteMi = id == 2 || id == 5;
        h.actions->yoldaslar[static_cast<size_t>(id - 1)] = companions[id - 1];
    }
    const Vector3 hero = h.position();
    h.actions->BtnYoldasCagir_OnClick();
    EXPECT_NEAR(Vec3::Distance(companions[1]->transform().position(), hero + Vector3(-1.5f, 0.f, 3.f)), 0.f, 1e-4f);
    EXPECT_NEAR(Vec3::Distance(companions[4]->transform().position(), hero + Vector3(2.5f, 0.f, 1.5f)), 0.f, 1e-4f);
    EXPECT_EQ(companions[0]->transform().position(), Vector3(100.f, 0.f, 100.f)) << "not travelling: not moved";
    EXPECT_TRUE(fade->enabled());
    EXPECT_EQ(source->clip, h.actions->YoldasCagirClip);
    EXPECT_TRUE(source->isPlaying());

    // Pressing again during the 3 s fade does nothing.
    companions[1]->transform().SetPosition({50.f, 0.f, 50.f});
    RunFor(1.0);
    h.actions->BtnYoldasCagir_OnClick();
    EXPECT_EQ(companions[1]->transform().position(), Vector3(50.f, 0.f, 50.f));
    RunFor(2.1);
    EXPECT_FALSE(fade->enabled());
    EXPECT_FALSE(h.actions->ekranKararmasiAktifMi);
}

TEST_F(GatheringTest, MiningCompletesAfterTheThirdLoopEnd) {
    Hero h = MakeMiner();
    MiningVein* vein = Vein();
    EXPECT_FLOAT_EQ(h.actions->GetMiningAnimationDuration(), 1.5f);
    h.actions->StartMining(vein);
    EXPECT_TRUE(h.actions->isMining);
    EXPECT_TRUE(pickaxe->activeSelf());
    Log::Clear();
    RunFor(0.2 + 1.5 * 2 + 1.0);  // the blend, two loops and most of the third
    EXPECT_TRUE(h.actions->isMining);
    EXPECT_EQ(h.actions->miningLoopCount, 2);
    EXPECT_EQ(Log::Count("MiningVein değil"), 0) << "each pickaxe hit reached the vein";
    RunFor(0.6);
    EXPECT_FALSE(h.actions->isMining);
    EXPECT_FALSE(h.actions->currentMiningNode);
    EXPECT_EQ(h.actions->miningLoopCount, 0);
    EXPECT_FALSE(pickaxe->activeSelf());
    RunFor(5.0);
    EXPECT_FALSE(Log::Contains("[MiningSafety]")) << "the safety stood down with the completion";
    EXPECT_TRUE(h.InState("IDLE"));

    // A node that stops its gather ends the pose at once.
    h.actions->StartMining(vein);
    h.actions->StopMining();
    EXPECT_FALSE(h.actions->isMining);
    EXPECT_FALSE(pickaxe->activeSelf());
}

TEST_F(GatheringTest, MiningWithoutTheLoopEventIsForcedAfterFiveSeconds) {
    // The caster's state machine has no mining clip: no events come, and the duration is 2 s.
    Hero h = MakeMiner("Caster");
    EXPECT_FLOAT_EQ(h.actions->GetMiningAnimationDuration(), 2.f);
    EXPECT_FLOAT_EQ(h.actions->cachedMiningAnimDuration, 2.f) << "the fallback is kept: never searched again";
    MiningVein* first = Vein("First");
    MiningVein* second = Vein("Second");
    Log::Clear();
    h.actions->StartMining(first);
    RunFor(3.0);
    // A later mining of another node is never broken by the older routine.
    h.actions->StartMining(second);
    RunFor(2.5);
    EXPECT_TRUE(h.actions->isMining);
    EXPECT_FALSE(Log::Contains("[MiningSafety]"));
    RunFor(2.6);
    EXPECT_FALSE(h.actions->isMining);
    EXPECT_EQ(Log::Count("[MiningSafety]"), 1);
    EXPECT_FALSE(pickaxe->activeSelf());

    // Events with no vein only log.
    h.actions->OnPickaxeHit();
    EXPECT_TRUE(Log::Contains("[Animation Event] currentMiningNode null veya MiningVein değil!"));
    h.actions->requiredMiningLoops = 1;
    h.actions->OnMiningAnimationLoopEnd();
    EXPECT_TRUE(Log::Contains("[Animation Event] currentMiningNode null! Ore toplanamadı."));
}

TEST_F(GatheringTest, MountedHeroIsRefusedWithTheToast) {
    Hero h = MakeMiner();
    WarningUI* toast = Toast();
    auto* mount = h.object->GetComponent<MountController>();  // the movement added it
    ASSERT_TRUE(mount);
    mount->isMounted = true;
    h.actions->StartMining(Vein());
    EXPECT_FALSE(h.actions->isMining);
    EXPECT_FALSE(pickaxe->activeSelf());
    EXPECT_EQ(toast->warningText->text, "You are mounted!");
}

TEST_F(GatheringTest, SmithingPoseHoldsTheHammerUntilTheWindowCloses) {
    Hero h = MakeMiner();
    Object* hammer = Object::Create("Hammer", &h.object->transform());
    hammer->SetActive(false);
    h.actions->craftingHammer = hammer;
    h.actions->SwapToBlacksmithEquipment();
    EXPECT_TRUE(hammer->activeSelf());
    EXPECT_TRUE(Log::Contains("[OyuncuMekanikleriUI] Çekiç aktif edildi"));
    h.actions->SwapToCombatEquipment();
    EXPECT_FALSE(hammer->activeSelf());
}

}  // namespace
