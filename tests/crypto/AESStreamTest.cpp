/*
 * Tests a file stream that scrambles the caller's byte array in place on the way to disk and
 * unscrambles it on the way back. Expected file contents come from calling the AESByte instance
 * directly, and raw reads and writes go around the stream, so the stream is not checked only
 * against itself. The fixture installs the crypto settings before each test body, because both the
 * helper and the stream cases depend on them. The scrambling phase follows an element's index in
 * the array, not its place in the file.
 */
#include "crypto/AESStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "CryptoTestSettings.h"
#include "TempDir.h"
#include "crypto/AESByte.h"

namespace brindle {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The array is taken by value because Encrypt works in place; the caller's plain copy survives for
// later comparisons.
Bytes Scrambled(Bytes bytes) {
    AESByte::Instance().Encrypt(bytes);
    return bytes;
}

Bytes ReadRaw(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteRaw(const std::filesystem::path& path, const Bytes& bytes) {
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before a test opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Sample(std::size_t length) {
    Bytes bytes(length);
    // Since 37 is odd, no value repeats within 256 elements, so a shifted or swapped byte shows
    // up. Element 7 is 259 + 11 = 270, stored as 14.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return bytes;
}

class AESStreamTest : public ::testing::Test {
protected:
    void SetUp() override { test::InstallCryptoSettings(); }
    test::TempDir dir;
};

TEST_F(AESStreamTest, WriteThenWholeReadGivesBackThePlainBytes) {
    // The test tables repeat every 15 positions, so 15 is exactly one period and 16 wraps around
    // by one element.
    for (std::size_t length : {0u, 1u, 15u, 16u, 1000u}) {
        SCOPED_TRACE(length);
        const Bytes plain = Sample(length);
        Bytes buffer = plain;
        {
            // The inner scope closes the stream before the file is read raw below.
            AESStream out(dir / "file", FileMode::Create);
            out.Write(buffer, 0, static_cast<std::int32_t>(buffer.size()));
        }
        EXPECT_EQ(buffer, Scrambled(plain)) << "Write leaves the caller's array scrambled";
        EXPECT_EQ(ReadRaw(dir / "file"), Scrambled(plain));

        AESStream in(dir / "file", FileMode::Open);
        // The array has exactly the file's length because Read transforms every element, including
        // those it did not fill.
        Bytes read(static_cast<std::size_t>(in.Length()));
        EXPECT_EQ(in.Read(read, 0, static_cast<std::int32_t>(read.size())), static_cast<std::int32_t>(length));
        EXPECT_EQ(read, plain);
    }
}

TEST_F(AESStreamTest, ReadTransformsTheWholeArrayEvenBeyondTheFile) {
    const Bytes plain = Sample(20);
    WriteRaw(dir / "file", Scrambled(plain));
    AESStream in(dir / "file", FileMode::Open, FileAccess::Read);
    Bytes read(21, 0);
    EXPECT_EQ(in.Read(read, 0, 21), 20);
    Bytes expected = plain;
    expected.push_back(0);
    // The extra element is unscrambled at its own index, 20.
    Bytes zeros(21, 0);
    // All 21 zeros are unscrambled together so that the last one gets the phase of index 20; a
    // one-element array would get that of index 0.
    AESByte::Instance().Decrypt(zeros);
    expected.back() = zeros.back();
    EXPECT_EQ(read, expected);
}

TEST_F(AESStreamTest, IndexIsThePositionInTheArrayNotTheFile) {
    // Write scrambles all ten elements, then writes elements 3..7 as scrambled at indices 3..7.
    const Bytes plain = Sample(10);
    Bytes buffer = plain;
    {
        AESStream out(dir / "file", FileMode::Create);
        out.Write(buffer, 3, 5);
    }
    const Bytes whole = Scrambled(plain);
    // The five bytes sit at file positions 0 to 4, yet carry the phases of array indices 3 to 7.
    EXPECT_EQ(ReadRaw(dir / "file"), Bytes(whole.begin() + 3, whole.begin() + 8));

    // Reading those five bytes into the same slot unscrambles with the same phase.
    Bytes read(10, 0);
    read = Scrambled(read);  // so that the untouched elements unscramble back to zero
    AESStream in(dir / "file", FileMode::Open);
    EXPECT_EQ(in.Read(read, 3, 5), 5);
    Bytes expected(10, 0);
    std::copy(plain.begin() + 3, plain.begin() + 8, expected.begin() + 3);
    EXPECT_EQ(read, expected);
}

TEST_F(AESStreamTest, OpenModes) {
    const auto path = dir / "file";
    EXPECT_THROW(AESStream(path, FileMode::Open), FileStreamError);
    EXPECT_THROW(AESStream(path, FileMode::Truncate), FileStreamError);

    Bytes five = Sample(5);
    // This also shows that the two refused opens above left no file behind, since CreateNew fails
    // on an existing one.
    AESStream(path, FileMode::CreateNew).Write(five, 0, 5);
    EXPECT_THROW(AESStream(path, FileMode::CreateNew), FileStreamError);
    EXPECT_EQ(AESStream(path, FileMode::OpenOrCreate).Length(), 5);

    Bytes three = Sample(3);
    // Append starts after the five bytes already there, which gives the length of 8 checked next.
    AESStream(path, FileMode::Append).Write(three, 0, 3);
    EXPECT_EQ(AESStream(path, FileMode::Open).Length(), 8);

    EXPECT_EQ(AESStream(path, FileMode::Truncate).Length(), 0);
    AESStream(path, FileMode::Create).Write(five, 0, 5);
    EXPECT_EQ(AESStream(path, FileMode::Create).Length(), 0);
    // Create may have to empty the file, so it is refused together with read-only access.
    EXPECT_THROW(AESStream(path, FileMode::Create, FileAccess::Read), FileStreamError);
}

TEST_F(AESStreamTest, PlainStreamOperations) {
    WriteRaw(dir / "file", Sample(30));
    AESStream stream(dir / "file", FileMode::Open);
    EXPECT_EQ(stream.Length(), 30);
    // Ten back from the end of 30 bytes is position 20, so the read of ten that follows ends
    // exactly at 30.
    EXPECT_EQ(stream.Seek(-10, SeekOrigin::End), 20);
    Bytes tail(10);
    EXPECT_EQ(stream.Read(tail, 0, 10), 10);
    EXPECT_EQ(stream.Position(), 30);
    Bytes more(4);
    // At the end of the file Read reports 0 bytes; it does not throw.
    EXPECT_EQ(stream.Read(more, 0, 4), 0);
    Bytes one = {7};
    stream.Write(one, 0, 1);
    stream.Flush();
    EXPECT_EQ(stream.Length(), 31);
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_THROW(stream.Length(), FileStreamError);
    // Closing a second time must not throw, unlike other calls on a closed stream.
    stream.Close();
}

TEST_F(AESStreamTest, RangeAndAccessErrors) {
    WriteRaw(dir / "file", Sample(4));
    AESStream stream(dir / "file", FileMode::Open, FileAccess::Read);
    Bytes bytes(4);
    // Index 2 plus count 3 reaches 5, one past the array's four elements.
    EXPECT_THROW(stream.Read(bytes, 2, 3), FileStreamError);
    EXPECT_THROW(stream.Read(bytes, -1, 1), FileStreamError);
    EXPECT_THROW(stream.Read(bytes, 0, -1), FileStreamError);
    // The range is valid here, so the refusal comes from the read-only access.
    EXPECT_THROW(stream.Write(bytes, 0, 1), FileStreamError);
    EXPECT_EQ(bytes, Bytes(4, 0)) << "a refused call transforms nothing";
}

}  // namespace
}  // namespace brindle
