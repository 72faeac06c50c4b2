/*
 * Wraps OpenSSL ciphers, key derivation, hashing and random bytes, and adds its own Base64, hex
 * and Unicode conversions. The four cipher entry points go through Aes or Des, which check key and
 * vector lengths and pick the cipher, and then share Run for the work. UTF-8 validation and the
 * UTF-16 conversions rest on DecodeUtf8 and AppendUtf8, which handle one code point at a time.
 * Functions that take an error pointer return an empty optional on failure and fill in a message
 * if the pointer is not null; on success they leave that text as it was.
 */
#include "engine/services/Crypto.h"

#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <memory>
#include <mutex>

#include "engine/core/Log.h"

namespace engine::Crypto {
namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Frees the context on each of Run's early returns.
struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// Single DES lives in the legacy provider; it is loaded into a library context of our own so
// the rest of the process keeps the default one untouched.
const EVP_CIPHER* DesCbc() {
    // The static runs this once, with thread-safe initialisation, and keeps the outcome: after a
    // failure DES stays unavailable until the process ends. The library context and cipher live
    // on, since later calls use the returned pointer.
    static const EVP_CIPHER* cipher = [] {
        OSSL_LIB_CTX* lib = OSSL_LIB_CTX_new();
        if (!lib) return static_cast<EVP_CIPHER*>(nullptr);
        // Loading a provider explicitly turns off OpenSSL's automatic loading of the default one
        // in this context, so both are named.
        if (!OSSL_PROVIDER_load(lib, "legacy") || !OSSL_PROVIDER_load(lib, "default")) {
            Log::Error("[Crypto] The legacy cipher provider could not be loaded; DES is unavailable.");
            return static_cast<EVP_CIPHER*>(nullptr);
        }
        EVP_CIPHER* c = EVP_CIPHER_fetch(lib, "DES-CBC", nullptr);
        if (!c) Log::Error("[Crypto] DES-CBC is unavailable.");
        return c;
    }();
    return cipher;
}

const EVP_CIPHER* AesFor(size_t keyLength) {
    switch (keyLength) {
        case 16: return EVP_aes_128_cbc();
        case 24: return EVP_aes_192_cbc();
        case 32: return EVP_aes_256_cbc();
        default: return nullptr;
    }
}

// Key and vector must already have the cipher's lengths, because OpenSSL receives bare pointers
// and reads as many bytes as the cipher needs. block must be the cipher's block size.
std::optional<Bytes> Run(const EVP_CIPHER* cipher, bool encrypt, const Bytes& in, const Bytes& key, const Bytes& iv,
                         size_t block, std::string* error) {
    if (!encrypt && (in.empty() || in.size() % block != 0)) {
        SetError(error, "cipher text length " + std::to_string(in.size()) + " is not a positive multiple of " +
                            std::to_string(block));
        return std::nullopt;
    }
    std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
        SetError(error, "cipher initialisation failed");
        return std::nullopt;
    }
    // Padding adds between 1 and block bytes on encryption, so one extra block is enough: with
    // block 16, 20 bytes give 32, 16 bytes also give 32, and empty input gives 16.
    Bytes out(in.size() + block);
    int written = 0, final = 0;
    if (!in.empty() &&
        EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1) {
        SetError(error, "cipher update failed");
        return std::nullopt;
    }
    // Decryption holds back the last block until here to check and strip its padding; a wrong key
    // or damaged data usually shows up at this step.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &final) != 1) {
        SetError(error, encrypt ? "cipher finalisation failed" : "padding is invalid");
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(written + final));
    return out;
}

std::optional<Bytes> Aes(bool encrypt, const Bytes& in, const Bytes& key, const Bytes& iv, std::string* error) {
    const EVP_CIPHER* cipher = AesFor(key.size());
    if (!cipher) {
        SetError(error, "AES key must be 16, 24 or 32 bytes, not " + std::to_string(key.size()));
        return std::nullopt;
    }
    if (iv.size() != 16) {
        SetError(error, "AES vector must be 16 bytes, not " + std::to_string(iv.size()));
        return std::nullopt;
    }
    return Run(cipher, encrypt, in, key, iv, 16, error);
}

