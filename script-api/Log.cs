using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>One line in the shell's log, at the level named.</summary>
    public static class Log
    {
        /// <summary>An information line in the shell's log.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Info(string text);

        /// <summary>A warning line in the shell's log (also shown on the terminal).</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Warning(string text);

        /// <summary>An error line in the shell's log (also shown on the terminal).</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Error(string text);
    }
}
