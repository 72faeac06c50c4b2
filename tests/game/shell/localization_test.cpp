/*
 * Exercises a table of keys and texts, from the parsing of its lines up to the labels that show
 * it. Assigning VyLocalization::language rebuilds the table, English first and the chosen resource
 * over it, and then raises a notice that refreshes the enabled labels. Table, language and
 * listeners are shared static state, so a test that adds a listener also removes it. A label reads
 * its key when it wakes, so the key has to be set before that. The last test covers a second table
 * that is never loaded and hands keys back.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/store/Paths.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/VyLocalize.h"
#include "game/shell/XLocalization.h"
#include "game/shell/XLocalize.h"
#include "tests/support/TestWorld.h"

namespace {

class LocalizationTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Points the lookups at the test resources; this has to come before the first lookup,
        // which loads the table.
        engine::Paths::SetContent(Fixture("shellservices/content"));
    }
    void TearDown() override {
        TestWorld::TearDown();
        // The content path is static too, so it would otherwise reach the tests that follow.
        engine::Paths::SetContent("");
    }

    // A label built with its key in place before it wakes, as content builds it.
    template <class Element>
    VyLocalize* MakeLabel(const std::string& key) {
        // Components added between these two calls wake only at the end, when the key is already
        // in place. Without them the label would wake with no key and show no text.
        rt().BeginConstruction();
        engine::Object* o = engine::Object::Create("Label_" + key);
        o->AddComponent<Element>();
        VyLocalize* l = o->AddComponent<VyLocalize>();
        l->Key = key;
        rt().EndConstruction();
        return l;
    }

    // Starts the count at 0 and has to be paired with StopCounting. The listener holds this
    // fixture's pointer, so one left behind would be called after the fixture is gone.
    int CountChanges() {
        changes = 0;
        subscription = VyLocalization::OnLanguageChanged.Add([this] { ++changes; });
        return subscription;
    }
    void StopCounting() { VyLocalization::OnLanguageChanged.Remove(subscription); }
    int changes = 0;
    int subscription = 0;
};

using Table = std::map<std::string, std::string>;

TEST(LocalizationFormat, LinesBecomeEntries) {
    struct Case {
        const char* name;
        std::string text;
        Table expected;
    };
    // The first space, equals sign and space divide a line, so D with two spaces after the sign
    // keeps one of them in its value. In the escape case the text holds two backslashes before the
    // n: the first stays and the second forms the line break with the n.
    const std::vector<Case> cases = {
        {"simple entry", "A = b", {{"A", "b"}}},
        {"value keeps later separators", "Eq = x = y = z", {{"Eq", "x = y = z"}}},
        {"key trimmed, value kept with its line break and trailing spaces",
         "   Two Lines \t = first\\nsecond  ",
         {{"Two Lines", "first\nsecond  "}}},
        {"equals sign without both spaces is no entry", "A=b\nB =c\nC= d\nD =  e", {{"D", " e"}}},
        {"blank, white-space and plain lines are skipped", "\n   \n\t\nJust a sentence\n# not a comment\nK = v",
         {{"K", "v"}}},
        {"LF, CR and CR LF all end a line", "A = 1\rB = 2\r\nC = 3\nD = 4\r", {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}}},
        {"a later duplicate wins", "K = first\nK = second\nL = only", {{"K", "second"}, {"L", "only"}}},
        {"only backslash-n is an escape", "K = a\\tb\\\\n", {{"K", "a\\tb\\\n"}}},
        {"empty value", "K = ", {{"K", ""}}},
    };
    for (const auto& c : cases) {
        // A new table for each case, because ParseInto adds to what it is given; English under
        // another language depends on that.
        std::unordered_map<std::string, std::string> table;
        VyLocalization::ParseInto(c.text, table);
        // Copied into an ordered map, so the types match and a failure prints in a steady order.
        EXPECT_EQ(Table(table.begin(), table.end()), c.expected) << c.name;
    }
}

TEST_F(LocalizationTest, LookupTrimsAndFallsBackToTheKey) {
    struct Case {
        const char* key;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Greeting", "Hello"},
        {"  Greeting \t", "Hello"},
        {"Missing_Key", "Missing_Key"},
        {"  Missing_Key  ", "Missing_Key"},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(VyLocalization::Get(c.key), c.expected) << (c.key ? c.key : "(null)");
    EXPECT_EQ(engine::Log::Count("Missing_Key"), 0) << "a missing key is not worth a message";
}

TEST_F(LocalizationTest, EnglishFirstThenTheChosenLanguage) {
    VyLocalization::language = "TURKISH";
    EXPECT_EQ(VyLocalization::Get("Greeting"), "Merhaba");
    // The Turkish resource lacks this key, so the English text loaded beneath it shows through.
    EXPECT_EQ(VyLocalization::Get("OnlyEnglish"), "Kept from English");
    EXPECT_EQ(VyLocalization::Get("Talk"), "Talk");
    EXPECT_EQ(VyLocalization::Get("FilePath"), "Flags/TURKISH/");
}

TEST_F(LocalizationTest, OnlyOfferedLanguagesSelectAResource) {
    struct Case {
        const char* language;
        const char* greeting;
    };
    const std::vector<Case> cases = {
        {"GERMAN", "Hallo"},
        {"FRENCH", "Hello"},                   // offered, but no resource: English stays
        {"DEUTSCH", "Hello"},                  // an old stored name is not translated here
        {"KLINGON", "Hello"},                  // a resource of that name exists, but it is not a language
        {"../Localization/TURKISH", "Hello"},  // never part of a path
        {"turkish", "Hello"},
    };
    for (const auto& c : cases) {
        // Each case starts from English, so it makes exactly one change and cannot keep the
        // greeting of the case before.
        VyLocalization::language = "ENGLISH";
        CountChanges();
        VyLocalization::language = c.language;
        StopCounting();
        EXPECT_EQ(VyLocalization::Get("Greeting"), c.greeting) << c.language;
        EXPECT_EQ(VyLocalization::language.get(), c.language) << "the stored text is kept";
        // The notice comes even when the name selects no resource, since the table has been built
        // again all the same.
        EXPECT_EQ(changes, 1) << c.language;
    }
}

TEST_F(LocalizationTest, TheSameLanguageTwiceRaisesTheNoticeOnce) {
    // The first lookup loads the table; only then is English the loaded language whose repetition
    // can be ignored.
    VyLocalization::Get("Greeting");  // loads English
    CountChanges();
    VyLocalization::language = "ENGLISH";
    EXPECT_EQ(changes, 0) << "the loaded language again changes nothing";
    VyLocalization::language = "TURKISH";
    VyLocalization::language = "TURKISH";
    StopCounting();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(VyLocalization::language == "TURKISH");
}

TEST_F(LocalizationTest, TheNoticeComesAfterTheNewTableIsComplete) {
    std::string seen;
    // The listener looks a key up from within the notice. Raised any earlier, it would still find
    // the old greeting or none.
    int id = VyLocalization::OnLanguageChanged.Add([&] { seen = VyLocalization::Get("Greeting"); });
    VyLocalization::language = "GERMAN";
    // The listener refers to a local variable, so it has to go before the test returns.
    VyLocalization::OnLanguageChanged.Remove(id);
    EXPECT_EQ(seen, "Hallo");
}

TEST_F(LocalizationTest, TalkToFollowsTheLanguage) {
    struct Case {
        const char* language;
        const char* expected;
    };
    // The name is itself looked up, as Händler and Tüccar show, and the word order depends on the
    // language. French has no form of its own here and gets the two words simply joined, even
    // though its table holds the English texts.
    const std::vector<Case> cases = {
        {"ENGLISH", "Talk to Merchant"},
        {"TURKISH", "Tüccar ile Konuş"},
        {"GERMAN", "Sprich mit Händler"},
        {"FRENCH", "Talk Merchant"},
    };
    for (const auto& c : cases) {
        VyLocalization::language = c.language;
        EXPECT_EQ(VyLocalization::GetTalkTo("Merchant"), c.expected) << c.language;
    }
}

TEST_F(LocalizationTest, SetLastsUntilTheNextReload) {
    VyLocalization::Set("Greeting", "Hi there");
    VyLocalization::Set("Brand_New", "New");
    EXPECT_EQ(VyLocalization::Get("Greeting"), "Hi there");
    EXPECT_EQ(VyLocalization::Get("Brand_New"), "New");
    VyLocalization::language = "GERMAN";
    EXPECT_EQ(VyLocalization::Get("Greeting"), "Hallo");
    // The change builds the table from the resources alone, so a key that was only set by hand is
    // unknown again and comes back as itself.
    EXPECT_EQ(VyLocalization::Get("Brand_New"), "Brand_New");
}

TEST_F(LocalizationTest, ALanguageChangeRefreshesEnabledLabelsOnly) {
    VyLocalize* shown = MakeLabel<engine::Text>("Greeting");
    VyLocalize* hidden = MakeLabel<engine::Text>("Greeting");
    VyLocalize* gone = MakeLabel<engine::Text>("Farewell");
    auto* shownText = shown->GetComponent<engine::Text>();
    auto* hiddenText = hidden->GetComponent<engine::Text>();
    EXPECT_EQ(shownText->text, "Hello");

    hidden->gameObject()->SetActive(false);
    // A destroyed label has to be off the list before the change below, or the refresh would reach
    // a component that no longer exists.
    engine::Destroy(gone->gameObject());
    VyLocalization::language = "TURKISH";
    EXPECT_EQ(shownText->text, "Merhaba");
    EXPECT_EQ(hiddenText->text, "Hello");

    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(hiddenText->text, "Hello") << "enabling does not reload";
    // A label that missed a change while it was hidden catches up only through this call.
    hidden->LoadKey();
    EXPECT_EQ(hiddenText->text, "Merhaba");
}

TEST_F(LocalizationTest, LabelElementsAndMissingImages) {
    VyLocalize* world = MakeLabel<engine::TextMesh>("Greeting");
    EXPECT_EQ(world->GetComponent<engine::TextMesh>()->text, "Hello");

    VyLocalize* empty = MakeLabel<engine::Text>("");
    EXPECT_EQ(empty->GetComponent<engine::Text>()->text, "");

    rt().BeginConstruction();
    engine::Object* o = engine::Object::Create("Flag");
    auto* image = o->AddComponent<engine::Image>();
    // A sprite is in place beforehand, so the check below proves that waking replaced it.
    image->sprite = "Old/shown";
    auto* flag = o->AddComponent<VyLocalize>();
    flag->Key = "Flag";
    rt().EndConstruction();
    // The sprite's name is the file path for the language followed by the flag's own name.
    EXPECT_EQ(image->sprite, "Flags/ENGLISH/flag");
    EXPECT_EQ(flag->filePath, "Flags/ENGLISH/");

    VyLocalization::language = "TURKISH";  // names a sprite that does not exist
    // The path moves on with the language although the sprite cannot be found, so path and picture
    // may disagree from here on.
    EXPECT_EQ(flag->filePath, "Flags/TURKISH/");
    EXPECT_EQ(image->sprite, "Flags/ENGLISH/flag") << "a missing sprite keeps the one shown";
}

TEST_F(LocalizationTest, RegisteredComponentsIgnoreMissingOnes) {
    VyLocalize* label = MakeLabel<engine::Text>("Greeting");
    VyLocalization::RegisterComponent(nullptr);
    // The label put itself on the list when it woke, so these two calls are repeats and the list
    // still holds it once.
    VyLocalization::RegisterComponent(label);
    VyLocalization::RegisterComponent(label);
    EXPECT_EQ(VyLocalization::RegisteredComponents().size(), 1u);
    VyLocalization::UnregisterComponent(nullptr);
    // A single removal is enough, because the repeats were never added.
    VyLocalization::UnregisterComponent(label);
    EXPECT_TRUE(VyLocalization::RegisteredComponents().empty());
}

TEST_F(LocalizationTest, TheTableStartsOverWithAFreshRuntime) {
    VyLocalization::language = "TURKISH";
    rt().Reset();
    // Asked before the lookup at the end, which would load the table again.
    EXPECT_FALSE(VyLocalization::IsLoaded());
    EXPECT_EQ(VyLocalization::language(), "ENGLISH");
    EXPECT_EQ(VyLocalization::Get("Greeting"), "Hello");
}

TEST_F(LocalizationTest, TheKitTableIsNeverLoadedAndGivesKeysBack) {
    rt().BeginConstruction();
    engine::Object* o = engine::Object::Create("KitLabel");
    auto* text = o->AddComponent<engine::Text>();
    o->AddComponent<XLocalize>()->Key = "Greeting";
    rt().EndConstruction();
    // The kit's label shows the key itself, although the other table has a text for Greeting.
    EXPECT_EQ(text->text, "Greeting");
    EXPECT_TRUE(engine::Log::Contains("[Localization] Localization hasn't been loaded yet."));
    EXPECT_EQ(XLocalization::Get(o, "Farewell"), "Farewell");
    // The same object has asked twice by now, once through its label and once in the call above.
    EXPECT_EQ(XLocalization::Owners().size(), 1u) << "an owner is recorded once";
}

}  // namespace
