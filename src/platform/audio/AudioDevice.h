#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

namespace brindle {

enum class AudioOutput { Dummy, Device };

// The one mixer output of the process (SDL_mixer), opened on first use and
// left open until the process ends: decoded clips are in its sample format
// and must never outlive it. Headless runs mix into SDL's dummy driver, which
// still consumes samples in real time, so playback positions advance as they
// would on a speaker. An SDL_AUDIODRIVER in the environment wins over both.
//
// SDL_mixer keeps no position per channel, so each channel carries an effect
// that counts the bytes mixed for it (on the audio thread); a source turns the
// count into seconds with the output's frame size and rate.
class AudioDevice {
public:
    // Chooses the output before the first use (later calls change nothing).
    static void UseOutput(AudioOutput output);
    // The open output; nullptr (after one error line) when even the dummy
    // driver cannot be opened.
    static AudioDevice* Get();

    int Frequency() const { return frequency_; }
    std::uint16_t Format() const { return format_; }  // an SDL_AudioFormat
    int Channels() const { return channels_; }
    int BytesPerFrame() const { return bytesPerFrame_; }
    double BytesPerSecond() const { return static_cast<double>(bytesPerFrame_) * frequency_; }

    // A mixer channel of its own for one source, until released.
    int AcquireChannel();
    void ReleaseChannel(int channel);

    // Starts counting from zero. Call while the channel is halted: a play
    // keeps the effect, a halt or the end of the sound drops it.
    void StartMeter(int channel);
    std::uint64_t MixedBytes(int channel) const;

private:
    struct Meter {
        std::atomic<std::uint64_t> bytes{0};
    };

    AudioDevice(int frequency, std::uint16_t format, int channels, int bytesPerFrame);
    static void CountMixed(int channel, void* stream, int length, void* meter);

    int frequency_;
    std::uint16_t format_;
    int channels_;
    int bytesPerFrame_;
    std::deque<Meter> meters_;  // stable addresses: the audio thread holds them
    std::vector<int> freeChannels_;
};

}  // namespace brindle
