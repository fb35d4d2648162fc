// Any bytes through the audio header probe: it must stay inside the buffer
// and answer either nothing or a known type with a positive channel count and
// rate; the same bytes must get the same answer.
#include <cstdint>
#include <span>

#include "platform/audio/AudioFormat.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    auto format = brindle::AudioFormat::Probe(bytes);
    auto again = brindle::AudioFormat::Probe(bytes);
    Require(format.has_value() == again.has_value());
    if (!format) return 0;
    Require(format->channels > 0 && format->frequency > 0);
    Require(format->type == again->type && format->channels == again->channels &&
            format->frequency == again->frequency);
    Require(!brindle::AudioTypeName(format->type).empty());
    return 0;
}
