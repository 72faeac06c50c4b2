/*
 * Builds each feedback template by path and checks that the result has the components and field
 * links its users rely on. The first test walks a table of paths paired with predicates; the
 * second builds the pool template and takes a text from it. Both run on TestWorld directly, so the
 * content folder is not switched to the feedback fixture.
 */
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/combat/EnemyHealthBarUI.h"
#include "game/combat/FloatingTextPool.h"
#include "game/combat/TargetEnemyHealthBarUI.h"
#include "game/shell/VFXPool.h"
#include "tests/support/TestWorld.h"

using engine::Object;

// The game's own feedback templates build without content errors and carry what their users need.
using FeedbackContentTest = testing_support::TestWorld;

TEST_F(FeedbackContentTest, TemplatesBuildWithTheirParts) {
    // One template path and a predicate that gets the fresh instance; it returns false when a
    // required part is missing.
    struct Case {
        const char* path;
        std::function<bool(Object&)> check;
    };
    const Case cases[] = {
        {"fx/HitSpark", [](Object& o) { return engine::ParticleSystems::LongestDuration(o) > 0.f; }},
        {"fx/SlashHit", [](Object& o) { return o.GetComponent<engine::ParticleSystem>() != nullptr; }},
        {"fx/CriticalBurst", [](Object& o) { return o.GetComponent<engine::ParticleSystem>() != nullptr; }},
        {"fx/LevelUpBurst", [](Object& o) { return o.GetComponent<engine::ParticleSystem>() != nullptr; }},
        {"ui/DamageText",
         [](Object& o) { return o.GetComponent<engine::RectTransform>() && o.GetComponent<engine::Text>() &&
                                o.transform().Find("Shadow"); }},
        {"ui/EnemyHealthBar",
         [](Object& o) {
             // The bar is tested first, so a missing component gives false and its fields are not
             // read through a null pointer.
             auto* bar = o.GetComponent<EnemyHealthBarUI>();
             return bar && bar->healthSlider && bar->healthText && bar->enemyNameText && bar->fillImage;
         }},
        {"ui/TargetEnemyHealthBar",
         [](Object& o) {
             auto* bar = o.GetComponent<TargetEnemyHealthBarUI>();
             return bar && bar->healthSlider && bar->healthText && bar->enemyNameText && bar->fillImage;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Object* o = engine::Instantiate(engine::Template{c.path});
        // A null instance ends the test because check dereferences it; a failed check is only
        // recorded, so the remaining templates still run.
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(c.check(*o));
    }
}

TEST_F(FeedbackContentTest, DamageTextPoolFillsFromItsTemplate) {
    Object* o = engine::Instantiate(engine::Template{"ui/DamageTextPool"});
    ASSERT_NE(o, nullptr);
    auto* pool = o->GetComponent<FloatingTextPool>();
    ASSERT_NE(pool, nullptr);
    // No frame is stepped after Instantiate, so the 20 texts must already exist when it returns.
    EXPECT_EQ(pool->TotalCount(), 20);
    Object* text = pool->GetObject();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->GetComponent<engine::Text>(), nullptr);
}
