#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioSamples.h"

struct Mix_Chunk;

namespace brindle {

// A whole sound decoded into the output's sample format, shared by the
// sources that play it. Length, channels and frequency describe the sound as
// the file holds it.
class AudioClip {
public:
    // Decodes a WAV, MP3 or Ogg Vorbis file of the given type. Throws
    // std::runtime_error saying why when the bytes are not audio of that type,
    // are damaged, or there is no mixer output.
    static std::shared_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes, AudioType type);
    // The clip of samples decoded for the output (maybe on another thread);
    // main thread. Throws std::runtime_error when there is no mixer output.
    static std::shared_ptr<AudioClip> FromSamples(AudioSamples samples);
    // The output's format for AudioSamples::Decode; none without an output.
    static std::optional<AudioSamples::Output> Output();

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    std::string name;

    double Length() const { return length_; }
    int Channels() const { return format_.channels; }
    int Frequency() const { return format_.frequency; }
    AudioType Type() const { return format_.type; }

    // The decoded samples, for the sources.
    Mix_Chunk* Chunk() const { return chunk_; }
    std::size_t SampleBytes() const;

private:
    AudioClip(Mix_Chunk* chunk, AudioFormat format, double length)
        : chunk_(chunk), format_(format), length_(length) {}

    Mix_Chunk* chunk_;
    AudioFormat format_;
    double length_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace brindle
