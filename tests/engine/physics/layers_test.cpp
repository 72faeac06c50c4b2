// Layer names from the content folder, masks, and layer masks in authored content.
#include <fstream>

#include "engine/content/Content.h"
#include "engine/store/Paths.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace engine;

// Checks how layer names become numbers and masks, with names coming from SetNames, from
// layers.json in a content folder, or from the built-in list. The names are global state:
// UseContent points the content path at a temporary folder and resets them, and TearDown puts both
// back. The path has to change before ResetNames, so that the names read after the reset belong to
// the new folder.
class LayersTest : public PhysicsTest {
protected:
    void TearDown() override {
        Paths::SetContent("");
        LayerMask::ResetNames();
        PhysicsTest::TearDown();
    }
    // A content folder holding only layers.json with `text` (none when text is null).
    void UseContent(const char* text) {
        auto dir = dataDir / "content";
        std::filesystem::create_directories(dir);
        // An earlier layers.json is not deleted when text is null, so the missing-file case must
        // come before those that write one. The temporary stream closes at the end of this
        // statement, before the file is read.
        if (text) std::ofstream(dir / "layers.json") << text;
        Paths::SetContent(dir.string());
        LayerMask::ResetNames();
    }
};

TEST_F(LayersTest, TheGamesLayerNamesComeFromContent) {
    LayerMask::ResetNames();
    struct Case {
        const char* name;
        int layer;
    };
    const Case fixed[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
    for (const Case& c : fixed) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
    }
    // These names may sit on any layer, so the checks go from name to number and back instead of
    // fixing the number.
    for (const char* name : {"Zemin", "Oyuncu", "Terrain", "Enemy", "Dusman"}) {
        int l = LayerMask::NameToLayer(name);
        // Stops on -1, which could not be used as the shift count below.
        ASSERT_GE(l, 0) << name;
        EXPECT_EQ(LayerMask::LayerToName(l), name);
        EXPECT_EQ(LayerMask::GetMask(name), 1 << l);
    }
    EXPECT_FALSE(Log::Contains("[Layers]"));
}

TEST_F(LayersTest, MasksAndUnknownNames) {
    LayerMask::SetNames({"Default", "", "", "", "", "UI"});
    EXPECT_EQ(LayerMask::GetMask("Default", "UI"), 1 | 32);
    // An unknown name adds no bit and does not spoil the others.
    EXPECT_EQ(LayerMask::GetMask("UI", "NoSuchLayer"), 32);
    EXPECT_EQ(LayerMask::GetMask(), 0);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "an unnamed layer is not found by an empty name";
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    // -1 and 32 lie just outside the 32 layers of an int mask, and both give an empty name.
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    LayerMask m = LayerMask::GetMask("UI");
    EXPECT_EQ(m.value, 32);
    EXPECT_EQ(static_cast<int>(m), 32);
}

TEST_F(LayersTest, UnreadableLayerFilesFallBackToTheBuiltInNames) {
    // In order: no file, broken syntax, a number where the list belongs, a list with a non-string
    // in it, and no "layers" key.
    const char* bad[] = {nullptr, "{not json", R"({"layers": 5})", R"({"layers": ["Default", 3]})", R"({"other": []})"};
    for (const char* text : bad) {
        SCOPED_TRACE(text ? text : "missing file");
        // Otherwise the message from the previous text would satisfy the log check for this one.
        Log::Clear();
        UseContent(text);
        EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
        EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
        EXPECT_EQ(LayerMask::NameToLayer("Zemin"), -1);
        EXPECT_TRUE(Log::Contains("[Layers]"));
    }
    UseContent(R"({"layers": ["Default", "Mine"]})");
    EXPECT_EQ(LayerMask::NameToLayer("Mine"), 1);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), -1) << "a good file replaces the built-in names";
}

TEST_F(LayersTest, MasksInContentAreNumbersOrLayerNames) {
    LayerMask::SetNames({"Default", "", "", "", "", "UI", "Zemin"});
    EXPECT_EQ(Json(7).get<LayerMask>().value, 7);
    EXPECT_EQ(Json::parse(R"(["UI", "Zemin"])").get<LayerMask>().value, 32 | 64);
    // Stricter than GetMask, which skips unknown names: in content a misspelt layer is an error.
    EXPECT_THROW(Json::parse(R"(["UI", "Nowhere"])").get<LayerMask>(), std::exception);
    // A single name has to be in a list too.
    EXPECT_THROW(Json("UI").get<LayerMask>(), std::exception);
    // The hook can be unset. -2 then fails the comparison and cannot be mistaken for -1, the
    // answer for an unknown name.
    EXPECT_EQ(Content::layerByName ? Content::layerByName("Zemin") : -2, 6) << "content looks layer names up here";
}
