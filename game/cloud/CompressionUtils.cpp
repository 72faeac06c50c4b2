/*
 * Turns record text into a Base64 string and back, with no state between calls. Packing
 * compresses, puts the size in front and encodes; unpacking undoes these steps in reverse and
 * stops at the first that fails, giving no value and leaving the reason in `error`.
 */
#include "game/cloud/CompressionUtils.h"

#include <cstdint>

#include "engine/services/Crypto.h"
#include "engine/services/Gzip.h"

namespace {
// Returns false whatever happens, so `bad && !Fail(...)` stores the reason and enters the failure
// branch in one condition.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}
}  // namespace

std::optional<std::string> CompressionUtils::Compress(const std::string& text, std::string* error) {
    if (text.empty()) return std::string();
    auto packed = engine::Gzip::Compress(engine::Crypto::ToBytes(text), engine::Gzip::kDefaultLevel, error);
    if (!packed) return std::nullopt;
    const auto count = static_cast<uint32_t>(text.size());
    engine::Crypto::Bytes block(4 + packed->size());
    // Lowest byte first: a 300-byte text (0x12C) is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) block[static_cast<size_t>(i)] = static_cast<uint8_t>(count >> (8 * i));
    std::copy(packed->begin(), packed->end(), block.begin() + 4);
    return engine::Crypto::Base64Encode(block);
}

std::optional<std::string> CompressionUtils::Decompress(const std::string& compressedText, std::string* error) {
    if (compressedText.empty()) return std::string();
    auto block = engine::Crypto::Base64Decode(compressedText, error);
    if (!block) return std::nullopt;
    if (block->size() < 4 && !Fail(error, "packed block shorter than its length prefix")) return std::nullopt;
    uint32_t raw = 0;
    for (int i = 0; i < 4; ++i) raw |= static_cast<uint32_t>((*block)[static_cast<size_t>(i)]) << (8 * i);
    // Read as signed, so a prefix with its top bit set counts as negative: FF FF FF FF gives -1.
    const auto count = static_cast<int32_t>(raw);
    if (count < 0 && !Fail(error, "negative length prefix")) return std::nullopt;
    // Runs after the sign check, since a negative count cast to size_t would turn huge.
    if (static_cast<size_t>(count) > kMaxUnpackedBytes && !Fail(error, "length prefix beyond the limit"))
        return std::nullopt;
    const engine::Crypto::Bytes member(block->begin() + 4, block->end());
    // Output beyond the count is never wanted: the limit stops a member that would expand further.
    auto bytes = engine::Gzip::Decompress(member, static_cast<size_t>(count), error);
    if (!bytes) return std::nullopt;
    return engine::Crypto::ToString(*bytes);
}
