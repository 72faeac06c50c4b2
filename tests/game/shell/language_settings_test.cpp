// The language screen away from the first realm: the stored choice preselected without a change, the
// native names, the list scrolled to the choice, and a change that stays in place.
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/store/Stores.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/ScrollRect.h"
#include "game/shell/LanguageSettingsUI.h"
#include "game/shell/VyLocalization.h"
#include "tests/engine/ui/UiTestWorld.h"

using namespace engine;

namespace {

// Each test builds its own screen, so it can fill the store first and decide what the screen finds
// there.
class LanguageSettingsTest : public ui_test::UiWorld {
protected:
    void TearDown() override {
        // The language is static and a test here changes it, so English is put back for whatever
        // runs next.
        VyLocalization::language = "ENGLISH";
        UiWorld::TearDown();
    }
    // The dropdown and the screen share one object, and the dropdown is added first so that it is
    // there when the screen looks for it. The caller has to step once before the stored choice is
    // selected.
    LanguageSettingsUI* Screen(Dropdown** dropdownOut = nullptr) {
        Object* canvas = MakeCanvas("Canvas");
        Object* d = MakeImage(canvas, "LanguageDropdown", 700, 500, 440, 80);
        auto* dropdown = d->AddComponent<Dropdown>();
        auto* screen = d->AddComponent<LanguageSettingsUI>();
        if (dropdownOut) *dropdownOut = dropdown;
        return screen;
    }
};

TEST(LanguageNames, NativeNamesForTheTableAndCapitalsForTheRest) {
    struct Case {
        const char* code;
        const char* shown;
    };
    // The table is matched by exact spelling: GERMAN gives Deutsch, while german misses it and
    // falls to the general rule, first letter large and the rest small. An empty code stays empty.
    for (const Case& c :
         {Case{"GERMAN", "Deutsch"}, Case{"TURKISH", "Türkçe"}, Case{"JAPANESE", "日本語"},
          Case{"VIETNAMESE", "Tiếng Việt"}, Case{"german", "German"}, Case{"KLINGON", "Klingon"}, Case{"", ""}})
        EXPECT_EQ(LanguageSettingsUI::FormatLanguageName(c.code), c.shown) << c.code;
}

TEST_F(LanguageSettingsTest, TheStoredChoiceIsPreselectedWithoutAChange) {
    struct Case {
        const char* stored;
        int selected;
    };
    // The older name DEUTSCH still finds its entry at index 2. An unknown name and an absent one
    // both fall back to index 0.
    for (const Case& c : {Case{"TURKISH", 1}, Case{"DEUTSCH", 2}, Case{"KLINGON", 0}, Case{nullptr, 0}}) {
        SCOPED_TRACE(c.stored ? c.stored : "nothing stored");
        rt().Reset();
        // Emptied for each case, so the last one really finds no entry.
        PlainStore::DeleteAll();
        if (c.stored) PlainStore::SetString("DilSecenegi", c.stored);
        Log::Clear();
        Dropdown* dropdown = nullptr;
        Screen(&dropdown);
        Step();
        ASSERT_EQ(dropdown->options.size(), 24u);
        EXPECT_EQ(dropdown->value(), c.selected);
        EXPECT_FALSE(Log::Contains("Language changed")) << "opening is not a change";
        EXPECT_EQ(PlainStore::GetString("DilSecenegi", "<none>"), c.stored ? c.stored : "<none>");
    }
}

TEST_F(LanguageSettingsTest, AChangeAwayFromTheFirstRealmTakesEffectInPlace) {
    Dropdown* dropdown = nullptr;
    Screen(&dropdown);
    Step();
    // Kept by value, since it is compared after the change.
    const std::string scene = SceneManager::GetActiveScene().name;
    dropdown->SetValue(3);
    Frames(3);
    EXPECT_EQ(PlainStore::GetString("DilSecenegi"), "FRENCH");
    EXPECT_EQ(VyLocalization::language(), "FRENCH");
    EXPECT_TRUE(Log::Contains("[LanguageSettingsUI] Language changed to: FRENCH"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, scene);
    EXPECT_EQ(PlainStore::GetInt("LanguageReloadAutoStart", 0), 0);
    // An index outside the list changes nothing.
    auto* screen = dropdown->GetComponent<LanguageSettingsUI>();
    // The list has 24 entries, 0 to 23, so 24 is the first index past the end and -1 the last one
    // before the start.
    screen->OnLanguageChanged(24);
    screen->OnLanguageChanged(-1);
    EXPECT_EQ(PlainStore::GetString("DilSecenegi"), "FRENCH");
}

TEST_F(LanguageSettingsTest, OpeningTheListScrollsTheChoiceIntoView) {
    struct Case {
        const char* stored;
        float position;
    };
    // English is the first entry and needs the top of the list, position 1; Vietnamese needs the
    // bottom, position 0.
    for (const Case& c : {Case{"VIETNAMESE", 0.f}, Case{"ENGLISH", 1.f}}) {
        SCOPED_TRACE(c.stored);
        rt().Reset();
        PlainStore::SetString("DilSecenegi", c.stored);
        Dropdown* dropdown = nullptr;
        Screen(&dropdown);
        Step();
        UI::Tap(Centre(dropdown->gameObject()));
        // The list is built by the tap, and it needs frames for its layout before the scroll
        // position means anything.
        Frames(2);
        ASSERT_TRUE(dropdown->IsExpanded());
        auto* scroll = dropdown->listObject()->GetComponent<ScrollRect>();
        ASSERT_NE(scroll, nullptr);
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.position, 1e-4f);
    }
}

TEST_F(LanguageSettingsTest, WithoutADropdownTheScreenSaysSoAndStaysInert) {
    Object* canvas = MakeCanvas("Canvas");
    // The object gets a plain rectangle and no dropdown, so the screen finds nothing to fill and
    // has to report it without failing.
    MakeRect(canvas, "Lonely", 0, 0, 10, 10)->AddComponent<LanguageSettingsUI>();
    Step();
    EXPECT_TRUE(Log::Contains("[LanguageSettingsUI] languageDropdown is missing"));
}

}  // namespace
