using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>Background music and sound effects by content path, with the player's audio
    /// settings. Clips are loaded on first use through <see cref="LoadManager"/>; plays asked for
    /// while a clip loads start when it arrives. The volumes and the music and sound-effect
    /// switches are kept per user (call <see cref="UpdateAudioSet"/> after login).</summary>
    public sealed class AudioManager
    {
        static readonly AudioManager instance = new AudioManager();

        const int Music = 0, Sound = 1, SoundEffect = 1, Vibrate = 2;

        AudioManager() { }

        /// <summary>The shell's audio manager; null when the shell has none.</summary>
        public static AudioManager Instance { get { return HasInstance() ? instance : null; } }

        /// <summary>Loads the four settings stored for this user (volumes 1 and both switches on
        /// for a user never seen) and applies them.</summary>
        public void UpdateAudioSet(int user) { UpdateUser(user); }

        /// <summary>Sets the music volume (0 to 1) and stores it for the current user.</summary>
        public void SetMusicVolume(float value) { SetVolume(Music, value); }

        /// <summary>The music source's volume.</summary>
        public float MusicVolume { get { return GetVolume(Music); } }

        /// <summary>Sets the volume of every sound effect, playing ones included, and stores it.</summary>
        public void SetSoundVolume(float value) { SetVolume(Sound, value); }

        /// <summary>The sound effects' volume.</summary>
        public float SoundVolume { get { return GetVolume(Sound); } }

        /// <summary>Music on or off (stored when it changes). Off stops the track; on again
        /// restarts the last one asked for.</summary>
        public void SetMusicOn(bool value) { SetSwitch(Music, value); }

        /// <summary>Whether music is on.</summary>
        public bool GetMusicOn() { return GetSwitch(Music); }

        /// <summary>Sound effects on or off (stored when it changes). Off stops every playing
        /// effect and cancels those waiting for their clip.</summary>
        public void SetSoundEffectOn(bool value) { SetSwitch(SoundEffect, value); }

        /// <summary>Whether sound effects are on.</summary>
        public bool GetSoundEffectOn() { return GetSwitch(SoundEffect); }

        /// <summary>The vibration switch, kept in memory only.</summary>
        public void SetVibrateOn(bool value) { SetSwitch(Vibrate, value); }

        /// <summary>Whether vibration is on.</summary>
        public bool GetVibrateOn() { return GetSwitch(Vibrate); }

        /// <summary>The least time in seconds between two starts of one clip (default 0.05);
        /// plays asked for sooner are dropped.</summary>
        public void SetPlaySpace(float seconds) { SetSpace(seconds); }

        /// <summary>Plays a track in a loop, replacing the current one. With music off the path
        /// is remembered for when it is switched on.</summary>
        public void PlayMusic(string path) { StartMusic(path); }

        /// <summary>Stops the track; music stays switched on.</summary>
        public void StopMusic() { EndMusic(); }

        /// <summary>Starts a sound effect and returns its id for <see cref="StopSoundEffect"/>;
        /// with sound effects off nothing plays, but an id is still returned.</summary>
        public string PlaySoundEffect(string path, bool loop = false) { return StartSoundEffect(path, loop); }

        /// <summary>Stops a playing sound effect, or cancels one still waiting for its clip.</summary>
        public void StopSoundEffect(string id) { EndSoundEffect(id); }

        /// <summary>Vibrates the phone once, if vibration is switched on. The desktop has no
        /// motor: there an info line says "PlayVibrate: vibrate (no vibration motor on this device)",
        /// or "PlayVibrate: vibration is switched off".</summary>
        public void PlayVibrate() { Buzz(); }

        /// <summary>Flips the music switch and tells the game server ("ismusic").</summary>
        public void SwitchMusic() { Flip(Music); }

        /// <summary>Flips the sound-effect switch and tells the game server ("issoundeffect").</summary>
        public void SwitchSoundEffect() { Flip(SoundEffect); }

        /// <summary>Flips the vibration switch and tells the game server ("isvibrate").</summary>
        public void SwitchVibrate() { Flip(Vibrate); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool HasInstance();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Buzz();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void UpdateUser(int user);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetVolume(int which, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern float GetVolume(int which);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetSwitch(int which, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool GetSwitch(int which);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void Flip(int which);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetSpace(float seconds);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void StartMusic(string path);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void EndMusic();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern string StartSoundEffect(string path, bool loop);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void EndSoundEffect(string id);
    }
}
