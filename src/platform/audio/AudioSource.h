#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

namespace brindle {

class AudioDevice;

// Plays one clip at a time on a mixer channel of its own. It never starts by
// itself. The position counts what the mixer has taken from the clip, so it
// moves in steps of one output buffer (about 23 ms).
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const AudioClipPtr& Clip() const { return clip_; }
    // A different clip stops what is playing.
    void SetClip(AudioClipPtr clip);

    bool loop = false;

    float Volume() const { return volume_; }
    void SetVolume(float volume);

    // From the position set while stopped, else from the start.
    void Play();
    void Stop();
    bool IsPlaying() const;

    // Seconds from the clip's start; setting it while playing jumps there.
    double Time() const;
    void SetTime(double seconds);

protected:
    void Update() override;

private:
    // Starts the channel at a byte offset into the clip.
    void StartAt(std::uint32_t offset);
    std::uint32_t PlayedBytes() const;

    AudioDevice* device_;
    int channel_ = -1;
    AudioClipPtr clip_;
    float volume_ = 1.0f;
    std::uint32_t pendingOffset_ = 0;  // where the next Play starts
    std::uint32_t playOffset_ = 0;     // where the current play started
    // The rest of the clip from an offset; a loop goes back to the whole clip.
    std::unique_ptr<Mix_Chunk> tail_;
    bool loopAfterTail_ = false;
};

}  // namespace brindle
