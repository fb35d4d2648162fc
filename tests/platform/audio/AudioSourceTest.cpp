// Sources on the real mixer (SDL's dummy driver, which consumes samples in
// real time), so these cases wait a few hundred milliseconds of wall time.

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "TestEngine.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"

namespace brindle {
namespace {

using namespace std::chrono_literals;

AudioClipPtr LoadClip(const std::string& name, AudioType type) {
    std::ifstream in(std::filesystem::path(BRINDLE_TEST_CLIPS) / name, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return AudioClip::Decode(bytes, type);
}

AudioClipPtr Tone1000() { return LoadClip("tone1000_stereo_44100_2.0.wav", AudioType::WAV); }

class AudioSourceTest : public testing::Test {
protected:
    test::TestEngine test;
    AudioSource* source = test.engine().CreateNode("Speaker")->AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, PositionFollowsTheMixerWhilePlaying) {
    source->SetClip(Tone1000());
    const auto played = std::chrono::steady_clock::now();
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_LT(source->Time(), 0.05);
    std::this_thread::sleep_for(300ms);
    // A loaded machine runs the mixer late, never early: it gets up to 10 s
    // more to reach 0.15 s, and is at most an output buffer (23 ms) and a
    // margin ahead of the wall clock.
    for (int wait = 0; wait < 1000 && source->Time() <= 0.15; ++wait) std::this_thread::sleep_for(10ms);
    const double position = source->Time();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - played).count();
    EXPECT_GT(position, 0.15);
    EXPECT_LT(position, wall + 0.1);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0);
}

TEST_F(AudioSourceTest, EndsByItselfUnlessLooping) {
    AudioClipPtr shortClip = LoadClip("tone880_stereo_44100_0.5.ogg", AudioType::OGGVORBIS);
    AudioSource* looping = test.engine().CreateNode("Looping")->AddComponent<AudioSource>();
    source->SetClip(shortClip);
    looping->SetClip(shortClip);
    looping->loop = true;
    source->Play();
    looping->Play();
    std::this_thread::sleep_for(800ms);
    // A mixer run late by a loaded machine gets up to 10 s more to finish it.
    for (int wait = 0; wait < 1000 && source->IsPlaying(); ++wait) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(looping->IsPlaying());
    EXPECT_LT(looping->Time(), 0.5);
}

TEST_F(AudioSourceTest, SetTimeStartsOrJumpsThere) {
    source->SetClip(Tone1000());
    source->SetTime(1.5);
    EXPECT_NEAR(source->Time(), 1.5, 0.001);
    source->Play();
    EXPECT_GE(source->Time(), 1.5);
    std::this_thread::sleep_for(100ms);
    source->SetTime(0.25);
    EXPECT_NEAR(source->Time(), 0.25, 0.03);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, LoopFromTheMiddleGoesBackToTheStart) {
    source->SetClip(LoadClip("tone880_stereo_44100_0.5.ogg", AudioType::OGGVORBIS));
    source->loop = true;
    source->SetTime(0.4);
    source->Play();
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(30ms);
        test.engine().RunFrames(1);
    }
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_LT(source->Time(), 0.35);
}

// Everything the mixer puts out, as 16-bit stereo frames.
struct MixCapture {
    std::mutex lock;
    std::vector<std::int16_t> samples;

    static void Take(void* self, Uint8* stream, int length) {
        auto* capture = static_cast<MixCapture*>(self);
        std::lock_guard guard(capture->lock);
        const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
        capture->samples.insert(capture->samples.end(), samples, samples + length / 2);
    }
};

std::string SoxStat(const std::filesystem::path& raw) {
    std::string command = "sox -t raw -r 44100 -e signed -b 16 -c 2 '" + raw.string() + "' -n remix 1 stat 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

double StatValue(const std::string& stat, const std::string& name) {
    std::smatch match;
    if (!std::regex_search(stat, match, std::regex(name + R"(:\s+(-?[0-9.]+))"))) return -1;
    return std::stod(match[1]);
}

TEST_F(AudioSourceTest, RenderedOutputCarriesTheClipsTone) {
    ASSERT_EQ(AudioDevice::Get()->Frequency(), 44100);
    MixCapture capture;
    Mix_SetPostMix(&MixCapture::Take, &capture);
    source->SetClip(Tone1000());
    source->SetVolume(0.5f);
    source->Play();
    std::this_thread::sleep_for(400ms);
    source->Stop();
    Mix_SetPostMix(nullptr, nullptr);

    test::TempDir dir;
    std::vector<std::int16_t> samples;
    {
        std::lock_guard guard(capture.lock);
        samples = capture.samples;
    }
    ASSERT_GT(samples.size(), 2u * 4410);
    std::ofstream(dir / "mix.raw", std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    std::string stat = SoxStat(dir / "mix.raw");
    // The clip is a 1 kHz sine at half scale, played at half volume.
    EXPECT_NEAR(StatValue(stat, "Rough\\s+frequency"), 1000, 30) << stat;
    EXPECT_GT(StatValue(stat, "RMS\\s+amplitude"), 0.1) << stat;
}

}  // namespace
}  // namespace brindle
