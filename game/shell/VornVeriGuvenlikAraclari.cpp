/*
 * Turns text into Base64 cipher text and back, and scrambles text with a one-byte exclusive-or.
 * Both cipher directions derive their key and vector from the same shared configuration, so a text
 * has to be read back under the password and salt it was written with. Each step hands on an
 * optional and puts its reason into one error string, so the first failure ends the chain and is
 * logged once at the end.
 */
#include "game/shell/VornVeriGuvenlikAraclari.h"

#include <cstdlib>

#include "engine/core/BuildSettings.h"
#include "engine/core/Log.h"
#include "engine/services/Crypto.h"

namespace Crypto = engine::Crypto;

namespace {

struct KeyAndVector {
    Crypto::Bytes key, iv;
};

// Runs on each call from the configuration as it stands, so a replaced password or salt takes
// effect at once. Bytes 0 to 31 of the result become the key, bytes 32 to 47 the vector.
std::optional<KeyAndVector> Derive(std::string* error) {
    const auto& c = VornVeriGuvenlikAraclari::configuration();
    auto bytes = Crypto::Pbkdf2HmacSha1(Crypto::ToBytes(c.password), Crypto::ToBytes(c.salt),
                                        VornVeriGuvenlikAraclari::kIterations, 48, error);
    if (!bytes) return std::nullopt;
    return KeyAndVector{Crypto::Bytes(bytes->begin(), bytes->begin() + 32),
                        Crypto::Bytes(bytes->begin() + 32, bytes->end())};
}

}  // namespace

VornVeriGuvenlikAraclari::Configuration& VornVeriGuvenlikAraclari::configuration() {
    // The cast keeps the low 8 bits of the number, so a setting of 300 becomes 44; a missing one
    // reads as 0, which leaves scrambled text unchanged.
    static Configuration c{
        engine::BuildSettings::Get("TextCipherPassword").value_or(""),
        engine::BuildSettings::Get("TextCipherSalt").value_or(""),
        static_cast<uint8_t>(std::atoi(engine::BuildSettings::Get("TextScrambler").value_or("0").c_str()))};
    return c;
}

std::optional<std::string> VornVeriGuvenlikAraclari::Encrypt_AES128BitWithoutIV(std::string_view clearText) {
    std::string error;
    std::optional<Crypto::Bytes> cipher;
    if (auto plain = Crypto::Utf8ToUtf16Le(clearText, &error))
        if (auto kv = Derive(&error)) cipher = Crypto::AesCbcEncrypt(*plain, kv->key, kv->iv, &error);
    if (!cipher) {
        engine::Log::Error("[VornVeriGuvenlikAraclari] Encryption failed: " + error);
        return std::nullopt;
    }
    return Crypto::Base64Encode(*cipher);
}

std::optional<std::string> VornVeriGuvenlikAraclari::Decrypt_AES128BitWithoutIV(std::string_view cipherText) {
    std::string error;
    std::optional<std::string> text;
    if (auto cipher = Crypto::Base64Decode(cipherText, &error))
        if (auto kv = Derive(&error))
            if (auto plain = Crypto::AesCbcDecrypt(*cipher, kv->key, kv->iv, &error))
                text = Crypto::Utf16LeToUtf8(*plain, &error);
    if (!text) engine::Log::Error("[VornVeriGuvenlikAraclari] Decryption failed: " + error);
    return text;
}

std::string VornVeriGuvenlikAraclari::EncryptDecrypt_SimpleXOR(std::string_view textToEncrypt) {
    std::string error;
    // Little-endian order puts the low byte of each unit at an even index, hence the step of 2.
    // With a scrambler byte of 5, "A" (41 00) becomes "D" (44 00).
    auto units = Crypto::Utf8ToUtf16Le(textToEncrypt, &error);
    // Only the low byte of each code unit changes, so surrogate pairs stay pairs and the result is text.
    if (units)
        for (size_t i = 0; i < units->size(); i += 2) (*units)[i] ^= configuration().key;
    auto text = units ? Crypto::Utf16LeToUtf8(*units, &error) : std::nullopt;
    if (!text) {
        engine::Log::Error("[VornVeriGuvenlikAraclari] Scrambling failed: " + error);
        return "";
    }
    return *text;
}
