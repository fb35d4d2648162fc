#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

namespace brindle {

class AudioSource;

// One looping music track and any number of overlapping sound effects for the
// script code, by content path. Clips load once per path through the loader;
// plays asked for while a clip loads are kept and carried out when it comes.
// Per-user volumes and switches live in the key-value store; flipping a switch
// tells the game server through the connection. Main thread only.
class AudioManager : public Component {
public:
    // The load record of one clip path; never removed.
    struct ClipInfo {
        std::string state = "loading";
        bool isplay = false;                // music: start as soon as it loads
        std::vector<std::string> playIds;  // sound effects asked for while loading
        AudioClipPtr clip;
    };

    static AudioManager* instance;
    static AudioManager* Instance() { return instance; }

    void UpdateAudioSet(std::int32_t user);
    void SetMusicVolume(float value);
    float MusicVolume() const;
    void SetSoundVolume(float value);
    float SoundVolume() const { return soundVolume; }
    void SetMusicOn(bool value);
    bool GetMusicOn() const { return isMusicOn; }
    void SetSoundEffectOn(bool value);
    bool GetSoundEffectOn() const { return isSoundEffectOn; }
    void SetVibrateOn(bool value) { isVibrateOn = value; }
    bool GetVibrateOn() const { return isVibrateOn; }
    void SetPlaySpace(float seconds) { playSpace = seconds; }

    void PlayMusic(const std::string& path);
    void StopMusic();
    std::string PlaySoundEffect(const std::string& path, bool loop = false);
    void StopSoundEffect(const std::string& id);
    // True when the clip started less than playSpace ago on a tracked source.
    bool OutPlaySpace(const AudioClipPtr& clip);
    // The desktop has no vibration motor: an info line shows where a phone
    // would vibrate (or that the player switched vibration off).
    void PlayVibrate();

    void SwitchMusic();
    void SwitchSoundEffect();
    void SwitchVibrate();
    // The text a switch sends to the game server.
    static std::string SettingsMessage(const char* key, bool value);

    bool isMusicOn = true;
    bool isSoundEffectOn = true;
    bool isVibrateOn = true;
    AudioSource* audioMusic = nullptr;
    std::string lastMusicPath;
    ClipInfo* curChipInfo = nullptr;
    std::unordered_map<std::string, ClipInfo> clips;
    std::unordered_map<std::string, ClipInfo> soundEffectClips;
    std::deque<AudioSource*> audioSourcePool;
    // Insertion order is the order the per-frame recycling looks in.
    std::vector<std::pair<std::string, AudioSource*>> playingAudioSources;
    float playSpace = 0.05f;
    float soundVolume = 1.0f;
    std::int32_t user_id = 0;
    std::vector<AudioSource*> audioSourceCache;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PlayMusic(const AudioClipPtr& clip);
    void PlaySoundEffect(const std::string& id, const AudioClipPtr& clip, bool loop);
    AudioSource* GetOneAudioSource();
    // Asks the loader; the answer is dropped if this manager is gone by then.
    void LoadClip(const std::string& path, std::function<void(AudioClipPtr)> done);
    void OnMusicLoaded(const std::string& path, AudioClipPtr clip);
    void OnSoundEffectLoaded(const std::string& path, bool loop, AudioClipPtr clip);
    std::string Key(const char* name) const { return name + std::to_string(user_id); }
    // One setting of the current user, saved at once.
    void Store(const char* name, float value);
    void Store(const char* name, std::int32_t value);
    static void SendSetting(const char* key, bool value);

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace brindle
