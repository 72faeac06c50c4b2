/*
 * Round-trips text through AES-CBC and Base64. Both directions share one key and one vector, each
 * held in a function-local static, so the setting is read on the first call and later calls return
 * the same bytes. Failures are logged here and reach the caller only as an empty string.
 */
#include "game/QuestSystem/Quest/CryptoHelper.h"

#include "engine/core/BuildSettings.h"
#include "engine/core/Log.h"

namespace {
engine::Crypto::Bytes SettingBytes(const char* name) {
    return engine::Crypto::ToBytes(engine::BuildSettings::Get(name).value_or(""));
}
}  // namespace

const engine::Crypto::Bytes& CryptoHelper::Key() {
    static const engine::Crypto::Bytes key = SettingBytes("QuestSaveKey");
    return key;
}

const engine::Crypto::Bytes& CryptoHelper::IV() {
    static const engine::Crypto::Bytes iv = SettingBytes("QuestSaveIV");
    return iv;
}

std::string CryptoHelper::Encrypt(const std::string& plainText) {
    if (plainText.empty()) return plainText;
    std::string error;
    auto cipher = engine::Crypto::AesCbcEncrypt(engine::Crypto::ToBytes(plainText), Key(), IV(), &error);
    if (!cipher) {
        engine::Log::Error("[CryptoHelper] Encryption failed! Error: " + error);
        return "";
    }
    return engine::Crypto::Base64Encode(*cipher);
}

std::string CryptoHelper::Decrypt(const std::string& cipherText) {
    if (cipherText.empty()) return cipherText;
    std::string error;
    // The two decoding stages share the error string and the check below: text that isn't valid
    // Base64 leaves the plain text unset, just as a failed decryption does.
    auto bytes = engine::Crypto::Base64Decode(cipherText, &error);
    std::optional<engine::Crypto::Bytes> plain;
    if (bytes) plain = engine::Crypto::AesCbcDecrypt(*bytes, Key(), IV(), &error);
    if (!plain) {
        engine::Log::Error(
            "[CryptoHelper] Decryption failed! The save file might be corrupted or tampered with. Error: " + error);
        return "";
    }
    return engine::Crypto::TextFromUtf8(*plain);
}
