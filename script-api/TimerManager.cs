using System;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    // Countdown timers on the wall clock; the callback receives the time left.
    public sealed class TimerManager
    {
        static readonly TimerManager instance = new TimerManager();

        TimerManager() { }

        // Null when the shell has no timer manager.
        public static TimerManager Instance { get { return HasInstance() ? instance : null; } }

        public string Add(int totalTime, Action<int> callback, int interval = 1, bool isCanSkip = true)
        {
            return AddTimer(totalTime, callback, interval, isCanSkip, false);
        }

        public string AddMillisecond(int totalTime, Action<int> callback, int interval = 1000, bool isCanSkip = true)
        {
            return AddTimer(totalTime, callback, interval, isCanSkip, true);
        }

        public void Remove(string id) { RemoveTimer(id); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool HasInstance();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string AddTimer(int totalTime, Delegate callback, int interval, bool isCanSkip, bool milliseconds);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void RemoveTimer(string id);
    }
}
