// The encrypted preference wrapper and the text cipher: both stored formats against vectors made with
// openssl, reading back, failures that store nothing, damaged entries read as absent, the scrambler.
#include <fstream>
#include <sstream>

#include "engine/core/BuildSettings.h"
#include "engine/store/Stores.h"
#include "game/shell/VornPlayerPrefs.h"
#include "game/shell/VornVeriGuvenlikAraclari.h"
#include "tests/support/TestWorld.h"

using engine::Log;

namespace {

// One row of the vector file. The kind picks the cipher to test, and stored is the text that
// encrypting plain must give.
struct Vector {
    std::string kind, password, salt, plain, stored;
};

// Blank lines and lines starting with # are skipped. A row of four cells gets an empty plain text
// before its last cell, and a row with any other count than five is dropped. A file that cannot be
// opened gives an empty list, which the caller catches by its minimum count.
std::vector<Vector> Vectors(const std::string& path) {
    std::ifstream in(path);
    std::vector<Vector> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) f.push_back(cell);
        if (f.size() == 4) f.insert(f.begin() + 3, "");  // an empty plain text
        if (f.size() == 5) out.push_back({f[0], f[1], f[2], f[3], f[4]});
    }
    return out;
}

// Both classes under test keep their secrets in static state, which these tests change freely.
// SetUp therefore starts the preferences from the build settings and keeps a copy of the text
// cipher's configuration, and TearDown restores both.
class EncryptedPrefsTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        VornPlayerPrefs::ResetToBuildSettings();
        saved_ = VornVeriGuvenlikAraclari::configuration();
    }
    void TearDown() override {
        VornPlayerPrefs::ResetToBuildSettings();
        VornVeriGuvenlikAraclari::configuration() = saved_;
        TestWorld::TearDown();
    }
    // Looks for the text anywhere inside each log entry, so a secret in the middle of a longer
    // message is found as well.
    static bool LogMentions(const std::string& secret) {
        for (const auto& e : Log::Entries())
            if (e.text.find(secret) != std::string::npos) return true;
        return false;
    }
    VornVeriGuvenlikAraclari::Configuration saved_;
};

TEST_F(EncryptedPrefsTest, BothStoredFormatsMatchVectorsMadeWithAnotherTool) {
    auto vectors = Vectors(Fixture("crypto/vorn_vectors.tsv"));
    // Without a minimum, a missing or badly split file would let the loop pass without testing
    // anything.
    ASSERT_GE(vectors.size(), 7u);
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.kind + " \"" + v.plain + "\"");
        if (v.kind == "entry") {
            VornPlayerPrefs::Initialize(v.password, v.salt);
            // The marker "<failed>" turns a failed call into a readable mismatch. An empty
            // fallback would hide the failure for the vectors whose plain text is empty.
            EXPECT_EQ(VornPlayerPrefs::Encrypt(v.plain).value_or("<failed>"), v.stored);
            EXPECT_EQ(VornPlayerPrefs::Decrypt(v.stored).value_or("<failed>"), v.plain);
        } else {
            VornVeriGuvenlikAraclari::configuration() = {v.password, v.salt, 0};
            EXPECT_EQ(VornVeriGuvenlikAraclari::Encrypt_AES128BitWithoutIV(v.plain).value_or("<failed>"), v.stored);
            EXPECT_EQ(VornVeriGuvenlikAraclari::Decrypt_AES128BitWithoutIV(v.stored).value_or("<failed>"), v.plain);
        }
    }
}

