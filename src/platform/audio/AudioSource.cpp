/*
 * Plays a clip on one mixer channel and works out the position from the bytes mixed. Play, a jump
 * in SetTime and the loop in Update all go through StartAt. From the start it plays the clip's own
 * chunk; from an offset it plays tail_, a second chunk over the same samples. A loop begun at an
 * offset therefore has two parts: the tail once, then the whole clip from Update. Without a device
 * the calls do nothing audible.
 */
#include "platform/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"

namespace brindle {

AudioSource::AudioSource() : device_(AudioDevice::Get()) {
    if (device_) channel_ = device_->AcquireChannel();
}

AudioSource::~AudioSource() {
    if (device_) device_->ReleaseChannel(channel_);
}

// Stops before letting go of the old clip, since the channel may still be reading its samples.
void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (device_) Mix_Volume(channel_, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

void AudioSource::Play() {
    std::uint32_t offset = pendingOffset_;
    pendingOffset_ = 0;
    StartAt(offset);
}

void AudioSource::Stop() {
    if (device_) Mix_HaltChannel(channel_);
    loopAfterTail_ = false;
    pendingOffset_ = 0;
}

// A tail that has run out still counts as playing until Update starts the whole clip.
bool AudioSource::IsPlaying() const { return device_ && (loopAfterTail_ || Mix_Playing(channel_) != 0); }

double AudioSource::Time() const {
    if (!device_) return 0;
    return PlayedBytes() / device_->BytesPerSecond();
}

void AudioSource::SetTime(double seconds) {
    if (!device_ || !clip_) return;
    auto frames = static_cast<std::uint64_t>(std::max(0.0, seconds) * device_->Frequency());
    // Counting whole frames keeps the channels aligned: 0.5 s at 44,100 Hz and 4 bytes per frame
    // is 22,050 frames, or byte 88,200. Times past the end stop at the clip's length.
    auto offset = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(frames * device_->BytesPerFrame(), clip_->SampleBytes()));
    if (IsPlaying()) {
        StartAt(offset);
    } else {
        pendingOffset_ = offset;
    }
}

void AudioSource::Update() {
    if (loopAfterTail_ && Mix_Playing(channel_) == 0) StartAt(0);
}

void AudioSource::StartAt(std::uint32_t offset) {
    if (!device_ || !clip_) return;
    // The channel must be halted before tail_ is replaced, as it may be playing the old one.
    Mix_HaltChannel(channel_);
    Mix_Chunk* chunk = clip_->Chunk();
    if (offset > 0) {
        tail_ = std::make_unique<Mix_Chunk>(*chunk);
        // Marks the samples as not owned by this chunk; they stay the clip's.
        tail_->allocated = 0;
        tail_->abuf += offset;
        tail_->alen -= offset;
        chunk = tail_.get();
    }
    loopAfterTail_ = loop && offset > 0;
    playOffset_ = offset;
    // Counting starts before the channel does, so no mixed buffer is missed.
    device_->StartMeter(channel_);
    Mix_PlayChannel(channel_, chunk, loop && offset == 0 ? -1 : 0);
}

std::uint32_t AudioSource::PlayedBytes() const {
    if (!clip_) return 0;
    if (!IsPlaying()) return pendingOffset_;
    std::uint64_t length = clip_->SampleBytes();
    std::uint64_t played = playOffset_ + device_->MixedBytes(channel_);
    // A loop from the start wraps: 2,500 bytes mixed of a 1,000-byte clip give position 500.
    if (loop && playOffset_ == 0) return static_cast<std::uint32_t>(played % length);
    return static_cast<std::uint32_t>(std::min(played, length));
}

}  // namespace brindle
