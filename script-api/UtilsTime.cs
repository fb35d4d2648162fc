using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    public static class UtilsTime
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetNowSecond();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern long GetNowMillisecond();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string FormatTime2(int seconds);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetDeviceUniqueId();
    }
}
