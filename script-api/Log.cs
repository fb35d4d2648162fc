using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    // One line in the shell's log, at the level named.
    public static class Log
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Info(string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Warning(string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Error(string text);
    }
}
