#pragma once
// The cloud record's cipher: AES-256 in CBC mode with PKCS7 padding, the key and vector being the
// build's settings "CloudSaveKey" (32 characters) and "CloudSaveIV" (16), the same on every device
// so that any device reads any record. Text in and out is Base64 of the cipher block.
#include <optional>
#include <string>

class EncryptionUtils {
public:
    // Empty text for an empty input.
    static std::optional<std::string> Encrypt(const std::string& plainText, std::string* error = nullptr);
    // Empty text for an empty input; none for text that is not Base64 or a block that does not
    // decrypt with the settings (a wrong key shows as bad padding).
    static std::optional<std::string> Decrypt(const std::string& cipherText, std::string* error = nullptr);
};
