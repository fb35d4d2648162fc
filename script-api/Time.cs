using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>The frame clock, read at the start of each frame.</summary>
    public static class Time
    {
        /// <summary>Game seconds the current frame covers (scaled; at most 1/3 s).</summary>
        public static float deltaTime { get { return (float)Get(0); } }

        /// <summary>Game seconds since the shell started (scaled by <see cref="timeScale"/>).</summary>
        public static float time { get { return (float)Get(1); } }

        /// <summary>Real seconds since the shell started, whatever the time scale.</summary>
        public static float unscaledTime { get { return (float)Get(2); } }

        /// <summary>Real seconds the current frame covers.</summary>
        public static float unscaledDeltaTime { get { return (float)Get(3); } }

        /// <summary>Frames run so far, this one included.</summary>
        public static int frameCount { get { return (int)Get(4); } }

        /// <summary>How fast game time runs against real time (0 stops it; never negative).</summary>
        public static float timeScale { get { return (float)Get(5); } set { SetScale(value); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern double Get(int field);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void SetScale(double scale);
    }

    /// <summary>The screen in pixels; 1080 x 1920 when the shell runs without a screen.</summary>
    public static class Screen
    {
        /// <summary>The screen's width in pixels (1080 without a screen).</summary>
        public static int width { get { return Size(true); } }
        /// <summary>The screen's height in pixels (1920 without a screen).</summary>
        public static int height { get { return Size(false); } }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern int Size(bool width);
    }
}
