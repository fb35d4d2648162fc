#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace brindle {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;

AudioOutput& ChosenOutput() {
    static AudioOutput output = AudioOutput::Dummy;
    return output;
}

// ALSA prints its own errors to stderr while SDL probes it for a device
// (tens of lines on a machine without a sound card); while the shell opens
// the mixer they go to the debug log instead, and one warning says what came of it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);

// ALSA may report from SDL's device-watching thread as well; those lines
// wait here for the main thread, which owns the log.
struct AlsaLines {
    std::mutex mutex;
    std::vector<std::string> lines;
};

AlsaLines& PendingAlsaLines() {
    static AlsaLines pending;
    return pending;
}

void AlsaErrorToLog(const char* file, int line, const char* function, int, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    AlsaLines& pending = PendingAlsaLines();
    std::lock_guard lock(pending.mutex);
    pending.lines.push_back(std::string("audio: ALSA ") + (file ? file : "") + ":" + std::to_string(line) + " " +
                            (function ? function : "") + ": " + text);
}

void LogAlsaLines() {
    AlsaLines& pending = PendingAlsaLines();
    std::lock_guard lock(pending.mutex);
    for (const std::string& line : pending.lines) Log::Debug(line);
    pending.lines.clear();
}

// Sets ALSA's error handler when the library can be loaded (nullptr: ALSA's own).
void RouteAlsaErrors(AlsaErrorHandler handler) {
    static void* const library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    auto set = reinterpret_cast<SetHandler>(::dlsym(library, "snd_lib_error_set_handler"));
    if (set) set(handler);
}

bool OpenMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, kBufferFrames) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

bool OpenMixerQuietly() {
    RouteAlsaErrors(&AlsaErrorToLog);
    const bool opened = OpenMixer();
    RouteAlsaErrors(nullptr);
    LogAlsaLines();
    return opened;
}

// The environment's driver wins for a headless run (a test may ask for the
// disk driver); a fallback overrides it, since that driver just failed.
bool OpenDummy(SDL_HintPriority priority) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", priority);
    return OpenMixer();
}

bool Open() {
    if (ChosenOutput() == AudioOutput::Dummy) return OpenDummy(SDL_HINT_NORMAL);
    if (OpenMixerQuietly()) return true;
    Log::Warning(std::string("audio: no output device (") + SDL_GetError() + "), mixing to the dummy driver");
    return OpenDummy(SDL_HINT_OVERRIDE);
}

}  // namespace

void AudioDevice::UseOutput(AudioOutput output) { ChosenOutput() = output; }

AudioDevice* AudioDevice::Get() {
    static AudioDevice* device = []() -> AudioDevice* {
        if (!Open()) {
            Log::Error(std::string("audio: the mixer cannot be opened: ") + SDL_GetError());
            return nullptr;
        }
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        int frequency = 0;
        int channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        Mix_AllocateChannels(0);
        return new AudioDevice(frequency, format, channels, channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8));
    }();
    return device;
}

AudioDevice::AudioDevice(int frequency, std::uint16_t format, int channels, int bytesPerFrame)
    : frequency_(frequency), format_(format), channels_(channels), bytesPerFrame_(bytesPerFrame) {}

int AudioDevice::AcquireChannel() {
    if (!freeChannels_.empty()) {
        int channel = freeChannels_.back();
        freeChannels_.pop_back();
        return channel;
    }
    int channel = static_cast<int>(meters_.size());
    meters_.emplace_back();
    Mix_AllocateChannels(channel + 1);
    return channel;
}

void AudioDevice::ReleaseChannel(int channel) {
    Mix_HaltChannel(channel);
    freeChannels_.push_back(channel);
}

void AudioDevice::StartMeter(int channel) {
    Meter& meter = meters_[static_cast<std::size_t>(channel)];
    meter.bytes = 0;
    // One counter per channel, even after a play that never started.
    Mix_UnregisterAllEffects(channel);
    Mix_RegisterEffect(channel, &AudioDevice::CountMixed, nullptr, &meter);
}

std::uint64_t AudioDevice::MixedBytes(int channel) const {
    return meters_[static_cast<std::size_t>(channel)].bytes.load(std::memory_order_relaxed);
}

void AudioDevice::CountMixed(int, void*, int length, void* meter) {
    static_cast<Meter*>(meter)->bytes.fetch_add(static_cast<std::uint64_t>(length), std::memory_order_relaxed);
}

}  // namespace brindle
