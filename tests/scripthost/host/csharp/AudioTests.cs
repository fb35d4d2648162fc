using System;
using Brindlemoor;

namespace HotFix_Project
{
    // The loader and the audio manager from script code; each call says what
    // it got in an info line the host-side case reads, or fails a check.
    public static class AudioTests
    {
        public static void Settings()
        {
            AudioManager audio = AudioManager.Instance;
            Check.That(audio != null, "the audio manager is there");
            audio.UpdateAudioSet(42);
            audio.SetMusicVolume(0.5f);
            Check.Near(0.5f, audio.MusicVolume, "music volume");
            Check.Near(0.5f, PrefsStore.GetFloat("MusicVolume42", -1), "music volume stored for user 42");
            audio.SetSoundVolume(0.25f);
            Check.Near(0.25f, audio.SoundVolume, "sound volume");
            audio.SetMusicOn(false);
            Check.That(!audio.GetMusicOn(), "music off");
            Check.Equal(0, PrefsStore.GetInt("MusicOn42", -1), "music switch stored");
            audio.SwitchSoundEffect();
            Check.That(!audio.GetSoundEffectOn(), "sound effects switched off");
            audio.SetSoundEffectOn(true);
            audio.SwitchVibrate();
            Check.That(!audio.GetVibrateOn(), "vibration switched off");
            audio.SetVibrateOn(true);
            Check.That(audio.GetVibrateOn(), "vibration on");
            audio.SetMusicOn(true);
            Log.Info("audio settings done");
        }

        // A vibration with the switch on, then one with it off.
        public static void Vibrate()
        {
            AudioManager audio = AudioManager.Instance;
            audio.PlayVibrate();
            audio.SetVibrateOn(false);
            audio.PlayVibrate();
            audio.SetVibrateOn(true);
            Log.Info("vibrations done");
        }

        public static void Play(string music, string effect)
        {
            AudioManager audio = AudioManager.Instance;
            audio.SetPlaySpace(0);
            audio.PlayMusic(music);
            string kept = audio.PlaySoundEffect(effect, true);
            string stopped = audio.PlaySoundEffect(effect);
            Check.That(kept != stopped && kept.Length > 0, "fresh ids");
            audio.StopSoundEffect(stopped);
            Log.Info("playing effect " + kept);
        }

        public static void StopAll()
        {
            AudioManager.Instance.StopMusic();
            Log.Info("music stopped");
        }

        public static void Sprites(string path)
        {
            LoadManager loader = LoadManager.Instance;
            Sprite sprite = loader.GetSprite(path);
            Check.That(sprite != null, "sprite of " + path);
            Check.Near(new Vector2(3, 2), sprite.size, "sprite size");
            Check.That(loader.GetSprite(path + ".missing", true) == null, "no sprite for a missing file");
            string local = loader.GetLocalPath("https://cdn.example.com/b.mp3");
            Check.Equal(36, local.Length, "digest and extension");
            Check.That(local.EndsWith(".mp3"), "extension kept");
            Check.Equal("ftp://x/b.mp3", loader.GetLocalPath("ftp://x/b.mp3"), "other schemes unchanged");
            Check.That(loader.LocalAudioPath.EndsWith("DownloadAudio"), "cache directory");
            loader.DownloadAudio("ftp://x/b.mp3", (where, ok) => Log.Info("download answer: " + where + " " + ok), 3);
            loader.DownloadAudio("ftp://x/c.mp3", null, 1);
        }
    }
}
