/*
 * Feeds AudioClip::Decode whole clips, damaged clips and bytes that are not audio, and checks that
 * it returns a clip matching the file or throws a std::runtime_error. Two parameterized suites
 * cover good and bad input, and a plain test covers a WAV cut inside its samples, where both
 * outcomes are allowed. The case tables get their bytes from the helpers in TestClips.h.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestClips.h"
#include "platform/audio/AudioClip.h"

namespace brindle {
namespace {

using test::Cut;
using test::ReadClip;
using test::Scribbled;

struct DecodeCase {
    const char* file;
    AudioType type;
    int channels;
    int frequency;
    double seconds;
    double tolerance;  // MP3 encoders pad the stream by a frame or two
};

// gtest finds this overload through the argument's namespace and prints the file name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.file; }

class AudioClipDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(AudioClipDecodeTest, HasTheFilesLengthAndChannels) {
    const DecodeCase& c = GetParam();
    AudioClipPtr clip = AudioClip::Decode(ReadClip(c.file), c.type);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->Frequency(), c.frequency);
    EXPECT_EQ(clip->Type(), c.type);
    EXPECT_NEAR(clip->Length(), c.seconds, c.tolerance);
}

// Cases are named after their audio type, and gtest needs unique names within a suite, so a second
// clip of one type needs another naming scheme.
INSTANTIATE_TEST_SUITE_P(
    Clips, AudioClipDecodeTest,
    testing::Values(DecodeCase{"tone440_mono_22050_1.0.wav", AudioType::WAV, 1, 22050, 1.0, 0.001},
                    DecodeCase{"tone880_stereo_44100_0.5.ogg", AudioType::OGGVORBIS, 2, 44100, 0.5, 0.001},
                    DecodeCase{"tone660_stereo_44100_0.75.mp3", AudioType::MPEG, 2, 44100, 0.75, 0.06}),
    [](const auto& test) { return std::string(AudioTypeName(test.param.type)); });

struct BadCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    AudioType type;
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// A RIFF/WAVE file whose first chunk claims 0xFFFFFFF7 bytes: 8 + size + pad is 0 in 32 bits.
std::vector<std::uint8_t> WavWithHugeChunk() {
    std::vector<std::uint8_t> bytes = Text("RIFF");
    for (std::uint8_t b : {0x24, 0, 0, 0}) bytes.push_back(b);
    for (std::uint8_t b : Text("WAVEJUNK")) bytes.push_back(b);
    // Little-endian 0xFFFFFFF7. The size is odd, so a pad byte follows: 8 + 0xFFFFFFF7 + 1 = 2^32,
    // which wraps to 0. A reader stepping by that 32-bit sum would stay on this chunk forever.
    for (std::uint8_t b : {0xf7, 0xff, 0xff, 0xff}) bytes.push_back(b);
    bytes.resize(bytes.size() + 16, 0);
    return bytes;
}

class AudioClipRejectTest : public testing::TestWithParam<BadCase> {};

TEST_P(AudioClipRejectTest, ThrowsSayingWhy) {
    const BadCase& c = GetParam();
    try {
        AudioClip::Decode(c.bytes, c.type);
        // Reached when Decode returns normally. An exception of another type passes the handler
        // below, and gtest reports it as a failure.
        FAIL() << "decoded";
    } catch (const std::runtime_error& error) {
        EXPECT_FALSE(std::string(error.what()).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, AudioClipRejectTest,
    testing::Values(BadCase{"Empty", {}, AudioType::WAV},
                    BadCase{"HtmlErrorPage", Text("<html><body>502 Bad Gateway</body></html>"), AudioType::MPEG},
                    BadCase{"OggNamedWav", ReadClip("tone880_stereo_44100_0.5.ogg"), AudioType::WAV},
                    BadCase{"WavChunkSizeNear4GiB", WavWithHugeChunk(), AudioType::WAV},
                    BadCase{"WavHeaderOnly", Cut("tone440_mono_22050_1.0.wav", 44), AudioType::WAV},
                    BadCase{"OggFirstPageOnly", Cut("tone880_stereo_44100_0.5.ogg", 60), AudioType::OGGVORBIS},
                    BadCase{"ScribbledOgg", Scribbled("tone880_stereo_44100_0.5.ogg"), AudioType::OGGVORBIS}),
    [](const auto& test) { return std::string(test.param.name); });

// A file cut off in the middle of its samples keeps what arrived, or fails;
// never more than arrived.
TEST(AudioClipTest, TruncatedWavKeepsAtMostWhatArrived) {
    // One second of mono 16-bit sound at 22050 Hz is 44100 bytes, so the 22050 kept after the
    // 44-byte header are 11025 samples, or 0.5 s.
    auto bytes = Cut("tone440_mono_22050_1.0.wav", 44 + 22050);  // half of the 16-bit samples
    try {
        AudioClipPtr clip = AudioClip::Decode(bytes, AudioType::WAV);
        EXPECT_LE(clip->Length(), 0.5 + 0.001);
    } catch (const std::runtime_error&) {
    }
}

}  // namespace
}  // namespace brindle
