/*
 * Checks that Gzip writes and reads the standard format and refuses damaged or oversized streams.
 * Compress and Decompress are run as a pair, then Decompress alone on foreign, joined and
 * deliberately broken input. Failure is an empty optional, in the damage table together with an
 * error text.
 */
#include "engine/services/Gzip.h"

#include <gtest/gtest.h>

#include "tests/engine/services/Support.h"

using namespace engine;
using services_test::FromHex;

namespace {
Gzip::Bytes B(const std::string& s) { return Gzip::Bytes(s.begin(), s.end()); }
}  // namespace

TEST(Gzip, RoundTripsAndWritesAStandardMember) {
    auto packed = Gzip::Compress(B("abc"));
    ASSERT_TRUE(packed);
    // Guards the three index reads below.
    ASSERT_GE(packed->size(), 3u);
    // The two magic bytes, then method 8, which is deflate.
    EXPECT_EQ((*packed)[0], 0x1F);
    EXPECT_EQ((*packed)[1], 0x8B);
    EXPECT_EQ((*packed)[2], 0x08);
    EXPECT_EQ(Gzip::Decompress(*packed), B("abc"));

    Gzip::Bytes big(300000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>((i * i) % 251);
    // Empty input must still give a complete stream that unpacks to nothing.
    for (const auto& data : {Gzip::Bytes{}, big}) {
        auto p = Gzip::Compress(data);
        ASSERT_TRUE(p);
        EXPECT_EQ(Gzip::Decompress(*p), data);
    }
}

TEST(Gzip, ReadsStreamsWrittenElsewhereAndConcatenatedMembers) {
    // "hello\n" as written by a standard gzip writer.
    auto foreign = FromHex("1f8b0800000000000203cb48cdc9c9e7020020303a3606000000");
    EXPECT_EQ(Gzip::Decompress(foreign), B("hello\n"));
    auto two = *Gzip::Compress(B("one,"));
    auto second = *Gzip::Compress(B("two"));
    // The format lets members follow one another, so reading must go on after the first trailer
    // and join the outputs.
    two.insert(two.end(), second.begin(), second.end());
    EXPECT_EQ(Gzip::Decompress(two), B("one,two"));
}

TEST(Gzip, DamagedStreamsFailCleanly) {
    auto good = *Gzip::Compress(B("a text long enough to have a real deflate body, a text long enough"));
    // Applies a change to a copy, so each row starts from the intact stream.
    auto with = [&](auto change) {
        auto b = good;
        change(b);
        return b;
    };
    // A stream ends in a 4-byte checksum and a 4-byte length, low byte first. So size - 8 hits the
    // checksum, size - 1 alters the length by 1 << 24, and cutting 4 bytes removes the length but
    // leaves the checksum. Index 12 lies beyond the fixed 10-byte header.
    struct Case {
        const char* name;
        Gzip::Bytes data;
    } cases[] = {
        {"empty", {}},
        {"not gzip", B("plain text, not packed")},
        {"magic only", {0x1F, 0x8B}},
        {"truncated body", Gzip::Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"missing trailer", Gzip::Bytes(good.begin(), good.end() - 4)},
        {"checksum mismatch", with([](Gzip::Bytes& b) { b[b.size() - 8] ^= 0xFF; })},
        {"length mismatch", with([](Gzip::Bytes& b) { b[b.size() - 1] ^= 0x01; })},
        {"damaged body", with([](Gzip::Bytes& b) { b[12] ^= 0xFF; })},
        {"bad method", with([](Gzip::Bytes& b) { b[2] = 0x07; })},
        {"trailing garbage", with([](Gzip::Bytes& b) { b.push_back('x'); })},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Gzip::Decompress(c.data, Gzip::kDefaultMaxOutput, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(Gzip, OutputLimitRefusesBombs) {
    Gzip::Bytes zeros(4 << 20, 0);
    auto packed = *Gzip::Compress(zeros);
    ASSERT_LT(packed.size(), 64u << 10) << "a small block that expands a lot";
    std::string error;
    EXPECT_FALSE(Gzip::Decompress(packed, 1 << 20, &error));
    // The text must name the limit, so that this refusal can be told from a damaged stream.
    EXPECT_NE(error.find("limit"), std::string::npos);
    // One byte below the 4194304 needed is already too little.
    EXPECT_FALSE(Gzip::Decompress(packed, zeros.size() - 1));
    auto exact = Gzip::Decompress(packed, zeros.size());
    ASSERT_TRUE(exact) << "the limit itself is allowed";
    EXPECT_EQ(exact->size(), zeros.size());
}

TEST(Gzip, RefusesBadLevels) {
    // Levels run from 0 to 9; 0 stores without compressing and is still valid.
    EXPECT_FALSE(Gzip::Compress(B("x"), 10));
    EXPECT_TRUE(Gzip::Compress(B("x"), 9));
    EXPECT_TRUE(Gzip::Compress(B("x"), 0));
}
