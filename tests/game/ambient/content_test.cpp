/*
 * Instantiates the game's ambient templates and checks that each arrives with its pieces wired and
 * works once stepped. The fixture's scene builders are not used, so pointers such as prompt and
 * music stay null and the checks go through the component's own fields.
 */
#include "engine/content/Content.h"

#include <gtest/gtest.h>

#include "tests/game/ambient/AmbientWorld.h"

using engine::Object;

// The game's own templates build, wire their pieces and name clips the catalog has.
using AmbientContent = AmbientWorld;

TEST_F(AmbientContent, InteractionFeedbackTemplateWorksAsBuilt) {
    Object* o = engine::Instantiate(engine::Template{"ambient/InteractionFeedback"});
    ASSERT_NE(o, nullptr);
    auto* f = o->GetComponent<InteractionFeedback>();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->interactionPrompt && f->interactionText && f->interactionButton && f->progressBar &&
                f->gatheringProgressPanel && f->progressText && f->floatingTextParent);
    // The first step runs Start, which switches off the prompt and the panel; the checks below
    // depend on it.
    Step();
    EXPECT_FALSE(f->interactionPrompt->activeSelf());
    EXPECT_FALSE(f->gatheringProgressPanel->activeSelf());

    int used = 0;
    f->ShowInteractionPrompt(
        "[E] Mine", {}, [&] { ++used; }, o);
    RunFor(0.5);
    EXPECT_TRUE(f->interactionPrompt->activeInHierarchy());
    EXPECT_EQ(f->interactionText->visibleText(), "Mine");
    EXPECT_TRUE(f->interactionButton->Press());
    EXPECT_EQ(used, 1);

    f->ShowGatheringProgress("Iron_Ore", 0.5f);
    // Covers the 0.5 fill and the panel's scale-out after it, so the text stays at its last value
    // while the panel is off.
    RunFor(1.0);
    EXPECT_EQ(f->progressText->text,
              "Gathering... 100%");  // the shipped English texts
    EXPECT_FALSE(f->gatheringProgressPanel->activeSelf());
}

TEST_F(AmbientContent, MusicDirectorTemplateHasItsClipsAndSources) {
    Object* o = engine::Instantiate(engine::Template{"ambient/MusicDirector"});
    ASSERT_NE(o, nullptr);
    auto* m = o->GetComponent<OyunIciMuzikDenetleyici>();
    ASSERT_NE(m, nullptr);
    // The sizes are asserted, not just expected, because the first village clip is indexed further
    // down.
    ASSERT_EQ(m->listArkaPlanMuzikVillage.size(), 6u);
    ASSERT_EQ(m->listArkaPlanMuzikFight.size(), 2u);
    for (const auto& clip : m->listArkaPlanMuzikVillage) EXPECT_TRUE(clip && clip->length > 30.f);
    for (const auto& clip : m->listArkaPlanMuzikFight) EXPECT_TRUE(clip && clip->length > 30.f);
    ASSERT_TRUE(m->olumMuzigi);
    Step();
    EXPECT_TRUE(m->enabled());
    ASSERT_TRUE(m->_audioSourceMain && m->_audioSourceChild0 && m->_audioSourceChild1 && m->_audioSourceChild2);
    // The main source begins with the first village clip, not a random one.
    EXPECT_EQ(ClipOf(m->_audioSourceMain.Get()), m->listArkaPlanMuzikVillage[0]->name);
    EXPECT_TRUE(m->_audioSourceMain->isPlaying());
}
