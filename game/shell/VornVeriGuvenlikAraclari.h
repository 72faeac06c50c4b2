#pragma once
// A text cipher with a password-derived key, and a one-byte exclusive-or scrambler.
//
// Encrypt_AES128BitWithoutIV: Base64 of the AES-256-CBC-PKCS7 cipher text of the text's UTF-16
// little-endian bytes; key and vector are the 32 and the next 16 of 48 bytes of PBKDF2-HMAC-SHA1
// (1000 iterations) over the cipher's password and salt. The password, the salt and the scrambler's
// byte are build settings ("TextCipherPassword", "TextCipherSalt", "TextScrambler").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class VornVeriGuvenlikAraclari {
public:
    struct Configuration {
        std::string password;
        std::string salt;
        uint8_t key = 0;  // the scrambler's byte
    };
    // Read from the build settings on first use; tests may replace it.
    static Configuration& configuration();

    static constexpr int kIterations = 1000;

    // None (an error logged) when the text is not valid UTF-8 or the cipher fails.
    static std::optional<std::string> Encrypt_AES128BitWithoutIV(std::string_view clearText);
    // None (an error logged) for a text that is not Base64, a wrong padding or bytes that are no text.
    static std::optional<std::string> Decrypt_AES128BitWithoutIV(std::string_view cipherText);
    // Each UTF-16 code unit of the text combined with the scrambler's byte; twice gives the text back.
    // Text that is not valid UTF-8 gives the empty text (an error logged).
    static std::string EncryptDecrypt_SimpleXOR(std::string_view textToEncrypt);
};
