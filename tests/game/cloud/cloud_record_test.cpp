/*
 * Checks the form a save takes in the cloud: the record's JSON text may be packed with gzip, then
 * encrypted, inside a wrapper that carries a flag for each step. ParseCloudData has to undo those
 * steps in reverse and give back an equal record, or refuse the whole text. Sample supplies the
 * record, and Wrapper builds the outer JSON by hand so that flags and payload can also be made to
 * disagree. The last test pins down the hash used to notice changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/Crypto.h"
#include "engine/services/Gzip.h"
#include "engine/store/Stores.h"
#include "game/cloud/CompressionUtils.h"
#include "game/cloud/EncryptionUtils.h"
#include "game/cloud/SaveDataManager.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Crypto::Base64Encode;
using engine::Crypto::Bytes;
using Json = nlohmann::ordered_json;

class CloudRecordTest : public testing_support::TestWorld {};

// Fills fields in several sections, including two lists, so a section lost on the way shows up
// when the records are compared.
PlayerSaveData Sample() {
    PlayerSaveData d;
    d.SaveVersion = 7;
    d.PlayerName = "Hero";
    d.Stats.Gold = 1234;
    d.Stats.CurrentHealth = 87.5f;
    d.Settings.Language = "TURKISH";
    d.Talents.Nodes = std::vector<TalentNodeData>{{std::string("Util_Greed"), 2, true}};
    d.QuestStatuses = std::vector<QuestStatusData>{{12, std::string("3")}};
    d.PlayerName = "Çınar Ağaç";  // non-ASCII travels whole
    return d;
}

std::string Wrapper(bool compressed, bool encrypted, const std::string& data) {
    return Json{{"isCompressed", compressed}, {"isEncrypted", encrypted}, {"data", data}}.dump();
}

TEST_F(CloudRecordTest, AbcPacksBehindItsLengthAsOneGzipMember) {
    auto packed = CompressionUtils::Compress("abc");
    ASSERT_TRUE(packed);
    auto block = engine::Crypto::Base64Decode(*packed);
    ASSERT_TRUE(block);
    ASSERT_GT(block->size(), 7u);
    // The length 3 comes as four bytes, lowest first, then 1F 8B 08: the gzip signature and the
    // deflate method.
    EXPECT_EQ((Bytes(block->begin(), block->begin() + 7)), (Bytes{0x03, 0x00, 0x00, 0x00, 0x1F, 0x8B, 0x08}));
    EXPECT_EQ(CompressionUtils::Decompress(*packed), "abc");
    // The prefix counts UTF-8 bytes, not characters.
    auto wide = engine::Crypto::Base64Decode(*CompressionUtils::Compress("ağ"));
    EXPECT_EQ((*wide)[0], 3);
    EXPECT_EQ(CompressionUtils::Decompress(*CompressionUtils::Compress("ağ")), "ağ");
    // Default arguments are lost through a function pointer, hence the explicit nullptr. An
    // optional without a value is not equal to "", so a reported failure would not pass here.
    for (auto* fn : {&CompressionUtils::Compress, &CompressionUtils::Decompress, &EncryptionUtils::Encrypt,
                     &EncryptionUtils::Decrypt})
        EXPECT_EQ(fn("", nullptr), "");
}

TEST_F(CloudRecordTest, EveryFlagCombinationAndThePlainFormReadBack) {
    const PlayerSaveData record = Sample();
    const std::string text = record.ToJsonText();
    for (bool compress : {false, true})
        for (bool encrypt : {false, true}) {
            SCOPED_TRACE(std::string(compress ? "packed" : "raw") + (encrypt ? "+cipher" : ""));
            std::string data = text;
            // Packing comes before the cipher because reading takes the cipher off first; in the
            // other order the data could not be read back.
            if (compress) data = *CompressionUtils::Compress(data);
            if (encrypt) data = *EncryptionUtils::Encrypt(data);
            auto back = SaveDataManager::ParseCloudData(Wrapper(compress, encrypt, data));
            ASSERT_TRUE(back);
            EXPECT_EQ(*back, record);
        }
    auto plain = SaveDataManager::ParseCloudData(*SaveDataManager::BuildCloudBody(text, false, false));
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, record);
    auto uploaded = SaveDataManager::ParseCloudData(*SaveDataManager::BuildCloudBody(text, true, true));
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(*uploaded, record);
    const Json wrapper = Json::parse(*SaveDataManager::BuildCloudBody(text, true, false));
    // The ordered JSON type keeps the keys as they stand in the text; the sorting one would list
    // "data" first and hide the order written.
    EXPECT_EQ(wrapper.begin().key(), "isCompressed");
    EXPECT_TRUE(wrapper["isCompressed"].get<bool>());
    EXPECT_FALSE(wrapper["isEncrypted"].get<bool>());
}

TEST_F(CloudRecordTest, CorruptOrHostileRecordsAreRefusedWhole) {
    const std::string text = Sample().ToJsonText();
    // Puts a chosen length before a gzip member, lowest byte first, so that length and content can
    // disagree. The shift works on the unsigned value, which is well defined for negatives: -5
    // gives FB FF FF FF.
    auto prefixed = [](int32_t count, const Bytes& member) {
        Bytes block(4);
        for (int i = 0; i < 4; ++i)
            block[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
        block.insert(block.end(), member.begin(), member.end());
        return Base64Encode(block);
    };
    const Bytes member = *engine::Gzip::Compress(engine::Crypto::ToBytes(text));
    const Bytes bomb = *engine::Gzip::Compress(Bytes(size_t{20} << 20, 'a'));  // 20 MiB of one letter
    std::string cipher = *EncryptionUtils::Encrypt(*CompressionUtils::Compress(text));
    cipher[cipher.size() / 2] = cipher[cipher.size() / 2] == 'A' ? 'B' : 'A';
    struct Case {
        const char* name;
        std::string cloudText;
    };
    // Some numbers sit just past a limit: -2147483649 is one below the smallest 32-bit int, and
    // 1e39 is above the largest float, about 3.4e38. The bomb unpacks to 20,971,520 bytes behind a
    // declared length of 100.
    const std::vector<Case> cases = {
        {"not JSON", "{\"isCompressed\": tr"},
        {"not an object", "[1, 2, 3]"},
        {"not Base64", Wrapper(true, false, "@@@@")},
        {"shorter than the prefix", Wrapper(true, false, Base64Encode(Bytes{1, 2}))},
        {"negative length", Wrapper(true, false, prefixed(-5, member))},
        {"length beyond the cap", Wrapper(true, false, prefixed(int32_t{1} << 30, member))},
        {"expands beyond its length", Wrapper(true, false, prefixed(100, bomb))},
        {"truncated member", Wrapper(true, false,
                                     prefixed(static_cast<int32_t>(text.size()),
                                              Bytes(member.begin(), member.begin() + member.size() / 2)))},
        {"damaged cipher", Wrapper(true, true, cipher)},
        {"cipher flag on plain data", Wrapper(true, true, *CompressionUtils::Compress(text))},
        {"record of the wrong kind", Json{{"SaveVersion", "seven"}}.dump()},
        {"whole number past an int", R"({"Stats": {"CurrentLevel": 4.1e31}})"},
        {"whole number below an int", R"({"Stats": {"Gold": -2147483649}})"},
        {"whole number past 64 bits", R"({"Talents": {"AvailablePoints": 18446744073709551615}})"},
        {"number past a float", R"({"Stats": {"CurrentHealth": 1e39}})"},
        {"wrapper without a payload", Wrapper(true, true, "")},
        {"wrapper whose payload is not a text", Json{{"isCompressed", true}, {"data", 5}}.dump()},
        {"flag of the wrong kind", Json{{"isCompressed", "yes"}, {"data", *CompressionUtils::Compress(text)}}.dump()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SaveDataManager::ParseCloudData(c.cloudText));
    }
    // A hostile record restores nothing.
    engine::ProgressStore::SetInt("SkorInt", 55);
    // A null record must make the loader return false and leave the stored 55 alone.
    EXPECT_FALSE(SaveDataManager::LoadSaveData(nullptr));
    EXPECT_EQ(engine::ProgressStore::GetInt("SkorInt"), 55);
}

TEST_F(CloudRecordTest, TheChangeDetectorHashesTheUtf8Text) {
    EXPECT_EQ(SaveDataManager::CreateMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_NE(SaveDataManager::CreateMD5("Çınar"), SaveDataManager::CreateMD5("?nar"));
    // Reduced to ASCII, both words would become "a?" and hash alike, hiding a change.
    EXPECT_NE(SaveDataManager::CreateMD5("ağ"), SaveDataManager::CreateMD5("aş"));
}

}  // namespace
