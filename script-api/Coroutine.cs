using System.Collections;

namespace Brindlemoor
{
    /// <summary>Waits a routine may yield; anything else (null included) waits one frame.</summary>
    public sealed class WaitForSeconds
    {
        /// <summary>The wait in seconds of game time.</summary>
        public readonly float seconds;

        /// <summary>A wait of this many seconds of game time.</summary>
        public WaitForSeconds(float seconds) { this.seconds = seconds; }
    }

    /// <summary>Waits until the frame has been drawn (screenshots read it then).</summary>
    public sealed class WaitForEndOfFrame
    {
    }

    /// <summary>A routine started by <see cref="SceneNode.StartCoroutine"/>; hand it to
    /// <see cref="SceneNode.StopCoroutine"/> to end it.</summary>
    public sealed class Coroutine
    {
        internal readonly System.IntPtr node;
        internal readonly long task;

        internal Coroutine(System.IntPtr node, long task) { this.node = node; this.task = task; }
    }

    // The shell's side of a running routine: one step, and what it waits for.
    static class RoutineStep
    {
        public const double Finished = -1;
        public const double EndOfFrame = -2;
        public const double NextFrame = 0;

        // Advances the routine once: Finished when it has ended, EndOfFrame,
        // NextFrame, or a positive number of seconds of game time.
        public static double Step(IEnumerator routine)
        {
            if (!routine.MoveNext())
                return Finished;
            object wait = routine.Current;
            WaitForSeconds seconds = wait as WaitForSeconds;
            if (seconds != null)
                return seconds.seconds > 0 ? seconds.seconds : NextFrame;
            return wait is WaitForEndOfFrame ? EndOfFrame : NextFrame;
        }
    }
}
