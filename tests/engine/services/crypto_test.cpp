/*
 * Checks the Crypto functions against published known answers and against their own inverses. The
 * vectors pin the exact output, the round trips show that decoding undoes encoding, and the tables
 * of bad input show that a refusal comes back as an empty optional. Several tests also require a
 * refusal to fill the caller's error string. Most binary data is kept as hex text, which FromHex
 * and ToHex turn into bytes and back.
 */
#include "engine/services/Crypto.h"

#include <gtest/gtest.h>

#include "tests/engine/services/Support.h"

using namespace engine;
using services_test::FromHex;
using services_test::ToHex;

namespace {

// Four 16-byte blocks, 64 bytes in all, used with all three key sizes.
const std::string kNistPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b"
    "417be66c3710";
const std::string kNistIv = "000102030405060708090a0b0c0d0e0f";

struct AesVector {
    const char* name;
    const char* key;
    // Holds just the 64 bytes that belong to the four plain blocks, not the padding block that
    // encryption appends.
    const char* cipher;
};

}  // namespace

// The CBC vectors for the three key sizes: the first four blocks must match exactly; PKCS7 then adds
// one whole block of padding, and decryption gives the plain text back.
TEST(Crypto, AesCbcMatchesPublishedVectorsForEveryKeySize) {
    const AesVector vectors[] = {
        {"AES-128", "2b7e151628aed2a6abf7158809cf4f3c",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c1743b7116e69e222295163ff1caa1681fac09"
         "120eca307586e1a7"},
        {"AES-192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a571b242012fb7ae07fa9baac3df102e008b0e27988598881"
         "d920a9e64f5615cd"},
        {"AES-256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fc"
         "da6c19078c6a9d1b"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.name);
        auto cipher = Crypto::AesCbcEncrypt(FromHex(kNistPlain), FromHex(v.key), FromHex(kNistIv));
        ASSERT_TRUE(cipher);
        // 64 / 16 + 1 = 5 blocks of 16 bytes.
        ASSERT_EQ(cipher->size(), 80u);
        // In CBC a block depends only on itself and the blocks before it, so the padding at the
        // end leaves the first 64 bytes equal to the vector.
        EXPECT_EQ(ToHex(Crypto::Bytes(cipher->begin(), cipher->begin() + 64)), v.cipher);
        auto plain = Crypto::AesCbcDecrypt(*cipher, FromHex(v.key), FromHex(kNistIv));
        ASSERT_TRUE(plain);
        EXPECT_EQ(ToHex(*plain), kNistPlain);
    }
}

TEST(Crypto, DesCbcMatchesPublishedVector) {
    auto key = FromHex("0123456789abcdef"), iv = FromHex("1234567890abcdef");
    // The text is 24 bytes, three 8-byte blocks, and padding adds a fourth. That is why 32 bytes
    // are expected and only the first 24 are compared with the vector.
    auto cipher = Crypto::DesCbcEncrypt(Crypto::ToBytes("Now is the time for all "), key, iv);
    ASSERT_TRUE(cipher);
    ASSERT_EQ(cipher->size(), 32u);
    EXPECT_EQ(ToHex(Crypto::Bytes(cipher->begin(), cipher->begin() + 24)), "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6");
    auto plain = Crypto::DesCbcDecrypt(*cipher, key, iv);
    ASSERT_TRUE(plain);
    EXPECT_EQ(Crypto::ToString(*plain), "Now is the time for all ");
}

// Lengths around the block size are where padding goes wrong.
TEST(Crypto, CbcRoundTripsEveryLengthAroundTheBlockSize) {
    // The block size also serves as the length of the initialisation vector, and des selects which
    // pair of functions is called.
    struct Cipher {
        const char* name;
        size_t key, block;
        bool des;
    } ciphers[] = {{"AES-128", 16, 16, false}, {"AES-192", 24, 16, false}, {"AES-256", 32, 16, false}, {"DES", 8, 8, true}};
    for (const auto& c : ciphers) {
        Crypto::Bytes key(c.key), iv(c.block);
        for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 7 + 1);
        for (size_t i = 0; i < iv.size(); ++i) iv[i] = static_cast<uint8_t>(200 - i);
        // For AES the middle lengths are 15, 16 and 17, for DES 7, 8 and 9; 100 is a longer text
        // aligned to neither block size. The list needs one element type, hence the size_t
        // literals.
        for (size_t len : {size_t{0}, size_t{1}, c.block - 1, c.block, c.block + 1, size_t{100}}) {
            SCOPED_TRACE(std::string(c.name) + " length " + std::to_string(len));
            Crypto::Bytes plain(len);
            for (size_t i = 0; i < len; ++i) plain[i] = static_cast<uint8_t>(i * 31);
            auto enc = c.des ? Crypto::DesCbcEncrypt(plain, key, iv) : Crypto::AesCbcEncrypt(plain, key, iv);
            ASSERT_TRUE(enc);
            // With AES, 15 bytes give (0 + 1) * 16 = 16, 16 bytes give 32 and 100 bytes give (6 +
            // 1) * 16 = 112; DES turns 100 into 104. Length 0 still gives one block.
            EXPECT_EQ(enc->size(), (len / c.block + 1) * c.block) << "PKCS7 always pads, a whole block when aligned";
            auto dec = c.des ? Crypto::DesCbcDecrypt(*enc, key, iv) : Crypto::AesCbcDecrypt(*enc, key, iv);
            ASSERT_TRUE(dec);
            EXPECT_EQ(*dec, plain);
        }
    }
}

