#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace brindle {

enum class AudioType { WAV, MPEG, OGGVORBIS };

std::string_view AudioTypeName(AudioType type);

// What a file's header says about its audio, before any decoding: the
// container and the stream's own channel count and sample rate (decoding
// converts both to the output's). Bytes that start no WAV, MP3 or Ogg Vorbis
// stream give nullopt, so an error page served in place of a sound is told
// apart without decoding it.
struct AudioFormat {
    AudioType type = AudioType::WAV;
    int channels = 0;
    int frequency = 0;

    static std::optional<AudioFormat> Probe(std::span<const std::uint8_t> bytes);
};

}  // namespace brindle
