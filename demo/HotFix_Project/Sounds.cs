using Brindlemoor;

namespace HotFix_Project
{
    // The game's sounds, published with the content (made with sox at build
    // time) and played through the audio manager, which honours the switches.
    static class Sounds
    {
        public const string Music = "Sounds/music.ogg";
        public const string Tap = "Sounds/tap.wav";
        public const string Word = "Sounds/word.wav";
        public const string Miss = "Sounds/miss.wav";
        public const string LevelDone = "Sounds/done.wav";

        public static void Play(string path)
        {
            if (AudioManager.Instance != null) AudioManager.Instance.PlaySoundEffect(path);
        }

        // A short buzz on a found word; the audio manager honours the vibration switch.
        public static void Vibrate()
        {
            if (AudioManager.Instance != null) AudioManager.Instance.PlayVibrate();
        }

        public static void StartMusic()
        {
            if (AudioManager.Instance != null) AudioManager.Instance.PlayMusic(Music);
        }
    }
}
