#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/audio/AudioFormat.h"

namespace brindle {

// A sound decoded and converted into the output's sample format by code that
// touches no mixer state, so that it may run on a worker thread: a long file
// is then decoded off the frame, and AudioClip::FromSamples makes the clip on
// the main thread. WAV is read by SDL, Ogg Vorbis by libvorbisfile (the
// readers the mixer itself uses); MP3 only the mixer decodes
// (AudioClip::Decode, on the main thread).
class AudioSamples {
public:
    // The mixer's format, read on the main thread (AudioDevice) and handed over.
    struct Output {
        std::uint16_t format = 0;  // an SDL_AudioFormat
        int channels = 0;
        int frequency = 0;
    };

    static bool Decodes(AudioType type) { return type == AudioType::WAV || type == AudioType::OGGVORBIS; }

    // Throws std::runtime_error saying why when the bytes are not audio of that
    // type (as AudioFormat::Probe tells), are damaged before any sample, or
    // hold none, or the type is one this class does not decode. A stream
    // damaged or cut off after its first samples keeps those before the damage.
    static AudioSamples Decode(std::span<const std::uint8_t> bytes, AudioType type, const Output& output);

    // As the file holds it.
    const AudioFormat& Format() const { return format_; }
    std::uint32_t Size() const { return size_; }
    // Hands the samples over (SDL_malloc'd; SDL_free them); none are left.
    std::uint8_t* Release() { return bytes_.release(); }

private:
    struct Free {
        void operator()(std::uint8_t* bytes) const;
    };
    using Bytes = std::unique_ptr<std::uint8_t, Free>;

    AudioSamples(AudioFormat format, Bytes bytes, std::uint32_t size)
        : format_(format), bytes_(std::move(bytes)), size_(size) {}
    // Converts SDL_malloc'd samples laid out as `decoded` into the output's.
    static AudioSamples Converted(AudioFormat format, const Output& decoded, Bytes bytes, std::uint32_t size,
                                  const Output& output);
    static AudioSamples DecodeWav(std::span<const std::uint8_t> bytes, AudioFormat format, const Output& output);
    static AudioSamples DecodeVorbis(std::span<const std::uint8_t> bytes, AudioFormat format, const Output& output);

    AudioFormat format_;
    Bytes bytes_;
    std::uint32_t size_;
};

}  // namespace brindle
