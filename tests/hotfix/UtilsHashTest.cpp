/*
 * Checks UtilsHash against fixed digests: Get and GetHashCode must give SHA-1, Get2 and
 * GetHashCode2 must give MD5, both as lower-case hex. The same input goes through the text, byte
 * and file forms, which have to agree with each other. Further cases cover a file too big for one
 * read, paths that cannot be read as a file, and a stream that is already partly consumed.
 */
#include "hotfix/UtilsHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"

namespace brindle {
namespace {

std::vector<std::uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Opening truncates, so one path can be rewritten for each test vector without old bytes
// remaining.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(UtilsHashTest, ToHexStringIsTwoLowerCaseDigitsPerByteInOrder) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string hex;
    };
    // 0x0A must become "0a", not "a"; without the leading zero the text would no longer be two
    // digits per byte.
    const std::vector<Case> cases = {
        {{}, ""},
        {{0x0A, 0xFF}, "0aff"},
        {{0x00, 0x01, 0x10, 0x9B, 0xC0, 0xDE}, "0001109bc0de"},
    };
    for (const Case& c : cases) EXPECT_EQ(UtilsHash::ToHexString(c.bytes), c.hex);
}

// One input with both of its expected digests.
struct Vector {
    std::string input;
    std::string sha1;
    std::string md5;
};

// FIPS 180 and RFC 1321 test messages, plus non-ASCII text whose UTF-8 bytes are hashed.
const std::vector<Vector> kVectors = {
    {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "d41d8cd98f00b204e9800998ecf8427e"},
    {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d", "900150983cd24fb0d6963f7d28e17f72"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1", "8215ef0796a20bcaaae116d3876c664a"},
    {"\xE4\xB8\xAD\xE6\x96\x87", "7be2d2d20c106eee0836c9bc2b939890a78e8fb3",
     "a7bac2239fcdcb3a067903d8077c4a07"},
};

TEST(UtilsHashTest, KnownVectorsAgreeForTextBytesAndFiles) {
    test::TempDir dir;
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.input);
        const auto file = dir / "input.bin";
        WriteFile(file, v.input);
        EXPECT_EQ(UtilsHash::Get(v.input), v.sha1);
        EXPECT_EQ(UtilsHash::Get(BytesOf(v.input)), v.sha1);
        EXPECT_EQ(UtilsHash::GetHashCode(file), v.sha1);
        EXPECT_EQ(UtilsHash::Get2(v.input), v.md5);
        EXPECT_EQ(UtilsHash::Get2(BytesOf(v.input)), v.md5);
        EXPECT_EQ(UtilsHash::GetHashCode2(file), v.md5);
    }
}

TEST(UtilsHashTest, FileLargerThanOneReadHashesAllItsBytes) {
    // 2.5 MiB + 3: several full reads and a short last one.
    std::string data(5 * (std::size_t{1} << 19) + 3, '\0');
    // The first term repeats every 256 bytes and the second changes every 2048, so neighbouring
    // 2048-byte blocks differ: byte 0 is 7, byte 2048 is 7 ^ 1 = 6. Hashing one such block twice
    // in place of the next would therefore change the digest.
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(((i * 31 + 7) & 0xFF) ^ ((i >> 11) & 0xFF));
    }
    test::TempDir dir;
    WriteFile(dir / "big.bin", data);
    EXPECT_EQ(UtilsHash::GetHashCode(dir / "big.bin"), "6a652a0f23c5d8ee91133cdfc4278ab426326fa5");
    EXPECT_EQ(UtilsHash::GetHashCode2(dir / "big.bin"), "ae3eac9bf4da84aeb05945b80335d909");
    // Hashing the same data from memory ties the file result to the bytes and not to the way they
    // are read.
    EXPECT_EQ(UtilsHash::Get(data), "6a652a0f23c5d8ee91133cdfc4278ab426326fa5");
}

TEST(UtilsHashTest, MissingFileHashesToEmptyText) {
    test::TempDir dir;
    // Empty text differs from the digest of an empty file, which is da39a3ee..., so callers can
    // tell an absent file from an empty one.
    EXPECT_EQ(UtilsHash::GetHashCode(dir / "absent.bin"), "");
    EXPECT_EQ(UtilsHash::GetHashCode2(dir / "absent.bin"), "");
    // A directory is not a file either.
    EXPECT_EQ(UtilsHash::GetHashCode(dir.Path()), "");
}

TEST(UtilsHashTest, StreamIsHashedFromItsPositionAndClosed) {
    test::TempDir dir;
    WriteFile(dir / "s.bin", "xyzabc");
    std::ifstream stream(dir / "s.bin", std::ios::binary);
    stream.seekg(3);
    // After the seek only "abc" is left, so the digest is the one listed for "abc" in kVectors.
    // Get also closes the caller's stream, which therefore cannot be read further afterwards.
    EXPECT_EQ(UtilsHash::Get(stream), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_FALSE(stream.is_open());
}

}  // namespace
}  // namespace brindle
