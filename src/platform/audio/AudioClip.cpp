/*
 * Makes clips around a mixer chunk in two ways: by decoding a file's bytes on the spot, or by
 * wrapping samples decoded earlier. Both need the output open, since its byte rate turns the
 * chunk's size into a length in seconds. The clip owns its chunk and frees it when the last source
 * lets go.
 */
#include "platform/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <stdexcept>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace brindle {

AudioClipPtr AudioClip::Decode(std::span<const std::uint8_t> bytes, AudioType type) {
    auto format = AudioFormat::Probe(bytes);
    if (!format || format->type != type) {
        throw std::runtime_error("the data is not " + std::string(AudioTypeName(type)) + " audio");
    }
    // Opens the mixer if need be, before the load below, which converts to the open output's
    // format.
    AudioDevice* device = AudioDevice::Get();
    if (!device) throw std::runtime_error("no audio output");
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 has the loader close the stream, also when it fails.
    Mix_Chunk* chunk = in ? Mix_LoadWAV_RW(in, 1) : nullptr;
    if (!chunk) throw std::runtime_error(std::string("cannot decode: ") + SDL_GetError());
    if (chunk->alen == 0) {
        // No clip owns the chunk yet, so it is freed by hand.
        Mix_FreeChunk(chunk);
        throw std::runtime_error("cannot decode: no samples");
    }
    // At 44100 Hz, stereo and 16 bits, a second is 176400 bytes, so 352800 bytes last 2 s.
    double length = static_cast<double>(chunk->alen) / device->BytesPerSecond();
    return AudioClipPtr(new AudioClip(chunk, *format, length));
}

AudioClipPtr AudioClip::FromSamples(AudioSamples samples) {
    AudioDevice* device = AudioDevice::Get();
    if (!device) throw std::runtime_error("no audio output");
    // The chunk the mixer's own loader makes: its samples freed with it.
    auto* chunk = static_cast<Mix_Chunk*>(SDL_calloc(1, sizeof(Mix_Chunk)));
    if (!chunk) throw std::runtime_error("cannot decode: out of memory");
    // Tells Mix_FreeChunk to free the sample buffer along with the chunk.
    chunk->allocated = 1;
    // Read before Release hands the buffer over to the chunk.
    chunk->alen = samples.Size();
    chunk->abuf = samples.Release();
    chunk->volume = MIX_MAX_VOLUME;
    double length = static_cast<double>(chunk->alen) / device->BytesPerSecond();
    return AudioClipPtr(new AudioClip(chunk, samples.Format(), length));
}

std::optional<AudioSamples::Output> AudioClip::Output() {
    AudioDevice* device = AudioDevice::Get();
    if (!device) return std::nullopt;
    return AudioSamples::Output{device->Format(), device->Channels(), device->Frequency()};
}

AudioClip::~AudioClip() { Mix_FreeChunk(chunk_); }

std::size_t AudioClip::SampleBytes() const { return chunk_->alen; }

}  // namespace brindle
