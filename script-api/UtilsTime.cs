using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>Wall-clock time as the game server counts it (the local calendar's time less eight hours, so Unix time on a device set to UTC+8) and the device's id.</summary>
    public static class UtilsTime
    {
        /// <summary>Whole seconds of <see cref="GetNowMillisecond"/>.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetNowSecond();

        /// <summary>Milliseconds since the local calendar's 1970-01-01 08:00.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern long GetNowMillisecond();

        /// <summary>Hours and minutes in Chinese ("1小时5分钟"); the hours only from one hour on.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string FormatTime2(int seconds);

        /// <summary>The device's unique id; "" when it has none.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetDeviceUniqueId();
    }
}
