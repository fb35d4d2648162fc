/*
 * Exposes the audio manager to the script code as free functions. Each one looks up the current
 * manager, does nothing or answers a default when there is none, and otherwise forwards the call,
 * converting script strings on the way. Register hands their addresses to ScriptDomain under the
 * names the scripts use.
 */
#include "assets/AudioManagerBindings.h"

#include <mono/metadata/object.h>

#include "assets/AudioManager.h"
#include "scripthost/ScriptDomain.h"
#include "scripthost/ScriptText.h"

namespace brindle {
namespace {

// Looked up on each use rather than kept, because the pointer turns null when the manager is
// destroyed.
AudioManager* Audio() { return AudioManager::Instance(); }

MonoBoolean HasInstance() { return Audio() != nullptr; }

void UpdateAudioSet(int32_t user) {
    if (Audio()) Audio()->UpdateAudioSet(user);
}

enum class Volume { Music = 0, Sound = 1 };

// Number 0 is music; a number other than 0, not just 1, is taken as sound.
void SetVolume(int32_t which, float value) {
    if (!Audio()) return;
    static_cast<Volume>(which) == Volume::Music ? Audio()->SetMusicVolume(value) : Audio()->SetSoundVolume(value);
}
float GetVolume(int32_t which) {
    // A missing manager reads like silence here; HasInstance tells the two apart.
    if (!Audio()) return 0;
    return static_cast<Volume>(which) == Volume::Music ? Audio()->MusicVolume() : Audio()->SoundVolume();
}

// The three switches by number, as the script API names them.
enum class Switch { Music = 0, SoundEffect = 1, Vibrate = 2 };

// A number outside 0 to 2 matches no case and changes nothing. Music and sound effects are also
// saved for the user, vibration is held in memory. None of the three reports to the server, unlike
// Flip.
void SetSwitch(int32_t which, MonoBoolean value) {
    if (!Audio()) return;
    switch (static_cast<Switch>(which)) {
        case Switch::Music: Audio()->SetMusicOn(value); break;
        case Switch::SoundEffect: Audio()->SetSoundEffectOn(value); break;
        case Switch::Vibrate: Audio()->SetVibrateOn(value); break;
    }
}
MonoBoolean GetSwitch(int32_t which) {
    if (!Audio()) return false;
    switch (static_cast<Switch>(which)) {
        case Switch::Music: return Audio()->GetMusicOn();
        case Switch::SoundEffect: return Audio()->GetSoundEffectOn();
        case Switch::Vibrate: return Audio()->GetVibrateOn();
    }
    // Reached for a number outside 0 to 2, which therefore reads as switched off.
    return false;
}
// Two calls in a row restore the switch but send two messages to the server.
void Flip(int32_t which) {
    if (!Audio()) return;
    switch (static_cast<Switch>(which)) {
        case Switch::Music: Audio()->SwitchMusic(); break;
        case Switch::SoundEffect: Audio()->SwitchSoundEffect(); break;
        case Switch::Vibrate: Audio()->SwitchVibrate(); break;
    }
}

void PlayVibrate() {
    if (Audio()) Audio()->PlayVibrate();
}

void SetPlaySpace(float seconds) {
    if (Audio()) Audio()->SetPlaySpace(seconds);
}
void PlayMusic(MonoString* path) {
    if (Audio()) Audio()->PlayMusic(ScriptText::FromManaged(path));
}
void StopMusic() {
    if (Audio()) Audio()->StopMusic();
}
MonoString* PlaySoundEffect(MonoString* path, MonoBoolean loop) {
    // Without a manager the script gets empty text in place of an id.
    return ScriptText::ToManaged(Audio() ? Audio()->PlaySoundEffect(ScriptText::FromManaged(path), loop) : "");
}
void StopSoundEffect(MonoString* id) {
    if (Audio()) Audio()->StopSoundEffect(ScriptText::FromManaged(id));
}

}  // namespace

// Some bound names differ from the functions: Buzz is PlayVibrate and EndMusic is StopMusic.
// Scripts find a call by these strings, so a change of a name or of a parameter type here needs
// the same change in the script declarations.
void AudioManagerBindings::Register() {
    ScriptDomain::BindApi("AudioManager", "HasInstance", &HasInstance);
    ScriptDomain::BindApi("AudioManager", "UpdateUser", &UpdateAudioSet);
    ScriptDomain::BindApi("AudioManager", "SetVolume", &SetVolume);
    ScriptDomain::BindApi("AudioManager", "GetVolume", &GetVolume);
    ScriptDomain::BindApi("AudioManager", "SetSwitch", &SetSwitch);
    ScriptDomain::BindApi("AudioManager", "GetSwitch", &GetSwitch);
    ScriptDomain::BindApi("AudioManager", "Flip", &Flip);
    ScriptDomain::BindApi("AudioManager", "SetSpace", &SetPlaySpace);
    ScriptDomain::BindApi("AudioManager", "Buzz", &PlayVibrate);
    ScriptDomain::BindApi("AudioManager", "StartMusic", &PlayMusic);
    ScriptDomain::BindApi("AudioManager", "EndMusic", &StopMusic);
    ScriptDomain::BindApi("AudioManager", "StartSoundEffect", &PlaySoundEffect);
    ScriptDomain::BindApi("AudioManager", "EndSoundEffect", &StopSoundEffect);
}

}  // namespace brindle