// Reading works by encrypting the name again and looking that up, so the same name must give the
// same stored text every time for one password and salt.
TEST_F(EncryptedPrefsTest, EntriesAreStoredUnderEncryptedNamesAndReadBack) {
    VornPlayerPrefs::Initialize("AshgroveFixturePassword-26", "FixtureSalt13");
    VornPlayerPrefs::SetString("Gold", "12345");
    // The name and the value are both in the entry format; the plain store holds nothing readable.
    EXPECT_EQ(engine::PlainStore::GetString("Rml4dHVyZVNhbHQxM338Eq684/HX"), "Rml4dHVyZVNhbHQxM1Z4eP4/BIGn");
    EXPECT_FALSE(engine::PlainStore::HasKey("Gold"));
    EXPECT_TRUE(VornPlayerPrefs::HasKey("Gold"));
    EXPECT_EQ(VornPlayerPrefs::GetString("Gold"), "12345");
    EXPECT_EQ(VornPlayerPrefs::GetRowString("Gold"), "Rml4dHVyZVNhbHQxM1Z4eP4/BIGn");
    // Numbers are stored as text, so an entry written by SetString can be read by GetInt.
    EXPECT_EQ(VornPlayerPrefs::GetInt("Gold"), 12345);

    VornPlayerPrefs::SetFloat("Speed", 2.75f);
    EXPECT_FLOAT_EQ(VornPlayerPrefs::GetFloat("Speed"), 2.75f);
    VornPlayerPrefs::SetString("Name", "Ünïcødé ☃");
    EXPECT_EQ(VornPlayerPrefs::GetString("Name"), "Ünïcødé ☃");

    // Defaults: a missing entry, and a value that does not read as a number.
    EXPECT_EQ(VornPlayerPrefs::GetInt("Missing"), 0);
    EXPECT_EQ(VornPlayerPrefs::GetInt("Missing", 7, true), 7);
    EXPECT_FLOAT_EQ(VornPlayerPrefs::GetFloat("Missing", 1.5f, false), 1.5f);
    EXPECT_EQ(VornPlayerPrefs::GetString("Missing", "none"), "none");
    // The entry exists and decrypts well, but its text is no number, so the caller's default comes
    // back.
    EXPECT_EQ(VornPlayerPrefs::GetInt("Name", 3), 3);
    EXPECT_EQ(VornPlayerPrefs::GetRowString("Missing"), "");
    // The raw read gives its default in encrypted form, like a real entry, so it has to be
    // decrypted before comparing.
    EXPECT_EQ(VornPlayerPrefs::Decrypt(VornPlayerPrefs::GetRowString("Missing", "dflt")).value_or(""), "dflt");

    // Another salt names entries differently: the old one is not found.
    VornPlayerPrefs::Initialize("AshgroveFixturePassword-26", "OtherSalt1234");
    EXPECT_FALSE(VornPlayerPrefs::HasKey("Gold"));
    EXPECT_EQ(VornPlayerPrefs::GetInt("Gold", -1), -1);

    // The first secrets are needed again for the delete to reach the entry. Under the other salt
    // HasKey is false anyway and would prove nothing.
    VornPlayerPrefs::Initialize("AshgroveFixturePassword-26", "FixtureSalt13");
    VornPlayerPrefs::DeleteKey("Gold");
    EXPECT_FALSE(VornPlayerPrefs::HasKey("Gold"));
}

// Each damaged value is written straight into the plain store under the encrypted name, past the
// wrapper, so the lookup succeeds and the decryption is what fails.
TEST_F(EncryptedPrefsTest, ADamagedEntryReadsAsAbsentWithAWarning) {
    VornPlayerPrefs::Initialize("AshgroveFixturePassword-26", "FixtureSalt13");
    const std::string name = VornPlayerPrefs::Encrypt("Gold").value();
    const std::string good = VornPlayerPrefs::Encrypt("12345").value();
    std::string flipped = good;
    // Changes one character near the end. The choice between A and B guarantees a real change even
    // where an A already stands.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
    struct Case {
        const char* what;
        std::string stored;
    };
    for (const Case& c : {Case{"not Base64", "%%% not base64 %%%"}, Case{"only the salt", "Rml4dHVyZVNhbHQxMw=="},
                          Case{"a cut block", good.substr(0, good.size() - 4)}, Case{"a damaged last block", flipped},
                          Case{"plain text", "12345"}}) {
        SCOPED_TRACE(c.what);
        Log::Clear();
        engine::PlainStore::SetString(name, c.stored);
        EXPECT_EQ(VornPlayerPrefs::GetString("Gold", "fallback"), "fallback");
        EXPECT_EQ(VornPlayerPrefs::GetInt("Gold", 42), 42);
        EXPECT_TRUE(Log::Contains("Decrypt Exception: "));
        EXPECT_EQ(VornPlayerPrefs::GetRowString("Gold"), c.stored) << "the raw read still gives what is stored";
    }
}

// Neither the name nor the value can be encrypted here. Falling back to plain text would expose
// both, so nothing may be written, and the logged error must not carry the password.
TEST_F(EncryptedPrefsTest, AFailedEncryptionStoresNothing) {
    // A salt shorter than one cipher block cannot be used.
    VornPlayerPrefs::Initialize("AshgroveFixturePassword-26", "short");
    Log::Clear();
    VornPlayerPrefs::SetString("Gold", "12345");
    EXPECT_TRUE(Log::Contains("Encrypt Exception: "));
    EXPECT_FALSE(engine::PlainStore::HasKey("Gold"));
    EXPECT_FALSE(engine::PlainStore::HasKey("12345"));
    EXPECT_FALSE(VornPlayerPrefs::HasKey("Gold"));
    EXPECT_EQ(VornPlayerPrefs::GetString("Gold", "none"), "none");
    EXPECT_FALSE(LogMentions("AshgroveFixturePassword-26"));
}

// With the switch off, the name and the number go to the plain store as readable text, and the
// same getter finds them there.
TEST_F(EncryptedPrefsTest, WithoutSecurityNamesAndValuesArePlain) {
    VornPlayerPrefs::useSecure = false;
    VornPlayerPrefs::SetInt("Level", 9);
    EXPECT_EQ(engine::PlainStore::GetString("Level"), "9");
    EXPECT_EQ(VornPlayerPrefs::GetInt("Level"), 9);
}

