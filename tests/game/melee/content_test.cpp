// The melee content: the hero's four swing clips call their events in the combo's order, and the
// slash, hit and weapon templates build with what the melee code needs of them.
#include <fstream>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Content.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/Paths.h"
#include "game/player/SilahSesEfektiKontrol.h"
#include "game/player/VurusSesineYardimci.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Checks the melee assets rather than the code that plays them. The first test parses the shipped
// animator file and compares event times inside each swing state; the other two instantiate
// templates and inspect the objects that come out. A renamed event, a template that fails to build
// or an effect that lasts too long therefore shows up here as an asset fault, before any strike is
// simulated.
class MeleeContentTest : public testing_support::TestWorld {};

TEST_F(MeleeContentTest, SwingClipsCallTheirEventsInComboOrder) {
    std::ifstream in(Paths::Content() + "/animators/Player.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto c = AnimatorController::Parse(text.str(), "Player", error);
    ASSERT_TRUE(c) << error;
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const std::string n = std::to_string(k);
        // For k = 2 this reads OnSaldiri2AnimationStart, ActivateSlashEffect_2,
        // OnSaldiri2AnimationAlmostEnd, OnSaldiri2AnimationEnd.
        const std::string order[] = {"OnSaldiri" + n + "AnimationStart", "ActivateSlashEffect_" + n,
                                     "OnSaldiri" + n + "AnimationAlmostEnd", "OnSaldiri" + n + "AnimationEnd"};
        const int index = c->FindState(Animator::StringToHash("Base Layer.SALDIRI_" + n));
        ASSERT_GE(index, 0);
        const AnimatorState* state = &c->states[static_cast<size_t>(index)];
        // Both times begin at -1, so an event at 0 passes while a missing one stays at -1 and
        // fails the strict comparison, even as the first of the four. Two events at the same time
        // fail as well.
        float last = -1.f;
        for (const std::string& fn : order) {
            float at = -1.f;
            for (const auto& e : state->events)
                if (e.functionName == fn) at = e.time;
            EXPECT_GT(at, last) << fn;
            last = at;
        }
        bool handOff = false;
        for (const auto& e : state->events) handOff = handOff || e.functionName == "CheckMovementTransition";
        EXPECT_TRUE(handOff);
        EXPECT_LT(last, 1.f) << "the end event fires before the clip's end";
    }
}

TEST_F(MeleeContentTest, EffectTemplatesHaveParticleLives) {
    for (const char* t : {"fx/SlashEffect_1", "fx/SlashEffect_2", "fx/SlashEffect_3", "fx/SlashEffect_4", "fx/MeleeHit"}) {
        SCOPED_TRACE(t);
        Object* o = Instantiate(Template{t});
        ASSERT_TRUE(o);
        EXPECT_GT(ParticleSystems::LongestDuration(*o), 0.f);
        // The limit is strict: an effect of exactly 0.8 s fails.
        EXPECT_LT(ParticleSystems::LongestDuration(*o), 0.8f) << "gone before the slash is hidden";
    }
}

TEST_F(MeleeContentTest, WeaponCarriesSoundsTriggerAndEffects) {
    Object* w = Instantiate(Template{"fx/PlayerWeapon"});
    ASSERT_TRUE(w);
    auto* sound = w->GetComponent<SilahSesEfektiKontrol>();
    ASSERT_TRUE(sound);
    // An empty list would let the loops below pass without checking a single clip, so emptiness
    // stops the test first.
    ASSERT_FALSE(sound->SilahSesleriTemasVar.empty());
    ASSERT_FALSE(sound->SilahSesleriTemasYok.empty());
    for (const auto& clip : sound->SilahSesleriTemasVar) EXPECT_TRUE(clip && clip->length > 0.f);
    for (const auto& clip : sound->SilahSesleriTemasYok) EXPECT_TRUE(clip && clip->length > 0.f);
    auto* helper = w->GetComponentInChildren<VurusSesineYardimci>(true);
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->gameObject()->name, "VurusSesineYardimci") << "enemies know the weapon's trigger by this name";
    // Checked last, so that complaints logged while the weapon was being built are caught too.
    EXPECT_FALSE(Log::Contains("[Audio]"));
    EXPECT_FALSE(Log::Contains("[Content]"));
}

}  // namespace
