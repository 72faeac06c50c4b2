/*
 * Encrypts text to Base64 and decrypts it again with one key and vector taken from the build
 * settings. Both directions fetch the pair through the same helper, so what one writes the other
 * can read, and a failed step ends the call with no value.
 */
#include "game/cloud/EncryptionUtils.h"

#include "engine/core/BuildSettings.h"
#include "engine/services/Crypto.h"

namespace {
using engine::Crypto::Bytes;

// Read when the cipher is first used; every record of the build shares the pair.
const Bytes& Setting(const char* name) {
    // A function-local static is filled once, on the first call; a setting changed later has no
    // effect until the program restarts.
    static const Bytes key = engine::Crypto::ToBytes(engine::BuildSettings::Get("CloudSaveKey").value_or(""));
    static const Bytes iv = engine::Crypto::ToBytes(engine::BuildSettings::Get("CloudSaveIV").value_or(""));
    return std::string_view(name) == "key" ? key : iv;
}
}  // namespace

std::optional<std::string> EncryptionUtils::Encrypt(const std::string& plainText, std::string* error) {
    // Empty text skips the cipher, and Decrypt mirrors this, so empty survives the round trip.
    if (plainText.empty()) return std::string();
    auto block =
        engine::Crypto::AesCbcEncrypt(engine::Crypto::ToBytes(plainText), Setting("key"), Setting("iv"), error);
    if (!block) return std::nullopt;
    return engine::Crypto::Base64Encode(*block);
}

std::optional<std::string> EncryptionUtils::Decrypt(const std::string& cipherText, std::string* error) {
    if (cipherText.empty()) return std::string();
    auto block = engine::Crypto::Base64Decode(cipherText, error);
    if (!block) return std::nullopt;
    auto plain = engine::Crypto::AesCbcDecrypt(*block, Setting("key"), Setting("iv"), error);
    if (!plain) return std::nullopt;
    return engine::Crypto::TextFromUtf8(*plain);
}
