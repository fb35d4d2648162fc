/*
 * Plays one music track and overlapping sound effects by path, and keeps volumes and switches per
 * user. A play request first looks for a clip that is already loaded, in both clip maps; otherwise
 * it records the path as loading and asks LoadManager, and the load callbacks start what is still
 * wanted. Effect sources move between playingAudioSources and audioSourcePool, with Update handing
 * back finished ones. Awake has to create audioMusic before a volume or music call, and
 * UpdateAudioSet sets the user id from which the stored keys are built.
 */
#include "assets/AudioManager.h"

#include <algorithm>
#include <charconv>

#include "assets/LoadManager.h"
#include "assets/UtilsTime.h"
#include "net/ConnManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneNode.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace brindle {

AudioManager* AudioManager::instance = nullptr;

namespace {

constexpr const char* kLoading = "loading";
constexpr const char* kLoaded = "loaded";

// Shortest plain decimal that reads back as the same float ("0.5", "1").
std::string Decimal(float value) {
    // to_chars writes no terminator, so the string is built from the start and end pointers. The
    // fixed form of a float needs about fifty characters at most, so 64 hold it.
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

}  // namespace

void AudioManager::Awake() {
    instance = this;
    audioMusic = Node().AddComponent<AudioSource>();
    audioMusic->loop = true;
}

void AudioManager::OnDestroy() {
    // A newer manager may have taken the slot in its own Awake; it must not be cleared by the
    // older one going away.
    if (instance == this) instance = nullptr;
}

// Applies one user's saved settings through the normal setters. The id is set first because Key
// appends it: user 42 reads MusicVolume42. A key never saved falls back to full volume or switched
// on. The volume setters write the value straight back, while the switch setters return early when
// nothing changes.
void AudioManager::UpdateAudioSet(std::int32_t user) {
    user_id = user;
    PrefsStore& prefs = GetEngine().Prefs();
    SetMusicVolume(prefs.GetFloat(Key("MusicVolume"), 1.0f));
    SetSoundVolume(prefs.GetFloat(Key("SoundVolume"), 1.0f));
    SetMusicOn(prefs.GetInt(Key("MusicOn"), 1) == 1);
    SetSoundEffectOn(prefs.GetInt(Key("SoundEffectOn"), 1) == 1);
}

void AudioManager::Store(const char* name, float value) {
    PrefsStore& prefs = GetEngine().Prefs();
    prefs.SetFloat(Key(name), value);
    prefs.Save();
}

void AudioManager::Store(const char* name, std::int32_t value) {
    PrefsStore& prefs = GetEngine().Prefs();
    prefs.SetInt(Key(name), value);
    prefs.Save();
}

void AudioManager::SetMusicVolume(float value) {
    audioMusic->SetVolume(value);
    Store("MusicVolume", value);
    Log::Info("Save SetMusicVolume value=" + Decimal(value));
}

float AudioManager::MusicVolume() const { return audioMusic->Volume(); }

void AudioManager::SetSoundVolume(float value) {
    soundVolume = value;
    Store("SoundVolume", value);
    for (auto& [id, source] : playingAudioSources) source->SetVolume(value);
}

// The early return keeps a repeated value from restarting the track. isMusicOn has to change
// before PlayMusic runs, because PlayMusic gives up while it is false. lastMusicPath survives
// StopMusic, so switching on starts the last requested track again.
void AudioManager::SetMusicOn(bool value) {
    if (value == isMusicOn) return;
    isMusicOn = value;
    Store("MusicOn", value ? 1 : 0);
    Log::Info(std::string("Save MusicOn value=") + (value ? "True" : "False"));
    if (!value) {
        StopMusic();
    } else if (!lastMusicPath.empty()) {
        PlayMusic(lastMusicPath);
    }
}

void AudioManager::SetSoundEffectOn(bool value) {
    if (value == isSoundEffectOn) return;
    isSoundEffectOn = value;
    Store("SoundEffectOn", value ? 1 : 0);
    if (value) return;
    for (auto& [id, source] : playingAudioSources) {
        if (!source->IsPlaying()) continue;
        source->Stop();
        audioSourcePool.push_back(source);
    }
    playingAudioSources.clear();
    // Effects still waiting for their clip are forgotten, so a load that ends later starts none of
    // them. The load itself goes on, and its clip serves later plays.
    for (auto& [path, info] : soundEffectClips) {
        if (info.state == kLoading) info.playIds.clear();
    }
}

void AudioManager::PlayMusic(const std::string& path) {
    // Remembered even while music is off, so that SetMusicOn(true) has a track to start.
    lastMusicPath = path;
    if (!isMusicOn) return;
    StopMusic();
    // A clip already loaded as an effect is shared instead of loaded again. This branch leaves
    // curChipInfo null, as StopMusic set it.
    if (auto effect = soundEffectClips.find(path); effect != soundEffectClips.end() && effect->second.state == kLoaded) {
        PlayMusic(effect->second.clip);
        return;
    }
    auto [record, added] = clips.try_emplace(path);
    ClipInfo& info = record->second;
    if (added) {
        // Must be set before LoadClip: LoadManager can call back before it returns, as it does for
        // a built-in clip, and OnMusicLoaded reads the flag.
        info.isplay = true;
        LoadClip(path, [this, path](AudioClipPtr clip) { OnMusicLoaded(path, std::move(clip)); });
    } else if (info.state == kLoaded) {
        PlayMusic(info.clip);
    } else {
        // The clip is still on its way. StopMusic may have cleared the flag since the first
        // request; setting it again revives the start without a second load.
        info.isplay = true;
    }
    // The pointer stays valid because unordered_map does not move its elements on a rehash and
    // records are not erased. StopMusic uses it to cancel a start that is still pending.
    curChipInfo = &info;
}

// A null clip still marks the record as loaded, so later plays of the path stay silent instead of
// loading again. isplay tells whether the track is still wanted: ask for A, then for B before A
// has loaded, and A arrives with the flag cleared and does not start.
void AudioManager::OnMusicLoaded(const std::string& path, AudioClipPtr clip) {
    ClipInfo& info = clips.at(path);
    info.state = kLoaded;
    if (!clip) return;
    info.clip = std::move(clip);
    info.clip->name = path;
    if (info.isplay) PlayMusic(info.clip);
}

void AudioManager::PlayMusic(const AudioClipPtr& clip) {
    if (!clip) return;
    if (!isMusicOn) {
        Log::Error("PlayMusic, Check the code!");
        return;
    }
    audioMusic->SetClip(clip);
    audioMusic->Play();
}

void AudioManager::StopMusic() {
    audioMusic->Stop();
    if (curChipInfo) {
        curChipInfo->isplay = false;
        curChipInfo = nullptr;
    }
}

// The id is made first and returned in each case, even when effects are off or the start is
// dropped, so a caller can hand it to StopSoundEffect without checking. A clip already loaded as
// music is shared.
std::string AudioManager::PlaySoundEffect(const std::string& path, bool loop) {
    std::string id = UtilsTime::GetUid();
    if (!isSoundEffectOn) return id;
    if (auto music = clips.find(path); music != clips.end() && music->second.state == kLoaded) {
        PlaySoundEffect(id, music->second.clip, loop);
        return id;
    }
    auto [record, added] = soundEffectClips.try_emplace(path);
    ClipInfo& info = record->second;
    if (added) {
        // Queued before LoadClip because the callback may run inside that call, and it plays what
        // playIds holds at that moment.
        info.playIds.push_back(id);
        LoadClip(path, [this, path, loop](AudioClipPtr clip) { OnSoundEffectLoaded(path, loop, std::move(clip)); });
    } else if (info.state == kLoaded) {
        PlaySoundEffect(id, info.clip, loop);
    } else {
        info.playIds.push_back(id);
    }
    return id;
}

void AudioManager::OnSoundEffectLoaded(const std::string& path, bool loop, AudioClipPtr clip) {
    ClipInfo& info = soundEffectClips.at(path);
    info.state = kLoaded;
    if (!clip) return;
    info.clip = std::move(clip);
    info.clip->name = path;
    for (const std::string& id : info.playIds) PlaySoundEffect(id, info.clip, loop);
}

void AudioManager::PlaySoundEffect(const std::string& id, const AudioClipPtr& clip, bool loop) {
    if (!clip) return;
    if (!isSoundEffectOn) {
        Log::Error("PlaySoundEffect, Check the code!");
        return;
    }
    // Drops a start that would stack on the same clip just begun. With playSpace at 0.05, a copy
    // at 0.02 seconds blocks the new one, while a copy at 0.2 seconds does not.
    if (OutPlaySpace(clip)) return;
    AudioSource* source = GetOneAudioSource();
    source->loop = loop;
    source->SetClip(clip);
    source->Play();
    source->SetVolume(soundVolume);
    playingAudioSources.emplace_back(id, source);
}

bool AudioManager::OutPlaySpace(const AudioClipPtr& clip) {
    audioSourceCache.clear();
    for (auto& [id, source] : playingAudioSources) {
        if (source->Clip() == clip) audioSourceCache.push_back(source);
    }
    return std::any_of(audioSourceCache.begin(), audioSourceCache.end(),
                       [this](AudioSource* source) { return source->Time() < playSpace; });
}

// Reuses the source that has waited longest in the pool and adds a component when the pool is
// empty. The position and loop flag left by the previous effect are reset.
AudioSource* AudioManager::GetOneAudioSource() {
    AudioSource* source = nullptr;
    if (audioSourcePool.empty()) {
        source = Node().AddComponent<AudioSource>();
    } else {
        source = audioSourcePool.front();
        source->SetTime(0);
        audioSourcePool.pop_front();
    }
    source->loop = false;
    return source;
}

// An id is looked for on the tracked sources and in the waiting lists of clips still loading.
// Taking it off a waiting list keeps OnSoundEffectLoaded from starting it. An unknown id is
// ignored.
void AudioManager::StopSoundEffect(const std::string& id) {
    auto playing = std::find_if(playingAudioSources.begin(), playingAudioSources.end(),
                                [&](const auto& entry) { return entry.first == id; });
    if (playing != playingAudioSources.end()) {
        playing->second->Stop();
        audioSourcePool.push_back(playing->second);
        playingAudioSources.erase(playing);
    }
    for (auto& [path, info] : soundEffectClips) {
        if (info.state != kLoading) continue;
        if (auto waiting = std::find(info.playIds.begin(), info.playIds.end(), id); waiting != info.playIds.end()) {
            info.playIds.erase(waiting);
            return;
        }
    }
}

// Recycles at most one finished source per call, so three effects that end together take three
// frames to return to the pool.
void AudioManager::Update() {
    auto finished = std::find_if(playingAudioSources.begin(), playingAudioSources.end(),
                                 [](const auto& entry) { return !entry.second->IsPlaying(); });
    if (finished == playingAudioSources.end()) return;
    audioSourcePool.push_back(finished->second);
    playingAudioSources.erase(finished);
}

void AudioManager::LoadClip(const std::string& path, std::function<void(AudioClipPtr)> done) {
    LoadManager* loader = LoadManager::Instance();
    if (!loader) {
        Log::Error("AudioManager: no asset loader, cannot load " + path);
        return;
    }
    // done captures a raw this. alive_ dies with the manager, so a failed lock means that pointer
    // dangles and done must not run.
    loader->Load(path, [alive = std::weak_ptr<bool>(alive_), done = std::move(done)](AudioClipPtr clip) {
        if (alive.lock()) done(std::move(clip));
    });
}

// The Switch methods flip a setting and report it to the server; SetMusicOn by itself changes and
// stores it locally.
void AudioManager::SwitchMusic() {
    bool on = !GetMusicOn();
    SetMusicOn(on);
    SendSetting("ismusic", on);
}

void AudioManager::SwitchSoundEffect() {
    bool on = !GetSoundEffectOn();
    SetSoundEffectOn(on);
    SendSetting("issoundeffect", on);
}

void AudioManager::PlayVibrate() {
    Log::Info(isVibrateOn ? "PlayVibrate: vibrate (no vibration motor on this device)"
                          : "PlayVibrate: vibration is switched off");
}

void AudioManager::SwitchVibrate() {
    isVibrateOn = !isVibrateOn;
    SendSetting("isvibrate", isVibrateOn);
}

std::string AudioManager::SettingsMessage(const char* key, bool value) {
    JsonObject message;
    message["module"] = "setting";
    message["action"] = "save";
    message["key"] = key;
    message["value"] = value;
    return Json::Serialize(message);
}

// Without a connection the message is logged and dropped, not queued. The local change made
// beforehand stays.
void AudioManager::SendSetting(const char* key, bool value) {
    std::string message = SettingsMessage(key, value);
    if (ConnManager* conn = ConnManager::Instance()) {
        conn->Send(message);
    } else {
        Log::Warning("AudioManager: no connection, setting not sent: " + message);
    }
}

}  // namespace brindle
