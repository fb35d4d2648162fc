using System;
using System.Runtime.CompilerServices;

namespace Brindlemoor
{
    /// <summary>Countdown timers on the wall clock; the callback receives the time left.</summary>
    public sealed class TimerManager
    {
        static readonly TimerManager instance = new TimerManager();

        TimerManager() { }

        /// <summary>Null when the shell has no timer manager.</summary>
        public static TimerManager Instance { get { return HasInstance() ? instance : null; } }

        /// <summary>Starts a countdown of <paramref name="totalTime"/> seconds (negative: without end)
        /// that calls back every <paramref name="interval"/> seconds with the whole seconds left, and
        /// with 0 at the end; with <paramref name="isCanSkip"/> ticks missed while the game stalled are
        /// skipped, not caught up. The id for <see cref="Remove"/>; "" for a null callback.</summary>
        public string Add(int totalTime, Action<int> callback, int interval = 1, bool isCanSkip = true)
        {
            return AddTimer(totalTime, callback, interval, isCanSkip, false);
        }

        /// <summary>As <see cref="Add"/>, in milliseconds: the callback gets the milliseconds left.</summary>
        public string AddMillisecond(int totalTime, Action<int> callback, int interval = 1000, bool isCanSkip = true)
        {
            return AddTimer(totalTime, callback, interval, isCanSkip, true);
        }

        /// <summary>Stops the timer with this id (a warning when there is none).</summary>
        public void Remove(string id) { RemoveTimer(id); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool HasInstance();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string AddTimer(int totalTime, Delegate callback, int interval, bool isCanSkip, bool milliseconds);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void RemoveTimer(string id);
    }
}
