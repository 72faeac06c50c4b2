#pragma once
// The text cipher of the quest save file: AES-256 in CBC mode with PKCS7 padding under one key and
// one initialisation vector, both settings of the build ("QuestSaveKey", 32 characters, and
// "QuestSaveIV", 16), turned into bytes on first use. A file reads back only under the pair that
// wrote it. Neither value is ever logged.
#include <string>

#include "engine/services/Crypto.h"

class CryptoHelper {
public:
    static const engine::Crypto::Bytes& Key();
    static const engine::Crypto::Bytes& IV();

    // Base64 of the cipher text; an empty text comes back unchanged, and so does nothing when the
    // cipher fails (logged): the empty result then tells the caller not to write.
    static std::string Encrypt(const std::string& plainText);
    // The plain text, or the empty text on any failure (logged).
    static std::string Decrypt(const std::string& cipherText);
};
