// The worker decoder: what the mixer's own loader makes, from another thread,
// taken by job on the main thread; refusals; forgotten and dropped jobs.

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TestClips.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoder.h"

namespace brindle {
namespace {

using test::Cut;
using test::ReadClip;
using test::Scribbled;

// Gives the output format that the tests pass along with each Submit. Throwing on an empty
// optional fails the test here, before it is dereferenced.
AudioSamples::Output MixerOutput() {
    std::optional<AudioSamples::Output> output = AudioClip::Output();
    if (!output) throw std::runtime_error("no mixer output");
    return *output;
}

// The job's result, waiting for up to 20 s of real time (decoding takes milliseconds).
std::optional<AudioDecoder::Result> Await(AudioDecoder& decoder, std::uint64_t job) {
    // The steady clock keeps the deadline right even if the system time is changed during the
    // wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // Take does not wait for the job, hence the polling. A result found here has left the
        // decoder, so the caller holds the one copy and a second Await on the same job would run
        // into the deadline.
        if (auto result = decoder.Take(job)) return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

// The sizes are compared first because memcmp reads a.SampleBytes() bytes from both buffers; with
// a shorter b it would read past the end.
bool SameSamples(const AudioClip& a, const AudioClip& b) {
    return a.SampleBytes() == b.SampleBytes() && std::memcmp(a.Chunk()->abuf, b.Chunk()->abuf, a.SampleBytes()) == 0;
}

struct ClipCase {
    const char* file;
    AudioType type;
};

void PrintTo(const ClipCase& c, std::ostream* out) { *out << c.file; }

class AudioDecoderClipTest : public testing::TestWithParam<ClipCase> {};

// The same samples, format and length as the mixer's loader gives on the main thread.
TEST_P(AudioDecoderClipTest, DecodesOnTheWorkerWhatTheMixerDecodes) {
    const ClipCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = ReadClip(c.file);
    // The reference clip is decoded on the test's own thread from the same bytes that the worker
    // gets, so a difference below comes from the decoders and not from the input.
    AudioClipPtr mixer = AudioClip::Decode(bytes, c.type);
    AudioDecoder decoder;
    const std::uint64_t job = decoder.Submit(bytes, c.type, MixerOutput());
    std::optional<AudioDecoder::Result> result = Await(decoder, job);
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->samples) << result->failure;
    // Moves the samples out of the result, which must not be read for them afterwards. As a clip
    // they can be compared through the same accessors as the mixer's.
    AudioClipPtr clip = AudioClip::FromSamples(std::move(*result->samples));
    EXPECT_EQ(clip->Type(), c.type);
    EXPECT_EQ(clip->Channels(), mixer->Channels());
    EXPECT_EQ(clip->Frequency(), mixer->Frequency());
    EXPECT_DOUBLE_EQ(clip->Length(), mixer->Length());
    EXPECT_TRUE(SameSamples(*clip, *mixer));
    // Await already took the result, so the job number must now give nothing.
    EXPECT_FALSE(decoder.Take(job)) << "taken twice";
}

// MP3 is absent because the worker refuses it, as the Mp3 case of the refusal suite expects.
INSTANTIATE_TEST_SUITE_P(Clips, AudioDecoderClipTest,
                         testing::Values(ClipCase{"tone440_mono_22050_1.0.wav", AudioType::WAV},
                                         ClipCase{"tone880_stereo_44100_0.5.ogg", AudioType::OGGVORBIS}),
                         [](const auto& test) { return std::string(AudioTypeName(test.param.type)); });

struct RefusalCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    AudioType type;
    const char* failure;  // the start of the result's failure
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class AudioDecoderRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(AudioDecoderRefusalTest, GivesNoSamplesAndSaysWhy) {
    const RefusalCase& c = GetParam();
    AudioDecoder decoder;
    std::optional<AudioDecoder::Result> result = Await(decoder, decoder.Submit(c.bytes, c.type, MixerOutput()));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->samples);
    // Compares the beginning alone, so the decoder may add details after it; the full text is
    // printed on a mismatch.
    EXPECT_TRUE(result->failure.starts_with(c.failure)) << result->failure;
}

// Two kinds of refusal are told apart. Bytes that do not look like the declared type, such as an
// Ogg file submitted as WAV, give "the data is not WAV audio". Bytes that start like the right
// type but yield no usable sound, such as a WAV header with no samples after it, give "cannot
// decode".
INSTANTIATE_TEST_SUITE_P(
    BadInput, AudioDecoderRefusalTest,
    testing::Values(RefusalCase{"Empty", {}, AudioType::WAV, "the data is not WAV audio"},
                    RefusalCase{"OggNamedWav", ReadClip("tone880_stereo_44100_0.5.ogg"), AudioType::WAV,
                                "the data is not WAV audio"},
                    RefusalCase{"WavHeaderOnly", Cut("tone440_mono_22050_1.0.wav", 44), AudioType::WAV, "cannot decode"},
                    RefusalCase{"OggFirstPageOnly", Cut("tone880_stereo_44100_0.5.ogg", 60), AudioType::OGGVORBIS,
                                "cannot decode"},
                    RefusalCase{"ScribbledOgg", Scribbled("tone880_stereo_44100_0.5.ogg"), AudioType::OGGVORBIS,
                                "cannot decode"},
                    // The mixer alone decodes MP3, on the main thread.
                    RefusalCase{"Mp3", ReadClip("tone660_stereo_44100_0.75.mp3"), AudioType::MPEG,
                                "MPEG is decoded by the mixer only"}),
    [](const auto& test) { return std::string(test.param.name); });

// Cut off in the middle of its samples, a file keeps at most what arrived.
TEST(AudioDecoderTest, CutFilesKeepAtMostWhatArrived) {
    const std::vector<std::pair<std::vector<std::uint8_t>, AudioType>> cases = {
        {Cut("tone440_mono_22050_1.0.wav", 44 + 22050), AudioType::WAV},                // half of its samples
        {Cut("tone880_stereo_44100_0.5.ogg", ReadClip("tone880_stereo_44100_0.5.ogg").size() / 2), AudioType::OGGVORBIS},
    };
    // One decoder serves both cases in turn, so it must still work after a damaged file.
    AudioDecoder decoder;
    for (const auto& [bytes, type] : cases) {
        SCOPED_TRACE(std::string(AudioTypeName(type)));
        std::optional<AudioDecoder::Result> result = Await(decoder, decoder.Submit(bytes, type, MixerOutput()));
        ASSERT_TRUE(result);
        if (!result->samples) continue;  // refusing is allowed too
        AudioClipPtr clip = AudioClip::FromSamples(std::move(*result->samples));
        // The limits are 0.55 s for the WAV and 0.30 s for the Ogg, half of each clip's length
        // plus 0.05 s. The slack is for the Ogg above all: half the bytes of a compressed file
        // need not hold exactly half of its playing time.
        EXPECT_LE(clip->Length(), (type == AudioType::WAV ? 0.5 : 0.25) + 0.05);
        EXPECT_GT(clip->Length(), 0.0);
    }
}

TEST(AudioDecoderTest, ResultsAreTakenByJobInAnyOrderAndForgottenOnesNever) {
    AudioDecoder decoder;
    const std::vector<std::uint8_t> wav = ReadClip("tone440_mono_22050_1.0.wav");
    const std::vector<std::uint8_t> ogg = ReadClip("tone880_stereo_44100_0.5.ogg");
    const std::uint64_t first = decoder.Submit(wav, AudioType::WAV, MixerOutput());
    const std::uint64_t forgotten = decoder.Submit(ogg, AudioType::OGGVORBIS, MixerOutput());
    const std::uint64_t last = decoder.Submit(ogg, AudioType::OGGVORBIS, MixerOutput());
    // The worker may not have started this job, may be decoding it or may have finished it; the
    // result must be gone in all three cases.
    decoder.Forget(forgotten);
    // The last job is awaited before the first, so the first one's result has to be kept until it
    // is asked for by its own number.
    std::optional<AudioDecoder::Result> third = Await(decoder, last);
    std::optional<AudioDecoder::Result> one = Await(decoder, first);
    ASSERT_TRUE(third && third->samples);
    ASSERT_TRUE(one && one->samples);
    // The first job was WAV and the last Ogg, so the type shows whether each number led to its own
    // result.
    EXPECT_EQ(third->samples->Format().type, AudioType::OGGVORBIS);
    EXPECT_EQ(one->samples->Format().type, AudioType::WAV);
    // The job submitted after this one has been decoded by now, so an empty answer does not just
    // mean that the worker has yet to reach it.
    EXPECT_FALSE(decoder.Take(forgotten));
    // Forgotten after it was decoded: its result goes too.
    const std::uint64_t late = decoder.Submit(wav, AudioType::WAV, MixerOutput());
    ASSERT_TRUE(Await(decoder, decoder.Submit(wav, AudioType::WAV, MixerOutput())));  // decoded after `late`
    decoder.Forget(late);
    EXPECT_FALSE(decoder.Take(late));
}

}  // namespace
}  // namespace brindle
