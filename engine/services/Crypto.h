#pragma once
// Small cipher, hash and text-encoding toolbox over OpenSSL. Every operation that can fail on its
// input (a wrong key, damaged padding, a truncated block, text that is not Base64) returns an
// empty optional and, when asked, a reason; none throws. Nothing here logs: callers log with their
// own prefix, since the same failure means different things to them.
//
// Note on wrong keys: CBC with PKCS7 carries no integrity check, so a wrong key is caught by the
// padding test, which a random block passes about once in 256 tries. Callers that must tell a
// wrong key from a right one for sure need a checksum of their own inside the plain text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Crypto {

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(std::string_view text);
std::string ToString(const Bytes& bytes);

// AES in CBC mode with PKCS7 padding; AES-128, -192 or -256 by the key's length (16, 24 or 32
// bytes); the vector is one 16-byte block.
std::optional<Bytes> AesCbcEncrypt(const Bytes& plain, const Bytes& key, const Bytes& iv, std::string* error = nullptr);
std::optional<Bytes> AesCbcDecrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv,
                                   std::string* error = nullptr);

// Single DES in CBC mode with PKCS7 padding; 8-byte key and 8-byte vector.
std::optional<Bytes> DesCbcEncrypt(const Bytes& plain, const Bytes& key, const Bytes& iv, std::string* error = nullptr);
std::optional<Bytes> DesCbcDecrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv,
                                   std::string* error = nullptr);

// PBKDF2 with HMAC-SHA1: `length` bytes derived from the password and salt. Needs iterations >= 1
// and length >= 1.
std::optional<Bytes> Pbkdf2HmacSha1(const Bytes& password, const Bytes& salt, int iterations, size_t length,
                                    std::string* error = nullptr);

// Bytes from the system's cryptographic generator (session secrets, device credentials); none
// when it cannot give them.
std::optional<Bytes> RandomBytes(size_t count);
// Lower-case hexadecimal of bytes.
std::string Hex(const Bytes& bytes);

// MD5 as 32 hexadecimal digits, lower case unless asked otherwise.
std::string Md5Hex(const Bytes& data, bool upperCase = false);
std::string Md5Hex(std::string_view text, bool upperCase = false);

// Base64 with the standard alphabet and "=" padding, no line breaks. Decoding is strict: any
// character outside the alphabet (white space included), a length that is not a multiple of four
// or misplaced padding fails.
std::string Base64Encode(const Bytes& data);
std::string Base64Encode(std::string_view data);
std::optional<Bytes> Base64Decode(std::string_view text, std::string* error = nullptr);

// UTF-8 text <-> UTF-16 little-endian bytes (no byte-order mark written). Malformed UTF-8
// (overlong forms, surrogates, bytes cut short), an odd byte count or an unpaired surrogate fails.
std::optional<Bytes> Utf8ToUtf16Le(std::string_view text, std::string* error = nullptr);
std::optional<std::string> Utf16LeToUtf8(const Bytes& bytes, std::string* error = nullptr);
// Text read from UTF-8 bytes, a leading byte-order mark skipped.
std::string TextFromUtf8(const Bytes& bytes);
bool IsValidUtf8(std::string_view text);
// Every character outside 7-bit ASCII becomes one "?" (per code point; malformed bytes count as one each).
std::string ToAsciiWithReplacement(std::string_view text);

}  // namespace engine::Crypto