std::optional<Bytes> Des(bool encrypt, const Bytes& in, const Bytes& key, const Bytes& iv, std::string* error) {
    // Checked before DesCbc, so bad arguments do not cause the providers to be loaded.
    if (key.size() != 8 || iv.size() != 8) {
        SetError(error, "DES key and vector must be 8 bytes each");
        return std::nullopt;
    }
    const EVP_CIPHER* cipher = DesCbc();
    if (!cipher) {
        SetError(error, "DES is unavailable");
        return std::nullopt;
    }
    return Run(cipher, encrypt, in, key, iv, 8, error);
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet: 'b' gives 27 and '0' gives 52. '=' gives -1 like any foreign
// character, so the decoder handles padding itself.
int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Decodes one code point at text[i]; returns its length, or 0 when the bytes are malformed.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& cp) {
    // i must lie inside the text. cp may be overwritten even when 0 is returned, so use it only
    // after a non-zero length.
    auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = b(i);
    size_t n;
    char32_t min;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        // The lead byte gives the length and the first bits; min is the smallest value that needs
        // that length. E2 82 AC starts with 2, becomes 0x82 and then 0x20AC.
        n = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Refuses overlong forms (C0 80 would give 0, below 0x80), values past the Unicode range, and
    // surrogates, which the UTF-16 writer could not tell from halves of a pair.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Expects a code point that is neither a surrogate nor above 0x10FFFF and does not check;
// Utf16LeToUtf8 settles that before it calls. 0x20AC is written as E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
std::string ToString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::optional<Bytes> AesCbcEncrypt(const Bytes& plain, const Bytes& key, const Bytes& iv, std::string* error) {
    return Aes(true, plain, key, iv, error);
}
std::optional<Bytes> AesCbcDecrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv, std::string* error) {
    return Aes(false, cipher, key, iv, error);
}
std::optional<Bytes> DesCbcEncrypt(const Bytes& plain, const Bytes& key, const Bytes& iv, std::string* error) {
    return Des(true, plain, key, iv, error);
}
std::optional<Bytes> DesCbcDecrypt(const Bytes& cipher, const Bytes& key, const Bytes& iv, std::string* error) {
    return Des(false, cipher, key, iv, error);
}

std::optional<Bytes> Pbkdf2HmacSha1(const Bytes& password, const Bytes& salt, int iterations, size_t length,
                                    std::string* error) {
    // The upper limit is 1 << 20, or 1048576 bytes, which also keeps the cast of length to int in
    // range.
    if (iterations < 1 || length < 1 || length > (1u << 20)) {
        SetError(error, "PBKDF2 needs at least one iteration and a length of 1 byte to 1 MiB");
        return std::nullopt;
    }
    Bytes out(length);
    // An empty vector may return a null data pointer, so a real byte is pointed to instead; the
    // length passed is still 0.
    static const unsigned char kEmpty = 0;
    const char* pass = password.empty() ? reinterpret_cast<const char*>(&kEmpty)
                                        : reinterpret_cast<const char*>(password.data());
    const unsigned char* s = salt.empty() ? &kEmpty : salt.data();
    if (PKCS5_PBKDF2_HMAC(pass, static_cast<int>(password.size()), s, static_cast<int>(salt.size()), iterations,
                          EVP_sha1(), static_cast<int>(length), out.data()) != 1) {
        SetError(error, "PBKDF2 failed");
        return std::nullopt;
    }
    return out;
}

// Gives 32 digits, for empty data too; an empty string means that the digest failed.
std::string Md5Hex(const Bytes& data, bool upperCase) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    static const unsigned char kEmpty = 0;
    if (EVP_Digest(data.empty() ? &kEmpty : data.data(), data.size(), digest, &n, EVP_md5(), nullptr) != 1) return {};
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (unsigned i = 0; i < n; ++i) {
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

std::string Md5Hex(std::string_view text, bool upperCase) { return Md5Hex(ToBytes(text), upperCase); }

// An empty optional means the generator failed; a count of 0 succeeds with an empty vector.
std::optional<Bytes> RandomBytes(size_t count) {
    Bytes out(count);
    if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1) return std::nullopt;
    return out;
}

