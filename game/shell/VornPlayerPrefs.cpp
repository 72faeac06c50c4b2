/*
 * Keeps preferences in PlainStore with both the name and the value encrypted. The setters turn
 * values into text and pass through SetString, and the number getters parse what GetString
 * decrypts. Encrypt derives a key from the password and salt and emits base64 of the salt followed
 * by the cipher; Decrypt takes that layout apart again. The password and salt are shared by all
 * calls, so Initialize has to come before the first read or write: entries made under another pair
 * are not found, because their names differ too.
 */
#include "game/shell/VornPlayerPrefs.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "engine/core/BuildSettings.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/services/Crypto.h"
#include "engine/store/Stores.h"

namespace Crypto = engine::Crypto;

namespace {

struct Secrets {
    std::string password = engine::BuildSettings::Get("PrefsPassword").value_or("");
    std::string salt = engine::BuildSettings::Get("PrefsSalt").value_or("");
};

// A function-local static, so the build settings are read on first use and not during static
// initialisation.
Secrets& Current() {
    static Secrets s;
    return s;
}

// Asks for 8 bytes, the size of a DES key. A different iteration count gives a different key, so
// changing it makes existing entries unreadable.
std::optional<Crypto::Bytes> DesKey(std::string_view password, const Crypto::Bytes& salt, std::string* error) {
    return Crypto::Pbkdf2HmacSha1(Crypto::ToBytes(password), salt, VornPlayerPrefs::Iterations, 8, error);
}

// DES takes one 8-byte block of the salt as its vector.
Crypto::Bytes Vector(const Crypto::Bytes& salt) {
    // A 12-byte salt contributes its first 8 bytes. The casts and the resize also cope with a
    // shorter one, although both callers reject a salt under 8 bytes first.
    Crypto::Bytes iv(salt.begin(), salt.begin() + static_cast<long>(std::min<size_t>(8, salt.size())));
    iv.resize(8, 0);
    return iv;
}

}  // namespace

void VornPlayerPrefs::Initialize(const std::string& newPassword, const std::string& newSalt) {
    Current().password = newPassword;
    Current().salt = newSalt;
    hasSetPassword = true;
}

void VornPlayerPrefs::ResetToBuildSettings() {
    // A new Secrets reads the build settings again, which drops whatever Initialize had set.
    Current() = Secrets{};
    hasSetPassword = false;
    useSecure = true;
}

void VornPlayerPrefs::CheckPasswordSet() {
    if (!hasSetPassword) engine::Log::Warning("Set Your Own Password & Salt!!!");
}

// Returns the whole salt. Vector cuts the block for the cipher from it, and Decrypt needs its
// length to split stored bytes.
const std::string& VornPlayerPrefs::GetIV() { return Current().salt; }

std::optional<std::string> VornPlayerPrefs::Encrypt(std::string_view strPlain) {
    return Encrypt(strPlain, Current().password);
}

std::optional<std::string> VornPlayerPrefs::Encrypt(std::string_view strPlain, std::string_view password) {
    // Names pass through here as well, so entries written with this switch on are not found while
    // it is off, and the reverse.
    if (!useSecure) return std::string(strPlain);
    const Crypto::Bytes salt = Crypto::ToBytes(GetIV());
    std::string error;
    std::optional<Crypto::Bytes> cipher;
    if (salt.size() < 8)
        error = "the salt is shorter than one block";
    else if (auto key = DesKey(password, salt, &error))
        cipher = Crypto::DesCbcEncrypt(Crypto::ToBytes(strPlain), *key, Vector(salt), &error);
    if (!cipher) {
        engine::Log::Error("Encrypt Exception: " + error);
        return std::nullopt;
    }
    // The salt goes in front so that Decrypt can derive the same key from the stored bytes. An
    // 8-byte salt and a 5-byte text give 8 + 8 = 16 bytes, which become 24 base64 characters.
    Crypto::Bytes out = salt;
    out.insert(out.end(), cipher->begin(), cipher->end());
    return Crypto::Base64Encode(out);
}

std::optional<std::string> VornPlayerPrefs::Decrypt(std::string_view strEncript) {
    return Decrypt(strEncript, Current().password);
}

