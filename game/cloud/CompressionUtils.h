#pragma once
// Packing of the cloud record's text: the UTF-8 bytes as one GZip member, behind a 4-byte
// little-endian count of the unpacked bytes, all in Base64. The count comes from outside (a
// downloaded record), so unpacking refuses a count above kMaxUnpackedBytes and never produces more.
#include <cstddef>
#include <optional>
#include <string>

class CompressionUtils {
public:
    // Far beyond any real snapshot (tens of kilobytes), small enough to be harmless.
    static constexpr size_t kMaxUnpackedBytes = size_t{8} << 20;

    // Empty text for an empty input; none (with the reason) when the packer fails.
    static std::optional<std::string> Compress(const std::string& text, std::string* error = nullptr);
    // Empty text for an empty input; none for text that is not Base64, a block shorter than its
    // count, a negative or oversized count, or a damaged GZip member.
    static std::optional<std::string> Decompress(const std::string& compressedText, std::string* error = nullptr);
};