TEST_F(EncryptedPrefsTest, TheBuildSettingsWarnUntilInitializedAndStayOutOfTheLog) {
    const std::string password = engine::BuildSettings::Get("PrefsPassword").value_or("");
    const std::string salt = engine::BuildSettings::Get("PrefsSalt").value_or("");
    // The settings are checked by length, so a failing check prints a number and not the secret
    // itself.
    EXPECT_EQ(password.size(), 26u);
    EXPECT_EQ(salt.size(), 13u);
    EXPECT_EQ(engine::BuildSettings::Get("TextCipherPassword").value_or("").size(), 15u);
    EXPECT_EQ(engine::BuildSettings::Get("TextCipherSalt").value_or("").size(), 13u);
    Log::Clear();
    VornPlayerPrefs::SetString("Gold", "5");
    EXPECT_EQ(VornPlayerPrefs::GetString("Gold"), "5");
    VornPlayerPrefs::Save();
    EXPECT_EQ(Log::Count("Set Your Own Password & Salt!!!"), 3) << "SetString, GetString's raw read and Save";
    EXPECT_FALSE(LogMentions(password));
    // Passing the very same values still ends the warning: what counts is that Initialize was
    // called, not that the secrets differ.
    VornPlayerPrefs::Initialize(password, salt);
    Log::Clear();
    EXPECT_TRUE(VornPlayerPrefs::HasKey("Gold")) << "the same secrets find the entry";
    EXPECT_FALSE(Log::Contains("Set Your Own"));
}

// Neither key was written through the wrapper, and one of them is in the progress store. DeleteAll
// therefore wipes saved progress too, not just the encrypted entries.
TEST_F(EncryptedPrefsTest, DeleteAllEmptiesBothStores) {
    engine::PlainStore::SetInt("a", 1);
    engine::ProgressStore::SetInt("b", 2);
    VornPlayerPrefs::DeleteAll();
    EXPECT_FALSE(engine::PlainStore::HasKey("a"));
    EXPECT_FALSE(engine::ProgressStore::HasKey("b"));
}

// The texts cover an empty input, characters of up to four UTF-8 bytes and a length of many cipher
// blocks.
TEST_F(EncryptedPrefsTest, TheTextCipherRoundTripsAndRefusesBadInput) {
    for (const std::string& text :
         {std::string(), std::string("Hello"), std::string("Ünïcødé ☃ 𝄞"), std::string(1000, 'x')}) {
        auto cipher = VornVeriGuvenlikAraclari::Encrypt_AES128BitWithoutIV(text);
        ASSERT_TRUE(cipher);
        EXPECT_EQ(VornVeriGuvenlikAraclari::Decrypt_AES128BitWithoutIV(*cipher).value_or("<failed>"), text);
    }
    auto good = VornVeriGuvenlikAraclari::Encrypt_AES128BitWithoutIV("Hello").value();
    // Dropping four Base64 characters takes three bytes off the front, so the rest still decodes
    // but no longer decrypts. A refusal has to give an empty result and a log line.
    for (const std::string& bad :
         {std::string("not base64!"), good.substr(4), std::string("AAAAAAAAAAAAAAAAAAAAAA==")}) {
        SCOPED_TRACE(bad);
        Log::Clear();
        EXPECT_FALSE(VornVeriGuvenlikAraclari::Decrypt_AES128BitWithoutIV(bad));
        EXPECT_TRUE(Log::Contains("Decryption failed"));
    }
    // These bytes are not valid UTF-8. They are refused, not replaced, since a replacement could
    // not be read back as the same text.
    EXPECT_FALSE(VornVeriGuvenlikAraclari::Encrypt_AES128BitWithoutIV("\xff\xfe"));
}

TEST_F(EncryptedPrefsTest, TheScramblerUndoesItself) {
    VornVeriGuvenlikAraclari::configuration().key = 129;
    struct Case {
        std::string text, scrambled;
    };
    // Only the low byte of each code unit changes ('A' 0x41 ^ 0x81 = 0xC0 'À').
    for (const Case& c : {Case{"", ""}, Case{"A", "À"}, Case{"Ünïcødé ☃ 𝄞", ""}}) {
        SCOPED_TRACE(c.text);
        std::string once = VornVeriGuvenlikAraclari::EncryptDecrypt_SimpleXOR(c.text);
        // A text given without a scrambled form has no expected value here, and is checked by the
        // difference and the way back alone.
        if (!c.scrambled.empty() || c.text.empty()) {
            EXPECT_EQ(once, c.scrambled);
        }
        if (!c.text.empty()) {
            EXPECT_NE(once, c.text);
        }
        // The same call undoes itself because XOR with one key twice gives the old value. The high
        // bytes stay, so the UTF-16 pair D834 DD1E of the last character becomes D8B5 DD9F, still
        // a valid surrogate pair that survives the trip through UTF-8.
        EXPECT_EQ(VornVeriGuvenlikAraclari::EncryptDecrypt_SimpleXOR(once), c.text);
    }
    Log::Clear();
    // A lead byte without its continuation is invalid UTF-8. This function returns a plain string,
    // so failure shows as an empty one and the log line tells it from an empty input.
    EXPECT_EQ(VornVeriGuvenlikAraclari::EncryptDecrypt_SimpleXOR("\xc3"), "");
    EXPECT_TRUE(Log::Contains("Scrambling failed"));
}

}  // namespace
