/*
 * Builds scenes, templates and resources from a fixture content folder and checks the live objects
 * that result. Values travel from JSON through the registered fields of a test component, and
 * references are resolved to objects and components of the built scene. Bad input is expected to
 * show up as error text while the rest of the object is still built. The tests share the static
 * content and resource caches and the scene source, so the fixture resets these around each test.
 */
#include "engine/content/Content.h"
#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/store/Paths.h"
#include "tests/support/TestWorld.h"

using namespace engine;

// Test component with a field for each kind of value the tests load: text, lists, colour,
// references, a template and method bindings.
class Holder : public Component {
    ENGINE_COMPONENT(Holder)
public:
    std::string label;
    std::vector<int> numbers;
    Color color{1.f};
    Ref<Holder> buddy, weapon, owner;
    std::vector<Ref<Holder>> squad;
    Ref<Object> self;
    Template spawn;
    std::vector<MethodBinding> onClick;
    // Not registered as a field, so content cannot set it; it changes only when Shout runs.
    int shouts = 0;
    void Shout() { ++shouts; }
};

// The names given here are the ones content files use, as keys under Holder and in paths such as
// /A#Holder.Shout. Renaming one breaks the files that use it, and a key not listed is reported as
// an unknown field.
ENGINE_REGISTER(Holder) {
    t.Field("label", &Holder::label)
        .Field("numbers", &Holder::numbers)
        .Field("color", &Holder::color)
        .Field("buddy", &Holder::buddy)
        .Field("weapon", &Holder::weapon)
        .Field("owner", &Holder::owner)
        .Field("squad", &Holder::squad)
        .Field("self", &Holder::self)
        .Field("spawn", &Holder::spawn)
        .Field("onClick", &Holder::onClick)
        .Method("Shout", &Holder::Shout);
}

// Plain data loaded as a resource, with no component or object behind it.
struct Item {
    static constexpr const char* kKind = "Item";
    std::string itemName;
    int damage = 0;
    int price = 5;
};
// Members missing from the JSON take their value from a default-made Item, so price falls back to
// 5. The macro must stand in the same namespace as Item, because the JSON library finds the
// generated functions by argument-dependent lookup.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Item, itemName, damage, price)

namespace {
class ContentTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Paths::SetContent(Fixture("content"));
        // Cleared after the root has changed, so nothing cached under another root can answer for
        // this one.
        Content::ClearCache();
        Resources::ClearCache();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without installed content.
        ASSERT_TRUE(Content::Install());
    }
    void TearDown() override {
        Paths::SetContent("");
        Content::ClearCache();
        Resources::ClearCache();
        SceneManager::SetSource(nullptr);
        TestWorld::TearDown();
    }
    // Gives null both when no object has that path and when the object has no Holder, so callers
    // check it before use where a miss is possible.
    Holder* H(const std::string& path) {
        Object* o = rt().Find(path);
        return o ? o->GetComponent<Holder>() : nullptr;
    }
};
}  // namespace

TEST_F(ContentTest, SceneFileBuildsTemplatesOverridesAndReferences) {
    ASSERT_TRUE(SceneManager::LoadScene("Start"));
    Holder* guard = H("Camp/Guard");
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->label, "guard");
    EXPECT_EQ(guard->gameObject()->tag, "Enemy");
    EXPECT_EQ(guard->numbers, (std::vector<int>{1, 2, 3}));
    // Alpha comes from an eight-bit channel: 128 of 255, about 0.502.
    EXPECT_NEAR(guard->color.a, 128.f / 255.f, 1e-6f);
    EXPECT_EQ(guard->transform().position(), Vector3(6, 2, 3));
    // References inside a template resolve within its own instance.
    ASSERT_TRUE(guard->weapon);
    EXPECT_EQ(guard->weapon->label, "big sword");
    // Guard and weapon point at each other, so neither can be resolved until both exist.
    EXPECT_EQ(guard->weapon->owner.Get(), guard);
    EXPECT_EQ(guard->weapon->spawn.path, "units/Arrow");
    EXPECT_EQ(guard->self.Get(), guard->gameObject());
    // A reference to an inactive object still resolves.
    ASSERT_TRUE(guard->buddy);
    EXPECT_FALSE(guard->buddy->gameObject()->activeSelf());
    // The two soldiers must not share a weapon; each has its own.
    EXPECT_NE(guard->buddy->weapon.Get(), guard->weapon.Get());
    // Method bindings call by name.
    Holder* button = H("Camp/Button");
    ASSERT_EQ(button->onClick.size(), 1u);
    // The button holds no pointer to the guard in this code: the binding read from the file finds
    // the guard and its Shout, which the counter then proves.
    EXPECT_TRUE(button->onClick[0].Invoke());
    EXPECT_EQ(guard->shouts, 1);
    EXPECT_EQ(guard->gameObject()->templatePath, "units/Soldier");
}

