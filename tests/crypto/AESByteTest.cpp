/*
 * Tests an in-place byte scrambler that XORs each byte with a table of three values and then adds
 * one from a table of five, modulo 256; Decrypt subtracts first and XORs second. Results are held
 * against a plain loop written from that definition, and against values worked out by hand. The
 * tables belong to a shared instance, so SetUp installs the test tables anew before each test.
 */
#include "crypto/AESByte.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

#include "CryptoTestSettings.h"

namespace brindle {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The transform as defined, element by element, to hold the blocked one against.
Bytes ReferenceScramble(Bytes bytes) {
    // XOR has to come before the addition, as swapping them gives other bytes. The cast drops the
    // carry.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((bytes[i] ^ test::kOrNums[i % 3]) + test::kAddNums[i % 5]);
    return bytes;
}

Bytes RandomBytes(std::size_t length, unsigned seed) {
    // A fixed seed gives the same bytes on each run, so a failing length can be reproduced.
    std::mt19937 random(seed);
    Bytes bytes(length);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

class AESByteTest : public ::testing::Test {
protected:
    void SetUp() override { test::InstallCryptoSettings(); }
    const AESByte& scrambler() { return AESByte::Instance(); }
};

TEST_F(AESByteTest, InstanceTakesItsTablesFromTheSettings) {
    EXPECT_EQ(scrambler().orNums(), test::kOrNums);
    EXPECT_EQ(scrambler().addNums(), test::kAddNums);
    EXPECT_EQ(&scrambler(), &AESByte::Instance());
}

// A settings document without usable tables installs nothing and says which.
TEST_F(AESByteTest, InstallRefusesMissingOrShortTablesAndKeepsTheInstalledOne) {
    // Only orNums is too short, with two values for three places; addNums is complete, so the
    // refusal is due to the first table alone.
    JsonObject shortTable{{"orNums", JsonArray{1, 2}}, {"addNums", JsonArray{1, 2, 3, 4, 5}}};
    EXPECT_THROW(AESByte::Install(Settings()), SettingsError);
    EXPECT_THROW(AESByte::Install(Settings(shortTable)), SettingsError);
    // Neither refused install changed the tables that were in place.
    EXPECT_EQ(scrambler().orNums(), test::kOrNums);
    AESByte::Install(Settings(JsonObject{{"orNums", JsonArray{1, 2, 3}}, {"addNums", JsonArray{4, 5, 6, 7, 8}}}));
    EXPECT_EQ(scrambler().orNums(), (std::array<std::uint8_t, 3>{1, 2, 3}));
}

TEST_F(AESByteTest, MatchesTheDefinitionAndRoundTripsAtEveryLength) {
    // Every length from 0 to 64, so each possible remainder after whole blocks of up to 64 bytes
    // occurs.
    std::vector<std::size_t> lengths(65);
    std::iota(lengths.begin(), lengths.end(), 0);
    // One below, at and one above 240 and 960, both multiples of the 15-byte table period, and
    // finally a large odd length.
    for (std::size_t large : {239u, 240u, 241u, 959u, 960u, 961u, 1920u, 4095u, (1u << 20) + 7})
        lengths.push_back(large);
    for (std::size_t length : lengths) {
        SCOPED_TRACE("length " + std::to_string(length));
        const Bytes plain = RandomBytes(length, static_cast<unsigned>(length));
        Bytes bytes = plain;
        scrambler().Encrypt(bytes);
        // Stops at the first bad length, which the trace names.
        ASSERT_EQ(bytes, ReferenceScramble(plain));
        scrambler().Decrypt(bytes);
        ASSERT_EQ(bytes, plain);
    }
}

TEST_F(AESByteTest, ZerosGiveTheTableSumsWithPeriodFifteen) {
    Bytes bytes(64, 0);
    scrambler().Encrypt(bytes);
    // Zero XOR a table value is that value, so the output is the bare sum of both tables.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], static_cast<std::uint8_t>(test::kOrNums[i % 3] + test::kAddNums[i % 5])) << "index " << i;
    EXPECT_EQ(bytes[0], 0xEF);  // 0xF0 + 0xFF wraps
    // The tables repeat together after 3 * 5 = 15 bytes. The smaller divisors of 15 must not be
    // periods, or one table would have no effect on the pattern.
    for (std::size_t period : {1u, 3u, 5u}) {
        bool repeats = true;
        for (std::size_t i = 0; i + period < bytes.size(); ++i) repeats = repeats && bytes[i] == bytes[i + period];
        EXPECT_FALSE(repeats) << "period " << period;
    }
    for (std::size_t i = 0; i + 15 < bytes.size(); ++i) ASSERT_EQ(bytes[i], bytes[i + 15]);
}

TEST_F(AESByteTest, AdditionAndSubtractionWrap) {
    // 0x0F ^ 0xF0 = 0xFF, + 0xFF = 0x1FE -> 0xFE; element 1: 0x00 ^ 0x0F = 0x0F, + 0x01 = 0x10.
    Bytes bytes = {0x0F, 0x00, 0xFF};
    scrambler().Encrypt(bytes);
    // The third byte does not wrap: 0xFF ^ 0xA5 = 0x5A, and adding 0x80 gives 0xDA.
    EXPECT_EQ(bytes, (Bytes{0xFE, 0x10, static_cast<std::uint8_t>((0xFF ^ 0xA5) + 0x80)}));
    // Unscrambling 0x00 at index 0 borrows: 0x00 - 0xFF = 0x01, ^ 0xF0 = 0xF1.
    Bytes borrow = {0x00};
    scrambler().Decrypt(borrow);
    EXPECT_EQ(borrow, Bytes{0xF1});
}

TEST_F(AESByteTest, EmptyArrayIsLeftAlone) {
    Bytes bytes;
    // An empty vector may have a null data pointer, so both directions must cope with length zero.
    scrambler().Encrypt(bytes);
    scrambler().Decrypt(bytes);
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace brindle
