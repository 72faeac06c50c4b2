#pragma once
// A wrapper over the plain preference store that encrypts both the names and the values of its
// entries. An entry is stored under the name Encrypt(key) with the value Encrypt(value text); each is
// Base64 of the salt's UTF-8 bytes followed by the DES-CBC-PKCS7 cipher text of the plain text's
// UTF-8 bytes, the key being 8 bytes of PBKDF2-HMAC-SHA1 (555 iterations) over the password and the
// salt, and the vector the salt's first 8 bytes. Equal plain texts give equal stored texts, which is
// what lets an entry be found again by its encrypted name.
//
// The password and salt are build settings ("PrefsPassword", "PrefsSalt"); Initialize replaces them
// for the rest of the run, and entries written under another password or salt can no longer be found.
// Nothing here throws or logs a secret: a text that cannot be encrypted is not stored (an error is
// logged) and a stored entry that cannot be decrypted reads as absent (a warning is logged).
#include <optional>
#include <string>
#include <string_view>

class VornPlayerPrefs {
public:
    // Off: names and values are stored as plain text.
    static inline bool useSecure = true;
    static constexpr int Iterations = 555;
    static inline bool hasSetPassword = false;

    static void Initialize(const std::string& newPassword, const std::string& newSalt);
    // Logs "Set Your Own Password & Salt!!!" while Initialize has not been called.
    static void CheckPasswordSet();
    // The salt's UTF-8 bytes as text.
    static const std::string& GetIV();

    // The stored text of a plain text; none (an error logged) when it cannot be encrypted.
    static std::optional<std::string> Encrypt(std::string_view strPlain);
    static std::optional<std::string> Encrypt(std::string_view strPlain, std::string_view password);
    // The plain text of a stored text; none (a warning logged) when it does not decrypt.
    static std::optional<std::string> Decrypt(std::string_view strEncript);
    static std::optional<std::string> Decrypt(std::string_view strEncript, std::string_view password);

    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);

    // The stored, still encrypted text under Encrypt(key); empty when there is none.
    static std::string GetRowString(std::string_view key);
    // As above, with Encrypt(defaultValue) when there is none.
    static std::string GetRowString(std::string_view key, std::string_view defaultValue);

    // The decrypted value; the default when there is no entry or it does not decrypt.
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static int GetInt(std::string_view key, int defaultValue = 0, bool isDecrypt = true);
    static float GetFloat(std::string_view key, float defaultValue = 0.f, bool isDecrypt = true);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Every stored preference, of the plain store and of the progress store alike.
    static void DeleteAll();
    static void Save();

    // Back to the build's password and salt, Initialize not called, secure on.
    static void ResetToBuildSettings();

private:
    static std::optional<std::string> StoredName(std::string_view key);
};
