#include "platform/audio/AudioFormat.h"

#include <array>
#include <cstring>

namespace brindle {
namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t Little16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t Little32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
}
bool StartsWith(Bytes bytes, std::size_t at, std::string_view text) {
    return bytes.size() >= at + text.size() && std::memcmp(bytes.data() + at, text.data(), text.size()) == 0;
}

// RIFF/WAVE: walk the chunks to "fmt ", whose body holds channels (offset 2)
// and the sample rate (offset 4).
std::optional<AudioFormat> ProbeWav(Bytes bytes) {
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::uint32_t size = Little32(bytes.data() + at + 4);
        if (StartsWith(bytes, at, "fmt ")) {
            if (size < 16 || at + 8 + 16 > bytes.size()) return std::nullopt;
            const std::uint8_t* body = bytes.data() + at + 8;
            return AudioFormat{AudioType::WAV, static_cast<int>(Little16(body + 2)), static_cast<int>(Little32(body + 4))};
        }
        // In 64 bits: a chunk size near 4 GiB must not wrap the step to nothing.
        at += 8 + std::size_t{size} + (size & 1);
    }
    return std::nullopt;
}

// Ogg: the first packet of a Vorbis stream is its identification header,
// "\x01vorbis", version (4 bytes), channels (1), sample rate (4).
std::optional<AudioFormat> ProbeOgg(Bytes bytes) {
    if (bytes.size() < 27) return std::nullopt;
    std::size_t at = 27 + bytes[26];  // page header, then its segment table
    if (!StartsWith(bytes, at, "\x01vorbis") || at + 16 > bytes.size()) return std::nullopt;
    return AudioFormat{AudioType::OGGVORBIS, bytes[at + 11], static_cast<int>(Little32(bytes.data() + at + 12))};
}

// MPEG audio: after an optional ID3v2 tag, the first frame header gives the
// version, the sample-rate index and the channel mode (3 = mono).
std::optional<AudioFormat> ProbeMpeg(Bytes bytes) {
    std::size_t at = 0;
    if (StartsWith(bytes, 0, "ID3") && bytes.size() >= 10) {
        at = 10 + ((bytes[6] & 0x7f) << 21 | (bytes[7] & 0x7f) << 14 | (bytes[8] & 0x7f) << 7 | (bytes[9] & 0x7f));
    }
    if (at + 4 > bytes.size()) return std::nullopt;
    const std::uint8_t* h = bytes.data() + at;
    if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0) return std::nullopt;
    int version = (h[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    int layer = (h[1] >> 1) & 3;
    int rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || layer == 0 || rateIndex == 3 || (h[2] >> 4) == 15) return std::nullopt;
    constexpr std::array<int, 3> kRates{44100, 48000, 32000};
    int divisor = version == 3 ? 1 : version == 2 ? 2 : 4;
    return AudioFormat{AudioType::MPEG, (h[3] >> 6) == 3 ? 1 : 2, kRates[rateIndex] / divisor};
}

}  // namespace

std::string_view AudioTypeName(AudioType type) {
    switch (type) {
        case AudioType::WAV: return "WAV";
        case AudioType::MPEG: return "MPEG";
        case AudioType::OGGVORBIS: return "OGGVORBIS";
    }
    return "";
}

std::optional<AudioFormat> AudioFormat::Probe(Bytes bytes) {
    std::optional<AudioFormat> format;
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) {
        format = ProbeWav(bytes);
    } else if (StartsWith(bytes, 0, "OggS")) {
        format = ProbeOgg(bytes);
    } else {
        format = ProbeMpeg(bytes);
    }
    if (format && (format->channels < 1 || format->frequency < 1)) return std::nullopt;
    return format;
}

}  // namespace brindle