TEST_F(ContentTest, AListOfReferencesOverriddenByTheSceneHoldsOnlyTheScenesEntries) {
    // The template's list is read first and queues its reference; the scene's list replaces it.
    ASSERT_TRUE(SceneManager::LoadScene("Override"));
    Holder* squad = H("Squad");
    ASSERT_NE(squad, nullptr);
    ASSERT_EQ(squad->squad.size(), 2u);
    // A reference still queued from the template's list could fill a wrong slot or add one, so
    // size, targets and order are all checked.
    ASSERT_TRUE(squad->squad[0] && squad->squad[1]);
    EXPECT_EQ(squad->squad[0]->label, "b");
    EXPECT_EQ(squad->squad[1]->label, "a");
}

TEST_F(ContentTest, LoadingAnotherSceneKeepsOnlyKeptObjects) {
    SceneManager::LoadScene("Start");
    SceneManager::LoadScene("Arena");
    // Hub outlives the scene it came with, Camp goes away with Start, and Floor arrives with
    // Arena.
    EXPECT_NE(rt().Find("Hub"), nullptr);
    EXPECT_EQ(rt().Find("Camp"), nullptr);
    EXPECT_NE(rt().Find("Floor"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
}

TEST_F(ContentTest, ErrorsNameTheFileObjectAndField) {
    // One load yields all four messages below, so the loader has to carry on after each error
    // instead of stopping at the first.
    SceneManager::LoadScene("Broken");
    EXPECT_TRUE(Log::Contains("scenes/Broken.json: object 'A': unknown component type 'NoSuchType'"));
    EXPECT_TRUE(Log::Contains("object 'B', field 'Holder.noSuchField': unknown field"));
    EXPECT_TRUE(Log::Contains("missing reference '/Nowhere#Holder'"));
    EXPECT_TRUE(Log::Contains("duplicate root object name 'B'"));
    EXPECT_FALSE(SceneManager::LoadScene("NotInBuild"));
}

// A member of the wrong kind is an error of the file, never an exception out of the loader.
TEST_F(ContentTest, MembersOfTheWrongKindAreErrorsNotExceptions) {
    // Each row holds the JSON of an object and a part of the error text it must give.
    const char* cases[][2] = {
        {R"({"name": "A", "override": [{"name": "B"}]})", "\"override\" must be an object keyed by child path"},
        {R"({"name": "A", "tag": 5})", "\"tag\" must be a text"},
        {R"({"name": "A", "active": "yes"})", "\"active\" must be true or false"},
        {R"({"name": "A", "keep": 1})", "\"keep\" must be true or false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        std::string error;
        Object* o = nullptr;
        EXPECT_NO_THROW(o = Content::BuildObject(Json::parse(c[0]), "templates/test/Bad.json", nullptr, error));
        // The object is built in spite of the bad member, so a null result does not signal this
        // kind of error; the text does.
        EXPECT_NE(o, nullptr);
        EXPECT_NE(error.find(c[1]), std::string::npos) << error;
    }
}

// A number or list the loader cannot hold is an error of the file, never an exception or a
// conversion out of range; the value it would have set stays as it was.
TEST_F(ContentTest, NumbersPastTheirFieldsRangeAreErrors) {
    // The values lie just or far outside their types. A float ends near 3.4e38, so 1e39 does not
    // fit; 4294967296 is 2^32, one more than 32 bits can hold; and -9223372036854775808 fits 64
    // bits but not an int.
    const char* cases[][2] = {
        {R"({"name": "A", "position": [{"x": 1}, 2, 3]})", "\"position\" must hold numbers a float can hold"},
        {R"({"name": "A", "position": [1e39, 2, 3]})", "\"position\" must hold numbers a float can hold"},
        {R"({"name": "A", "rotation": [0, 0, -1e300]})", "\"rotation\" must hold numbers a float can hold"},
        {R"({"name": "A", "scale": 1e39})", "\"scale\" must hold numbers a float can hold"},
        {R"({"name": "A", "layer": 4294967296})", "\"layer\" out of range"},
        {R"({"name": "A", "components": {"Holder": {"color": [0.5, 1e39, 0]}}})", "expected a colour"},
        {R"({"name": "A", "components": {"Holder": {"numbers": [1, 1e30]}}})", "integer out of range"},
        {R"({"name": "A", "components": {"Holder": {"numbers": [1, -9223372036854775808]}}})", "integer out of range"},
        {R"({"name": "A", "components": {"Holder": {"onClick": [{"call": "/A#Holder.Shout", "arg": 1e39}]}}})",
         "the argument is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        std::string error;
        Object* o = nullptr;
        EXPECT_NO_THROW(o = Content::BuildObject(Json::parse(c[0]), "templates/test/Bad.json", nullptr, error));
        ASSERT_NE(o, nullptr);
        EXPECT_NE(error.find(c[1]), std::string::npos) << error;
        // A vector is taken whole or not at all: with [1e39, 2, 3] the valid 2 and 3 are dropped
        // too, and the position stays at zero.
        EXPECT_EQ(o->transform().localPosition(), Vector3(0.f));
        EXPECT_EQ(o->transform().localScale(), Vector3(1.f));
        // Cutting 2^32 down to 32 bits would also give 0, so only the error text above shows that
        // the value was refused.
        EXPECT_EQ(o->layer, 0);
        // Rows without a components member build no Holder, and the colour check is skipped for
        // them.
        if (const Holder* h = o->GetComponent<Holder>()) {
            EXPECT_EQ(h->color, Color(1.f));
        }
    }
}

TEST_F(ContentTest, InstantiateTemplateAndLiveCopy) {
    SceneManager::LoadScene("Start");
    Object* a = Instantiate(Template{"units/Soldier"}, Vector3(1, 0, 0), Quat::identity);
    ASSERT_NE(a, nullptr);
    // The clone is named after the last part of the template path; a copy of a live object takes
    // that object's name instead, as with Guard below.
    EXPECT_EQ(a->name, "Soldier(Clone)");
    EXPECT_EQ(a->templateId, Template{"units/Soldier"}.id());
    Holder* guard = H("Camp/Guard");
    Object* copy = Instantiate(guard->gameObject());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Guard(Clone)");
    Holder* h = copy->GetComponent<Holder>();
    EXPECT_EQ(h->label, "guard");
    ASSERT_TRUE(h->weapon);
    EXPECT_NE(h->weapon.Get(), guard->weapon.Get()) << "references inside the copy point into the copy";
    EXPECT_EQ(h->weapon->owner.Get(), h);
    EXPECT_EQ(h->buddy.Get(), guard->buddy.Get()) << "references outside the copy stay";
    // A default Template gives null instead of an empty object.
    EXPECT_EQ(Instantiate(Template{}), nullptr);
}

TEST_F(ContentTest, ResourcesResolveOnlyIndexedNames) {
    EXPECT_EQ(Resources::LoadText("Localization/ENGLISH").value_or(""), "HELLO = Hello\n");
    // Covers a path that climbs out at once, one that climbs out through a valid folder, an
    // absolute path, and a plain name that is not in the index.
    for (const char* bad : {"../scenes/build", "Localization/../../scenes/build", "/etc/passwd", "Localization/GERMAN"})
        EXPECT_FALSE(Resources::LoadText(bad).has_value()) << bad;
    auto item = Resources::Load<Item>("Items/Sword");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->damage, 12);
    EXPECT_EQ(item->price, 5) << "missing members keep their defaults";
    // The argument is a folder here, not a single resource name, and the sword is its only Item.
    EXPECT_EQ(Resources::LoadAll<Item>("Items").size(), 1u);
}
