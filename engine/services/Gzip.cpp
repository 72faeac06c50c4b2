/*
 * Packs and unpacks GZip data held wholly in memory, using zlib streams. Compress sizes its buffer
 * for the worst case and finishes in one deflate call, while Decompress inflates chunk by chunk
 * because the unpacked size is not known beforehand. Both end the zlib stream on every path after
 * a successful initialisation and report a failure through SetError and an empty optional.
 */
#include "engine/services/Gzip.h"

#include <zlib.h>

#include <limits>

namespace engine::Gzip {
namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

constexpr int kGzipWindow = 15 + 16;  // 32 KiB window, gzip wrapper
constexpr size_t kChunk = 64 * 1024;

}  // namespace

std::optional<Bytes> Compress(const Bytes& data, int level, std::string* error) {
    if (level < -1 || level > 9) {
        SetError(error, "compression level must be -1 to 9");
        return std::nullopt;
    }
    // zlib counts input in uInt, which can be narrower than size_t; a larger size would be cut by
    // the cast below.
    if (data.size() > std::numeric_limits<uInt>::max()) {
        SetError(error, "input too large");
        return std::nullopt;
    }
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        SetError(error, "deflate initialisation failed");
        return std::nullopt;
    }
    // deflateBound gives an upper limit for the whole packed stream, so a single Z_FINISH call can
    // complete it and any result but Z_STREAM_END is a failure. Empty input still yields a full
    // member with header and trailer.
    Bytes out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    size_t produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        SetError(error, std::string("deflate failed: ") + (zs.msg ? zs.msg : std::to_string(rc)));
        return std::nullopt;
    }
    out.resize(produced);
    return out;
}

std::optional<Bytes> Decompress(const Bytes& data, size_t maxOutput, std::string* error) {
    if (data.size() < 2 || data[0] != 0x1F || data[1] != 0x8B) {
        SetError(error, "not a GZip stream");
        return std::nullopt;
    }
    if (data.size() > std::numeric_limits<uInt>::max()) {
        SetError(error, "input too large");
        return std::nullopt;
    }
    z_stream zs{};
    if (inflateInit2(&zs, kGzipWindow) != Z_OK) {
        SetError(error, "inflate initialisation failed");
        return std::nullopt;
    }
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    Bytes out;
    unsigned char chunk[kChunk];
    std::optional<Bytes> result;
    for (;;) {
        zs.next_out = chunk;
        zs.avail_out = kChunk;
        int rc = inflate(&zs, Z_NO_FLUSH);
        size_t got = kChunk - zs.avail_out;
        // out never grows past maxOutput, so the subtraction cannot wrap. With a limit of 100000,
        // a full first chunk of 65536 leaves 34464, and a second chunk of 40000 is refused before
        // it is stored.
        if (got > maxOutput - out.size()) {
            SetError(error, "GZip output exceeds the limit of " + std::to_string(maxOutput) + " bytes");
            break;
        }
        out.insert(out.end(), chunk, chunk + got);
        if (rc == Z_STREAM_END) {
            if (zs.avail_in == 0) {
                result = std::move(out);
                break;
            }
            // Another member may follow; anything else is trailing garbage.
            if (zs.avail_in < 2 || zs.next_in[0] != 0x1F || zs.next_in[1] != 0x8B) {
                SetError(error, "unexpected data after the GZip stream");
                break;
            }
            // Resets the decoder but keeps the input position, so the next member's output is
            // appended to out and the limit covers all members together.
            inflateReset(&zs);
            continue;
        }
        if (rc == Z_OK) continue;
        // A stream cut short first returns Z_OK while using up its last bytes; the next call can
        // make no progress and gives Z_BUF_ERROR with no input left.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
            SetError(error, "GZip stream is truncated");
        } else {
            SetError(error, std::string("GZip stream is damaged: ") + (zs.msg ? zs.msg : std::to_string(rc)));
        }
        break;
    }
    inflateEnd(&zs);
    return result;
}

}  // namespace engine::Gzip