TEST(Crypto, DecryptRefusesDamagedInputWithoutReturningGarbage) {
    Crypto::Bytes key(32, 0x42), iv(16, 0x24), desKey(8, 0x11), desIv(8, 0x22);
    auto good = *Crypto::AesCbcEncrypt(Crypto::ToBytes("sixteen byte txt"), key, iv);  // 2 blocks, the last all padding
    auto desGood = *Crypto::DesCbcEncrypt(Crypto::ToBytes("8 bytes!"), desKey, desIv);
    // Takes the bytes by value, so the intact cipher text stays usable for the other rows. In CBC
    // a bit flipped in one block flips the same bit in the next plain block, so position 7 reaches
    // the last padding byte for DES: 0x08 -> 0x09.
    auto flipped = [](Crypto::Bytes b, size_t at) {
        b[at] ^= 0x01;
        return b;
    };
    // A wrong key shows only through padding that no longer decodes. The DES keys must differ
    // above the lowest bit of a byte, which DES ignores: 0x10 would act like 0x11, while 0x12 does
    // not. The row cut to one block decrypts to text ending in the letter t, 0x74, which cannot be
    // a padding length.
    struct Case {
        const char* name;
        bool des;
        Crypto::Bytes cipher, key, iv;
    } cases[] = {
        // Flipping the last byte of the first block flips the last padding byte: 0x10 -> 0x11.
        {"bad padding", false, flipped(good, 15), key, iv},
        {"wrong key", false, good, Crypto::Bytes(32, 0x43), iv},
        {"truncated", false, Crypto::Bytes(good.begin(), good.end() - 1), key, iv},
        {"one block short", false, Crypto::Bytes(good.begin(), good.begin() + 16), key, iv},
        {"empty", false, {}, key, iv},
        {"key of 20 bytes", false, good, Crypto::Bytes(20, 1), iv},
        {"vector of 8 bytes", false, good, key, Crypto::Bytes(8, 1)},
        {"DES bad padding", true, flipped(desGood, 7), desKey, desIv},
        {"DES wrong key", true, desGood, Crypto::Bytes(8, 0x12), desIv},
        {"DES truncated", true, Crypto::Bytes(desGood.begin(), desGood.end() - 3), desKey, desIv},
        {"DES vector of 13 bytes", true, desGood, desKey, Crypto::Bytes(13, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that a message left by an earlier row cannot satisfy the
        // check for this one.
        std::string error;
        auto out = c.des ? Crypto::DesCbcDecrypt(c.cipher, c.key, c.iv, &error)
                         : Crypto::AesCbcDecrypt(c.cipher, c.key, c.iv, &error);
        EXPECT_FALSE(out);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(Crypto::AesCbcEncrypt(Crypto::ToBytes("x"), Crypto::Bytes(31, 1), iv)) << "encrypt checks the key too";
}

TEST(Crypto, Pbkdf2HmacSha1MatchesPublishedVectors) {
    // Password and salt are std::string because a const char* would end at the embedded zero:
    // "pass\0word" must count as 9 bytes, not 4. The 25-byte row asks for more than one 20-byte
    // SHA-1 digest, so a second output block has to be derived and cut to 5 bytes.
    struct Case {
        std::string password, salt;
        int iterations;
        size_t length;
        const char* expected;
    } cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const auto& c : cases) {
        // The expected key labels the row, since the first three rows share one password and salt.
        SCOPED_TRACE(c.expected);
        auto key = Crypto::Pbkdf2HmacSha1(Crypto::ToBytes(c.password), Crypto::ToBytes(c.salt), c.iterations, c.length);
        ASSERT_TRUE(key);
        EXPECT_EQ(ToHex(*key), c.expected);
    }
    // Zero iterations and a zero length are refused, not answered with an empty key.
    EXPECT_FALSE(Crypto::Pbkdf2HmacSha1(Crypto::ToBytes("p"), Crypto::ToBytes("s"), 0, 8));
    EXPECT_FALSE(Crypto::Pbkdf2HmacSha1(Crypto::ToBytes("p"), Crypto::ToBytes("s"), 1, 0));
}

TEST(Crypto, Md5OfKnownTexts) {
    struct Case {
        const char* text;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Crypto::Md5Hex(std::string_view(c.text)), c.hex) << c.text;
    // The second argument switches the hex digits to upper case.
    EXPECT_EQ(Crypto::Md5Hex(std::string_view("abc"), true), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(Crypto, Base64RoundTripsTheStandardVectors) {
    // The lengths cover each remainder modulo 3: one byte left over ends in "==", two end in "=",
    // and none needs no padding.
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Crypto::Base64Encode(std::string_view(c.plain)), c.encoded);
        auto back = Crypto::Base64Decode(c.encoded);
        ASSERT_TRUE(back) << c.encoded;
        EXPECT_EQ(Crypto::ToString(*back), c.plain);
    }
    // 256 bytes are 85 groups of three and one byte over, so the text has 86 * 4 = 344 characters,
    // long enough to expose an encoder that wraps its lines.
    Crypto::Bytes all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    std::string text = Crypto::Base64Encode(all);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(Crypto::Base64Decode(text), all);
}

TEST(Crypto, Base64DecodeRefusesInvalidText) {
    // The rows cover lengths that are not a multiple of four, padding that is misplaced or too
    // long, data after padding, foreign characters, white space, and the - and _ of the URL
    // alphabet.
    for (const char* bad : {"Zg=", "Zm9", "Zg=a", "Z===", "=Zg=", "Zg==Zg==", "Zm9v!A==", "Zm 9", "Zm9v\n", "Zm-_"}) {
        std::string error;
        EXPECT_FALSE(Crypto::Base64Decode(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(Crypto, Utf16LittleEndianConversions) {
    const std::string text = "A\xE2\x82\xAC\xF0\x9F\x98\x80";  // "A", euro sign, an emoji beyond the BMP
    auto bytes = Crypto::Utf8ToUtf16Le(text);
    ASSERT_TRUE(bytes);
    // The emoji is U+1F600. Less 0x10000 that is 0xF600, whose upper ten bits give 0xD800 + 0x3D =
    // 0xD83D and whose lower ten give 0xDC00 + 0x200 = 0xDE00. Each unit is written low byte
    // first.
    EXPECT_EQ(ToHex(*bytes), "4100ac203dd800de");
    EXPECT_EQ(Crypto::Utf16LeToUtf8(*bytes), text);
    // Empty text converts to an empty result, which is not the same as the empty optional of a
    // failure.
    EXPECT_EQ(Crypto::Utf8ToUtf16Le(""), Crypto::Bytes{});

    // In order: an overlong slash, a surrogate written as UTF-8, a cut-off euro sign, a byte UTF-8
    // never uses, and a continuation byte without a lead.
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xE2\x82", "\xFF", "ok\x80"})
        EXPECT_FALSE(Crypto::Utf8ToUtf16Le(bad)) << ToHex(Crypto::ToBytes(bad));
    // An odd byte count, a high surrogate at the end, a lone low surrogate, a high one before a letter.
    for (const char* bad : {"410042", "3dd8", "00dc4100", "3dd84100"})
        EXPECT_FALSE(Crypto::Utf16LeToUtf8(FromHex(bad))) << bad;
}

TEST(Crypto, TextHelpers) {
    EXPECT_EQ(Crypto::TextFromUtf8(Crypto::ToBytes("\xEF\xBB\xBFhi")), "hi");
    EXPECT_EQ(Crypto::TextFromUtf8(Crypto::ToBytes("hi")), "hi");
    // A question mark replaces a whole character, not a byte, so the two-, three- and four-byte
    // sequences give one each. The literal is split after \x87 because the a that follows would
    // otherwise be read as part of the hex escape.
    EXPECT_EQ(Crypto::ToAsciiWithReplacement("\xC3\x87" "ay \xE2\x98\x95 ok\xF0\x9F\x98\x80"), "?ay ? ok?");
    EXPECT_TRUE(Crypto::IsValidUtf8("\xC3\x87"));
    EXPECT_FALSE(Crypto::IsValidUtf8("\xC3"));
}
