using System.Collections;
using Brindlemoor;

namespace HotFix_Project
{
    // Starts one routine on the node "Runner" from whichever phase the test
    // armed, so the test sees in which frame `yield return null` resumes.
    public static class RoutinePhases
    {
        static string armed = "";

        public static void Arm(string phase)
        {
            armed = phase;
            if (phase == "Timer") TimerManager.Instance.AddMillisecond(1, left => From("Timer"), 1);
        }

        public static void From(string phase)
        {
            if (armed != phase) return;
            armed = "";
            SceneNode.Find("Runner").StartCoroutine(Routine(phase));
        }

        static IEnumerator Routine(string phase)
        {
            Log.Info("routine from " + phase + ": started");
            yield return null;
            Log.Info("routine from " + phase + ": resumed");
        }
    }
}
