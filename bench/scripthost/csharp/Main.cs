namespace HotFix_Project
{
    // The entry class of the benchmark assembly: the per-frame and
    // per-response calls do a little work and no logging.
    public class Main
    {
        static int frames;
        static int received;

        public static void Start() { frames = 0; }

        public static void Update() { frames++; }

        public static int Frames() { return frames; }

        public static void HandleReceive(string text) { received += text.Length; }
    }
}
