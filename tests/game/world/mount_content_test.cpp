// The shipped mounts: what the registry and the riding code expect of the authored definitions.
#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/content/Content.h"
#include "engine/content/Resources.h"
#include "engine/store/Paths.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/player/SlashEffectController.h"
#include "game/shell/VeritabaniOnyukleyici.h"
#include "game/shell/VyLocalization.h"
#include "game/world/MountSystem/MountManager.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Loads the shipped mount manager and checks each authored mount against the quest database, the
// enemy tags and the language texts. The databases are copied into the test's data folder first
// and the ready flag is raised after that, since the quest lookup reads from them. One pass over
// the mounts then checks each entry and gathers which requirements and sound categories occur,
// which the last two checks judge. The ready flag is static, so TearDown lowers it for the tests
// that follow.
class MountContent : public testing_support::TestWorld {
protected:
    void TearDown() override {
        VeritabaniOnyukleyici::isDatabaseReady = false;
        TestWorld::TearDown();
    }
};

TEST_F(MountContent, ShippedMountsCoverEveryRequirementFamilyAndLanguage) {
    for (const char* name : {"AshgroveGame.db", "AshgroveGame2.db"})
        std::filesystem::copy_file(Paths::PackagedAssets() + "/" + name, dataDir / name);
    VeritabaniOnyukleyici::isDatabaseReady = true;

    Object* o = Instantiate(Template{"world/MountManager"});
    ASSERT_TRUE(o);
    const std::vector<MountDataPtr>& mounts = o->GetComponent<MountManager>()->allMounts;
    ASSERT_FALSE(mounts.empty());
    // The loop below dereferences each entry, so a null one has to end the test here.
    ASSERT_TRUE(std::all_of(mounts.begin(), mounts.end(), [](const MountDataPtr& m) { return m != nullptr; }));
    EXPECT_TRUE(mounts.front()->isDefault);
    // The sizes can stand for the lists because the loop finds no mount ID twice: a doubled entry
    // can't make up for a missing one.
    EXPECT_EQ(Resources::LoadAll<MountData>("Mounts").size(), mounts.size());  // every asset is listed

    std::set<std::string> ids;
    std::set<MountData::MountSoundCategory> families;
    bool level = false, quest = false, kills = false, ore = false, flying = false;
    const auto& enemyTags = SlashEffectController::kDusmanTaglari;
    for (const MountDataPtr& m : mounts) {
        SCOPED_TRACE(m->mountID);
        EXPECT_TRUE(ids.insert(m->mountID).second);
        EXPECT_EQ(m->oldGoldPrice, MountData::kUnsetInt);
        EXPECT_EQ(m->oldSpeedMultiplier, MountData::kUnsetFloat);
        EXPECT_TRUE(m->mountTemplate.valid());
        families.insert(m->soundCategory);
        level |= m->requiredLevel > 0;
        flying |= m->isFlyingMount;
        ore |= m->requiredMineCount > 0;
        // Zero or less means no quest is needed. Otherwise the row read back must carry the same
        // ID, which shows that the quest exists.
        if (m->requiredQuestID > 0) {
            quest = true;
            EXPECT_EQ(EntityGorev::OkuGorevGorevIDIle(m->requiredQuestID).GorevID, m->requiredQuestID);
        }
        // A kill requirement needs both a tag and a count; with just one of them the mount doesn't
        // count towards this family.
        if (!m->requiredKillEnemyTag.empty() && m->requiredKillCount > 0) {
            kills = true;
            EXPECT_NE(std::find_if(enemyTags.begin(), enemyTags.end(),
                                   [&](const char* t) { return m->requiredKillEnemyTag == t; }),
                      enemyTags.end());
        }
        for (const std::string& language : VyLocalization::SupportedLanguages()) {
            auto text = Resources::LoadText(std::string(VyLocalization::kFolder) + language);
            ASSERT_TRUE(text) << language;
            // The line break in front and the " = " behind make the key match as a whole, so an ID
            // that only begins like another isn't taken for it. An entry on the file's very first
            // line wouldn't be found.
            EXPECT_NE(text->find("\nUI_MountName_" + m->mountID + " = "), std::string::npos) << language;
        }
    }
    // Each kind must occur on at least one mount, though a single mount may supply several.
    EXPECT_TRUE(level && quest && kills && ore && flying);
    EXPECT_EQ(families.size(), 4u);
}

}  // namespace