std::optional<std::string> VornPlayerPrefs::Decrypt(std::string_view strEncript, std::string_view password) {
    if (!useSecure) return std::string(strEncript);
    std::string error;
    std::optional<Crypto::Bytes> plain;
    // Only the length is taken from the current settings; the salt itself comes from the stored
    // bytes. With a length of 8, 24 decoded bytes split into 8 of salt and 16 of cipher.
    const size_t saltLength = GetIV().size();
    if (auto bytes = Crypto::Base64Decode(strEncript, &error)) {
        // With no more bytes than the salt takes up, there is no cipher left to decrypt.
        if (bytes->size() <= saltLength || saltLength < 8) {
            error = "the stored text is too short";
        } else {
            Crypto::Bytes salt(bytes->begin(), bytes->begin() + static_cast<long>(saltLength));
            Crypto::Bytes cipher(bytes->begin() + static_cast<long>(saltLength), bytes->end());
            if (auto key = DesKey(password, salt, &error))
                plain = Crypto::DesCbcDecrypt(cipher, *key, Vector(salt), &error);
        }
    }
    if (!plain) {
        engine::Log::Warning("Decrypt Exception: " + error);
        return std::nullopt;
    }
    return Crypto::TextFromUtf8(*plain);
}

// The same key, password and salt give the same name each time, and lookups depend on that: a
// fresh random salt per call would make stored entries impossible to find.
std::optional<std::string> VornPlayerPrefs::StoredName(std::string_view key) { return Encrypt(key); }

void VornPlayerPrefs::SetString(std::string_view key, std::string_view value) {
    CheckPasswordSet();
    auto name = StoredName(key);
    auto stored = name ? Encrypt(value) : std::nullopt;
    // A failed encryption stores nothing rather than the plain text.
    if (!name || !stored) return;
    engine::PlainStore::SetString(*name, *stored);
}

void VornPlayerPrefs::SetInt(std::string_view key, int value) { SetString(key, std::to_string(value)); }

void VornPlayerPrefs::SetFloat(std::string_view key, float value) { SetString(key, engine::Format::Float(value)); }

// Returns the text as stored, without decrypting it; an absent key gives an empty string.
std::string VornPlayerPrefs::GetRowString(std::string_view key) {
    CheckPasswordSet();
    auto name = StoredName(key);
    return name ? engine::PlainStore::GetString(*name, "") : std::string();
}

std::string VornPlayerPrefs::GetRowString(std::string_view key, std::string_view defaultValue) {
    CheckPasswordSet();
    auto name = StoredName(key);
    if (name && engine::PlainStore::HasKey(*name)) return engine::PlainStore::GetString(*name, "");
    // The default is encrypted too, so the caller gets the same form whether or not the entry
    // exists.
    return Encrypt(defaultValue).value_or("");
}

std::string VornPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    CheckPasswordSet();
    auto name = StoredName(key);
    if (!name || !engine::PlainStore::HasKey(*name)) return std::string(defaultValue);
    // An entry that does not decrypt is as good as absent: its cipher text is no value.
    return Decrypt(engine::PlainStore::GetString(*name, "")).value_or(std::string(defaultValue));
}

// The whole text must be a number that fits: "12" gives 12, while "12a" and "99999999999" give the
// default. The unnamed last parameter has no effect.
int VornPlayerPrefs::GetInt(std::string_view key, int defaultValue, bool) {
    const std::string text = GetString(key);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return defaultValue;
    return value;
}

float VornPlayerPrefs::GetFloat(std::string_view key, float defaultValue, bool) {
    std::string text = GetString(key);
    // Written by a device whose number format uses a decimal comma.
    for (char& c : text)
        if (c == ',') c = '.';
    if (text.empty()) return defaultValue;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an earlier error
    // would otherwise be taken for this one.
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    // The end check rejects trailing text: "1,5" has become "1.5" and gives 1.5, while "1.5x"
    // gives the default.
    if (errno != 0 || end != text.c_str() + text.size()) return defaultValue;
    return value;
}

bool VornPlayerPrefs::HasKey(std::string_view key) {
    CheckPasswordSet();
    auto name = StoredName(key);
    return name && engine::PlainStore::HasKey(*name);
}

void VornPlayerPrefs::DeleteKey(std::string_view key) {
    if (auto name = StoredName(key)) engine::PlainStore::DeleteKey(*name);
}

// Empties both stores completely, including entries that were not written through this class.
void VornPlayerPrefs::DeleteAll() {
    engine::PlainStore::DeleteAll();
    engine::ProgressStore::DeleteAll();
}

void VornPlayerPrefs::Save() {
    CheckPasswordSet();
    engine::PlainStore::Save();
}
