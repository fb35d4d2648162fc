/*
 * Turns the bytes of a WAV or Ogg Vorbis file into samples ready for the output. Decode checks the
 * header and picks a reader, the reader fills a buffer in the file's own layout, and Converted
 * rewrites that buffer where the output's layout differs. The buffer travels in a Bytes pointer,
 * so a throw in Converted frees it. Nothing is kept between calls: the read position lives in a
 * Memory local to DecodeVorbis.
 */
#include "platform/audio/AudioSamples.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace brindle {
namespace {

// libvorbisfile reads the file from memory through these.
struct Memory {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

// Works like fread: copies at most what is left and returns whole items, so 0 reads as the end of
// the file. The subtraction cannot wrap because SeekMemory keeps the position within the bytes.
std::size_t ReadMemory(void* into, std::size_t size, std::size_t count, void* source) {
    auto* memory = static_cast<Memory*>(source);
    const std::size_t wanted = size * count;
    const std::size_t given = std::min(wanted, memory->bytes.size() - memory->at);
    std::memcpy(into, memory->bytes.data() + memory->at, given);
    memory->at += given;
    return size == 0 ? 0 : given / size;
}

// Works like fseek. With 100 bytes, an offset of -20 from the end moves to 80, and 100 itself is
// allowed as the end; a target outside 0 to 100 returns -1 and leaves the position alone.
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* memory = static_cast<Memory*>(source);
    const auto size = static_cast<ogg_int64_t>(memory->bytes.size());
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(memory->at) : size;
    if (base + offset < 0 || base + offset > size) return -1;
    memory->at = static_cast<std::size_t>(base + offset);
    return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<Memory*>(source)->at); }

// There is no close function: the bytes belong to the caller, so ov_clear has nothing to close.
constexpr ov_callbacks kMemoryCallbacks{ReadMemory, SeekMemory, nullptr, TellMemory};

std::runtime_error CannotDecode(const std::string& why) { return std::runtime_error("cannot decode: " + why); }

}  // namespace

void AudioSamples::Free::operator()(std::uint8_t* bytes) const { SDL_free(bytes); }

// The header must match the requested type before a reader runs. MPEG data asked for as MPEG
// passes that check and ends at the last throw.
AudioSamples AudioSamples::Decode(std::span<const std::uint8_t> bytes, AudioType type, const Output& output) {
    auto format = AudioFormat::Probe(bytes);
    if (!format || format->type != type) {
        throw std::runtime_error("the data is not " + std::string(AudioTypeName(type)) + " audio");
    }
    if (type == AudioType::WAV) return DecodeWav(bytes, *format, output);
    if (type == AudioType::OGGVORBIS) return DecodeVorbis(bytes, *format, output);
    throw std::runtime_error(std::string(AudioTypeName(type)) + " is decoded by the mixer only");
}

AudioSamples AudioSamples::DecodeWav(std::span<const std::uint8_t> bytes, AudioFormat format, const Output& output) {
    // The limit is 536,870,911 bytes, which also keeps the cast to int below in range.
    if (bytes.size() > std::numeric_limits<Uint32>::max() / 8) throw CannotDecode("the file is too long");
    // Opened after the length check, so a refused file leaves no stream open.
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec header{};
    Uint8* samples = nullptr;
    Uint32 size = 0;
    // The 1 makes SDL close the stream whether or not the load succeeds.
    if (!in || !SDL_LoadWAV_RW(in, 1, &header, &samples, &size)) throw CannotDecode(SDL_GetError());
    // SDL_FreeWAV is SDL_free, so the buffer goes on as any other.
    return Converted(format, {header.format, header.channels, header.freq}, Bytes(samples), size, output);
}

AudioSamples AudioSamples::DecodeVorbis(std::span<const std::uint8_t> bytes, AudioFormat format, const Output& output) {
    Memory memory{bytes};
    OggVorbis_File file;
    if (ov_open_callbacks(&memory, &file, nullptr, 0, kMemoryCallbacks) != 0) throw CannotDecode("not an Ogg Vorbis stream");
    const vorbis_info* info = ov_info(&file, -1);
    const int channels = info ? info->channels : 0;
    const long rate = info ? info->rate : 0;
    std::string pcm;
    char block[16384];
    for (;;) {
        int section = 0;
        // Asks for signed 16-bit samples in the machine's byte order, which is what AUDIO_S16SYS
        // tells Converted below.
        const long got = ov_read(&file, block, sizeof block, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
        if (got == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
        if (got <= 0) break;           // the end, or damage: what came before stays
        const vorbis_info* now = ov_info(&file, section);
        if (!now || now->channels != channels || now->rate != rate) break;  // a chained stream of another layout
        // Converting may make the samples up to len_mult (at most 8) times longer, in a 32-bit length.
        if (pcm.size() + static_cast<std::size_t>(got) > std::numeric_limits<Uint32>::max() / 8) break;
        pcm.append(block, static_cast<std::size_t>(got));
    }
    // Cleared before the checks that throw, so they leave no decoder open. The channels and rate
    // were copied out earlier because info points into file.
    ov_clear(&file);
    if (channels < 1 || rate < 1) throw CannotDecode("no Vorbis stream information");
    // An empty result still asks for one byte, so null means a failed allocation; Converted then
    // refuses the size of 0.
    auto* samples = static_cast<std::uint8_t*>(SDL_malloc(pcm.size() == 0 ? 1 : pcm.size()));
    if (!samples) throw CannotDecode("out of memory");
    std::memcpy(samples, pcm.data(), pcm.size());
    return Converted(format, {AUDIO_S16SYS, channels, static_cast<int>(rate)}, Bytes(samples),
                     static_cast<std::uint32_t>(pcm.size()), output);
}

AudioSamples AudioSamples::Converted(AudioFormat format, const Output& decoded, Bytes bytes, std::uint32_t size,
                                     const Output& output) {
    SDL_AudioCVT cvt;
    // Below 0 SDL cannot convert, at 0 the layouts already match and the bytes pass through
    // unchanged, above 0 the steps in cvt must run.
    const int built = SDL_BuildAudioCVT(&cvt, decoded.format, static_cast<Uint8>(decoded.channels), decoded.frequency,
                                        output.format, static_cast<Uint8>(output.channels), output.frequency);
    if (built < 0) throw CannotDecode(SDL_GetError());
    if (built > 0) {
        // SDL converts in place, so the buffer needs room for the widest step, not just the
        // result: 1,000 bytes with a len_mult of 4 get 4,000 bytes, though len_cvt may come out at
        // 2,000.
        const auto room = static_cast<std::size_t>(size) * static_cast<std::size_t>(cvt.len_mult);
        Bytes converted(static_cast<std::uint8_t*>(SDL_malloc(room == 0 ? 1 : room)));
        if (!converted) throw CannotDecode("out of memory");
        std::memcpy(converted.get(), bytes.get(), size);
        cvt.buf = converted.get();
        cvt.len = static_cast<int>(size);
        if (SDL_ConvertAudio(&cvt) != 0) throw CannotDecode(SDL_GetError());
        bytes = std::move(converted);
        size = static_cast<std::uint32_t>(cvt.len_cvt);
    }
    if (size == 0) throw CannotDecode("no samples");
    return AudioSamples(format, std::move(bytes), size);
}

}  // namespace brindle
