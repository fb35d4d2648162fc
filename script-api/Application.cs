using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>The run itself: whether anyone sees the screen, and ending it.</summary>
    public static class Application
    {
        /// <summary>True when the shell draws into no window (brindle-shell --headless, its
        /// default): nobody sees the screen or taps it, so a script may play by itself or end the
        /// run when its work is done. False in a window.</summary>
        public static bool isHeadless { get { return Headless(); } }

        /// <summary>Ends the run after the current frame, as closing the window does: the shell
        /// stops its managers, commits the store and exits with 0. Logs
        /// "Application.Quit: the script ends the run".</summary>
        public static void Quit() { End(); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool Headless();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void End();
    }
}
