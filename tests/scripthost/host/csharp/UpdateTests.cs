using System;
using System.Collections;
using Brindlemoor;

namespace HotFix_Project
{
    // The content update's progress read from script code while the host's
    // updater downloads from a throttled server.
    public static class UpdateTests
    {
        public static IEnumerator ByteProgress()
        {
            HotFixManager updater = HotFixManager.Instance;
            Check.That(updater != null, "the shell has an updater");
            Check.Equal(0L, updater.BytesTotal, "no total before the comparison");
            Check.Equal(-1.0, updater.SecondsLeft, "no time left before the comparison");
            long before = 0;
            double fastest = 0;
            bool timed = false;
            while (updater.BytesTotal == 0 || updater.BytesDownloaded < updater.BytesTotal)
            {
                long done = updater.BytesDownloaded;
                Check.That(done >= before, "the bytes never go back: " + before + " then " + done);
                Check.That(updater.BytesTotal == 0 || done <= updater.BytesTotal, "the bytes stay within the total");
                if (updater.BytesPerSecond > 0)
                {
                    Check.That(updater.SecondsLeft >= 0, "a speed comes with a time left, got " + updater.SecondsLeft);
                    timed = true;
                }
                fastest = Math.Max(fastest, updater.BytesPerSecond);
                before = done;
                yield return null;
            }
            Check.That(timed && fastest > 0, "a speed and a time left were shown on the way");
            Check.Equal(0.0, updater.SecondsLeft, "nothing left at the end");
            Log.Info("update bytes: " + updater.BytesDownloaded + " of " + updater.BytesTotal);
        }
    }
}
