#pragma once
// GZip streams (RFC 1952, deflate) over zlib: one member written at the chosen level; reading
// checks each member's CRC and length and refuses output beyond a limit, so a tiny packed block
// cannot expand into gigabytes. Failures return an empty optional and, when asked, a reason.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::Gzip {

using Bytes = std::vector<uint8_t>;

constexpr int kDefaultLevel = -1;                            // zlib's default (6)
constexpr size_t kDefaultMaxOutput = size_t{64} << 20;      // 64 MiB

std::optional<Bytes> Compress(const Bytes& data, int level = kDefaultLevel, std::string* error = nullptr);
// Concatenated members are read one after the other; anything after the last member that is not
// another member, a truncated stream, a damaged block or a checksum mismatch fails, as does output
// larger than maxOutput bytes.
std::optional<Bytes> Decompress(const Bytes& data, size_t maxOutput = kDefaultMaxOutput, std::string* error = nullptr);

}  // namespace engine::Gzip