std::string Hex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string Base64Encode(const Bytes& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // Three bytes form 24 bits, read as four 6-bit indexes: "Man" is 0x4D616E, with indexes
        // 19, 22, 5 and 46, and so "TWFu".
        uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = data.size() - i;
    // One or two leftover bytes are filled up with zero bits, and '=' completes the group: "M"
    // gives "TQ==" and "Ma" gives "TWE=".
    if (rest == 1) {
        uint32_t v = data[i] << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t v = (data[i] << 16) | (data[i + 1] << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string Base64Encode(std::string_view data) { return Base64Encode(ToBytes(data)); }

// Accepts only whole groups of 4, without white space or line breaks; empty text decodes to an
// empty vector.
std::optional<Bytes> Base64Decode(std::string_view text, std::string* error) {
    if (text.size() % 4 != 0) {
        SetError(error, "Base64 length " + std::to_string(text.size()) + " is not a multiple of 4");
        return std::nullopt;
    }
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            unsigned char c = static_cast<unsigned char>(text[i + k]);
            int d;
            // '=' stands for zero bits only in the padding places of the last group. In "AB=C"
            // padding is 1, which allows place 3 alone, so the '=' is refused at offset 2.
            if (c == '=' && last && k >= 4 - padding) {
                d = 0;
            } else {
                d = Base64Value(c);
                if (d < 0) {
                    SetError(error, "invalid Base64 character at offset " + std::to_string(i + k));
                    return std::nullopt;
                }
            }
            v = (v << 6) | static_cast<uint32_t>(d);
        }
        out.push_back(static_cast<uint8_t>(v >> 16));
        // Each '=' takes one byte off the last group: "TQ==" yields 1 byte and "TWE=" yields 2.
        if (!last || padding < 2) out.push_back(static_cast<uint8_t>(v >> 8));
        if (!last || padding < 1) out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

// Writes no byte order mark. Malformed input fails the whole conversion, so no partial text is
// returned.
std::optional<Bytes> Utf8ToUtf16Le(std::string_view text, std::string* error) {
    Bytes out;
    out.reserve(text.size() * 2);
    auto unit = [&](char32_t u) {
        out.push_back(static_cast<uint8_t>(u & 0xFF));
        out.push_back(static_cast<uint8_t>(u >> 8));
    };
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        size_t n = DecodeUtf8(text, i, cp);
        if (n == 0) {
            SetError(error, "malformed UTF-8 at offset " + std::to_string(i));
            return std::nullopt;
        }
        i += n;
        if (cp < 0x10000) {
            unit(cp);
        } else {
            // Values above 0xFFFF need a pair. 0x1F600 less 0x10000 is 0xF600; its upper ten bits,
            // 0x3D, give D83D and its lower ten, 0x200, give DE00.
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        }
    }
    return out;
}

// A leading byte order mark is not removed; it is converted like other characters.
std::optional<std::string> Utf16LeToUtf8(const Bytes& bytes, std::string* error) {
    if (bytes.size() % 2 != 0) {
        SetError(error, "UTF-16 byte count " + std::to_string(bytes.size()) + " is odd");
        return std::nullopt;
    }
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); i += 2) {
        char32_t u = bytes[i] | (bytes[i + 1] << 8);
        if (u >= 0xD800 && u <= 0xDBFF) {
            // With no room for a second unit, low becomes 0 and fails the range test below, so a
            // cut-off pair is reported as unpaired.
            char32_t low = i + 3 < bytes.size() ? static_cast<char32_t>(bytes[i + 2] | (bytes[i + 3] << 8)) : 0;
            if (low < 0xDC00 || low > 0xDFFF) {
                SetError(error, "unpaired surrogate at offset " + std::to_string(i));
                return std::nullopt;
            }
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step after it skips
            // the low unit, which is already used.
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            SetError(error, "unpaired surrogate at offset " + std::to_string(i));
            return std::nullopt;
        }
        AppendUtf8(out, u);
    }
    return out;
}

// Drops one leading EF BB BF mark and copies the rest unchecked; IsValidUtf8 is the test for
// malformed text.
std::string TextFromUtf8(const Bytes& bytes) {
    size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
}

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        size_t n = DecodeUtf8(text, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string ToAsciiWithReplacement(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        size_t n = DecodeUtf8(text, i, cp);
        if (n == 0) {
            out += '?';
            ++i;
            continue;
        }
        out += cp < 0x80 ? static_cast<char>(cp) : '?';
        i += n;
    }
    return out;
}

}  // namespace engine::Crypto
